// The loopback console under hostile clients: the token, clients that never
// read, connection floods and lines without an end.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "support/process.h"
#include "support/test_server.h"

using namespace vk;
using WallClock = std::chrono::steady_clock;

namespace {

double seconds_since(WallClock::time_point t) { return std::chrono::duration<double>(WallClock::now() - t).count(); }

TEST(ConsoleConnection, TheTokenIsOwnerOnlyAndAConnectionWithoutItIsClosed) {
  test::TempDir dir;
  test::ListeningProgram program({"--world", dir.file("w"), "--manual-clock"});
  ASSERT_TRUE(program.listening());
  const std::string token = program.token();
  EXPECT_EQ(token.size(), 64u);
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(dir.file("w/console.token").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  const std::string refused[] = {"time", "auth", "auth " + token.substr(1), "auth " + token + "0", " auth " + token};
  for (const std::string& first : refused) {
    int fd = program.connect(/*authenticate=*/false);
    ASSERT_GE(fd, 0);
    auto answer = test::ask_connection(fd, first);
    ASSERT_TRUE(answer) << first;
    EXPECT_EQ((*answer)["ok"], false) << first;
    EXPECT_FALSE(test::read_connection_line(fd, 5)) << first; // closed, nothing ran
    close(fd);
  }
  EXPECT_EQ((*program.ask("time"))["ok"], true);
  // With the token every verb answers as on standard input.
  int fd = program.connect();
  ASSERT_GE(fd, 0);
  EXPECT_EQ((*test::ask_connection(fd, "time 0.5"))["time"], 0.5);
  EXPECT_EQ((*test::ask_connection(fd, "frob"))["ok"], false);
  EXPECT_EQ((*test::ask_connection(fd, "join sam"))["ok"], true);
  EXPECT_GE((*test::ask_connection(fd, "help"))["commands"].size(), 40u);
  EXPECT_EQ((*test::ask_connection(fd, "quit"))["ok"], true);
  close(fd);
  EXPECT_EQ(program.finish().status, 0);
}

TEST(ConsoleConnection, ConnectionsWithoutTheTokenCannotKeepAnOperatorOut) {
  test::TempDir dir;
  test::ListeningProgram program({"--world", dir.file("w"), "--manual-clock", "--set", "console_max_connections=2"});
  ASSERT_TRUE(program.listening());
  // Idle clients that never send a token, as many as the connection limit and more.
  std::vector<int> idle;
  for (int i = 0; i < 16; ++i) idle.push_back(program.connect(/*authenticate=*/false));
  int first = program.connect();
  ASSERT_GE(first, 0) << "an idle client without the token kept the operator out";
  EXPECT_EQ((*test::ask_connection(first, "time 0.5"))["time"], 0.5);
  int second = program.connect();
  ASSERT_GE(second, 0);
  // The limit holds for connections that hold the token.
  int third = program.connect(/*authenticate=*/false);
  auto refused = test::ask_connection(third, "auth " + program.token());
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["error"], "too many console connections (at most 2)");
  EXPECT_FALSE(test::read_connection_line(third, 5)); // closed
  // A new connection beyond 4 waiting ones closed the idle client that had
  // waited longest (the operator's first one did too): 3 idle clients are
  // left, and the others were told why.
  int told = 0;
  for (int fd : idle) {
    auto line = test::read_connection_line(fd, 0.2);
    if (line && line->find("at most 4 may wait for their auth line") != std::string::npos) ++told;
  }
  EXPECT_EQ(told, 13);
  for (int fd : idle) close(fd);
  close(third);
  close(second);
  EXPECT_EQ((*test::ask_connection(first, "quit"))["ok"], true);
  close(first);
  EXPECT_EQ(program.finish().status, 0);
}

TEST(ConsoleConnection, NeverReadingClientsAndFloodsNeitherStallNorCrashTheServer) {
  test::TempDir dir;
  test::ListeningProgram program({"--world", dir.file("w"), "--set", "mg_name=singlenode"});
  ASSERT_TRUE(program.listening());
  // A client that sends a flood of lines with a small receive buffer and never reads.
  int silent = program.connect();
  ASSERT_GE(silent, 0);
  int small = 4096;
  setsockopt(silent, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "help\n";
  size_t sent = 0;
  while (sent < flood.size()) {
    ssize_t n = send(silent, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n <= 0) break; // the server stopped reading: its flow control holds the rest back
    sent += size_t(n);
  }
  // 300 more connections without the token; only the newest 4 are kept, the rest get one error line.
  std::vector<int> flood_fds;
  for (int i = 0; i < 300; ++i) flood_fds.push_back(program.connect(/*authenticate=*/false));
  int refused = 0;
  const auto deadline = WallClock::now() + std::chrono::seconds(10);
  for (int& fd : flood_fds) {
    if (fd < 0) continue;
    if (WallClock::now() > deadline) break;
    // Kept connections wait for their token and say nothing: a short wait each.
    auto line = test::read_connection_line(fd, refused + 5 >= 300 ? 0.01 : 0.5);
    if (line && line->find("at most 4 may wait for their auth line") != std::string::npos) ++refused;
  }
  EXPECT_EQ(refused, 300 - 4);

  // Standard input keeps answering, and the game keeps stepping.
  double worst = 0, first_time = -1, last_time = -1;
  for (int i = 0; i < 20; ++i) {
    const auto asked = WallClock::now();
    auto answer = program.ask("time", 5);
    ASSERT_TRUE(answer);
    worst = std::max(worst, seconds_since(asked));
    double gametime = (*answer)["gametime"].get<double>();
    if (first_time < 0) first_time = gametime;
    last_time = gametime;
    usleep(20000);
  }
  RecordProperty("worst_stdin_answer_ms", int(worst * 1000));
  EXPECT_LT(worst, 1.0) << "standard input waited " << worst << " s";
  EXPECT_GT(last_time, first_time);

  for (int fd : flood_fds)
    if (fd >= 0) close(fd);
  EXPECT_EQ((*program.ask("quit"))["ok"], true);
  close(silent);
  test::ProgramResult r = program.finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("bytes of replies unread"), std::string::npos);
}

TEST(ConsoleConnection, LinesWithoutAnEndAreRefusedOnEverySource) {
  test::TempDir dir;
  test::ListeningProgram program({"--world", dir.file("w"), "--manual-clock"});
  ASSERT_TRUE(program.listening());
  const std::string endless(1100 * 1024, 'x');
  EXPECT_EQ((*program.ask(endless))["error"], "line too long");
  EXPECT_EQ((*program.ask("time 0.25"))["time"], 0.25);

  int fd = program.connect();
  ASSERT_GE(fd, 0);
  auto answer = test::ask_connection(fd, endless);
  ASSERT_TRUE(answer);
  EXPECT_EQ((*answer)["error"], "line too long");
  EXPECT_FALSE(test::read_connection_line(fd, 5)); // closed
  close(fd);
  EXPECT_EQ((*program.ask("quit"))["ok"], true);
  EXPECT_EQ(program.finish().status, 0);
}

TEST(ConsoleConnection, TermSignalEndsALongStepBetweenStepsAndSaves) {
  test::TempDir dir;
  test::ListeningProgram program({"--world", dir.file("w"), "--manual-clock", "--set", "mg_name=singlenode"});
  ASSERT_TRUE(program.listening());
  ASSERT_EQ((*program.ask("join bob"))["ok"], true);
  EXPECT_FALSE(program.ask("step 10000 0.1", 0.3)); // still stepping
  const auto signalled = WallClock::now();
  program.signal(SIGTERM);
  test::ProgramResult r = program.finish();
  EXPECT_LT(seconds_since(signalled), 5.0);
  EXPECT_EQ(r.status, 0) << r.err;
  auto env = read_file(dir.file("w/env_meta.txt"));
  ASSERT_TRUE(env);
  EXPECT_NE(env->find("game_time"), std::string::npos);
}

} // namespace
