// The 30 creature items in registration order. Foods are eaten with a
// right-click at a node or into the air through the game's eating routine.
#include <optional>
#include <string>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/players/eating.h"
#include "engine/server/api.h"
#include "mods/doc_items/doc_items.h"
#include "mods/vkt_mobitems/vkt_mobitems_files.h"

namespace vk {

namespace {

// Selects the right-click handlers in item_def: none sets no handler, food takes the one from the
// engine's item_eat, and milk goes through drink_milk, because the poison cure has to run after
// the eating routine has returned.
enum class Use { none, food, milk };
// Decides which registry call load_mobitems_items makes for the row.
enum class Kind { craftitem, tool };

// One row of the item table. The rows use designated initializers, which C++ accepts only in the
// order the fields are declared, so moving a field here means reordering the rows that name it. A
// field left out takes the default given here.
struct ItemRow {
  // Name without the module prefix. It forms the registered name and, where no image is given, the
  // texture name: "bone" becomes "vkt_mobitems:bone" and "vkt_mobitems_bone.png". Renaming one
  // therefore changes both.
  const char* local;
  const char* description;
  // The craft items shulker_shell and slimeball leave this at 0, so vkt_init has to load earlier
  // for them to stack to 64.
  int stack_max = 0; // 0: the registry's default (64 once vkt_init has loaded)
  // In each food row the "eatable" value equals points, as with 8 and 8 for the steak. Nothing
  // here derives one from the other, so change both together.
  Groups groups;
  const char* image = nullptr;    // nullptr: "vkt_mobitems_" + local + ".png"
  // Gunpowder is the one row that relies on the template.
  const char* longdesc = nullptr; // nullptr: the help template for craft items
  // Copied as it stands, while description and longdesc go through the translator.
  const char* usagehelp = nullptr; // plain text
  Use use = Use::none;
  // Handed to item_eat for food rows only. Milk ignores it, since drink_milk passes its own 0.
  double points = 0;
  // Not an argument of item_eat; it travels as a custom field of the item definition. Without a
  // value that field is not written at all, which is different from writing 0.
  std::optional<double> saturation;
  // Read for food rows only, and set only by rabbit_stew, which leaves a bowl. The bucket left by
  // milk is named in drink_milk instead.
  const char* replace = ""; // what eating it leaves
  Kind kind = Kind::craftitem;
};

// Row order is registration order, so moving a row changes when its item is registered. Rows hold
// no poison data: the chances named in the help texts of rotten_flesh and chicken are only words,
// and editing them changes nothing in play. Poison time and chance belong to the FoodRecord
// entries of VktHunger.
const ItemRow kItems[] = {
    // Meats: each raw one beside its cooked one.
    {.local = "rotten_flesh", .description = "Rotten Flesh", .stack_max = 64,
     .groups = {{"food", 2}, {"eatable", 4}},
     .longdesc = "Yuck! This piece of flesh clearly has seen better days. If you're really desperate, you can eat it "
                 "to restore a few hunger points, but there's a 80% chance it causes food poisoning, which increases "
                 "your hunger for a while.",
     .use = Use::food, .points = 4, .saturation = 0.8},
    {.local = "mutton", .description = "Raw Mutton", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 2}},
     .image = "vkt_mobitems_mutton_raw.png",
     .longdesc = "Raw mutton is the flesh from a sheep and can be eaten safely. Cooking it will greatly increase its "
                 "nutritional value.",
     .use = Use::food, .points = 2, .saturation = 1.2},
    {.local = "cooked_mutton", .description = "Cooked Mutton", .stack_max = 64,
     .groups = {{"food", 2}, {"eatable", 6}}, .image = "vkt_mobitems_mutton_cooked.png",
     .longdesc = "Cooked mutton is the cooked flesh from a sheep and is used as food.", .use = Use::food,
     .points = 6, .saturation = 9.6},
    {.local = "beef", .description = "Raw Beef", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 3}},
     .image = "vkt_mobitems_beef_raw.png",
     .longdesc = "Raw beef is the flesh from cows and can be eaten safely. Cooking it will greatly increase its "
                 "nutritional value.",
     .use = Use::food, .points = 3, .saturation = 1.8},
    {.local = "cooked_beef", .description = "Steak", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 8}},
     .image = "vkt_mobitems_beef_cooked.png", .longdesc = "Steak is cooked beef from cows and can be eaten.",
     .use = Use::food, .points = 8, .saturation = 12.8},
    {.local = "chicken", .description = "Raw Chicken", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 2}},
     .image = "vkt_mobitems_chicken_raw.png",
     .longdesc = "Raw chicken is a food item which is not safe to consume. You can eat it to restore a few hunger "
                 "points, but there's a 30% chance to suffer from food poisoning, which increases your hunger rate "
                 "for a while. Cooking raw chicken will make it safe to eat and increases its nutritional value.",
     .use = Use::food, .points = 2, .saturation = 1.2},
    {.local = "cooked_chicken", .description = "Cooked Chicken", .stack_max = 64,
     .groups = {{"food", 2}, {"eatable", 6}}, .image = "vkt_mobitems_chicken_cooked.png",
     .longdesc = "A cooked chicken is a healthy food item which can be eaten.", .use = Use::food, .points = 6,
     .saturation = 7.2},
    {.local = "porkchop", .description = "Raw Porkchop", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 3}},
     .image = "vkt_mobitems_porkchop_raw.png",
     .longdesc = "A raw porkchop is the flesh from a pig and can be eaten safely. Cooking it will greatly increase "
                 "its nutritional value.",
     .use = Use::food, .points = 3, .saturation = 1.8},
    {.local = "cooked_porkchop", .description = "Cooked Porkchop", .stack_max = 64,
     .groups = {{"food", 2}, {"eatable", 8}}, .image = "vkt_mobitems_porkchop_cooked.png",
     .longdesc = "Cooked porkchop is the cooked flesh of a pig and is used as food.", .use = Use::food,
     .points = 8, .saturation = 12.8},
    {.local = "rabbit", .description = "Raw Rabbit", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 3}},
     .image = "vkt_mobitems_rabbit_raw.png",
     .longdesc = "Raw rabbit is a food item from a dead rabbit. It can be eaten safely. Cooking it will increase its "
                 "nutritional value.",
     .use = Use::food, .points = 3, .saturation = 1.8},
    {.local = "cooked_rabbit", .description = "Cooked Rabbit", .stack_max = 64,
     .groups = {{"food", 2}, {"eatable", 5}}, .image = "vkt_mobitems_rabbit_cooked.png",
     .longdesc = "This is a food item which can be eaten.", .use = Use::food, .points = 5, .saturation = 6.0},
    // A drink that cures poisoning and restores nothing.
    {.local = "milk_bucket", .description = "Milk", .stack_max = 1,
     .groups = {{"food", 3}, {"can_eat_when_full", 1}}, .image = "vkt_mobitems_bucket_milk.png",
     .longdesc = "Milk is very refreshing and can be obtained by using a bucket on a cow. Drinking it will cure all "
                 "forms of poisoning, but restores no hunger points.",
     .usagehelp = "Rightclick to drink the milk.", .use = Use::milk},
    {.local = "spider_eye", .description = "Spider Eye", .stack_max = 64, .groups = {{"food", 2}, {"eatable", 2}},
     .longdesc = "Spider eyes are used mainly in crafting. If you're really desperate, you can eat a spider eye, but "
                 "it will poison you briefly.",
     .use = Use::food, .points = 2, .saturation = 3.2},
    // Materials.
    {.local = "bone", .description = "Bone", .stack_max = 64, .groups = {{"craftitem", 1}},
     .longdesc = "Bones can be used to tame wolves so they will protect you. They are also useful as a crafting "
                 "ingredient.",
     .usagehelp = "Hold the bone in your hand near wolves to attract them. Rightclick the wolf to give it a bone and "
                  "tame it. You can then give commands to the tamed wolf by rightclicking it."},
    {.local = "string", .description = "String", .stack_max = 64, .groups = {{"craftitem", 1}},
     .longdesc = "Strings are used in crafting."},
    {.local = "blaze_rod", .description = "Blaze Rod", .stack_max = 64, .groups = {{"craftitem", 1}},
     .longdesc = "This is a crafting component dropped from dead blazes."},
    {.local = "blaze_powder", .description = "Blaze Powder", .stack_max = 64,
     .groups = {{"craftitem", 1}, {"brewitem", 1}}, .longdesc = "This item is mainly used for crafting."},
    {.local = "magma_cream", .description = "Magma Cream", .stack_max = 64,
     .groups = {{"craftitem", 1}, {"brewitem", 1}}, .longdesc = "Magma cream is a crafting component."},
    {.local = "ghast_tear", .description = "Ghast Tear", .stack_max = 64,
     .groups = {{"brewitem", 1}, {"not_in_creative_inventory", 1}},
     .longdesc = "Place this item in an item frame as decoration."},
    {.local = "nether_star", .description = "Nether Star", .stack_max = 64,
     .groups = {{"craftitem", 1}, {"not_in_creative_inventory", 1}},
     .longdesc = "A nether star is dropped when the Wither dies. Place it in an item frame to show the world how "
                 "hardcore you are! Or just as decoration."},
    {.local = "leather", .description = "Leather", .stack_max = 64, .groups = {{"craftitem", 1}},
     .longdesc = "Leather is a versatile crafting component."},
    {.local = "feather", .description = "Feather", .stack_max = 64, .groups = {{"craftitem", 1}},
     .longdesc = "Feathers are used in crafting and are dropped from chickens."},
    {.local = "rabbit_hide", .description = "Rabbit Hide", .stack_max = 64, .groups = {{"craftitem", 1}},
     .longdesc = "Rabbit hide is used to create leather."},
    {.local = "rabbit_foot", .description = "Rabbit's Foot", .stack_max = 64,
     .groups = {{"brewitem", 1}, {"not_in_creative_inventory", 1}},
     .longdesc = "Must be your lucky day! Place this item in an item frame for decoration."},
    {.local = "saddle", .description = "Saddle", .stack_max = 1, .groups = {{"transport", 1}},
     .longdesc = "Saddles can be put on some animals in order to mount them.",
     .usagehelp = "Rightclick an animal (with the saddle in your hand) to try put on the saddle. Saddles fit on "
                  "horses, mules, donkeys and pigs. Horses, mules and donkeys need to be tamed first, otherwise "
                  "they'll reject the saddle. Saddled animals can be mounted by rightclicking them again."},
    {.local = "rabbit_stew", .description = "Rabbit Stew", .stack_max = 1, .groups = {{"food", 3}, {"eatable", 10}},
     .longdesc = "Rabbit stew is a very nutricious food item.", .use = Use::food, .points = 10, .saturation = 12.0,
     .replace = "vkt_core:bowl"},
    {.local = "shulker_shell", .description = "Shulker Shell", .groups = {{"craftitem", 1}},
     .longdesc = "Shulker shells are used in crafting. They are dropped from dead shulkers."},
    {.local = "slimeball", .description = "Slimeball", .groups = {{"craftitem", 1}},
     .longdesc = "Slimeballs are used in crafting. They are dropped from slimes."},
    {.local = "gunpowder", .description = "Gunpowder", .stack_max = 64, .groups = {{"craftitem", 1}},
     .image = "default_gunpowder.png"},
    {.local = "carrot_on_a_stick", .description = "Carrot on a Stick", .groups = {{"transport", 1}},
     .longdesc = "A carrot on a stick can be used on saddled pigs to ride them.",
     .usagehelp = "Rightclick a saddled pig with the carrot on a stick to mount it. You can now ride it like a "
                  "horse. Pigs will also walk towards you when you just wield the carrot on a stick.",
     .kind = Kind::tool},
};

