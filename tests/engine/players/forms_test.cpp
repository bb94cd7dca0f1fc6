/*
 * Checks how submitted form fields, HUD elements and view settings behave on the server side. Form
 * text goes through two plain functions, one decoding percent escapes and one escaping the form
 * language. A submission goes to receive_fields, which first decides whether the named form is
 * open for that player, or the named node near enough, and then passes the fields to the
 * registered handlers. HUD and view calls change the player and append to s.events, so the tests
 * compare both the stored value and the event list.
 */
#include <gtest/gtest.h>

#include "engine/forms/escape.h"
#include "engine/forms/percent_decode.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

TEST(FormText, PercentDecodingIsStrict) {
  // A nullopt result means the whole string is refused, not decoded in part. A percent sign needs
  // two hex digits after it: "%%20" fails because the first one is followed by "%2". Decoded text
  // is not scanned again, so "100%25" gives "100%".
  struct Case {
    const char* in;
    std::optional<std::string> out;
  } cases[] = {
      {"plain", "plain"},       {"a%20b", "a b"},   {"%41%62", "Ab"}, {"100%25", "100%"},
      {"", ""},                 {"%", std::nullopt}, {"%2", std::nullopt}, {"a%2g", std::nullopt},
      {"%%20", std::nullopt},   {"end%", std::nullopt}, {"%zz", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(FormText, EscapingProtectsTheFormLanguage) {
  // Brackets, semicolon, comma and backslash each gain one backslash in front. The backslash has
  // to be among them, or text ending in one would escape the separator that follows it.
  EXPECT_EQ(escape_form_text("a[b];c,d\\e"), "a\\[b\\]\\;c\\,d\\\\e");
  EXPECT_EQ(escape_form_text("plain text"), "plain text");
}

struct FormsFixture : ::testing::Test {
  // No game modules: their HUD bars and HUD flags are not what these tests look at.
  TestServer s{{.modules = std::vector<std::string>{}}};
  // Both members from here on are built from s, so s must stay declared above them.
  Forms& forms = s.engine().forms;
  PlayerPtr alice = s.engine().players.join("alice");
};

TEST_F(FormsFixture, HandlersRunInOrderUntilOneHandles) {
  std::vector<std::string> calls;
  forms.register_on_player_receive_fields([&](Player&, const std::string& f, const FormFields&) {
    calls.push_back("a " + f);
    return false;
  });
  forms.register_on_player_receive_fields([&](Player&, const std::string& f, const FormFields& fields) {
    calls.push_back("b " + f);
    return fields.count("stop") != 0;
  });
  forms.register_on_player_receive_fields([&](Player&, const std::string& f, const FormFields&) {
    calls.push_back("c " + f);
    return false;
  });
  ASSERT_TRUE(forms.show_formspec("alice", "test:form", "size[8,9]"));
  EXPECT_EQ(alice->shown_form().formspec, "size[8,9]");
  // With "stop" the second handler returns true and the third is not called. With "go" none
  // returns true, so three run and handled is false: 2 + 3 = 5 entries in calls.
  auto out = forms.receive_fields(*alice, "test:form", {{"stop", "1"}});
  EXPECT_TRUE(out.accepted);
  EXPECT_TRUE(out.handled);
  EXPECT_FALSE(forms.receive_fields(*alice, "test:form", {{"go", "1"}}).handled);
  EXPECT_EQ(calls, (std::vector<std::string>{"a test:form", "b test:form", "a test:form", "b test:form",
                                             "c test:form"}));
}

TEST_F(FormsFixture, QuitClosesTheFormAndClosedOrUnshownFormsAreRefused) {
  int calls = 0;
  forms.register_on_player_receive_fields([&](Player&, const std::string&, const FormFields&) {
    ++calls;
    return false;
  });
  // A refused submission does not reach the handlers. Of the four sent before the count is
  // checked, only the quit and the one with the empty form name get through, hence 2.
  EXPECT_FALSE(forms.receive_fields(*alice, "test:never_shown", {{"x", "1"}}).accepted);
  forms.show_formspec("alice", "test:form", "size[1,1]");
  EXPECT_TRUE(forms.receive_fields(*alice, "test:form", {{"quit", "true"}}).accepted);
  EXPECT_FALSE(alice->shown_form().open);
  auto late = forms.receive_fields(*alice, "test:form", {{"x", "1"}});
  EXPECT_FALSE(late.accepted);
  EXPECT_NE(late.error.find("not open"), std::string::npos);
  EXPECT_TRUE(forms.receive_fields(*alice, "", {{"craft", "1"}}).accepted); // the inventory form
  EXPECT_EQ(calls, 2);
  forms.show_formspec("alice", "test:form", "size[1,1]");
  forms.show_formspec("alice", "test:form", ""); // closes it
  EXPECT_FALSE(alice->shown_form().open);
  EXPECT_EQ(s.events.back()["event"], "form_close");
  EXPECT_FALSE(forms.receive_fields(*alice, "test:form", {{"x", "1"}}).accepted);
}

TEST_F(FormsFixture, NodeFormsReachOnlyNodesWithinReach) {
  std::vector<Pos> delivered;
  forms.set_node_form_handler([&](Player&, Pos p, const std::string&, const FormFields&) {
    delivered.push_back(p);
    return true;
  });
  alice->set_pos({0, 0, 0});
  // No show_formspec is needed here: the form name itself carries the node position, which is
  // checked against where the player stands.
  EXPECT_TRUE(forms.receive_fields(*alice, node_form_name({3, 1, 0}), {{"text", "hi"}}).handled);
  auto far = forms.receive_fields(*alice, node_form_name({20, 1, 0}), {{"text", "hi"}});
  EXPECT_FALSE(far.accepted);
  EXPECT_NE(far.error.find("out of reach"), std::string::npos);
  EXPECT_FALSE(forms.receive_fields(*alice, "nodemeta:1,2", {}).accepted);
  EXPECT_EQ(delivered, (std::vector<Pos>{{3, 1, 0}}));
  // The distance to {4,2,0} is sqrt(16 + 0.375 * 0.375), about 4.02, and still counts as within
  // 4.0, so the limit is not a plain distance to the node position. At {5,2,0} it is about 5.01
  // and fails.
  EXPECT_TRUE(within_reach({0, 1.625, 0}, {4, 2, 0}, 4.0));
  EXPECT_FALSE(within_reach({0, 1.625, 0}, {5, 2, 0}, 4.0));
}

TEST_F(FormsFixture, HudAddChangeRemove) {
  HudDef bar;
  bar.type = "statbar";
  bar.text = "heart.png";
  bar.number = 20;
  int id = alice->hud_add(bar);
  EXPECT_TRUE(alice->hud_change(id, "number", 7));
  EXPECT_EQ(alice->hud_get(id)->number, 7);
  std::string error;
  // A value of the wrong type, an unknown field and a number the field does not take are each
  // refused, and the element keeps its 7.
  EXPECT_FALSE(alice->hud_change(id, "number", "seven", &error));
  EXPECT_FALSE(alice->hud_change(id, "nosuch", 1, &error));
  EXPECT_FALSE(alice->hud_change(id, "direction", 9, &error));
  EXPECT_EQ(alice->hud_get(id)->number, 7);
  EXPECT_NE(alice->hud_add(bar), id);
  EXPECT_TRUE(alice->hud_remove(id));
  EXPECT_FALSE(alice->hud_remove(id));
  EXPECT_TRUE(alice->set_hud_flags({{"healthbar", false}}));
  EXPECT_TRUE(alice->hud_flags().at("breathbar"));
  // One unknown flag refuses the whole call, so the valid breathbar entry beside it is not applied
  // either.
  EXPECT_FALSE(alice->set_hud_flags({{"nosuch", false}, {"breathbar", false}}));
  EXPECT_TRUE(alice->hud_flags().at("breathbar"));
  int hud_events = 0;
  for (const auto& ev : s.events)
    if (std::string(ev["event"]).rfind("hud_", 0) == 0 && ev["player"] == "alice") ++hud_events;
  EXPECT_EQ(hud_events, 5); // two adds, one change, one remove, one flags change
}

} // namespace
} // namespace vk

namespace vk {
namespace {

TEST(PlayerView, HotbarSkyCloudsAndLightOverrideAreRecordedAndReported) {
  // No game modules: their join callbacks would add view events of their own.
  test::TestServer s({.modules = std::vector<std::string>{}});
  auto p = s.engine().players.join("alice");
  p->set_hotbar_size(9);
  // Indexes start at 0, so 8 is the last slot of a hotbar of 9.
  EXPECT_TRUE(p->set_wield_index(8));
  p->set_hotbar_size(0);
  EXPECT_EQ(p->hotbar_size(), 1);
  EXPECT_EQ(p->wield_index(), 0); // the selection follows a shrinking hotbar
  SkyParams sky;
  sky.type = "plain";
  sky.base_color = "#8090a0";
  p->set_sky(sky);
  CloudParams clouds;
  clouds.height = 65;
  p->set_clouds(clouds);
  // Ratios above 1 are cut to 1.0. Passing nullopt removes the override, which the event reports
  // as a null ratio.
  p->override_day_night_ratio(1.5);
  EXPECT_EQ(p->day_night_ratio(), 1.0);
  p->override_day_night_ratio(std::nullopt);
  EXPECT_FALSE(p->day_night_ratio());
  std::vector<std::string> kinds;
  for (const auto& ev : s.events) kinds.push_back(ev["event"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"hotbar", "hotbar", "sky", "clouds", "light_override", "light_override"}));
  EXPECT_EQ(s.events[2]["sky"]["base_color"], "#8090a0");
  EXPECT_TRUE(s.events.back()["ratio"].is_null());
}

} // namespace
} // namespace vk
