// Page texts of the item reference on small fixture definitions: the tool
// capability text, range, fuel and item string lines, the switches, the
// custom factoids at their insertion points and the block factoids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/doc_items.h"
#include "mods/module_list.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// An empty description falls back to the name, since an item without a name to show gets no entry
// and page() would then fail.
ItemDef def_of(const std::string& name, ItemType type, const std::string& description = "") {
  ItemDef d;
  d.name = name;
  d.type = type;
  d.description = description.empty() ? name : description;
  return d;
}

ItemDef node(const std::string& name, const std::string& description = "") {
  return def_of(name, ItemType::node, description);
}

ItemDef tool(const std::string& name, std::map<std::string, ToolGroupCap> caps) {
  ItemDef d = def_of(name, ItemType::tool);
  d.tool_capabilities = ToolCapabilities{};
  d.tool_capabilities->groupcaps = std::move(caps);
  return d;
}

// The engine waits for start(), which lets a test alter built-in items first. Pages are checked as
// plain text from page_text(), before any form escaping, so brackets and semicolons appear as
// written.
class ItemPageTest : public ::testing::Test {
protected:
  test::TestServer ts{{.start = false}};
  Doc* doc = nullptr;
  DocItems* items = nullptr;

  // Loads doc, doc_items and a module registering `defs` and `crafts`;
  // `before_entries` runs while that module loads (factoids, switches).
  void start(std::vector<ItemDef> defs, std::vector<CraftRecipe> crafts = {},
             std::function<void(DocItems&)> before_entries = nullptr) {
    auto list = select_modules({"doc", "doc_items"});
    list.push_back({"testitems", [defs, crafts, before_entries](Api& api) {
                      for (const auto& d : defs) api.items().register_item(d);
                      for (const auto& c : crafts) api.crafts().add(c);
                      if (before_entries) before_entries(*find_doc_items(api));
                    }});
    ts.engine().start(list, load_order_rules());
    doc = find_doc(ts.api());
    items = find_doc_items(ts.api());
    ts.log.attach(ts.api().log());
  }
  std::string page(const std::string& category, const std::string& name, const std::string& player = "ann") {
    const DocEntryDef* entry = doc->get_entry_definition(category, name);
    if (!entry) {
      // ASSERT cannot be used in a function that returns a value, so a missing entry is recorded
      // as a failure and an empty text returned.
      ADD_FAILURE() << "no entry " << category << " " << name;
      return "";
    }
    // The cast to a reference throws if the entry holds another type. The player matters because
    // the item string line depends on privileges.
    return items->page_text(category, std::any_cast<const DocItemData&>(entry->data), player);
  }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// The lower time is the listed time divided by the maximum level 3, so rating 1 gives 2.1 / 3 =
// 0.7 and rating 3 gives 0.5 / 3, shown as 0.2. Each toughness level below the maximum triples the
// 20 uses: 20 at level 3, 60 at 2, 180 at 1 and 540 at 0. Ratings run downwards, levels upwards.
TEST_F(ItemPageTest, ToolCapabilityTextWithComputedDurability) {
  start({tool("t:axe", {{"choppy", {{{1, 2.1}, {2, 0.9}, {3, 0.5}}, 20, 3}}})});
  EXPECT_EQ(page("tools", "t:axe"),
            "Maximum stack size: 99\n"
            "Range: Hand (4)\n\n"
            "This tool is capable of mining.\n"
            "Maximum toughness levels:\n"
            "• choppy: 3\n"
            "Mining times:\n"
            "• choppy, rating 3: 0.2 s - 0.5 s\n"
            "• choppy, rating 2: 0.3 s - 0.9 s\n"
            "• choppy, rating 1: 0.7 s - 2.1 s\n"
            "Mining durability:\n"
            "• choppy, level 0: 540 uses\n"
            "• choppy, level 1: 180 uses\n"
            "• choppy, level 2: 60 uses\n"
            "• choppy, level 3: 20 uses\n\n");
}

TEST_F(ItemPageTest, DurabilityLinesTimesAndDamage) {
  // Tripling 30 uses from level 8 down gives 30 * 729 = 21870 at level 2 and 65610 at level 1; the
  // latter is already shown as Unlimited. The tool lists no times, so just the level and the uses
  // matter here.
  ItemDef high = tool("t:high", {{"cracky", {{}, 30, 8}}});
  // A maximum level of 1 makes both ends of the range equal, so a single time is shown, 0.75 as
  // 0.8. With 0 uses the durability section is left out.
  ItemDef quick = tool("t:quick", {{"crumbly", {{{1, 0.75}}, 0, 1}}});
  ItemDef fixed_number = tool("t:fixed", {{"snappy", {{{1, 1.0}}, 10, 1}}});
  // A given durability, number or text, replaces the computed section; a text is shown as it
  // stands.
  fixed_number.custom["_doc_items_durability"] = 77;
  ItemDef fixed_text = fixed_number;
  fixed_text.name = "t:fixed_text";
  fixed_text.custom["_doc_items_durability"] = "Endless, nearly";
  ItemDef sword = tool("t:sword", {});
  sword.tool_capabilities->damage_groups = {{"fleshy", 6}};
  ItemDef empty_damage = tool("t:empty_damage", {});
  // Damage groups that are given but empty still make a melee weapon with an empty list, whereas
  // t:quick, which never gave them, is none.
  empty_damage.tool_capabilities->damage_groups_given = true;
  ItemDef block_with_caps = node("t:block");
  // Shares the capabilities of t:high, which as a tool does show durability, so the difference
  // comes from being a block.
  block_with_caps.tool_capabilities = high.tool_capabilities;
  start({high, quick, fixed_number, fixed_text, sword, empty_damage, block_with_caps});

  std::string p = page("tools", "t:high");
  EXPECT_TRUE(has(p, "• cracky, level 0: Unlimited\n• cracky, level 1: Unlimited\n• cracky, level 2: 21870 uses\n"));
  EXPECT_TRUE(has(p, "• cracky, level 8: 30 uses\n"));

  p = page("tools", "t:quick");
  EXPECT_TRUE(has(p, "Mining times:\n• crumbly, rating 1: 0.8 s\n"));
  EXPECT_FALSE(has(p, "Mining durability:"));

  p = page("tools", "t:fixed");
  EXPECT_TRUE(has(p, "• snappy, rating 1: 1.0 s\n\nDurability: 77 uses\n\n"));
  EXPECT_FALSE(has(p, "Mining durability:"));
  EXPECT_TRUE(has(page("tools", "t:fixed_text"), "Durability: Endless, nearly\n\n"));

  EXPECT_TRUE(has(page("tools", "t:sword"), "This is a melee weapon which deals damage by punching.\n"
                                            "Maximum damage per hit:\n• fleshy: 6 HP\nFull punch interval: 1.0 s\n"));
  EXPECT_TRUE(has(page("tools", "t:empty_damage"),
                  "This is a melee weapon which deals damage by punching.\nMaximum damage per hit:\n"
                  "Full punch interval: 1.0 s\n"));
  EXPECT_FALSE(has(page("tools", "t:quick"), "melee"));
  // Blocks with capabilities show their mining but never computed durability.
  p = page("nodes", "t:block");
  EXPECT_TRUE(has(p, "This tool is capable of mining.\n"));
  EXPECT_FALSE(has(p, "Mining durability:"));
}

// The hand has no stack size line and shows its bare range. An item without a range of its own
// shows the hand's name and range, and one with its own shows just the number, 7.5 with its
// decimal and the hand's 4 without.
TEST_F(ItemPageTest, RangeStackSizeAndTheHand) {
  ItemDef far = def_of("t:far", ItemType::craft, "Far, Far Away");
  far.range = 7.5;
  start({far, def_of("t:near", ItemType::craft)});
  std::string hand = page("tools", "");
  EXPECT_FALSE(has(hand, "Maximum stack size"));
  EXPECT_TRUE(has(hand, "Range: 4\n"));
  EXPECT_TRUE(has(page("craftitems", "t:far"), "Range: 7.5\n"));
  EXPECT_TRUE(has(page("craftitems", "t:near"), "Maximum stack size: 99\nRange: Hand (4)\n\n"));
}

// Changing the hand before start() must change the fallback in other items' lines too: both the
// name and the 10 are looked up and are not fixed texts.
TEST_F(ItemPageTest, TheHandsRangeAndNameReachEveryRangeLine) {
  ItemDef* hand = ts.engine().items.find_mutable("");
  hand->range = 10;
  hand->custom["_doc_items_entry_name"] = "Fist";
  start({def_of("t:near", ItemType::craft)});
  EXPECT_TRUE(has(page("tools", ""), "Range: 10\n"));
  EXPECT_TRUE(has(page("craftitems", "t:near"), "Range: Fist (10)\n"));
}

TEST_F(ItemPageTest, HeaderSentencesByKindOfPage) {
  ItemDef rod = def_of("t:rod", ItemType::tool);
  rod.liquids_pointable = true;
  rod.on_use = [](ItemStack, ObjectRef*, const PointedThing&) { return std::optional<ItemStack>(); };
  ItemDef blob = node("t:blob");
  blob.liquids_pointable = true;
  start({rod, blob});
  std::string p = page("tools", "t:rod");
  EXPECT_TRUE(has(p, "Range: Hand (4)\n\nThis tool points to liquids.\nPunches with this tool don't work as usual; "
                     "melee combat and mining are either not possible or work differently.\n\n"));
  EXPECT_TRUE(has(page("nodes", "t:blob"), "This block points to liquids.\n"));
}

TEST_F(ItemPageTest, FuelGroupsAndItemstringFooter) {
  ItemDef log = node("t:log", "Log, Oak");
  // tree is rated 0 to show that having the group is enough. choppy stays out of the sentence
  // because it is not among the notable groups added below.
  log.groups = {{"tree", 0}, {"choppy", 2}, {"flammable", 1}};
  ItemDef bucket = def_of("t:bucket_lava", ItemType::craft, "Lava Bucket");
  bucket.groups = {{"tree", 1}, {"flammable", 2}};
  start({log, bucket, def_of("t:bucket", ItemType::craft, "Empty Bucket"), def_of("t:plain", ItemType::craft)},
        {CraftRecipe::fuel("t:log", 1), CraftRecipe::fuel("t:bucket_lava", 60, {{"t:bucket_lava", "t:bucket"}})});
  // Added after start() and still effective, since the page is composed on each call. The groups
  // sentence names a group only if it is notable.
  items->add_notable_groups({"tree", "flammable"});

  std::string p = page("nodes", "t:log");
  // A group rated 0 still counts; groups in byte order.
  EXPECT_TRUE(has(p, "This block belongs to these groups: flammable, tree.\n\n"
                     "This block can serve as a smelting fuel with a burning time of 1 second.\n"));
  // The replacement is shown by its description, Empty Bucket, not by its item name. 60 takes the
  // plural where the 1 above had the singular.
  p = page("craftitems", "t:bucket_lava");
  EXPECT_TRUE(has(p, "This item can serve as a smelting fuel with a burning time of 60 seconds. Using it as fuel "
                     "turns it into: Empty Bucket.\n"));
  EXPECT_FALSE(has(page("craftitems", "t:plain"), "belongs to"));

  // The item string line: last, without a line break, only for give, debug or the setting.
  EXPECT_FALSE(has(page("craftitems", "t:plain"), "Itemstring"));
  ts.cmd("join ann");
  ts.cmd("privs ann +give");
  p = page("craftitems", "t:plain");
  EXPECT_TRUE(p.ends_with("\n\nItemstring: \"t:plain\"")) << p;
  ts.cmd("privs ann -give +debug");
  EXPECT_TRUE(has(page("craftitems", "t:plain"), "Itemstring: \"t:plain\""));
  ts.cmd("privs ann -debug");
  items->settings.itemstring = true;
  EXPECT_TRUE(has(page("craftitems", "t:plain", "bob"), "Itemstring: \"t:plain\""));
}

TEST_F(ItemPageTest, UnknownLeftoversAndDescriptionsWithSpecialCharacters) {
  ItemDef odd = def_of("t:odd", ItemType::craft, "Odd; [strange], item\nsecond line");
  // The leftover gone:thing is not registered, so the page falls back to its item name and the log
  // gets a line.
  start({odd}, {CraftRecipe::fuel("t:odd", 2, {{"t:odd", "gone:thing"}})});
  std::string p = page("craftitems", "t:odd");
  EXPECT_TRUE(has(p, "turns it into: Unknown item (gone:thing).\n"));
  EXPECT_TRUE(ts.log.contains("[doc] Unknown item detected: gone:thing"));
  // Registered after loading, so it has no entry and page() would not find it; the page data is
  // put together by hand instead.
  ItemDef drop = node("t:dropper");
  drop.drop = DropSpec::of("t:odd 2");
  ts.engine().items.register_item(drop);
  DocItemData data;
  data.itemstring = "t:dropper";
  data.def = ts.engine().items.find("t:dropper");
  // The line break in the description of t:odd becomes a space, which keeps the sentence on one
  // line; the brackets and the semicolon stay.
  EXPECT_TRUE(has(items->page_text("nodes", data, "ann"),
                  "This block will drop the following when mined: 2×Odd; [strange], item second line.\n"));
}

TEST_F(ItemPageTest, CustomFactoidsShowAtTheirInsertionPointsOnTheirPagesOnly) {
  // "bogus" is no known insertion point: it can be registered without harm, but its text shows on
  // neither page.
  const char* kTypes[] = {"use", "groups", "misc", "damage", "movement", "sound", "gravity", "drop_destroy",
                          "light", "mining", "drops", "bogus"};
  // The list is captured by reference, which holds because start() runs this lambda before it
  // returns. The inner lambdas are kept for later pages and therefore copy the pointer; the texts
  // are literals and last for the whole run.
  start({node("t:stone"), def_of("t:lump", ItemType::craft)}, {}, [&kTypes](DocItems& di) {
    for (const char* type : kTypes)
      di.register_factoid(std::nullopt, type, [type](const std::string&, const ItemDef&) {
        return std::string("<") + type + ">";
      });
  });
  std::string p = page("nodes", "t:stone");
  // Order on a block page: header, block factoids, footer.
  std::vector<std::string> order = {"<use>",   "Maximum stack size", "Collidable", "<damage>", "<movement>",
                                    "<sound>", "<gravity>",          "<drop_destroy>", "<light>", "<mining>",
                                    "This block can not be mined", "<drops>", "<groups>", "<misc>"};
  // Each search starts at the previous hit, so a part that stands too early counts as missing.
  // <mining> comes before the core mining sentence and <drops> after it.
  size_t at = 0;
  for (const auto& part : order) {
    size_t found = p.find(part, at);
    ASSERT_NE(found, std::string::npos) << part << " missing or out of order in\n" << p;
    at = found;
  }
  EXPECT_FALSE(has(p, "<bogus>"));
  std::string item_page = page("craftitems", "t:lump");
  for (const char* shown : {"<use>", "<groups>", "<misc>"}) EXPECT_TRUE(has(item_page, shown)) << shown;
  for (const char* block_only : {"<damage>", "<movement>", "<light>", "<drops>", "<mining>", "<bogus>"})
    EXPECT_FALSE(has(item_page, block_only)) << block_only;
}

TEST_F(ItemPageTest, EachSwitchRemovesExactlyItsLines) {
  // The fields are picked so that each switch has lines to remove. Starting from a full page shows
  // both that a switch takes its own lines and that the others stay.
  ItemDef lamp = node("t:lamp");
  lamp.light_source = 9;
  lamp.groups = {{"falling_node", 1}, {"cracky", 1}, {"fall_damage_add_percent", 20}, {"slippery", 2}};
  lamp.tool_capabilities = ToolCapabilities{};
  lamp.tool_capabilities->damage_groups = {{"fleshy", 1}};
  lamp.buildable_to = true;
  lamp.connects_to = {"t:lamp"};
  lamp.drop = DropSpec::nothing();
  // t:pick makes cracky a mining group; without a tool that digs it, the lamp would have no mining
  // ratings to show.
  start({lamp, tool("t:pick", {{"cracky", {{{1, 1.0}}, 10, 1}}})}, {CraftRecipe::fuel("t:lamp", 5)});
  items->add_notable_groups({"falling_node"});
  ts.cmd("join ann");
  ts.cmd("privs ann +give");

  struct Case {
    const char* name;
    std::vector<const char*> removed; // each vanished line holds one of these
  };
  const Case cases[] = {
      {"basics", {"Maximum stack size", "Range:", "Collidable", "Pointable"}},
      {"tool_capabilities", {"melee weapon", "Maximum damage per hit", "fleshy: 1 HP", "Full punch interval"}},
      {"groups", {"belongs to the"}},
      {"fuel", {"smelting fuel"}},
      {"itemstring", {"Itemstring"}},
      {"node_damage", {"fall damage on this block is increased"}},
      {"node_movement", {"slippery"}},
      {"sounds", {"completely silent"}},
      {"gravity", {"can fall"}},
      {"drop_destroy", {"place it inside", "Falling blocks can go through"}},
      {"light", {"light source with a light level of 9"}},
      {"connects_to", {"connects to this block: t:lamp."}},
      {"node_mining", {"match any of the following", "Mining ratings", "cracky: 1", "Toughness level"}},
      {"drops", {"won't drop anything"}},
  };
  // Blank lines are left out because separators go with their paragraphs. A multiset keeps
  // repeated lines apart and sorts them, which set_difference and includes need.
  auto lines = [](const std::string& text) {
    std::multiset<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) out.insert(text.substr(start, end - start));
      start = end + 1;
    }
    return out;
  };
  // Switched off one after another: each step loses exactly its own lines.
  for (const Case& c : cases) {
    auto before = lines(page("nodes", "t:lamp"));
    // Switches stay off for the following rounds, so before is the page as the last round left it.
    items->disable_core_factoid(c.name);
    auto after = lines(page("nodes", "t:lamp"));
    std::vector<std::string> vanished;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(vanished));
    // Nothing may appear or be reworded: what is left must all have been there before.
    EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end())) << c.name;
    // The two loops check both directions: each expected fragment is in a vanished line, and each
    // vanished line holds an expected fragment.
    for (const char* fragment : c.removed)
      EXPECT_TRUE(std::any_of(vanished.begin(), vanished.end(), [&](const std::string& l) { return has(l, fragment); }))
          << c.name << ": " << fragment;
    for (const std::string& line : vanished)
      EXPECT_TRUE(std::any_of(c.removed.begin(), c.removed.end(), [&](const char* f) { return has(line, f); }))
          << c.name << " also removed: " << line;
  }
  EXPECT_EQ(page("nodes", "t:lamp"), "");
}

