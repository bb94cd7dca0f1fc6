/*
 * Drives privileges and chat commands through a running test server, with players who join by
 * name. Privilege changes go either straight to the player manager, which reports what really
 * changed, or through chat lines, where the speaker's own privileges decide first. Chat results
 * are checked in the returned answer and, in some tests, in the events the server records. Joining
 * comes first, since it hands out the default privileges on which the later expectations build.
 */
#include <gtest/gtest.h>

#include "engine/content/registry.h"
#include "support/test_server.h"

namespace vk {
namespace {

using test::TestServer;

// The result is dereferenced unchecked, so the name must belong to a player who has joined.
PrivilegeSet privs_of(TestServer& s, const std::string& name) { return *s.engine().players.get_privileges(name); }

TEST(Privileges, NewPlayersGetTheDefaultPrivileges) {
  // The setting replaces the built-in defaults as a whole and is split at commas, with the blanks
  // dropped. The second server shows the defaults without it.
  TestServer s({.settings = {{"default_privs", "interact, shout, fly"}}});
  s.engine().players.join("alice");
  EXPECT_EQ(privs_of(s, "alice"), (PrivilegeSet{"fly", "interact", "shout"}));
  TestServer plain;
  plain.engine().players.join("alice");
  EXPECT_EQ(privs_of(plain, "alice"), (PrivilegeSet{"interact", "shout"}));
}

TEST(Privileges, GrantAndRevokeReportOnlyRealChanges) {
  TestServer s;
  auto& pm = s.engine().players;
  std::vector<std::string> seen;
  // Callbacks run once per privilege that changed, with the player, who did it and the privilege,
  // in that order.
  pm.register_on_priv_grant([&](const std::string& n, const std::string& by, const std::string& p) {
    seen.push_back("+" + p + " " + n + " by " + by);
  });
  pm.register_on_priv_revoke([&](const std::string& n, const std::string& by, const std::string& p) {
    seen.push_back("-" + p + " " + n + " by " + by);
  });
  pm.join("alice");
  // The returned set holds only real changes: alice has shout from joining, so granting fly and
  // shout yields fly alone. Likewise give, which she never had, is missing from what the revoke
  // returns.
  EXPECT_EQ(*pm.grant("alice", {"fly", "shout"}, "admin"), PrivilegeSet{"fly"});
  EXPECT_EQ(*pm.revoke("alice", {"fly", "give"}, "admin"), PrivilegeSet{"fly"});
  // A name that never joined gives a result that tests false, and no callback runs: `seen` keeps
  // just two entries.
  EXPECT_FALSE(pm.grant("nobody", {"fly"}, "admin"));
  EXPECT_EQ(seen, (std::vector<std::string>{"+fly alice by admin", "-fly alice by admin"}));
}

TEST(ChatCommands, DispatchUnknownAndMissingPrivilege) {
  TestServer s;
  auto& chat = s.engine().chat;
  std::string got;
  // The braces hold the parameter text, the description, the needed privileges and the handler,
  // whose pair is success and message.
  chat.register_chatcommand("echo", {"<text>", "Says it back", {"debug"}, [&](const std::string& n, const std::string& p) {
                                       got = n + ":" + p;
                                       return std::make_pair(true, "echo " + p);
                                     }});
  s.engine().players.join("alice");
  // The privilege check comes before the handler, so `got` stays empty here. The two blanks after
  // the command are dropped: the later run receives "hello there".
  auto refused = chat.on_chat_line("alice", "/echo  hello there");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, "You don't have permission to run this command (missing privileges: debug).");
  EXPECT_TRUE(got.empty());
  s.engine().players.grant("alice", {"debug"}, "admin");
  auto ran = chat.on_chat_line("alice", "/echo  hello there");
  EXPECT_TRUE(ran.ok);
  EXPECT_EQ(got, "alice:hello there");
  auto unknown = chat.on_chat_line("alice", "/nosuch x");
  EXPECT_FALSE(unknown.ok);
  EXPECT_NE(unknown.message.find("Invalid command: /nosuch"), std::string::npos);
  // Every answer reached the player as a chat line.
  int lines = 0;
  for (const auto& ev : s.events)
    if (ev["event"] == "chat" && ev["player"] == "alice") ++lines;
  // One line each for the refusal, the echo and the unknown command.
  EXPECT_EQ(lines, 3);
}

TEST(ChatCommands, ChatLinesNeedShout) {
  TestServer s;
  s.engine().players.join("alice");
  s.engine().players.revoke("alice", {"shout"}, "admin");
  auto out = s.engine().chat.on_chat_line("alice", "hi all");
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, "You don't have permission to shout.");
  s.engine().players.grant("alice", {"shout"}, "admin");
  // Drops the events of the join and the refusal, so that the count below covers just the accepted
  // line.
  s.events.clear();
  EXPECT_TRUE(s.engine().chat.on_chat_line("alice", "hi all").ok);
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0]["message"], "<alice> hi all");
}