// Builds the definition for one row without registering it. For cooked_beef this gives the name
// "vkt_mobitems:cooked_beef", the image named in the row, a saturation field of 12.8 and an eating
// handler worth 8 points. The api is needed for the eating service and for the milk handler, which
// keeps a reference to it.
ItemDef item_def(Api& api, const Translator& S, const std::string& craftitem_help, const ItemRow& row) {
  ItemDef def;
  // The explicit std::string is needed because two C strings cannot be joined with +.
  def.name = std::string("vkt_mobitems:") + row.local;
  def.description = S(row.description);
  def.stack_max = row.stack_max;
  def.groups = row.groups;
  // The inventory and the hand show the same picture. Spider_eye has no image of its own and gets
  // "vkt_mobitems_spider_eye.png", while mutton names "vkt_mobitems_mutton_raw.png" because its
  // file name does not follow from the item name.
  def.inventory_image = def.wield_image =
      row.image ? std::string(row.image) : std::string("vkt_mobitems_") + row.local + ".png";
  // The null test comes first so the translator is never called without a text. The fallback is
  // used as received, without translation here.
  def.custom["_doc_items_longdesc"] = row.longdesc ? S(row.longdesc) : craftitem_help;
  // A row without usage help leaves the key out instead of storing an empty text.
  if (row.usagehelp) def.custom["_doc_items_usagehelp"] = row.usagehelp;
  if (row.saturation) def.custom["_vkt_saturation"] = *row.saturation;
  // Each kind of use sets both handlers or neither, so a click at a node and a click into the air
  // act alike.
  switch (row.use) {
  case Use::none:
    break;
  case Use::food:
    // Rabbit stew, for example, becomes item_eat(10, "vkt_core:bowl"). The handler is made once
    // while loading, so later clicks do not read the row again.
    def.on_place = def.on_secondary_use = api.eating().item_eat(row.points, row.replace);
    break;
  case Use::milk:
    // Captures the api by reference, so the api must outlive the registered item. The row is not
    // captured. What drink_milk returns, normally the empty bucket or the milk if it was not
    // drunk, is passed straight back as the result of the click.
    def.on_place = def.on_secondary_use = [&api](ItemStack stack, ObjectRef* player, const PointedThing& pointed) {
      return drink_milk(api, std::move(stack), player, pointed);
    };
    break;
  }
  return def;
}

} // namespace

// Turns each table row into a definition and registers it, top to bottom. The translator and the
// help text are needed only during this call, because the definitions are finished before it
// returns.
void load_mobitems_items(Api& api) {
  const Translator S{"vkt_mobitems"};
  // May be null, and the items register all the same. The template is read at this moment, so
  // doc_items must have published its table earlier for its wording to be used.
  const DocItems* doc_items = find_doc_items(api);
  const std::string craftitem_help =
      doc_items ? doc_items->temp.craftitem : "This item is primarily used for crafting other items.";
  // Each pass builds a fresh definition, because the registry call moves it away and it must not
  // be used afterwards.
  for (const ItemRow& row : kItems) {
    ItemDef def = item_def(api, S, craftitem_help, row);
    // Only carrot_on_a_stick takes this branch; the other rows keep the default kind and become
    // craft items.
    if (row.kind == Kind::tool) api.items().register_tool(std::move(def));
    else api.items().register_craftitem(std::move(def));
  }
}

} // namespace vk
