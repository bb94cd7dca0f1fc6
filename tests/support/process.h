#pragma once
// Runs the built voxelkit program as a child process.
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
ProgramResult run_voxelkit(const std::vector<std::string>& args, const std::string& input = "");
// Starts voxelkit with --listen on a free loopback port, sends `lines` over one
// connection and collects one answer per line; the last line should end the server.
ProgramResult run_voxelkit_with_connection(std::vector<std::string> args, const std::vector<std::string>& lines);
// Feeds `input`, waits for one answer per command line, then sends SIGTERM.
ProgramResult run_voxelkit_then_signal(const std::vector<std::string>& args, const std::string& input);
// Feeds `input` (standard input stays open), waits until `answers` answers
// (lines that are not events) are out, lets the program run `kill_after_ms` longer and kills it with SIGKILL,
// as a crash or a power cut would.
ProgramResult run_voxelkit_then_kill(const std::vector<std::string>& args, const std::string& input,
                                     size_t answers, int kill_after_ms);

} // namespace vk::test
