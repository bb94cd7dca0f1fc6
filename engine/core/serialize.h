#pragma once
// Data-only serialization of tables to text and back. The text is JSON; the
// reader has size and depth limits and never evaluates anything.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vk {

using Json = nlohmann::json;

struct ParseLimits {
  size_t max_bytes = 16 * 1024 * 1024;
  int max_depth = 64;
};

// Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
std::string serialize_table(const Json& value);
// nullopt on malformed text or text beyond the limits; `error` says why.
std::optional<Json> deserialize_table(const std::string& text, std::string* error = nullptr,
                                      ParseLimits limits = {});

} // namespace vk
