/*
 * Runs the HUD bar module inside a test server and compares two views of each bar: the state the
 * module keeps and the HUD elements the player really holds. A case first calls start with its
 * settings, because that builds the server and fills hb, then joins a player and reads back
 * through hb and element. Extra bars are registered while modules load, and their values for a
 * player are set afterwards with init_hudbar or change_hudbar. Breath, hit point and setting
 * changes are followed by ts->step, so the module's refresh can pick them up. Calling start twice
 * in a case replaces the whole server.
 */
#include <gtest/gtest.h>

#include "engine/players/player_manager.h"
#include "mods/hudbars/hb.h"
#include "mods/module_list.h"
#include "support/test_server.h"

using namespace vk;

namespace {

using Settings = std::vector<std::pair<std::string, std::string>>;

// hb is a plain pointer to something the running server owns, so it must be refreshed whenever ts
// is replaced. Players joined before a second start belong to the replaced server, which is why
// such cases join a new one, bob, and stop using the first.
struct HudbarsFixture : ::testing::Test {
  std::unique_ptr<test::TestServer> ts;
  Hb* hb = nullptr;

  // Starts hudbars with the settings, and a module registering `extra` bars.
  void start(Settings settings = {}, std::function<void(Hb&)> extra = {}) {
    // The server is built but not started, so that start can hand the engine its own module list
    // below.
    ts = std::make_unique<test::TestServer>(test::TestServerOptions{.settings = settings, .start = false});
    auto list = select_modules({"hudbars"});
    // testbars dereferences find_hb without a check, so hudbars must already be loaded when it
    // runs. The callback is captured by value, so the module entry keeps its own copy.
    list.push_back({"testbars", [extra](Api& api) {
                      if (extra) extra(*find_hb(api));
                    }});
    ts->engine().start(list, load_order_rules());
    // Looked up again after each start, since a pointer from the previous server would dangle.
    hb = find_hb(ts->api());
  }
  PlayerPtr join(const std::string& name) { return ts->api().players().join(name); }
  // The member pointer picks which element id to follow, for example &HudBarIds::bg. The bar must
  // be registered, at() throws if the player was never given the bar, and the chosen id must be
  // set, so cases that expect a missing element test hudids directly.
  const HudDef& element(Player& p, const std::string& bar, std::optional<int> HudBarIds::*which) {
    const auto& ids = hb->get_hudtable(bar)->hudids.at(p.player_name());
    return *p.hud_get(*(ids.*which));
  }
  // Static, so it can be passed to start as the callback itself. Its defaults, 20 of 20 and not
  // hidden, are what init_hudbar uses when no values are given.
  static void hunger_bar(Hb& hb) {
    hb.register_hudbar("hunger", 0xFFFFFF, "Food", {"i.png", "bg.png", "b.png"}, 20, 20, false);
  }
};

} // namespace

TEST_F(HudbarsFixture, BuiltInBarsReplaceTheEngineDisplay) {
  start();
  EXPECT_TRUE(ts->log.contains("hb.register_hudbar: health"));
  EXPECT_TRUE(ts->log.contains("hb.register_hudbar: breath"));
  auto p = join("ann");
  EXPECT_FALSE(p->hud_flags().at("healthbar"));
  EXPECT_FALSE(p->hud_flags().at("breathbar"));
  // The hotbar flag shows that only the replaced displays are switched off, not the whole HUD.
  EXPECT_TRUE(p->hud_flags().at("hotbar"));
  auto health = hb->get_hudbar_state(p.get(), "health");
  ASSERT_TRUE(health);
  EXPECT_FALSE(health->hidden);
  EXPECT_EQ(health->value, p->hp());
  EXPECT_TRUE(hb->get_hudbar_state(p.get(), "breath")->hidden); // full breath
  // With a maximum of 20 the icon count equals the hit points, and the background is drawn for the
  // full 20.
  EXPECT_EQ(element(*p, "health", &HudBarIds::bar).number, p->hp());
  EXPECT_EQ(element(*p, "health", &HudBarIds::bg).number, 20);
  EXPECT_TRUE(hb->players.count("ann"));
  ts->api().players().leave("ann");
  EXPECT_FALSE(hb->players.count("ann"));
  EXPECT_TRUE(hb->get_hudtable("health")->hudstate.count("ann")); // kept until the next join
}

