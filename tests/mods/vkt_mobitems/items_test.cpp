// The creature items as the console's item definitions show them, their
// images and help texts, and which of them the creative browser lists.
#include <algorithm>
#include <optional>

#include "engine/content/registry.h"
#include "mods/crafting/creative_categories.h"
#include "mods/doc_items/doc_items.h"
#include "mobitems_fixture.h"

using namespace vk;

using MobItems = test::MobItemsTest;

namespace {

// The expected values of one item. The name comes without its prefix, and an empty saturation
// means that the field must be missing, not that it is 0.
struct Row {
  const char* local;
  const char* description;
  int stack_max;
  Groups groups;
  const char* image;
  std::optional<double> saturation;
};

// The group sets shared by plain crafting items and by those that are used in brewing as well.
const Groups kCraft{{"craftitem", 1}};
const Groups kBrew{{"craftitem", 1}, {"brewitem", 1}};
// For solid foods, with the hunger points as the eatable rating. Stew and milk have a food rating
// of 3, so their rows spell the groups out.
Groups food(int points) { return {{"food", 2}, {"eatable", points}}; }

// The registration order.
const Row kRows[] = {
    {"rotten_flesh", "Rotten Flesh", 64, food(4), "vkt_mobitems_rotten_flesh.png", 0.8},
    {"mutton", "Raw Mutton", 64, food(2), "vkt_mobitems_mutton_raw.png", 1.2},
    {"cooked_mutton", "Cooked Mutton", 64, food(6), "vkt_mobitems_mutton_cooked.png", 9.6},
    {"beef", "Raw Beef", 64, food(3), "vkt_mobitems_beef_raw.png", 1.8},
    {"cooked_beef", "Steak", 64, food(8), "vkt_mobitems_beef_cooked.png", 12.8},
    {"chicken", "Raw Chicken", 64, food(2), "vkt_mobitems_chicken_raw.png", 1.2},
    {"cooked_chicken", "Cooked Chicken", 64, food(6), "vkt_mobitems_chicken_cooked.png", 7.2},
    {"porkchop", "Raw Porkchop", 64, food(3), "vkt_mobitems_porkchop_raw.png", 1.8},
    {"cooked_porkchop", "Cooked Porkchop", 64, food(8), "vkt_mobitems_porkchop_cooked.png", 12.8},
    {"rabbit", "Raw Rabbit", 64, food(3), "vkt_mobitems_rabbit_raw.png", 1.8},
    {"cooked_rabbit", "Cooked Rabbit", 64, food(5), "vkt_mobitems_rabbit_cooked.png", 6.0},
    {"milk_bucket", "Milk", 1, {{"food", 3}, {"can_eat_when_full", 1}}, "vkt_mobitems_bucket_milk.png", {}},
    {"spider_eye", "Spider Eye", 64, food(2), "vkt_mobitems_spider_eye.png", 3.2},
    {"bone", "Bone", 64, kCraft, "vkt_mobitems_bone.png", {}},
    {"string", "String", 64, kCraft, "vkt_mobitems_string.png", {}},
    {"blaze_rod", "Blaze Rod", 64, kCraft, "vkt_mobitems_blaze_rod.png", {}},
    {"blaze_powder", "Blaze Powder", 64, kBrew, "vkt_mobitems_blaze_powder.png", {}},
    {"magma_cream", "Magma Cream", 64, kBrew, "vkt_mobitems_magma_cream.png", {}},
    {"ghast_tear", "Ghast Tear", 64, {{"brewitem", 1}, {"not_in_creative_inventory", 1}},
     "vkt_mobitems_ghast_tear.png", {}},
    {"nether_star", "Nether Star", 64, {{"craftitem", 1}, {"not_in_creative_inventory", 1}},
     "vkt_mobitems_nether_star.png", {}},
    {"leather", "Leather", 64, kCraft, "vkt_mobitems_leather.png", {}},
    {"feather", "Feather", 64, kCraft, "vkt_mobitems_feather.png", {}},
    {"rabbit_hide", "Rabbit Hide", 64, kCraft, "vkt_mobitems_rabbit_hide.png", {}},
    {"rabbit_foot", "Rabbit's Foot", 64, {{"brewitem", 1}, {"not_in_creative_inventory", 1}},
     "vkt_mobitems_rabbit_foot.png", {}},
    {"saddle", "Saddle", 1, {{"transport", 1}}, "vkt_mobitems_saddle.png", {}},
    {"rabbit_stew", "Rabbit Stew", 1, {{"food", 3}, {"eatable", 10}}, "vkt_mobitems_rabbit_stew.png", 12.0},
    {"shulker_shell", "Shulker Shell", 64, kCraft, "vkt_mobitems_shulker_shell.png", {}},
    {"slimeball", "Slimeball", 64, kCraft, "vkt_mobitems_slimeball.png", {}},
    {"gunpowder", "Gunpowder", 64, kCraft, "default_gunpowder.png", {}},
    {"carrot_on_a_stick", "Carrot on a Stick", 1, {{"transport", 1}}, "vkt_mobitems_carrot_on_a_stick.png", {}},
};

// Milk counts as well: it has the food group but no eatable rating, so testing for eatable would
// miss it.
bool is_food(const Row& r) { return r.groups.count("food") != 0; }

} // namespace

