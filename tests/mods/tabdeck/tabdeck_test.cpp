/*
 * Drives the inventory page framework through a server that runs only the tabdeck module. Tests
 * register or override pages straight on the deck table, let a player join, send form fields as
 * text commands, and compare the drawn form, the stored context and the log. Contexts are keyed by
 * player name and hold the current page and its tabs, so most expectations follow how joining,
 * choosing a tab, falling back and leaving change that entry.
 */
#include <gtest/gtest.h>

#include "engine/modules/modules.h"
#include "mods/tabdeck/tabdeck.h"
#include "mods/tabdeck/tabdeck_table.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;
using test::TestServerOptions;

TestServerOptions tabdeck_only() {
  TestServerOptions o;
  o.modules = std::vector<std::string>{"tabdeck"};
  o.settings = {{"mg_name", "singlenode"}};
  return o;
}

// A page whose form text names it, so a test reads which page was drawn.
PageDef named_page(const std::string& title) {
  PageDef page;
  page.title = title;
  page.get = [](const PageDef& self, Player&, PageContext& context) {
    // The page test:b with the second tab selected draws as "page:test:b;tab:2".
    return "page:" + self.name + ";tab:" + std::to_string(context.nav_idx);
  };
  return page;
}

struct Tabdeck : ::testing::Test {
  TestServer s{tabdeck_only()};
  // Bound while the fixture is constructed, so s must stay declared above it and must already have
  // loaded the module.
  TabdeckTable& deck = *s.api().modules().table<TabdeckTable>("tabdeck");

  Json join(const std::string& name) { return s.cmd("join " + name); }
  std::string invform(const std::string& name) { return s.cmd("invform " + name)["formspec"]; }
};

TEST_F(Tabdeck, ASingleTabDrawsTheCraftingPageWithoutHeader) {
  join("alice");
  const std::string form = invform("alice");
  EXPECT_EQ(form.find("tabheader["), std::string::npos);
  EXPECT_TRUE(form.starts_with("size[8,8.6]list[current_player;craft;1.75,0.5;3,3;]"));
  EXPECT_NE(form.find("image[4.75,1.5;1,1;gui_furnace_arrow_bg.png^[transformR270]"
                      "list[current_player;craftpreview;5.75,1.5;1,1;]"),
            std::string::npos);
  EXPECT_NE(form.find("image[7,4.7;1,1;gui_hb_bg.png]"), std::string::npos);
  EXPECT_TRUE(form.ends_with("list[current_player;main;0,4.7;8,1;]list[current_player;main;0,5.85;8,3;8]"));
  EXPECT_EQ(deck.get_page(*s.engine().players.get("alice")), "tabdeck:crafting");
}

TEST_F(Tabdeck, TabsFollowRegistrationOrderAndTheHeaderSelectsTheCurrentPage) {
  // Registered after the built-in crafting page, so it takes tab 2.
  deck.register_page("test:b", named_page("B, the second"));
  PageDef hidden = named_page("Hidden");
  // Only bob would get this tab; alice's header must leave it out although the page is registered.
  hidden.is_in_nav = [](const PageDef&, Player& p, PageContext&) { return p.player_name() == "bob"; };
  deck.register_page("test:hidden", std::move(hidden));
  join("alice");
  const std::string form = invform("alice");
  // The comma in the title is escaped, since a bare one would split it into two tabs. The 1 after
  // the captions is the selected tab.
  EXPECT_NE(form.find("tabheader[0,0;tabdeck_nav_tabs;Crafting,B\\, the second;1;true;false]"), std::string::npos);

  // Tab numbers count from 1, so 2 picks the second entry of the player's nav list, test:b.
  EXPECT_EQ(s.cmd("invfields alice tabdeck_nav_tabs=2")["ok"], true);
  EXPECT_EQ(invform("alice"), "page:test:b;tab:2");
  // A page without a tab for the player is drawn, with the first tab selected.
  deck.set_page(*s.engine().players.get("alice"), "test:hidden");
  EXPECT_EQ(invform("alice"), "page:test:hidden;tab:1");
  EXPECT_EQ(deck.contexts["alice"].nav, (std::vector<std::string>{"tabdeck:crafting", "test:b"}));
}

