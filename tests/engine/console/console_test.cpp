/*
 * Exercises the console from the splitting of a line into words up to the JSON answers of whole
 * commands. The first test works on the argument parser alone. The others each start their own
 * server, send it lines and read the answer's ok, error and result fields, so settings, game time
 * and recorded events do not leak from one test to the next.
 */
#include <gtest/gtest.h>

#include "engine/console/console.h"
#include "support/test_server.h"

using namespace vk;

TEST(Console, ArgumentsAndRest) {
  // The double space counts as one separator, and arguments are numbered from 0 after the command
  // word.
  CommandArgs a("give  sam default:cobble 4");
  EXPECT_EQ(a.command(), "give");
  EXPECT_EQ(a.word(0, "NAME"), "sam");
  // The rest of the line stays one piece, which keeps an item string together with its count.
  EXPECT_EQ(a.rest(1), "default:cobble 4");
  // Past the end, rest gives an empty string while word throws, so a caller can treat a trailing
  // argument as optional.
  EXPECT_EQ(a.rest(5), "");
  // The word exists but is no position, which raises the same error type as a missing one.
  EXPECT_THROW(a.pos(0, "POS"), CommandError);
  EXPECT_THROW(a.word(9, "X"), CommandError);
}

TEST(Console, MalformedLinesGetErrorsNeverCrash) {
  test::TestServer ts;
  struct Case { const char* line; const char* error_fragment; };
  const Case cases[] = {
      {"frobnicate", "unknown command \"frobnicate\""},
      {"step", "missing SECONDS"},
      {"step abc", "bad SECONDS"},
      {"step -1", "between 0 and"},
      {"step 1 0", "DTIME"},
      {"time 2", "between 0 and 1"},
      {"setting", "missing KEY"},
  };
  for (const auto& c : cases) {
    Json a = ts.cmd(c.line);
    EXPECT_FALSE(a["ok"].get<bool>()) << c.line;
    EXPECT_NE(a["error"].get<std::string>().find(c.error_fragment), std::string::npos) << c.line << ": " << a.dump();
  }
  // Blank lines and comments are not commands: execute returns false for them.
  EXPECT_FALSE(ts.engine().console.execute("   "));
  EXPECT_FALSE(ts.engine().console.execute("# a comment"));
}

TEST(Console, ServerCommands) {
  test::TestServer ts;
  EXPECT_EQ(ts.cmd("setting enable_damage true")["value"], "true");
  EXPECT_EQ(ts.cmd("setting enable_damage")["value"], "true");
  // A key that was never set answers null, which a script can tell from an empty value.
  EXPECT_TRUE(ts.cmd("setting never_set")["value"].is_null());
  // The value is the whole rest of the line, spaces included.
  EXPECT_EQ(ts.cmd("setting motd Hello all")["value"], "Hello all");
  EXPECT_DOUBLE_EQ(ts.cmd("time 0.75")["time"].get<double>(), 0.75);
  // Four steps of 0.25 bring the new server's clock to 1.0.
  Json s = ts.cmd("step 1 0.25");
  EXPECT_TRUE(s["ok"].get<bool>());
  EXPECT_NEAR(s["gametime"].get<double>(), 1.0, 1e-9);
  EXPECT_TRUE(ts.cmd("save")["ok"].get<bool>());
  EXPECT_TRUE(ts.cmd("quit")["ok"].get<bool>());
  // Quitting just sets a request flag, so the engine can still be asked afterwards.
  EXPECT_TRUE(ts.engine().quit_requested());
}

TEST(Console, EventsCarryTheirKind) {
  test::TestServer ts;
  ts.engine().events.emit("chat", {{"to", "sam"}, {"text", "hi"}});
  ASSERT_EQ(ts.events.size(), 1u);
  // The kind is stored under "event", beside the fields of the payload.
  EXPECT_EQ(ts.events[0]["event"], "chat");
  EXPECT_EQ(ts.events[0]["text"], "hi");
}

TEST(Console, HelpExplainsEveryVerbAndOneVerbAlone) {
  test::TestServer ts; // the whole module list: the modules' verbs too
  Json all = ts.cmd("help");
  ASSERT_EQ(all["ok"], true);
  const Json& summaries = all["summaries"];
  // Equal sizes and the loop over non-empty summaries together show that no verb lacks an
  // explanation.
  ASSERT_EQ(summaries.size(), all["commands"].size()) << "one line for each verb";
  for (const char* verb : {"give", "help", "boom", "weather", "structure", "helppage", "status"})
    EXPECT_TRUE(summaries.contains(verb)) << verb;
  for (const auto& [verb, line] : summaries.items()) EXPECT_NE(line, "") << verb << " has no summary";
  // The commands list holds usage lines with argument names, whereas summaries are keyed by the
  // bare verb.
  EXPECT_NE(std::find(all["commands"].begin(), all["commands"].end(), "give NAME ITEMSTRING"), all["commands"].end());

  Json give = ts.cmd("help give");
  // Comparing the whole object makes any extra field fail too.
  EXPECT_EQ(give, (Json{{"ok", true}, {"command", "give NAME ITEMSTRING"}, {"summary", summaries["give"]}}))
      << "one verb, not the whole list";
  EXPECT_EQ(ts.cmd("help quit")["command"], "quit") << "a verb without arguments";
  EXPECT_EQ(ts.cmd("help frobnicate"), (Json{{"ok", false}, {"error", "unknown command \"frobnicate\""}}));
}
