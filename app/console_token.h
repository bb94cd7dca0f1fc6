#pragma once
// The secret a console connection must send first ("auth TOKEN"): drawn
// from the system's random source at start-up and written to the world
// folder's "console.token", readable by its owner only.
#include <optional>
#include <string>

namespace vk {

constexpr const char* kConsoleTokenFile = "console.token";

// The new token, or nullopt (and why in `error`) when it cannot be drawn or written.
std::optional<std::string> write_console_token(const std::string& world_dir, std::string& error);

// Compares in time that does not depend on where the texts differ.
bool same_secret(const std::string& a, const std::string& b);

} // namespace vk