TEST(ChatCommands, GrantAndRevokeNeedPrivsOrBasicPrivs) {
  TestServer s;
  auto& pm = s.engine().players;
  auto& chat = s.engine().chat;
  pm.join("alice");
  pm.join("bob");
  auto r = chat.on_chat_line("alice", "/grant bob fly");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "You don't have permission to run this command (missing privileges: privs).");
  // basic_privs opens both commands but only for some privileges: shout can be revoked with it,
  // while fly still needs privs.
  pm.grant("alice", {"basic_privs"}, "admin");
  EXPECT_FALSE(chat.on_chat_line("alice", "/grant bob fly").ok);
  EXPECT_TRUE(chat.on_chat_line("alice", "/revoke bob shout").ok);
  EXPECT_EQ(privs_of(s, "bob"), PrivilegeSet{"interact"});
  pm.grant("alice", {"privs"}, "admin");
  EXPECT_FALSE(chat.on_chat_line("alice", "/grant bob nosuchpriv").ok);
  EXPECT_TRUE(chat.on_chat_line("alice", "/grant bob fly, shout").ok);
  EXPECT_EQ(privs_of(s, "bob"), (PrivilegeSet{"fly", "interact", "shout"}));
  // "all" stands for the whole registry: revoking it leaves nothing, not even interact, and
  // granting it gives as many privileges as there are registered names.
  EXPECT_TRUE(chat.on_chat_line("alice", "/revoke bob all").ok);
  EXPECT_TRUE(privs_of(s, "bob").empty());
  EXPECT_TRUE(chat.on_chat_line("alice", "/grant bob all").ok);
  EXPECT_EQ(privs_of(s, "bob").size(), pm.privilege_registry().names().size());
  EXPECT_FALSE(chat.on_chat_line("alice", "/grant ghost fly").ok);
  // rfind with start 0 can match only at the beginning, so this is a prefix check.
  EXPECT_EQ(chat.on_chat_line("alice", "/privs bob").message.rfind("Privileges of bob: ", 0), 0u);
}

TEST(ChatCommands, TimeGiveAndHelp) {
  TestServer s;
  auto& e = s.engine();
  ItemDef dirt;
  dirt.name = "test:dirt";
  dirt.type = ItemType::node;
  dirt.stack_max = 10;
  e.items.register_item(dirt);
  e.players.join("alice");
  EXPECT_EQ(e.chat.on_chat_line("alice", "/time").message, "Current time is 06:00.");
  EXPECT_FALSE(e.chat.on_chat_line("alice", "/time 18:30").ok); // settime is not a default privilege
  // The clock counts in fractions of a day: 06:00 is 6 / 24 = 0.25, unchanged by the refused
  // command.
  EXPECT_NEAR(e.clock.time_of_day(), 0.25, 1e-9);
  e.players.grant("alice", {"settime", "give"}, "admin");
  EXPECT_TRUE(e.chat.on_chat_line("alice", "/time 18:30").ok);
  EXPECT_NEAR(e.clock.time_of_day(), 18.5 / 24, 1e-9);
  // A plain number counts thousandths of an hour, so 6000 is 6000 / 24000 = 0.25 again.
  EXPECT_TRUE(e.chat.on_chat_line("alice", "/time 6000").ok);
  EXPECT_NEAR(e.clock.time_of_day(), 0.25, 1e-9);
  // An hour too high, a number past 24000, a word, and a minute of 60 are each refused.
  for (const char* bad : {"/time 25:00", "/time 24001", "/time noon", "/time 12:60"})
    EXPECT_FALSE(e.chat.on_chat_line("alice", bad).ok) << bad;
  // With stack_max 10, 25 items fill slots 0 and 1 with 10 each and leave 5 in slot 2.
  EXPECT_TRUE(e.chat.on_chat_line("alice", "/give alice test:dirt 25").ok);
  auto main = e.players.get("alice")->inventory().list("main");
  EXPECT_EQ(main->get(0).to_string(), "test:dirt 10");
  EXPECT_EQ(main->get(2).to_string(), "test:dirt 5");
  EXPECT_FALSE(e.chat.on_chat_line("alice", "/give alice test:nothing").ok);
  EXPECT_FALSE(e.chat.on_chat_line("alice", "/give alice test:dirt 0").ok);
  EXPECT_FALSE(e.chat.on_chat_line("alice", "/give ghost test:dirt").ok);
  EXPECT_NE(e.chat.on_chat_line("alice", "/help").message.find("give"), std::string::npos);
  EXPECT_EQ(e.chat.on_chat_line("alice", "/help give").message, "/give <name> <ItemString>: Give item to player (give)");
}

} // namespace
} // namespace vk
