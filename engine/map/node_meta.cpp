/*
 * Stores each metadata field as text and converts it when a number is read. A missing field, or
 * text that does not parse, reads as zero.
 */
#include "engine/map/node_meta.h"

#include "engine/core/format.h"
#include "engine/core/text.h"

namespace vk {

std::string NodeMeta::get_string(const std::string& key) const {
  auto it = fields_.find(key);
  return it == fields_.end() ? "" : it->second;
}

int64_t NodeMeta::get_int(const std::string& key) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return 0;
  if (auto n = parse_int(it->second)) return *n;
  // Texts such as "3.7" read as their whole part.
  if (auto d = parse_double(it->second)) return int64_t(*d);
  return 0;
}

double NodeMeta::get_float(const std::string& key) const {
  auto it = fields_.find(key);
  if (it == fields_.end()) return 0;
  return parse_double(it->second).value_or(0);
}

void NodeMeta::set_string(const std::string& key, const std::string& value) {
  // An empty value removes the field, so an empty field and a missing one read the same.
  if (value.empty()) fields_.erase(key);
  else fields_[key] = value;
}

// Stored as text through set_string, to be parsed again by get_float.
void NodeMeta::set_float(const std::string& key, double value) { set_string(key, format_real(value)); }

} // namespace vk