TEST_F(Tabdeck, BadTabValuesAreIgnored) {
  deck.register_page("test:b", named_page("B"));
  join("alice");
  const std::string before = invform("alice");
  // With two tabs, 0 and 3 lie just outside the valid range. The rest are negative, not whole
  // numbers, empty, or too long for a 64-bit integer.
  for (const char* value : {"0", "3", "-1", "x", "1.5", "", "99999999999999999999"}) {
    EXPECT_EQ(s.cmd(std::string("invfields alice tabdeck_nav_tabs=") + value)["ok"], true) << value;
    EXPECT_EQ(invform("alice"), before) << value;
  }
}

TEST_F(Tabdeck, EnterLeaveAndFieldsReachThePages) {
  std::vector<std::string> calls;
  PageDef b = named_page("B");
  b.on_enter = [&](const PageDef& p, Player&, PageContext&) { calls.push_back("enter " + p.name); };
  b.on_leave = [&](const PageDef& p, Player&, PageContext&) { calls.push_back("leave " + p.name); };
  b.on_player_receive_fields = [&](const PageDef&, Player&, PageContext&, const FormFields& f) {
    // Records just the first field name, which is enough because the submissions here carry a
    // single field.
    calls.push_back("fields " + f.begin()->first);
    return true;
  };
  deck.register_page("test:b", std::move(b));
  join("alice");
  Player& alice = *s.engine().players.get("alice");
  deck.set_page(alice, "test:b");
  EXPECT_EQ(s.cmd("invfields alice go=1")["handled"], true);
  deck.set_page(alice, "tabdeck:crafting");
  // The same field now reaches the crafting page, which does not claim it, and test:b must not
  // hear of it: calls gains no second "fields go".
  EXPECT_EQ(s.cmd("invfields alice go=1")["handled"], false);
  EXPECT_EQ(calls, (std::vector<std::string>{"enter test:b", "fields go", "leave test:b"}));
  // An unregistered page changes nothing (logged, no stop).
  deck.set_page(alice, "test:none");
  EXPECT_EQ(deck.get_page(alice), "tabdeck:crafting");
  EXPECT_TRUE(s.log.contains("[tabdeck] Invalid page \"test:none\""));
}

TEST_F(Tabdeck, MissingPagesFallBackTo404ThenToTheHomePage) {
  join("alice");
  Player& alice = *s.engine().players.get("alice");
  // Written straight into the context, because set_page refuses a name that is not registered and
  // would leave the old page in place.
  deck.contexts["alice"].page = "test:gone";
  deck.set_player_inventory_formspec(alice);
  EXPECT_TRUE(invform("alice").starts_with("size[8,8.6]list[current_player;craft;"));
  // The fallback is stored as well as drawn: the context now names the home page.
  EXPECT_EQ(deck.get_page(alice), "tabdeck:crafting");
  EXPECT_TRUE(s.log.contains("[tabdeck] Couldn't find \"test:gone\" so switching to homepage"));

  deck.register_page("404", named_page("Missing"));
  deck.contexts["alice"].page = "test:gone";
  deck.set_player_inventory_formspec(alice);
  EXPECT_EQ(invform("alice"), "page:404;tab:1");
  // With a 404 page registered the context keeps the missing name, unlike the switch to the home
  // page above.
  EXPECT_EQ(deck.get_page(alice), "test:gone");
}

TEST_F(Tabdeck, AMissingHomePageDrawsAnEmptyFormWithAnErrorLine) {
  join("alice");
  Player& alice = *s.engine().players.get("alice");
  deck.get_homepage_name = [](Player&) { return std::string("test:home"); };
  // Here the missing page is itself the home page, so there is nothing to fall back to. With
  // test:other below, the fallback is tried and fails, which logs a different text.
  deck.contexts["alice"].page = "test:home";
  EXPECT_EQ(deck.get_formspec(alice, deck.contexts["alice"]), "");
  EXPECT_TRUE(s.log.contains("[tabdeck] Couldn't find \"test:home\", which is also the old page"));
  deck.contexts["alice"].page = "test:other";
  EXPECT_EQ(deck.get_formspec(alice, deck.contexts["alice"]), "");
  EXPECT_TRUE(s.log.contains("[tabdeck] Invalid homepage"));
}

