#pragma once
// Command-line options of the voxelkit program.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vk {

struct ProgramOptions {
  std::string world_dir;
  std::string config_file;
  std::vector<std::pair<std::string, std::string>> overrides;
  std::string script;
  bool keep_going = false;
  bool manual_clock = false;
  std::string listen_host;
  std::optional<int> listen_port; // 0: the system picks a free port
  bool show_help = false;
  bool show_version = false;
};

// nullopt and a message in `error` for bad arguments.
std::optional<ProgramOptions> parse_program_options(const std::vector<std::string>& args, std::string& error);
std::string program_usage();

} // namespace vk