TEST_F(HudbarsFixture, BreathBarFollowsBreathAndAutoHide) {
  start();
  auto p = join("ann");
  p->set_breath(4);
  // The bar does not change at set_breath itself; the step gives the periodic refresh time to run.
  ts->step(0.3);
  auto breath = hb->get_hudbar_state(p.get(), "breath");
  EXPECT_FALSE(breath->hidden);
  EXPECT_EQ(breath->value, 4);
  // Breath 4 of 10 is scaled to a row of 20, so 4 / 10 * 20 = 8.
  EXPECT_EQ(element(*p, "breath", &HudBarIds::bar).number, 8);
  // 11 is above the bar's maximum of 10 and counts as full, which hides the bar again.
  p->set_breath(11);
  ts->step(0.3);
  EXPECT_TRUE(hb->get_hudbar_state(p.get(), "breath")->hidden);
  EXPECT_EQ(element(*p, "breath", &HudBarIds::bar).number, 0);

  start({{"hudbars_autohide_breath", "false"}});
  auto q = join("bob");
  auto shown = hb->get_hudbar_state(q.get(), "breath");
  EXPECT_FALSE(shown->hidden);
  // Full breath is shown as 10 of 10, never above the maximum.
  EXPECT_EQ(shown->value, 10);
  EXPECT_EQ(shown->max, 10);
  // The further step shows that the refresh also respects the setting, not only the join.
  ts->step(1);
  EXPECT_FALSE(hb->get_hudbar_state(q.get(), "breath")->hidden);
}

TEST_F(HudbarsFixture, HealthBarFollowsHitPoints) {
  start();
  auto p = join("ann");
  // The count follows one for one here: 13 hit points of 20 give 13.
  ts->api().players().set_hp(*p, 13);
  ts->step(0.2);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "health")->value, 13);
  EXPECT_EQ(element(*p, "health", &HudBarIds::bar).number, 13);
}

// With damage off the bars are still registered, because force loading is on by default, but they
// stay hidden through refreshes.
TEST_F(HudbarsFixture, DamageOffWithForceLoadKeepsBarsHiddenUntilDamageIsOn) {
  start({{"enable_damage", "false"}});
  auto p = join("ann");
  EXPECT_TRUE(hb->get_hudbar_state(p.get(), "health")->hidden);
  EXPECT_TRUE(hb->get_hudbar_state(p.get(), "breath")->hidden);
  ts->step(1);
  EXPECT_TRUE(hb->get_hudbar_state(p.get(), "health")->hidden);
  // The setting is changed on the running server, so the module has to read it again during a
  // refresh rather than only at load.
  ts->api().settings().set("enable_damage", "true");
  ts->step(0.2);
  EXPECT_FALSE(hb->get_hudbar_state(p.get(), "health")->hidden);

  // With force loading off as well, health is never registered: its table is null and its state is
  // empty. The engine's own health bar stays off even then.
  start({{"enable_damage", "false"}, {"hudbars_forceload_default_hudbars", "false"}});
  EXPECT_EQ(hb->get_hudtable("health"), nullptr);
  auto q = join("bob");
  EXPECT_FALSE(q->hud_flags().at("healthbar"));
  EXPECT_FALSE(hb->get_hudbar_state(q.get(), "health"));
}

