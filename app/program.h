#pragma once
#include <string>
#include <vector>

namespace vk {

// Runs the voxelkit program with its command-line arguments (without the
// program name); answers the exit status.
int run_program(const std::vector<std::string>& args);

} // namespace vk
