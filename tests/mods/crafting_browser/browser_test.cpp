// The creative item browser through the console, as a player's client
// drives it: the inventory form, its fields, moves and the free inventories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/content/detached_inventories.h"
#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "mods/crafting/creative_browser.h"
#include "mods/crafting/inventory_screens.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;
using test::TestServerOptions;

// Settings are stored as text, so the flag is turned into "true" or "false". The survival variant
// still loads the same module, which isolates the effect of the setting.
TestServerOptions browser_world(bool creative = true) {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"crafting"};
  o.settings = {{"mg_name", "singlenode"}, {"creative_mode", creative ? "true" : "false"}};
  return o;
}

// One catalogue row. The defaults describe an ordinary solid block without groups, so a row names
// just what sets it apart. Designated initializers must follow the order of these members.
struct Item {
  const char* name;
  ItemType type;
  const char* description;
  Groups groups = {};
  bool walkable = true;
  DrawType drawtype = DrawType::normal;
};

bool is_tool(const Item& i) { return i.type == ItemType::tool; }

// One item for each way into (or out of) a category.
const std::vector<Item> kCatalogue = {
    {.name = "test:stone", .type = ItemType::node, .description = "Stone"},
    {.name = "test:flower", .type = ItemType::node, .description = "Red Flower", .walkable = false,
     .drawtype = DrawType::plantlike},
    {.name = "test:leaves", .type = ItemType::node, .description = "Leaves", .drawtype = DrawType::allfaces_optional},
    {.name = "test:mese_block", .type = ItemType::node, .description = "Glowing Block"},
    {.name = "test:track", .type = ItemType::node, .description = "Powered Rail", .walkable = false},
    {.name = "test:boat", .type = ItemType::craft, .description = "Boat"},
    {.name = "test:cart", .type = ItemType::craft, .description = "Cart"},
    {.name = "test:ingot", .type = ItemType::craft, .description = "Steel Ingot"},
    {.name = "test:diamond", .type = ItemType::craft, .description = "Gem"},
    {.name = "test:stick", .type = ItemType::craft, .description = "Stick"},
    {.name = "test:apple", .type = ItemType::craft, .description = "Apple"},
    {.name = "test:bun", .type = ItemType::craft, .description = "Bun", .groups = {{"food", 2}}},
    {.name = "test:pick", .type = ItemType::tool, .description = "Pickaxe"},
    {.name = "test:blade", .type = ItemType::tool, .description = "Iron Sword"},
    {.name = "test:armor_cap", .type = ItemType::craft, .description = "Cap"},
    {.name = "test:odd", .type = ItemType::craft, .description = "Box [a;b,c%d]"},
    {.name = "test:hidden", .type = ItemType::craft, .description = "Hidden", .groups = {{"not_in_creative_inventory", 1}}},
    {.name = "test:shown", .type = ItemType::craft, .description = "Shown", .groups = {{"not_in_creative_inventory", 0}}},
    {.name = "test:nameless", .type = ItemType::craft, .description = ""},
};

// Copies the catalogue into the registry and pads it with filler nodes. Rows of type tool also
// receive default tool capabilities.
void register_catalogue(ItemRegistry& items, int filler_blocks) {
  for (const Item& i : kCatalogue) {
    ItemDef d;
    d.name = i.name;
    d.type = i.type;
    d.description = i.description;
    d.groups = i.groups;
    d.walkable = i.walkable;
    d.drawtype = i.drawtype;
    if (is_tool(i)) d.tool_capabilities = ToolCapabilities{};
    items.register_item(d);
  }
  // Enough blocks for three pages of the blocks tab.
  for (int n = 0; n < filler_blocks; ++n) {
    // Starting at 1000 gives each number four digits, so text order equals numeric order:
    // block_1002 sorts before block_1010, while block_2 would sort after block_10.
    ItemDef d;
    d.name = "test:block_" + std::to_string(1000 + n);
    d.type = ItemType::node;
    d.description = "Filler";
    items.register_item(d);
  }
}

// Creative world with 190 filler blocks. Together with stone, leaves, the mese block and the
// workbench they make 194 blocks, which is more than two pages of 78.
struct Browser : ::testing::Test {
  TestServer s{browser_world()};

