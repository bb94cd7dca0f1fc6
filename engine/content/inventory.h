#pragma once
// Inventories: named lists of item stacks, each with a size and a width.
#include <map>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"

namespace vk {

class InventoryList {
public:
  InventoryList() = default;
  explicit InventoryList(int size, int width = 0) : width_(width) { set_size(size); }

  int size() const { return int(stacks_.size()); }
  // Growing keeps the stacks; shrinking drops the stacks past the new end.
  void set_size(int size) { stacks_.resize(size_t(size < 0 ? 0 : size)); }
  int width() const { return width_; }
  void set_width(int w) { width_ = w; }
  // Out-of-range indices (0-based) read as the empty stack and are not written.
  ItemStack get(int index) const;
  bool set(int index, ItemStack stack);
  bool is_empty() const;
  const std::vector<ItemStack>& stacks() const { return stacks_; }
  std::vector<ItemStack>& stacks() { return stacks_; }
  bool operator==(const InventoryList&) const = default;

private:
  std::vector<ItemStack> stacks_;
  int width_ = 0;
};

class Inventory {
public:
  bool has_list(const std::string& name) const { return lists_.count(name) != 0; }
  InventoryList* list(const std::string& name);
  const InventoryList* list(const std::string& name) const;
  // Creates the list when missing; keeps its stacks when resizing.
  InventoryList& set_size(const std::string& name, int size);
  void remove_list(const std::string& name) { lists_.erase(name); }
  const std::map<std::string, InventoryList>& lists() const { return lists_; }
  std::map<std::string, InventoryList>& lists() { return lists_; }
  bool is_empty() const;
  bool operator==(const Inventory&) const = default;

private:
  std::map<std::string, InventoryList> lists_;
};

} // namespace vk
