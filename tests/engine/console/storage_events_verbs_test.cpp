/*
 * Tests two console verbs against the module API behind them. Each test writes through one side
 * and reads through the other, which shows that the verb and the API share the same state.
 * Malformed lines are then sent to check that they are refused and leave that state as it was.
 */
#include <gtest/gtest.h>

#include "engine/storage/mod_storage.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

TEST(StorageVerb, ReadsAndWritesModuleStorage) {
  TestServer s({.modules = std::vector<std::string>{"vkt_init"}});
  s.api().mod_storage("vkt_init").set_string("a", "1");
  EXPECT_EQ(s.cmd("storage vkt_init"), Json::parse(R"({"ok":true,"values":{"a":"1"}})"));
  // A missing key is a valid question and answers null, not an error.
  EXPECT_EQ(s.cmd("storage vkt_init b")["value"], nullptr);
  // The value runs to the end of the line, so it may contain spaces.
  EXPECT_EQ(s.cmd("storage vkt_init b two words")["value"], "two words");
  EXPECT_EQ(s.api().mod_storage("vkt_init").get_string("b"), "two words");
  EXPECT_EQ(s.cmd("storage vkt_init a")["value"], "1");
  for (const char* bad : {"storage", "storage nosuchmodule", "storage nosuchmodule k v"})
    EXPECT_EQ(s.cmd(bad)["ok"], false) << bad;
  // The refused write must not have stored k under the unknown module either.
  EXPECT_TRUE(s.api().mod_storage("nosuchmodule").keys().empty());
}

TEST(EventsVerb, HiddenKindsAreNotPrinted) {
  TestServer s({.modules = std::vector<std::string>{}});
  EXPECT_EQ(s.cmd("events")["hidden"], Json::array());
  EXPECT_EQ(s.cmd("events -particle -sound")["hidden"], Json::array({"particle", "sound"}));
  // Forgets what was recorded so far, so the count below covers just the two events emitted next.
  s.events.clear();
  s.api().events().emit("particle", {{"x", 1}});
  s.api().events().emit("chat", {{"x", 2}});
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0]["event"], "chat");
  EXPECT_FALSE(s.api().events().wanted("particle"));
  s.api().events().set_recording(true);
  EXPECT_TRUE(s.api().events().wanted("particle")); // recording keeps every kind

  // Showing one kind again leaves the other hidden: each line edits the set and does not replace
  // it.
  EXPECT_EQ(s.cmd("events +sound")["hidden"], Json::array({"particle"}));
  // The last line starts with a valid word, so the whole line has to be checked before any part of
  // it is applied.
  for (const char* bad : {"events particle", "events +", "events -Particle", "events +ok -x!"})
    EXPECT_EQ(s.cmd(bad)["ok"], false) << bad;
  EXPECT_EQ(s.cmd("events")["hidden"], Json::array({"particle"})); // a bad line changes nothing
  auto help = s.cmd("help")["commands"];
  EXPECT_NE(std::find(help.begin(), help.end(), "events [+KIND|-KIND ...]"), help.end());
  EXPECT_NE(std::find(help.begin(), help.end(), "storage MODULE [KEY [VALUE]]"), help.end());
}

} // namespace
} // namespace vk