TEST_F(MobItems, EveryItemAsTheConsoleShowsIt) {
  std::vector<std::string> registered;
  // Collects the names in the order the registry gives them. Comparing whole lists catches an item
  // that is missing, extra or out of place, so a new item needs a row at the right position.
  for (const ItemDef* d : ts.api().items().all())
    if (d->name.starts_with("vkt_mobitems:")) registered.push_back(d->name);
  std::vector<std::string> expected;
  for (const Row& r : kRows) expected.push_back(std::string("vkt_mobitems:") + r.local);
  EXPECT_EQ(registered, expected);

  for (const Row& r : kRows) {
    const std::string name = std::string("vkt_mobitems:") + r.local;
    // Type, texts, stack size and groups are read from the console's answer. Images and handlers
    // are taken from the definition itself further down.
    const Json out = ok("itemdef " + name);
    // The carrot on a stick is the one tool among them.
    EXPECT_EQ(out["type"], name == "vkt_mobitems:carrot_on_a_stick" ? "tool" : "craft") << name;
    EXPECT_EQ(out["description"], r.description) << name;
    EXPECT_EQ(out["stack_max"], r.stack_max) << name;
    // The whole group map is compared, so an additional group fails just as a missing one does.
    EXPECT_EQ(out["groups"], Json(r.groups)) << name;
    // A missing help text reads as empty and fails here, so every item needs a long description.
    EXPECT_FALSE(out["fields"].value("_doc_items_longdesc", "").empty()) << name;
    const Json& fields = out["fields"];
    if (r.saturation) {
      // The fallback of -1 matches no row, so a missing field fails the comparison.
      EXPECT_EQ(fields.value("_vkt_saturation", -1.0), *r.saturation) << name;
    }
    else EXPECT_FALSE(fields.contains("_vkt_saturation")) << name;
    // Handlers are checked only for being set or not; the eating itself is tested with the foods.
    const ItemDef& d = ts.def(name);
    EXPECT_EQ(d.inventory_image, r.image) << name;
    EXPECT_EQ(d.wield_image, r.image) << name;
    // Foods and milk eat on a right-click at a node or into the air; nothing else acts.
    EXPECT_EQ(bool(d.on_place), is_food(r)) << name;
    EXPECT_EQ(bool(d.on_secondary_use), is_food(r)) << name;
    // A left-click handler would let these items act on a second button, so none may have one.
    EXPECT_FALSE(d.on_use) << name;
  }
}

TEST_F(MobItems, HelpTexts) {
  // Asks the console again on each call and returns the item's custom fields.
  auto fields = [this](const std::string& local) { return ok("itemdef vkt_mobitems:" + local)["fields"]; };
  // The text is checked twice: against the shared template, so that the item is known to use it,
  // and then against the wording itself.
  EXPECT_EQ(fields("gunpowder")["_doc_items_longdesc"], find_doc_items(ts.api())->temp.craftitem);
  EXPECT_EQ(fields("gunpowder")["_doc_items_longdesc"], "This item is primarily used for crafting other items.");
  EXPECT_EQ(fields("rotten_flesh")["_doc_items_longdesc"],
            "Yuck! This piece of flesh clearly has seen better days. If you're really desperate, you can eat it to "
            "restore a few hunger points, but there's a 80% chance it causes food poisoning, which increases your "
            "hunger for a while.");
  EXPECT_EQ(fields("rabbit_stew")["_doc_items_longdesc"], "Rabbit stew is a very nutricious food item.");
  EXPECT_EQ(fields("rabbit_foot")["_doc_items_longdesc"],
            "Must be your lucky day! Place this item in an item frame for decoration.");

  // The items that need an explanation of how to use them, with the full text of each.
  const std::pair<const char*, const char*> usage[] = {
      {"milk_bucket", "Rightclick to drink the milk."},
      {"bone", "Hold the bone in your hand near wolves to attract them. Rightclick the wolf to give it a bone and "
               "tame it. You can then give commands to the tamed wolf by rightclicking it."},
      {"saddle", "Rightclick an animal (with the saddle in your hand) to try put on the saddle. Saddles fit on "
                 "horses, mules, donkeys and pigs. Horses, mules and donkeys need to be tamed first, otherwise "
                 "they'll reject the saddle. Saddled animals can be mounted by rightclicking them again."},
      {"carrot_on_a_stick", "Rightclick a saddled pig with the carrot on a stick to mount it. You can now ride it "
                            "like a horse. Pigs will also walk towards you when you just wield the carrot on a "
                            "stick."},
  };
  for (const auto& [local, text] : usage) EXPECT_EQ(fields(local)["_doc_items_usagehelp"], text) << local;
  int with_usage = 0;
  // Each item that has the field adds 1. Together with the four texts above, a total of 4 proves
  // that no other item carries a usage text.
  for (const Row& r : kRows) with_usage += fields(r.local).contains("_doc_items_usagehelp");
  EXPECT_EQ(with_usage, 4);
}

TEST_F(MobItems, ThreeCuriositiesStayOutOfTheCreativeBrowser) {
  // The list the browser chooses from, built from the registry. The three hidden items carry the
  // not_in_creative_inventory group in their rows.
  const auto listed = eligible_items(ts.api().items());
  // Looks for the full name, prefix included, among the listed items.
  auto shown = [&](const std::string& local) {
    return std::any_of(listed.begin(), listed.end(),
                       [&](const BrowserItem& i) { return i.name == "vkt_mobitems:" + local; });
  };
  for (const char* hidden : {"ghast_tear", "nether_star", "rabbit_foot"}) EXPECT_FALSE(shown(hidden)) << hidden;
  // A few listed items are checked too, as an empty list would also pass the test for the hidden
  // ones. They include two single-stack items and the tool.
  for (const char* listed_one : {"milk_bucket", "saddle", "carrot_on_a_stick", "gunpowder"})
    EXPECT_TRUE(shown(listed_one)) << listed_one;
}

TEST_F(MobItems, TheOldEmptyBucketNameStandsForTheBaseOne) {
  // Drinking milk leaves a bucket under the old name, so code that compares names has to resolve
  // them first.
  EXPECT_EQ(ts.api().items().resolve("vkt_buckets:bucket_empty"), "bucket:bucket_empty");
}