// Slots fill two columns, even ones at x -265 and odd ones at x 25, and each pair sits 28 higher
// than the last. Breath in slot 3 is therefore at 25, -90 - 28 = -118, and exhaustion in slot 4 at
// -265, -90 - 56 = -146.
TEST_F(HudbarsFixture, DefaultPlacesOfTheGamesBars) {
  start({}, [](Hb& hb) {
    for (const char* id : {"hunger", "saturation", "exhaustion"}) hb.register_hudbar(id, 0xFFFFFF, id, {}, 1, 1, false);
  });
  struct Case {
    const char* id;
    double x, y;
  };
  for (const Case& c : {Case{"health", -265, -90}, Case{"hunger", 25, -90}, Case{"breath", 25, -118},
                        Case{"exhaustion", -265, -146}, Case{"saturation", 25, -146}}) {
    const HudBar* bar = hb->get_hudtable(c.id);
    // Ends the case here, because the lines below dereference bar.
    ASSERT_NE(bar, nullptr) << c.id;
    EXPECT_EQ(bar->offset.x, c.x) << c.id;
    EXPECT_EQ(bar->offset.y, c.y) << c.id;
    EXPECT_EQ(bar->position.x, 0.5);
    EXPECT_EQ(bar->position.y, 1);
  }
  // Three bars from the callback plus the built-in health and breath.
  EXPECT_EQ(hb->hudbars_count, 5);
  EXPECT_FALSE(hb->registered_slots.count(2)); // armor's slot stays empty
}

TEST_F(HudbarsFixture, CustomSortingAndUnlistedBarsTakeTheFirstFreeSlot) {
  // Only breath and health have a listed slot. The other two take the lowest free one in the order
  // they register: hunger gets 1, then extra gets 2, because 0 and 3 are taken.
  start({{"hudbars_sorting", "breath=0, health=3"}}, [](Hb& hb) {
    hunger_bar(hb);
    hb.register_hudbar("extra", 0xFFFFFF, "Extra", {}, 1, 1, false);
  });
  EXPECT_EQ(hb->get_hudbar_position_index("breath"), 0);
  EXPECT_EQ(hb->get_hudtable("breath")->offset.x, -265);
  EXPECT_EQ(hb->get_hudtable("health")->offset.x, 25);
  EXPECT_EQ(hb->get_hudtable("health")->offset.y, -118);
  EXPECT_TRUE(hb->registered_slots.count(1));
  EXPECT_EQ(hb->get_hudtable("hunger")->offset.x, 25); // slot 1
  EXPECT_EQ(hb->get_hudtable("hunger")->offset.y, -90);
  EXPECT_EQ(hb->get_hudtable("extra")->offset.y, -90 - 28); // slot 2, left
  EXPECT_EQ(hb->get_hudtable("extra")->offset.x, -265);
}

TEST_F(HudbarsFixture, IconRowTypes) {
  start({}, hunger_bar);
  auto p = join("ann");
  // 19 of 20 on a row of 20 gives 19; the background below stays at 20 whatever the value is.
  hb->init_hudbar(p.get(), "hunger", 19, 20);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).number, 19);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).text, "i.png");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).size, (Vec2d{24, 24}));
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).number, 20);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).text, "bg.png");

  start({{"hudbars_bar_type", "statbar_classic"}}, hunger_bar);
  auto q = join("bob");
  hb->init_hudbar(q.get(), "hunger", 19, 20);
  // Read from hudids directly, since element would dereference the empty bg id.
  const HudBarIds& ids = hb->get_hudtable("hunger")->hudids.at("bob");
  EXPECT_FALSE(ids.bg);
  EXPECT_EQ(element(*q, "hunger", &HudBarIds::bar).number, 19);
  // The classic type has no background: a new background icon changes nothing.
  HudBarChange c;
  c.bgicon = "other.png";
  EXPECT_TRUE(hb->change_hudbar(q.get(), "hunger", c));
}