namespace {

// A rarity of 10 means a chance of 1 in 10; the default of 1 is a sure drop.
DropEntry entry(std::vector<std::string> items, int rarity = 1) { return {std::move(items), rarity, {}}; }

// A max_items of 0 sets no limit, as the t:no_max case shows.
DropSpec table(int max_items, std::vector<DropEntry> entries) {
  DropSpec d;
  d.kind = DropSpec::Kind::list;
  d.max_items = max_items;
  d.entries = std::move(entries);
  return d;
}

} // namespace

// Without a limit each entry keeps its own chance. In t:rare, 1/201 lies just under 0.5% and gets
// a form of its own, while 1/200 is exactly 0.5% and reads ca. 0%. t:several adds stick and stick
// 2 up to 3×Stick. t:skipped loses an entry whose three strings are empty, of count 0 or
// malformed. t:itself and t:no_entries have no sentence at all, unlike t:nothing.
TEST_F(ItemPageTest, DropSentencesChancesAndOrder) {
  struct Case {
    const char* name;
    DropSpec drop;
    const char* sentence; // "" for no drop text
  };
  // With a limit of 1 the entries are tried in order and the first hit ends the search. In
  // t:gravel flint has 1/10 = 10% and gravel the remaining 90%. In t:eight 12.5% and 87.5% are
  // shown as 12 and 88, marked ca. In t:first_sure the stick always hits, so flint cannot be
  // reached and is not listed.
  const Case cases[] = {
      {"t:gravel", table(1, {entry({"t:flint"}, 10), entry({"t:gravel"})}),
       "This block will randomly drop one of the following when mined: Gravel (ca. 90%), Flint (10%).\n"},
      {"t:eight", table(1, {entry({"t:flint"}, 8), entry({"t:stick"})}),
       "This block will randomly drop one of the following when mined: Stick (ca. 88%), Flint (ca. 12%).\n"},
      {"t:first_sure", table(1, {entry({"t:stick"}), entry({"t:flint"}, 2)}),
       "This block will randomly drop one of the following when mined: Stick (100%).\n"},
      {"t:one_sure", table(1, {entry({"t:stick 3"})}), "This block will drop the following when mined: 3×Stick.\n"},
      {"t:no_max", table(0, {entry({"t:stick"}), entry({"t:flint"}, 2)}),
       "This block will drop the following items when mined: Stick (100%), Flint (50%).\n"},
      {"t:rare", table(0, {entry({"t:flint"}, 201), entry({"t:stick"}, 200), entry({"t:gravel"}, 3)}),
       "This block will drop the following items when mined: Gravel (ca. 33%), Stick (ca. 0%), Flint (<0.5%).\n"},
      {"t:several", table(2, {entry({"t:flint"}, 4), entry({"t:stick", "t:stick 2", "t:flint"})}),
       "This block will randomly drop up to 2 drops of the following possible drops when mined: Flint (25%), "
       "3×Stick and Flint (100%).\n"},
      {"t:skipped", table(0, {entry({"", "t:stick 0", "not a stack 1 2 3 4"}), entry({"t:flint"}, 2)}),
       "This block will drop the following items when mined: Flint (50%).\n"},
      {"t:sticks", DropSpec::of("t:stick 2"), "This block will drop the following when mined: 2×Stick.\n"},
      {"t:one_stick", DropSpec::of("t:stick"), "This block will drop the following when mined: Stick.\n"},
      {"t:itself", DropSpec::of("t:itself 2"), ""},
      {"t:nothing", DropSpec::nothing(), "This block won't drop anything when mined.\n"},
      {"t:no_entries", table(1, {}), ""},
  };
  std::vector<ItemDef> defs = {def_of("t:flint", ItemType::craft, "Flint"),
                               def_of("t:stick", ItemType::craft, "Stick")};
  for (const Case& c : cases) {
    // Only t:gravel gets a description, as its own sentence names it; the other blocks go by their
    // item names.
    ItemDef d = node(c.name, std::string(c.name) == "t:gravel" ? "Gravel" : "");
    d.drop = c.drop;
    // cracky alone does not make these blocks minable: no registered tool digs that group, hence
    // the "can not be" sentences checked at the end.
    d.groups = {{"cracky", 1}};
    defs.push_back(d);
  }
  start(defs);
  for (const Case& c : cases) {
    std::string p = page("nodes", c.name);
    size_t at = p.find("This block will");
    size_t won_t = p.find("This block won't");
    // npos is the largest value, so min picks whichever sentence is present and stays npos when
    // neither is.
    at = std::min(at, won_t);
    std::string drop_text = at == std::string::npos ? "" : p.substr(at, p.find('\n', at) + 1 - at);
    EXPECT_EQ(drop_text, c.sentence) << c.name << "\n" << p;
  }
  EXPECT_TRUE(ts.log.contains("[doc] Unreadable drop of t:skipped"));
  // The empty drop turns the mining sentence into its "destroyed" form.
  EXPECT_TRUE(has(page("nodes", "t:nothing"), "This block can not be destroyed by ordinary mining tools.\n"));
  EXPECT_TRUE(has(page("nodes", "t:sticks"), "This block can not be mined by ordinary mining tools.\n"));
}