  void SetUp() override {
    register_catalogue(s.engine().items, 190);
    join("alice");
  }
  // Joins a player and lets the delayed fill of the shared list run. Tests that add players go
  // through this too, so each call also resets the shared list for those already present.
  void join(const std::string& name) {
    ASSERT_EQ(s.cmd("join " + name)["ok"], true);
    s.step(0.1); // the shared list is filled 0 s after the join
  }
  // Fetches the browser from the table the module exports. The result is dereferenced unchecked,
  // which suits this fixture because its world is creative.
  CreativeBrowser& browser() { return *s.api().modules().table<CreativeBrowser>("crafting"); }
  std::string invform(const std::string& name = "alice") { return s.cmd("invform " + name)["formspec"]; }
  Json fields(const std::string& line) { return s.cmd("invfields " + line); }
  std::vector<std::string> shared_items() {
    std::vector<std::string> out;
    // The answer is kept in a named variable because the loop walks references inside it. Looping
    // straight over a temporary answer would leave those references dangling.
    const Json answer = s.cmd("detached creative");
    for (const Json& item : answer["lists"]["main"]["items"]) out.push_back(item);
    return out;
  }
  // Takes a slot number counted from 1, as the console's move command does, and converts it to the
  // zero-based position in the answer.
  std::string main_slot(const std::string& name, int index) {
    return s.cmd("inv " + name + " main")["lists"]["main"]["items"][index - 1];
  }
  // The grid is 13 by 6, so one page holds 78 items and the start index of a page is a multiple of
  // 78.
  bool shows_grid_from(const std::string& name, int start) {
    return invform(name).find("list[detached:creative;main;0,1.75;13,6;" + std::to_string(start) + "]") !=
           std::string::npos;
  }
};

// Compares each category with an exact, ordered list. Categories may overlap: leaves appear under
// both blocks and deco, and the stick under both misc and matr.
TEST_F(Browser, TheCategoryListsFollowTheirTests) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* id;
    Names expected; // leaving out the filler blocks
  } cases[] = {
      {"blocks", {"test:leaves", "test:mese_block", "test:stone"}},
      {"deco", {"test:flower", "test:leaves", "test:track"}},
      {"mese", {"test:mese_block"}},
      {"rail", {"test:boat", "test:cart", "test:track"}},
      {"misc", {"test:apple", "test:armor_cap", "test:boat", "test:bun", "test:cart", "test:odd", "test:shown",
                "test:stick"}},
      {"food", {"test:apple", "test:bun"}},
      {"tools", {"test:pick"}},
      {"combat", {"test:armor_cap", "test:blade"}},
      {"matr", {"test:diamond", "test:ingot", "test:stick"}},
  };
  size_t total = 0;
  for (const Case& c : cases) {
    Names got;
    // The prefix test also drops the workbench, which belongs to the module. The total further
    // down still uses the full category size, including everything filtered out here.
    for (const std::string& name : browser().category(c.id))
      if (name.starts_with("test:") && !name.starts_with("test:block_")) got.push_back(name);
    EXPECT_EQ(got, c.expected) << c.id;
    total += browser().category(c.id).size();
  }
  // The 19 catalogue rows lose two, and 190 fillers and the workbench are added: 19 - 2 + 190 + 1
  // = 208. The item whose hiding group has the value 0 still counts.
  const auto& all = browser().category("all");
  // Neither the hidden nor the nameless item; the workbench is the module's own.
  EXPECT_EQ(all.size(), kCatalogue.size() - 2 + 190 + 1);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  for (const char* left_out : {"test:hidden", "test:nameless", "air", "ignore", "unknown", ""})
    EXPECT_EQ(std::count(all.begin(), all.end(), left_out), 0) << left_out;
  total += all.size();
  // The estimate is half the sum of all category sizes, "all" included, so an item found in
  // several categories is counted several times. It is a paging bound, not a count of items.
  EXPECT_DOUBLE_EQ(browser().estimated_item_count(), double(total) / 2);
  // An odd total makes the halving visible: integer division would lose the .5 and fail the check
  // above. A catalogue change that makes the total even would weaken that check.
  EXPECT_EQ(total % 2, 1u) << "the catalogue should give a fractional estimate";
}

