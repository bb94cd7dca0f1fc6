// The creative pages of the page framework: registered and dormant in the
// game, and what they do once the framework is switched back on.
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "mods/creative/creative_pages.h"
#include "mods/creative/creative_table.h"
#include "mods/tabdeck/tabdeck_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;
using test::TestServerOptions;

TestServerOptions pages_world() {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"tabdeck", "creative"};
  o.settings = {{"mg_name", "singlenode"}};
  return o;
}

// Alice holds the privilege and bob does not, and the framework stays off until a test calls
// enable(). The server must remain the first member: members are built in order of declaration,
// and both table references are read out of it.
struct CreativePagesTest : ::testing::Test {
  TestServer s{pages_world()};
  TabdeckTable& deck = *s.api().modules().table<TabdeckTable>("tabdeck");
  CreativeTable& creative = *s.api().modules().table<CreativeTable>("creative");

  // The numbers run from 10 to 57, two digits each, so names sorted as text stay in numeric order.
  // With test:Stone that makes 49 items to show: pages start at 0, 24 and 48, the last holding a
  // single item.
  void SetUp() override {
    // 48 craft items and two nodes: the all tab has three pages of 24.
    for (int n = 10; n < 58; ++n) {
      ItemDef d;
      d.name = "test:item_" + std::to_string(n);
      d.description = "Item " + std::to_string(n);
      s.engine().items.register_craftitem(d);
    }
    for (const char* name : {"test:Stone", "test:hidden"}) {
      ItemDef d;
      d.name = name;
      d.description = "Stone";
      // The hidden node shares the description of test:Stone, so a search for "stone" that
      // overlooked the group would list two items instead of one.
      if (std::string(name) == "test:hidden") d.groups = {{"not_in_creative_inventory", 1}};
      s.engine().items.register_node(d);
    }
    ASSERT_EQ(s.cmd("join alice")["ok"], true);
    ASSERT_EQ(s.cmd("join bob")["ok"], true);
    ASSERT_EQ(s.cmd("privs alice +creative")["ok"], true);
  }
  Player& player(const std::string& name) { return *s.engine().players.get(name); }
  std::string invform(const std::string& name = "alice") { return s.cmd("invform " + name)["formspec"]; }
  // Switches the framework back on and draws alice's home page.
  void enable() {
    deck.enabled = true;
    deck.set_player_inventory_formspec(player("alice"));
  }
};

TEST_F(CreativePagesTest, TheFourPagesAreRegisteredAndStayDormant) {
  std::vector<std::string> names, titles;
  for (const PageDef* page : deck.pages_unordered) {
    names.push_back(page->name);
    titles.push_back(page->title.value_or(""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"tabdeck:crafting", "creative:all", "creative:nodes", "creative:tools",
                                             "creative:craftitems"}));
  EXPECT_EQ(titles, (std::vector<std::string>{"Crafting", "All", "Nodes", "Tools", "Items"}));
  EXPECT_FALSE(deck.enabled);
  // Both players have joined by now, so the empty map shows that a join makes no context while the
  // framework is off.
  EXPECT_TRUE(deck.contexts.empty());
  EXPECT_EQ(invform(), "");
  EXPECT_EQ(s.cmd("detached creative_alice")["ok"], false);
  // The home page follows the creative rule.
  EXPECT_EQ(deck.get_homepage_name(player("alice")), "creative:all");
  EXPECT_EQ(deck.get_homepage_name(player("bob")), "tabdeck:crafting");
  // A grant while the framework is off changes no form.
  s.cmd("privs bob +creative");
  s.step(0.1);
  EXPECT_EQ(invform("bob"), "");
}

TEST_F(CreativePagesTest, ThePageShowsTheFreeInventoryUnderTheTabs) {
  enable();
  const std::string form = invform();
  EXPECT_NE(form.find("tabheader[0,0;tabdeck_nav_tabs;Crafting,All,Nodes,Tools,Items;2;true;false]"),
            std::string::npos);
  // Each part is sought by itself, so their order in the form is left open. The label reads "1 /
  // 3" between its colour codes, since 49 items at 24 a page need three pages.
  for (const char* part :
       {"list[detached:creative_alice;main;0,0;8,3;0]", "label[5.8,4.15;\x1b(c@#FFFF00)1\x1b(c@#FFFFFF) / 3]",
        "image[4.08,4.2;0.8,0.8;creative_trash_icon.png]", "tooltip[creative_prev;Previous page]",
        "tooltip[creative_next;Next page]", "tooltip[creative_search;Search]", "tooltip[creative_clear;Reset]",
        "field_close_on_enter[creative_filter;false]", "field[0.3,4.2;2.8,1.2;creative_filter;;]",
        "list[current_player;main;0,4.7;8,1;]list[current_player;main;0,5.85;8,3;8]", "gui_hb_bg.png",
        "listring[detached:creative_alice;main]listring[current_player;main]"})
    EXPECT_NE(form.find(part), std::string::npos) << part;
  Json own = s.cmd("detached creative_alice");
  EXPECT_EQ(own["owner"], "alice");
  EXPECT_EQ(own["lists"]["main"]["size"], 49); // not the hidden node
  // Capitals come before small letters in byte order, so test:Stone precedes test:item_10; ordered
  // by description, "Item 10" would lead.
  EXPECT_EQ(own["lists"]["main"]["items"][0], "test:Stone");

  // Bob is no creative player: only the crafting tab, so no header.
  deck.set_player_inventory_formspec(player("bob"));
  EXPECT_EQ(invform("bob").find("tabheader["), std::string::npos);
  creative.formspec_add = "label[0,0;added]";
  deck.set_player_inventory_formspec(player("alice"));
  EXPECT_TRUE(invform().ends_with("label[0,0;added]"));
}