TEST_F(HudbarsFixture, ProgressBarType) {
  start({{"hudbars_bar_type", "progress_bar"}}, [](Hb& hb) {
    hunger_bar(hb);
    // A maximum of 0 checks that the length calculation copes with a zero divisor; the expected
    // length is 0.
    hb.register_hudbar("empty", 0x00FF00, "Empty", {"", "", "e.png"}, 0, 0, false);
  });
  auto p = join("ann");
  hb->init_hudbar(p.get(), "hunger", 7, 20);
  // 7 / 20 of a length of 160 is 56.
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).number, 56);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).text, "hudbars_bar_background.png");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).scale, (Vec2d{1, 1}));
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::icon).text, "i.png");
  const HudDef& text = element(*p, "hunger", &HudBarIds::text);
  EXPECT_EQ(text.text, "Food: 7/20");
  EXPECT_EQ(text.number, 0xFFFFFF);
  EXPECT_EQ(text.offset, (Vec2d{15 + 2, -86 - 1})); // slot 1: right column

  // Without values the registered defaults apply, here 0 of 0.
  hb->init_hudbar(p.get(), "empty");
  EXPECT_FALSE(hb->get_hudtable("empty")->hudids.at("ann").icon); // no icon named
  EXPECT_EQ(element(*p, "empty", &HudBarIds::bg).scale, (Vec2d{0, 0})); // max 0: no background
  EXPECT_EQ(element(*p, "empty", &HudBarIds::bar).number, 0);

  // Only the fields set in the change are applied, so the text keeps its 7/20 while label and
  // colour are new.
  HudBarChange c;
  c.label = "Meal";
  c.text_color = 0xFF0000;
  hb->change_hudbar(p.get(), "hunger", c);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::text).text, "Meal: 7/20");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::text).number, 0xFF0000);
  // Hiding blanks the elements instead of removing them: the text becomes empty and the icon
  // scales to zero. Unhiding must then bring back the changed label, not the registered one.
  hb->hide_hudbar(p.get(), "hunger");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::text).text, "");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::icon).scale, (Vec2d{0, 0}));
  hb->unhide_hudbar(p.get(), "hunger");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::text).text, "Meal: 7/20");
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).scale, (Vec2d{1, 1}));
}

TEST_F(HudbarsFixture, HiddenBarsTakeValuesAndShowThemAgain) {
  start({}, hunger_bar);
  auto p = join("ann");
  hb->init_hudbar(p.get(), "hunger", 12, 20);
  EXPECT_TRUE(hb->hide_hudbar(p.get(), "hunger"));
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).number, 0);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).number, 0);
  // The new value is stored but not drawn while hidden, so the count stays 0 until unhide_hudbar
  // draws 5.
  hb->change_hudbar(p.get(), "hunger", 5);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).number, 0);
  EXPECT_TRUE(hb->unhide_hudbar(p.get(), "hunger"));
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).number, 5);
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bg).number, 20);
  // The value goes 5, hidden, 12, shown, 5. If the module compared the last change with the 5
  // drawn before hiding, it would skip the drawing and leave 12 on screen.
  hb->hide_hudbar(p.get(), "hunger");
  hb->change_hudbar(p.get(), "hunger", 12);
  hb->unhide_hudbar(p.get(), "hunger");
  hb->change_hudbar(p.get(), "hunger", 5); // back to the value before hiding: drawn
  EXPECT_EQ(element(*p, "hunger", &HudBarIds::bar).number, 5);
}

TEST_F(HudbarsFixture, UnavailableBarsAndStateCopies) {
  start({}, hunger_bar);
  auto p = join("ann");
  EXPECT_FALSE(hb->init_hudbar(nullptr, "hunger"));
  EXPECT_FALSE(hb->init_hudbar(p.get(), "nothing"));
  // Registering a bar does not give it to a player. Joining adds health and breath, while hunger
  // needs init_hudbar first.
  EXPECT_FALSE(hb->change_hudbar(p.get(), "hunger", 3)); // never added to ann
  EXPECT_FALSE(hb->hide_hudbar(p.get(), "hunger"));
  EXPECT_FALSE(hb->unhide_hudbar(p.get(), "hunger"));
  EXPECT_FALSE(hb->get_hudbar_state(p.get(), "hunger"));
  EXPECT_TRUE(hb->change_hudbar(p.get(), "hunger", HudBarChange{})); // nothing to change

  hb->init_hudbar(p.get(), "hunger");
  // The state is returned by value, so editing the copy must not reach the module's record, which
  // keeps its default of 20.
  auto copy = *hb->get_hudbar_state(p.get(), "hunger");
  copy.value = 1;
  copy.hidden = true;
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, 20);
  EXPECT_FALSE(hb->get_hudbar_state(p.get(), "hunger")->hidden);

  ts->api().players().leave("ann");
  // An empty change succeeds even for a player who has left, whereas a real value is refused.
  EXPECT_TRUE(hb->change_hudbar(p.get(), "hunger", HudBarChange{}));
  EXPECT_FALSE(hb->change_hudbar(p.get(), "hunger", 3));
  auto ids = hb->get_hudbar_identifiers();
  // Health, breath and hunger.
  EXPECT_EQ(ids.size(), 3u);
}