TEST_F(Browser, JoinShowsTheSearchTabOverEveryItem) {
  const std::string form = invform();
  EXPECT_TRUE(form.starts_with("size[14,10.3]bgcolor[#080808BB;true]"
                               "background[-0.2,-0.3;14.4,10.9;crafting_inventory_creative_13x6.png]"));
  EXPECT_TRUE(form.ends_with("p1"));
  EXPECT_TRUE(shows_grid_from("alice", 0));
  EXPECT_NE(form.find("field[6.3,1.25;5.5,0.6;suche;;]"), std::string::npos);
  EXPECT_NE(form.find("image[0,1.05;6,0.6;fnt_nix.png]"), std::string::npos);
  // The shown tab over the light background with the highlight behind it.
  EXPECT_NE(form.find("image[12,0;1,1;crafting_creative_active.png]image[12,0;1,1;crafting_creative_bg.png]"
                      "image_button[12,0;1,1;crafting_creative_all.png;default;;false;false]"),
            std::string::npos);
  EXPECT_NE(form.find("image[0,0;1,1;crafting_creative_bg_dark.png]"
                      "image_button[0,0;1,1;crafting_creative_build.png;build;;false;false]"),
            std::string::npos);
  for (const char* part : {"list[current_player;main;0,8.05;9,1;]", "list[detached:creative_trash;main;12,8.05;1,1;]",
                           "image[12,8.05;1,1;crafting_creative_trash.png]",
                           "crafting_btn_up.png;creative_prev;;false;false;crafting_btn_up_pressed.png]",
                           "crafting_btn_down.png;creative_next;;false;false;crafting_btn_down_pressed.png]",
                           "image[13.1,2.77;0.8,1.2;crafting_btn_scroll.png]"})
    EXPECT_NE(form.find(part), std::string::npos) << part;

  // The shared list was empty of meaning until the short step in join let it fill; now it holds
  // exactly as many items as the "all" category.
  EXPECT_EQ(shared_items().size(), browser().category("all").size());
  EXPECT_EQ(shared_items().front(), browser().category("all").front());
  Json trash = s.cmd("detached creative_trash");
  EXPECT_EQ(trash["owner"], "");
  EXPECT_EQ(trash["lists"]["main"]["size"], 1);
}

TEST_F(Browser, TakingFromTheGridKeepsTheItemAndLogsTheTake) {
  const auto& all = browser().category("all");
  // The console counts slots from 1, so the found offset is raised by one here and lowered again
  // when the shared list is indexed below.
  const int slot = int(std::find(all.begin(), all.end(), "test:pick") - all.begin()) + 1;
  Json moved = s.cmd("move alice detached:creative:main " + std::to_string(slot) + " main 1");
  ASSERT_EQ(moved["ok"], true) << moved;
  EXPECT_EQ(main_slot("alice", 1), "test:pick");
  // Taking copies the item to the player, and the grid slot stays filled for the next one.
  EXPECT_EQ(shared_items()[slot - 1], "test:pick");
  EXPECT_TRUE(s.log.contains("alice takes item from creative inventory; listname=main, index=" + std::to_string(slot) +
                             ", stack=test:pick"));
  EXPECT_TRUE(s.log.contains("test:pick 1"));
  // Moving inside the grid rearranges it for everybody.
  ASSERT_EQ(s.cmd("move alice detached:creative:main 1 detached:creative:main 2")["ok"], true);
  // The target slot was occupied, so the two items trade places. The category itself keeps its
  // sorted order, which is what makes it usable as the reference for both checks.
  EXPECT_EQ(shared_items()[1], all[0]);
  EXPECT_EQ(shared_items()[0], all[1]);
}

TEST_F(Browser, TheTrashDestroysWhatIsPutIn) {
  s.cmd("give alice test:stone 40");
  ASSERT_EQ(s.cmd("move alice main 1 detached:creative_trash:main 1")["ok"], true);
  EXPECT_EQ(main_slot("alice", 1), "");
  // Both ends are checked: the stack has left the player and the trash slot is empty too, so the
  // stones can't be fetched back.
  EXPECT_EQ(s.cmd("detached creative_trash")["lists"]["main"]["items"][0], "");
}