TEST_F(CreativePagesTest, PagingWrapsAroundAndTheFilterNarrowsTheList) {
  enable();
  // Reads the start index that follows the list's fixed head in alice's form; std::stoi stops at
  // the closing bracket, so "48]" gives 48. The result is -1 when the form has no such list, which
  // no step expects.
  auto list_start = [&] {
    const std::string form = invform();
    const std::string head = "list[detached:creative_alice;main;0,0;8,3;";
    size_t at = form.find(head);
    return at == std::string::npos ? -1 : std::stoi(form.substr(at + head.size()));
  };
  // The steps build on one another, each starting from the index the last one left. Back from 0
  // wraps to 48, and forward from 48 would be 72, past the 49 items, so it wraps to 0. With the
  // filter on "item " 48 items are left, and back from 0 must give 24, as a page at 48 would be
  // empty.
  struct Step {
    const char* fields;
    int start;
  } steps[] = {
      {"creative_prev=1", 48}, {"creative_next=1", 0}, {"creative_next=1", 24}, {"creative_next=1", 48},
      {"creative_next=1", 0},  {"quit=true creative_next=1", 0},
      // The filter matches lowercased descriptions; 48 items, a multiple of 24, wrap to 24.
      {"creative_filter=item%20 creative_search=1", 0}, {"creative_prev=1", 24},
      // Names are not lowercased: "test:Stone" is found by its description.
      {"creative_filter=STONE key_enter_field=creative_filter", 0},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(s.cmd(std::string("invfields alice ") + step.fields)["ok"], true);
    EXPECT_EQ(list_start(), step.start) << step.fields;
  }
  EXPECT_EQ(s.cmd("detached creative_alice")["lists"]["main"]["size"], 1);
  EXPECT_NE(invform().find("creative_filter;;stone]"), std::string::npos);
  // The filter stands escaped in its field, so form specials cannot break the page.
  s.cmd("invfields alice creative_filter=a%5Db%3Bc%2C%5C creative_search=1");
  // Backslashes are doubled for C++: in the form itself one backslash stands before each of the
  // four special characters, the typed backslash included.
  EXPECT_NE(invform().find("creative_filter;;a\\]b\\;c\\,\\\\]"), std::string::npos);
  EXPECT_EQ(s.cmd("detached creative_alice")["lists"]["main"]["size"], 0);
  s.cmd("invfields alice creative_clear=1");
  EXPECT_EQ(s.cmd("detached creative_alice")["lists"]["main"]["size"], 49);
  EXPECT_NE(invform().find("creative_filter;;]"), std::string::npos);
  // Entering the page starts it at its first index again.
  s.cmd("invfields alice creative_next=1");
  deck.set_page(player("alice"), "creative:tools");
  EXPECT_EQ(list_start(), 0);
}

TEST_F(CreativePagesTest, TheFreeInventoryIsTheOwnersAndAnEndlessSource) {
  enable();
  s.cmd("give alice test:item_10");
  // Slots in the move command count from 1 and the JSON arrays from 0, so slot 2 is the item at
  // index 1. That item is still there afterwards: taking copies it instead of using it up.
  EXPECT_EQ(s.cmd("move alice detached:creative_alice:main 2 main 5")["ok"], true);
  EXPECT_EQ(s.cmd("detached creative_alice")["lists"]["main"]["items"][1], "test:item_10");
  EXPECT_TRUE(s.log.contains("alice takes test:item_10 from creative inventory"));
  EXPECT_EQ(s.cmd("move alice main 1 detached:creative_alice:main 1")["ok"], false);
  EXPECT_EQ(s.cmd("move alice detached:creative_alice:main 1 detached:creative_alice:main 2")["ok"], false);
  EXPECT_EQ(s.cmd("move bob detached:creative_alice:main 1 main 1")["ok"], false);
  // The right is asked at the time of the move, so a revoke stops alice from taking out of her own
  // list without a new join.
  s.cmd("privs alice -creative");
  EXPECT_EQ(s.cmd("move alice detached:creative_alice:main 1 main 2")["ok"], false);
}

// Neither enable() nor the privilege is needed here: the trash exists while the framework is off,
// and bob, who is not creative, may use it.
TEST_F(CreativePagesTest, TheModulesOwnTrashTakesAnyStackAndKeepsNothing) {
  s.cmd("give bob test:item_12 7");
  EXPECT_EQ(s.cmd("move bob main 1 detached:creative_trash:main 1")["ok"], true);
  EXPECT_EQ(s.cmd("inv bob main")["lists"]["main"]["items"][0], "");
  EXPECT_EQ(s.cmd("detached creative_trash")["lists"]["main"]["items"][0], "");
}

TEST_F(CreativePagesTest, AGrantOrRevokeRedrawsWhileTheFrameworkIsOn) {
  enable();
  EXPECT_EQ(deck.get_page(player("alice")), "creative:all");
  s.cmd("privs alice -creative");
  s.step(0.1);
  // Off a creative page onto the home page, which is now the crafting page.
  EXPECT_EQ(deck.get_page(player("alice")), "tabdeck:crafting");
  EXPECT_EQ(invform().find("tabheader["), std::string::npos);
  s.cmd("privs alice +creative");
  s.step(0.1);
  // The tabs are back but the page is not: tabs count from 1 and number 1 is Crafting, so a grant
  // leaves the player on the current page.
  EXPECT_NE(invform().find("tabheader[0,0;tabdeck_nav_tabs;Crafting,All,Nodes,Tools,Items;1;true;false]"),
            std::string::npos);
}

} // namespace
} // namespace vk