TEST_F(HudbarsFixture, BadValuesAreLoggedAndAppliedAllTheSame) {
  start({}, hunger_bar);
  auto p = join("ann");
  // One call breaks three rules at once, and each gets its own log line: -5 is below -3, and both
  // are below 0. The values are stored regardless.
  hb->init_hudbar(p.get(), "hunger", -3, -5);
  // The escapes are the UTF-8 bytes of the curly quotation marks in the logged text.
  const std::string init = "[hudbars] Bad initial values of HUD bar identifier \xE2\x80\x9Chunger\xE2\x80\x9D for player ann. ";
  EXPECT_TRUE(ts->log.contains(init + "start_max (-5) is smaller than start_value (-3)!"));
  EXPECT_TRUE(ts->log.contains(init + "start_max (-5) is smaller than 0!"));
  EXPECT_TRUE(ts->log.contains(init + "start_value (-3) is smaller than 0!"));
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->max, -5);

  hb->change_hudbar(p.get(), "hunger", 30, 20);
  // The literal is split before "ann" because a hex escape takes in every hex digit that follows;
  // joined up, the a would become part of \x9C.
  const std::string change =
      "[hudbars] Bad call to hb.change_hudbar, identifier: \xE2\x80\x9Chunger\xE2\x80\x9D, player name: \xE2\x80\x9C"
      "ann\xE2\x80\x9D. ";
  EXPECT_TRUE(ts->log.contains(change + "new_max_value (20) is smaller than new_value (30)!"));
  // Only the value is passed, so the maximum of 20 stays and just the negative value is reported.
  hb->change_hudbar(p.get(), "hunger", -1);
  EXPECT_TRUE(ts->log.contains(change + "new_value (-1) is smaller than 0!"));
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "hunger")->value, -1);
}

TEST_F(HudbarsFixture, RespawnShowsHealthAndHidesBreath) {
  start();
  auto p = join("ann");
  p->set_breath(3);
  ts->step(0.2);
  EXPECT_FALSE(hb->get_hudbar_state(p.get(), "breath")->hidden);
  // The player is brought to 0 before respawning. No step follows, so the bars must be updated by
  // the respawn itself and not by a later refresh.
  ts->api().players().set_hp(*p, 0);
  ts->api().players().respawn(*p);
  EXPECT_TRUE(hb->get_hudbar_state(p.get(), "breath")->hidden);
  EXPECT_EQ(hb->get_hudbar_state(p.get(), "health")->value, 20);
}

TEST_F(HudbarsFixture, RefreshWritesOnlyWhatChanged) {
  start();
  auto p = join("ann");
  // Lets the bars settle after the join, so that late first writes are not counted below.
  ts->step(0.5);
  auto hud_changes = [&] {
    int n = 0;
    // Events without an "event" field fall back to the empty string and are not counted.
    for (const auto& e : ts->events)
      if (e.value("event", "") == "hud_change") ++n;
    return n;
  };
  ts->events.clear();
  ts->step(2);
  // Two seconds with nothing changed must cause no HUD traffic at all.
  EXPECT_EQ(hud_changes(), 0);
  ts->api().players().set_hp(*p, 19);
  ts->step(1);
  EXPECT_EQ(hud_changes(), 1); // the health bar's count, once
}
