// The help framework driven through the engine's players, chat and forms.
#include <gtest/gtest.h>

#include "support/test_server.h"

using namespace vk;

namespace {

// Drives the help commands as chat lines from a joined player and checks the form and chat events
// the server records. Events pile up from one command to the next, so the list is cleared before a
// command whose output is checked; otherwise an earlier form or message could satisfy or spoil the
// check.
bool has_event(const std::vector<Json>& events, const std::string& kind, const std::string& key,
               const std::string& fragment) {
  for (const auto& e : events)
    if (e.value("event", "") == kind && e.value(key, "").find(fragment) != std::string::npos) return true;
  return false;
}

} // namespace

TEST(DocThroughEngine, ChatCommandsShowFormsAndCheckThePrivilege) {
  test::TestServer ts;
  ASSERT_TRUE(ts.cmd("join sam")["ok"].get<bool>());
  ts.events.clear();
  EXPECT_TRUE(ts.cmd("chat sam /helpform")["ok"].get<bool>());
  EXPECT_TRUE(has_event(ts.events, "form", "formname", "doc:main")) << Json(ts.events).dump();
  ts.events.clear();
  ts.cmd("chat sam /help_reveal");
  EXPECT_FALSE(has_event(ts.events, "form", "formname", "doc:"));
  EXPECT_TRUE(has_event(ts.events, "chat", "message", "missing privileges: help_reveal")) << Json(ts.events).dump();
  EXPECT_TRUE(ts.cmd("privs sam +help_reveal")["ok"].get<bool>());
  ts.events.clear();
  ts.cmd("chat sam /help_reveal");
  // Rules out the refusal text alone; what a granted run replies is not checked here.
  EXPECT_FALSE(has_event(ts.events, "chat", "message", "missing privileges")) << Json(ts.events).dump();
}