TEST_F(ItemPageTest, BlockFactoidsOfLiquidsLightDamageAndSilence) {
  ItemDef water = node("t:water", "Water");
  water.liquidtype = LiquidType::source;
  // This liquid, which cannot be pointed at, must get no mining sentence. Its range of 0 below
  // reads as "No flowing".
  water.pointable = false;
  water.walkable = false;
  water.liquid_range = 0;
  water.liquid_renewable = false;
  water.liquid_viscosity = 1;
  water.drowning = 1;
  water.damage_per_second = 4;
  ItemDef cobweb = node("t:cobweb", "Cobweb");
  cobweb.liquidtype = LiquidType::source;
  // fake_liquid suppresses the liquid paragraph though liquidtype is set. The block has no level
  // group, which gives toughness level 0.
  cobweb.groups = {{"fake_liquid", 1}, {"snappy", 1}};
  ItemDef faint = node("t:faint");
  // Light 3 still glows "faintly" and 4, in t:bright, is a light source, so the two values pin the
  // border.
  faint.light_source = 3;
  faint.paramtype = ParamType::light;
  faint.groups = {{"fall_damage_add_percent", -100}};
  ItemDef bright = node("t:bright");
  bright.light_source = 4;
  bright.sunlight_propagates = true;
  bright.groups = {{"fall_damage_add_percent", -50}};
  ItemDef dark = node("t:dark");
  dark.paramtype = ParamType::light;
  dark.sunlight_propagates = true;
  // dig_immediate 3 replaces the ratings with "immediately"; 2, in the next test, means half a
  // second.
  dark.groups = {{"fall_damage_add_percent", 20}, {"dig_immediate", 3}, {"bouncy", 70}, {"disable_jump", 1}};
  dark.sound.footstep = {"step"};
  dark.climbable = true;
  // The knife makes snappy a mining group, without which the cobweb would have no ratings.
  start({water, cobweb, faint, bright, dark, tool("t:knife", {{"snappy", {{{1, 1.0}}, 10, 1}}})});

  std::string p = page("nodes", "t:water");
  EXPECT_TRUE(has(p, "Collidable: No\nPointable: Only by special items\n\n"
                     "This block is a liquid with these properties:\n• Not renewable\n• No flowing\n"
                     "• Viscosity: 1\n\n"
                     "This block causes a damage of 4 hit points per second.\n"
                     "This block decreases your breath and causes a drowning damage of 1 hit point every 2 "
                     "seconds.\n\n"));
  EXPECT_FALSE(has(p, "mining tool"));
  p = page("nodes", "t:cobweb");
  EXPECT_TRUE(has(p, "Pointable: Yes\n"));
  EXPECT_FALSE(has(p, "liquid with"));
  EXPECT_TRUE(has(p, "Mining ratings:\n• snappy: 1\nToughness level: 0\n"));

  p = page("nodes", "t:faint");
  EXPECT_TRUE(has(p, "This block glows faintly with a light level of 3.\n"
                     "This block allows light to propagate with a small loss of brightness.\n"));
  EXPECT_TRUE(has(p, "This block negates all fall damage.\n"));
  p = page("nodes", "t:bright");
  EXPECT_TRUE(has(p, "This block is a light source with a light level of 4.\n"
                     "This block allows sunlight to propagate without loss in brightness.\n"));
  EXPECT_TRUE(has(p, "The fall damage on this block is reduced by 50%.\n"));
  p = page("nodes", "t:dark");
  EXPECT_FALSE(has(p, "light level"));
  EXPECT_TRUE(has(p, "This block allows light to propagate with a small loss of brightness, and sunlight can even "
                     "go through losslessly.\n"));
  EXPECT_TRUE(has(p, "The fall damage on this block is increased by 20%.\n"));
  EXPECT_TRUE(has(p, "You can not jump while standing on this block.\nThis block can be climbed.\n"
                     "This block will make you bounce off with an elasticity of 70%.\n"));
  // Only a footstep sound: silent when mined or built.
  EXPECT_TRUE(has(p, "This block is completely silent when mined or built.\n"));
  EXPECT_TRUE(has(p, "This block can be mined by any mining tool immediately.\n"));
  EXPECT_FALSE(has(p, "Mining ratings"));
}