TEST_F(Browser, ForgedMovesAreRefused) {
  s.cmd("give alice test:stone 5");
  // Putting an item into the grid is refused even while creative mode is on.
  EXPECT_EQ(s.cmd("move alice main 1 detached:creative:main 1")["ok"], false);
  // The inventories already exist when the setting changes, so the refusals below depend on the
  // setting being read at the time of each move. They cover taking, rearranging and trashing.
  s.cmd("setting creative_mode false");
  EXPECT_EQ(s.cmd("move alice detached:creative:main 1 main 2")["ok"], false);
  EXPECT_EQ(s.cmd("move alice detached:creative:main 1 detached:creative:main 2")["ok"], false);
  EXPECT_EQ(s.cmd("move alice main 1 detached:creative_trash:main 1")["ok"], false);
  EXPECT_EQ(main_slot("alice", 1), "test:stone 5");
  EXPECT_EQ(main_slot("alice", 2), "");
  // With the setting off the callback leaves the shared list and the form alone.
  const std::string form = invform();
  fields("alice tools=1");
  EXPECT_EQ(shared_items().size(), browser().category("all").size());
  EXPECT_EQ(invform(), form);
}

TEST_F(Browser, PagingACategoryStaysInBoundsAtBothEnds) {
  fields("alice build=1");
  EXPECT_EQ(shared_items(), browser().category("blocks"));
  // Pins the page arithmetic the rest of the test relies on. The third page starts at 156 and
  // holds the last 194 - 156 = 38 items.
  ASSERT_EQ(browser().category("blocks").size(), 194u); // three pages: 0, 78, 156
  EXPECT_TRUE(invform().ends_with("p1"));
  EXPECT_NE(invform().find("image[12,0;1,1;crafting_creative_bg_dark.png]"), std::string::npos);
  // Each row gives a button and the page start expected after pressing it. The first press tries
  // to go below 0 and the fourth beyond 156, and both must stay put.
  struct Step {
    const char* field;
    int start;
  } steps[] = {{"creative_prev", 0}, {"creative_next", 78}, {"creative_next", 156}, {"creative_next", 156},
               {"creative_prev", 78}, {"creative_prev", 0},  {"creative_prev", 0}};
  for (const Step& step : steps) {
    fields(std::string("alice ") + step.field + "=1");
    EXPECT_TRUE(shows_grid_from("alice", step.start)) << step.field << " " << step.start;
    // The page marker follows from the start index: 0 gives p1, 78 gives p2, and 156 / 78 + 1
    // gives p3.
    EXPECT_TRUE(invform().ends_with("p" + std::to_string(step.start / 78 + 1)));
    // The blocks tab stays the shown one while paging.
    EXPECT_NE(invform().find("image[0,0;1,1;crafting_creative_active.png]"), std::string::npos);
  }
  // Three pages: the scroll marker runs from 2.77 down to 5.55.
  fields("alice creative_next=1");
  // The steps above ended on the first page, so this second press reaches the last one.
  fields("alice creative_next=1");
  EXPECT_NE(invform().find("image[13.1,5.55;0.8,1.2;crafting_btn_scroll.png]"), std::string::npos);
}

