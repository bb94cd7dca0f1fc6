#pragma once
// Node metadata: texts by key (an absent key told apart from "0"), read as
// integers and reals on demand, and the node's inventory.
#include <map>
#include <string>

#include "engine/content/inventory.h"

namespace vk {

class NodeMeta {
public:
  bool contains(const std::string& key) const { return fields_.count(key) != 0; }
  std::string get_string(const std::string& key) const; // "" when absent
  int64_t get_int(const std::string& key) const;         // 0 when absent or not a number
  double get_float(const std::string& key) const;        // 0 when absent or not a number
  // Setting "" removes the key.
  void set_string(const std::string& key, const std::string& value);
  void set_int(const std::string& key, int64_t value) { set_string(key, std::to_string(value)); }
  void set_float(const std::string& key, double value);

  const std::map<std::string, std::string>& fields() const { return fields_; }
  std::map<std::string, std::string>& fields() { return fields_; }
  Inventory& inventory() { return inventory_; }
  const Inventory& inventory() const { return inventory_; }
  // No fields and no inventory lists: such metadata is not stored.
  bool empty() const { return fields_.empty() && inventory_.lists().empty(); }
  void clear() {
    fields_.clear();
    inventory_ = Inventory();
  }
  bool operator==(const NodeMeta&) const = default;

private:
  std::map<std::string, std::string> fields_;
  Inventory inventory_;
};

} // namespace vk