TEST_F(ItemPageTest, MiningWithoutMiningGroupsAndConnections) {
  ItemDef plain = node("t:plain");
  plain.groups = {{"oddly", 1}};
  ItemDef fence = node("t:fence");
  // Item names keep their order and repeats, hence t:plain on both sides of Air, while groups are
  // sorted and freed of repeats: wood, fence, wood becomes fence, wood. A single group, as on
  // t:post, gets the singular sentence.
  fence.connects_to = {"group:wood", "t:plain", "air", "group:fence", "group:wood", "t:plain"};
  ItemDef post = node("t:post");
  post.connects_to = {"group:wood"};
  post.groups = {{"dig_immediate", 2}};
  start({plain, fence, post});
  EXPECT_TRUE(has(page("nodes", "t:plain"), "This block can not be mined by ordinary mining tools.\n"));
  EXPECT_TRUE(has(page("nodes", "t:fence"),
                  "This block connects to these blocks: t:plain, Air, t:plain.\n"
                  "This block connects to blocks of the following groups: fence, wood.\n\n"));
  std::string p = page("nodes", "t:post");
  EXPECT_TRUE(has(p, "This block connects to blocks of the wood group.\n\n"));
  EXPECT_TRUE(has(p, "This block can be mined by any mining tool in half a second.\n"));
}