// Search terms travel percent-encoded and are decoded before use. The item to be found has
// brackets, a semicolon, a comma and a percent sign in its description, which would upset a form
// or a pattern match if handled as syntax.
TEST_F(Browser, SearchesMatchFormSpecialsAsPlainText) {
  struct Case {
    const char* encoded;
    std::vector<std::string> expected;
  } cases[] = {
      {"%5Ba%3Bb", {"test:odd"}},  // "[a;b"
      {",c%25d%5D", {"test:odd"}}, // ",c%d]"
      {"BOX%20%5B", {"test:odd"}}, // lowercased first
      {"%25", {"test:odd"}},
      {"a.%2A", {}}, // no pattern characters
      {"all", {}},
      {"%23tools", {"test:pick"}},
      {"%23all", {}},
      {"ingot", {"test:ingot"}},
  };
  // The decoded "a.*" would match a great deal as a pattern but finds nothing as plain text. A
  // leading # selects by category name instead, so "#tools" yields the pickaxe, while "#all"
  // yields nothing.
  for (const Case& c : cases) {
    s.events.clear();
    EXPECT_EQ(fields(std::string("alice suche=") + c.encoded)["ok"], true) << c.encoded;
    EXPECT_EQ(shared_items(), c.expected) << c.encoded;
    // The form is kept for comparison: the one that opens after the delay must be identical to the
    // inventory form built by the search.
    const std::string form = invform();
    EXPECT_TRUE(form.ends_with("p1")) << c.encoded;
    EXPECT_NE(form.find("field[6.3,1.25;5.5,0.6;suche;;]"), std::string::npos);
    // Half a second later the results open again as the shared list's form.
    s.step(0.6);
    Json shown = s.cmd("form alice");
    EXPECT_EQ(shown["formname"], "detached:creative");
    EXPECT_EQ(shown["formspec"], form);
  }
}

TEST_F(Browser, ClosingAFormReturnsToTheSearchTabOverWhatTheListHolds) {
  fields("alice tools=1");
  fields("alice quit=true");
  // Closing resets the view without reloading the list, so the search tab appears over the tools
  // that were loaded last.
  EXPECT_TRUE(shows_grid_from("alice", 0));
  EXPECT_NE(invform().find("fnt_nix.png"), std::string::npos);
  EXPECT_EQ(shared_items(), browser().category("tools"));
  // A search's results stay when paging, under the last category tab.
  fields("alice suche=stone");
  fields("alice creative_next=1");
  EXPECT_EQ(shared_items(), (std::vector<std::string>{"test:stone"}));
  // A search doesn't replace the remembered category. Paging therefore redraws the tools tab,
  // although the list holds the search result.
  EXPECT_NE(invform().find("fnt_tools.png"), std::string::npos);
}

TEST_F(Browser, TheSearchTabPagesIntoEmptyPagesUpToTheEstimate) {
  fields("alice suche=stone");
  ASSERT_EQ(shared_items().size(), 1u);
  // Six presses are more than the number of pages, so the last ones test the upper bound. The
  // single search result doesn't limit paging.
  for (int press = 0; press < 6; ++press) fields("alice creative_next=1");
  // The last page start below the estimated item count.
  const int last = int(std::ceil(browser().estimated_item_count() / 78) - 1) * 78;
  // Guards the test's own meaning: with a last start of 0 the presses would have had nowhere to
  // go.
  ASSERT_GT(last, 0);
  EXPECT_TRUE(shows_grid_from("alice", last));
  EXPECT_NE(invform().find("fnt_nix.png"), std::string::npos);
}

TEST_F(Browser, TheInventoryTabShowsTheMainListAndLoadsNothing) {
  fields("alice tools=1");
  fields("alice inv=1");
  const std::string form = invform();
  EXPECT_NE(form.find("image[0,1.75;13,3;crafting_creative_bg.png]list[current_player;main;0,1.75;13,3;]"),
            std::string::npos);
  EXPECT_EQ(form.find("list[detached:creative;main;"), std::string::npos);
  EXPECT_EQ(form.find("suche"), std::string::npos);
  // The bottom-row tab reuses the highlight image of the top row, flipped vertically by the
  // texture modifier.
  EXPECT_NE(form.find("image[12,9.2;1,1;crafting_creative_active.png^[transformFY]"), std::string::npos);
  // Opening this tab leaves the shared list as it was, so other players browsing the tools are not
  // disturbed.
  EXPECT_EQ(shared_items(), browser().category("tools"));
  // This tab has no further pages, so pressing next must leave the marker at p1.
  fields("alice creative_next=1");
  EXPECT_TRUE(invform().ends_with("p1"));
}

