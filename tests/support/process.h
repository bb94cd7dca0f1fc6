#pragma once
// Runs the built voxelkit program as a child process.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/serialize.h"

namespace vk::test {

struct ProgramResult {
  int status = -1;
  std::string out, err;
  std::vector<Json> connection_lines;
  // Every stdout line parsed as JSON (lines that are not JSON are skipped).
  std::vector<Json> out_lines() const;
};

// Runs voxelkit with `args`, feeding `input` on standard input, then closing it.
// A program still running after `timeout_seconds` (0: no limit) is killed
// and its status reads -1.
ProgramResult run_voxelkit(const std::vector<std::string>& args, const std::string& input = "",
                           double timeout_seconds = 0);
// Starts voxelkit with --listen on a free loopback port, sends `lines` over one
// connection and collects one answer per line; the last line should end the server.
// With `authenticate`, the connection first sends "auth TOKEN" with the world
// folder's token (that answer is not collected).
ProgramResult run_voxelkit_with_connection(std::vector<std::string> args, const std::vector<std::string>& lines,
                                           bool authenticate = true);
// Feeds `input`, waits for one answer per command line, then sends SIGTERM.
ProgramResult run_voxelkit_then_signal(const std::vector<std::string>& args, const std::string& input);
// Feeds `input` (standard input stays open), waits until `answers` answers
// (lines that are not events) are out, lets the program run `kill_after_ms` longer and kills it with SIGKILL,
// as a crash or a power cut would.
ProgramResult run_voxelkit_then_kill(const std::vector<std::string>& args, const std::string& input,
                                     size_t answers, int kill_after_ms);

// A voxelkit program listening on a free loopback port, driven line by line
// on standard input and on connections the test opens. The world folder is
// the one named by "--world" in `args`.
class ListeningProgram {
public:
  explicit ListeningProgram(std::vector<std::string> args);
  ~ListeningProgram();
  bool listening() const { return port_ != 0; }
  // The token the program wrote to its world folder ("" when none).
  std::string token() const;
  // A connected socket (-1 on failure); the test closes it. With
  // `authenticate`, "auth TOKEN" has been sent and answered ok:true.
  int connect(bool authenticate = true);
  // Sends a line on standard input and waits up to `seconds` for the next
  // answer on standard output (events skipped); nullopt when none came.
  std::optional<Json> ask(const std::string& line, double seconds = 10);
  void signal(int number);
  ProgramResult finish();

private:
  struct State;
  std::unique_ptr<State> s_;
  int port_ = 0;
  std::string world_dir_;
  size_t answers_seen_ = 0;
};

// Sends `line` and a newline on a socket, then reads its answer, skipping the
// event lines before it (nullopt when the connection closes first or nothing
// comes within `seconds` of a line).
std::optional<Json> ask_connection(int fd, const std::string& line, double seconds = 10);
// Reads the next line from a socket within `seconds`.
std::optional<std::string> read_connection_line(int fd, double seconds = 10);

} // namespace vk::test