TEST_F(Tabdeck, OverrideKeepsWhatItDoesNotName) {
  PageDef b = named_page("B");
  b.is_in_nav = [](const PageDef&, Player&, PageContext&) { return false; };
  deck.register_page("test:b", std::move(b));
  PageDef change;
  // Only the title is set. The empty get and is_in_nav of this definition must not replace those
  // registered before, and the name stays the registered one.
  change.title = "Renamed";
  deck.override_page("test:b", std::move(change));
  const PageDef& page = deck.pages.at("test:b");
  EXPECT_EQ(page.title, "Renamed");
  EXPECT_TRUE(page.get && page.is_in_nav);
  EXPECT_EQ(page.name, "test:b");
  // Compares addresses: the ordered list points at the entry in pages, so an override has to
  // change that entry in place.
  EXPECT_EQ(deck.pages_unordered.back(), &page);
}

TEST_F(Tabdeck, RegistrationRequirementsStopWithTheirTexts) {
  PageDef no_get;
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { deck.register_page("", named_page("x")); }, "Invalid tabdeck page. Requires a name"},
      {[&] { deck.register_page("test:x", std::nullopt); }, "Invalid tabdeck page. Requires a def[inition] table"},
      {[&] { deck.register_page("test:x", no_get); }, "Invalid tabdeck page. Def requires a get function."},
      {[&] { deck.register_page("tabdeck:crafting", named_page("x")); },
       "Attempt to register already registered tabdeck page \"tabdeck:crafting\""},
      {[&] { deck.override_page("", named_page("x")); }, "Invalid tabdeck page override. Requires a name"},
      {[&] { deck.override_page("test:x", std::nullopt); },
       "Invalid tabdeck page override. Requires a def[inition] table"},
      {[&] { deck.override_page("test:x", named_page("x")); },
       "Attempt to override tabdeck page \"test:x\" which does not exist."},
  };
  // Each call has to throw. A call that returns is recorded as a failure without ending the loop,
  // so the remaining cases still run.
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no stop for: " << c.message;
    } catch (const ModuleLoadError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Only the crafting page is left, so no refused call left an entry behind.
  EXPECT_EQ(deck.pages.size(), 1u);
}

TEST(TabdeckLoad, ABadRegistrationStopsTheLoad) {
  TestServerOptions o = tabdeck_only();
  // Keeps the constructor from starting the engine, so that start can be called below with a
  // module list of the test's own.
  o.start = false;
  TestServer s{o};
  std::vector<ModuleDef> list = {{"tabdeck", load_tabdeck},
                                 {"test_pages", [](Api& api) {
                                    api.modules().table<TabdeckTable>("tabdeck")->register_page("test:x", PageDef{});
                                  }}};
  try {
    s.engine().start(list);
    FAIL() << "the load went on";
  } catch (const ModuleLoadError& e) {
    // Searches within the message instead of comparing it whole, so text added around it during
    // the load does not matter.
    EXPECT_NE(std::string(e.what()).find("Invalid tabdeck page. Def requires a get function."), std::string::npos);
  }
}

TEST_F(Tabdeck, LeavingForgetsTheContextAndRejoiningStartsAtHome) {
  deck.register_page("test:b", named_page("B"));
  join("alice");
  // Moves off the home page first; otherwise the check after rejoining would pass even if the old
  // context had been kept.
  s.cmd("invfields alice tabdeck_nav_tabs=2");
  EXPECT_EQ(invform("alice"), "page:test:b;tab:2");
  s.cmd("leave alice");
  EXPECT_EQ(deck.contexts.count("alice"), 0u);
  join("alice");
  EXPECT_EQ(deck.get_page(*s.engine().players.get("alice")), "tabdeck:crafting");
}

TEST_F(Tabdeck, SwitchedOffItDrawsNothingAndAnswersNoFields) {
  // Must come before the join, so that joining makes no context either and the map can be checked
  // for being empty.
  deck.enabled = false;
  join("alice");
  EXPECT_EQ(invform("alice"), "");
  EXPECT_EQ(s.cmd("invfields alice tabdeck_nav_tabs=1")["handled"], false);
  EXPECT_TRUE(deck.contexts.empty());
  // Other forms are never the framework's.
  deck.enabled = true;
  s.engine().forms.show_formspec("alice", "test:form", "size[1,1]");
  EXPECT_EQ(s.cmd("fields alice test:form tabdeck_nav_tabs=1")["ok"], true);
  EXPECT_TRUE(deck.contexts.empty());
  // A submission without a context draws the form first.
  s.cmd("invfields alice x=1");
  // The context was absent until this submission, although the deck had been switched on again
  // earlier.
  EXPECT_EQ(deck.contexts.count("alice"), 1u);
}

} // namespace
} // namespace vk