TEST_F(Browser, BogusFieldsChangeNothingButThePosition) {
  fields("alice build=1");
  // Moves to start 78 first, so that the first unknown field visibly sends the view back to 0. For
  // the later fields the view is already there and must remain so.
  fields("alice creative_next=1");
  for (const char* bogus : {"build2=1", "p=5", "creative_page=9", "suche=", "tabdeck_nav_tabs=3"}) {
    EXPECT_EQ(fields(std::string("alice ") + bogus)["ok"], true);
    EXPECT_EQ(shared_items(), browser().category("blocks")) << bogus;
    EXPECT_TRUE(shows_grid_from("alice", 0)) << bogus;
  }
  // The last of several tab buttons wins, in the browser's order.
  fields("alice inv=1 build=1");
  // The inventory tab wins even though it comes first in the submission, so the browser's own tab
  // order decides and not the order of the fields.
  EXPECT_NE(invform().find("fnt_inv.png"), std::string::npos);
  EXPECT_EQ(shared_items(), browser().category("blocks"));
}

// Separates shared from personal state. The item list is common to all players, while tab and page
// start belong to each of them, so one player's choice changes what another's grid contains but
// not where it stands.
TEST_F(Browser, TwoPlayersKeepTheirOwnPlaceOverOneSharedList) {
  join("bob");
  fields("alice build=1");
  fields("alice creative_next=1");
  fields("bob tools=1");
  EXPECT_EQ(shared_items(), browser().category("tools"));
  // Bob's choice has replaced the contents of the list, yet alice's form still starts at 78 and
  // her next press carries on to 156.
  EXPECT_TRUE(shows_grid_from("alice", 78));
  EXPECT_TRUE(shows_grid_from("bob", 0));
  fields("alice creative_next=1");
  EXPECT_TRUE(shows_grid_from("alice", 156));
  EXPECT_NE(invform("alice").find("fnt_blocks.png"), std::string::npos);
  // The position is looked up by player name. The returned pointer is null once the player has
  // left, as the end of this test shows for alice.
  EXPECT_EQ(browser().position("bob")->last_tab, "tools");
  EXPECT_EQ(browser().position("bob")->start_index, 0);

  // One submission runs the callback once, however many have joined.
  join("carol");
  s.events.clear();
  fields("bob suche=stone");
  s.step(0.6);
  int reopened = 0;
  // Adds one for each event that opens the result form. Events without a form name fall back to an
  // empty text and don't count.
  for (const Json& e : s.events) reopened += e.value("formname", "") == "detached:creative";
  EXPECT_EQ(reopened, 1);

  // A join resets the shared list for everybody and starts the joiner afresh.
  join("dave");
  EXPECT_EQ(shared_items(), browser().category("all"));
  EXPECT_EQ(browser().position("dave")->start_index, 0);
  // Dave's join refills the list but must not move alice back to the first page.
  EXPECT_EQ(browser().position("alice")->start_index, 156);
  s.cmd("leave alice");
  EXPECT_EQ(browser().position("alice"), nullptr);
}

TEST_F(Browser, SearchReopensNothingForAPlayerWhoLeft) {
  join("bob");
  fields("bob suche=stone");
  // The leave comes before the half-second delay has passed, so the reopening is still pending and
  // has to cope with a missing player. Clearing the events afterwards limits the check to what the
  // step produces.
  s.cmd("leave bob");
  s.events.clear();
  s.step(0.6);
  for (const Json& e : s.events) EXPECT_NE(e.value("formname", ""), "detached:creative");
}

TEST_F(Browser, DropsGiveOneItemOfEachNameAndNothingWithoutAPlayer) {
  PlayerPtr alice = s.engine().players.get("alice");
  // Alice already owns stone, so the dropped stone adds nothing and her stack stays at 3. Ingots
  // arrive in two stacks of 5 and 1 but yield a single ingot, because she has one by the time the
  // second is handled.
  s.cmd("give alice test:stone 3");
  s.api().node_drops().handle({0, 0, 0}, {ItemStack("test:stone", 2), ItemStack("test:ingot", 5), ItemStack("test:ingot", 1)},
                              alice.get());
  EXPECT_EQ(main_slot("alice", 1), "test:stone 3");
  EXPECT_EQ(main_slot("alice", 2), "test:ingot");
  EXPECT_EQ(main_slot("alice", 3), "");
  // Counts the objects beforehand, so that any item entity dropped for want of a player would show
  // up as a difference.
  const size_t objects = s.cmd("objects")["objects"].size();
  s.api().node_drops().handle({0, 0, 0}, {ItemStack("test:stone", 2)}, nullptr);
  EXPECT_EQ(s.cmd("objects")["objects"].size(), objects);
}

TEST_F(Browser, TheBrowserHandDigsQuickly) {
  const ItemDef& hand = s.def("");
  // The capabilities are optional, so their presence is asserted before the checks below
  // dereference them.
  ASSERT_TRUE(hand.tool_capabilities);
  EXPECT_DOUBLE_EQ(hand.tool_capabilities->full_punch_interval, 0.5);
  EXPECT_EQ(hand.tool_capabilities->groupcaps.at("cracky").maxlevel, 3);
  EXPECT_DOUBLE_EQ(hand.tool_capabilities->groupcaps.at("crumbly").times.at(2), 0.5);
}

TEST(BrowserSurvival, ASurvivalWorldHasNoBrowser) {
  TestServer s{browser_world(false)};
  ASSERT_EQ(s.cmd("join alice")["ok"], true);
  s.step(0.1);
  // The shared inventory itself is missing, not just hidden from the form. Sending a browser field
  // is still accepted, but must not create it.
  EXPECT_EQ(s.cmd("detached creative")["ok"], false);
  EXPECT_TRUE(std::string(s.cmd("invform alice")["formspec"]).ends_with("inv"));
  EXPECT_EQ(s.cmd("invfields alice build=1")["ok"], true);
  EXPECT_EQ(s.cmd("detached creative")["ok"], false);

  // Switched on at run time, the next rebuild sets the browser up first.
  s.cmd("setting creative_mode true");
  // Changing the setting alone rebuilds nothing, so the update is called directly. It has to
  // create the browser before it can build a form that refers to it.
  find_inventory_screens(s.api())->update_inventory_formspec(*s.engine().players.get("alice"));
  EXPECT_TRUE(std::string(s.cmd("invform alice")["formspec"]).ends_with("p1"));
  // As after a join, the shared list is filled by a delayed call, so the server needs a step
  // before the list is queried.
  s.step(0.1);
  EXPECT_EQ(s.cmd("detached creative")["ok"], true);
  s.cmd("invfields alice build=1");
  EXPECT_NE(std::string(s.cmd("invform alice")["formspec"]).find("fnt_blocks.png"), std::string::npos);
}

TEST(BrowserInTheWholeGame, TheBrowserIsTheFormAndTheCreativePagesStayUnshown) {
  TestServerOptions o;
  o.settings = {{"mg_name", "singlenode"}, {"creative_mode", "true"}};
  TestServer s{o};
  ASSERT_EQ(s.cmd("join alice")["ok"], true);
  s.step(0.1);
  const std::string form = s.cmd("invform alice")["formspec"];
  EXPECT_TRUE(form.ends_with("p1"));
  // The creative module is loaded as well and would offer its own tabbed pages. The missing tab
  // header and the missing per-player inventory show that they were not put in place of the
  // browser.
  EXPECT_EQ(form.find("tabheader["), std::string::npos);
  EXPECT_EQ(s.cmd("detached creative_alice")["ok"], false);
  EXPECT_GT(s.cmd("detached creative")["lists"]["main"]["size"].get<int>(), 100);
  // The creative module's hand, registered after the browser's, is the one held.
  EXPECT_DOUBLE_EQ(s.def("").range.value_or(0), 10);
  // The whole game's items sort into the categories.
  const auto& browser = *s.api().modules().table<CreativeBrowser>("crafting");
  for (const char* id : {"blocks", "deco", "tools", "matr", "food"}) EXPECT_FALSE(browser.category(id).empty()) << id;
  EXPECT_EQ(s.cmd("invfields alice tools=1")["ok"], true);
  EXPECT_NE(std::string(s.cmd("invform alice")["formspec"]).find("fnt_tools.png"), std::string::npos);
}

} // namespace
} // namespace vk
