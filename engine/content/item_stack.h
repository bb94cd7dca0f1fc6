#pragma once
// An item stack: name, count, wear (0..65535) and key-value metadata, plus the
// older single-text data field. Unknown item names are allowed.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vk {

class ItemStack {
public:
  ItemStack() = default;
  ItemStack(std::string name, int count = 1, int wear = 0) : name_(std::move(name)), count_(count), wear_(wear) {
    normalize();
  }

  const std::string& name() const { return name_; }
  int count() const { return count_; }
  int wear() const { return wear_; }
  bool empty() const { return name_.empty() || count_ <= 0; }
  // An empty stack stays empty.
  void set_name(const std::string& name);
  void set_count(int count);
  void set_wear(int wear);
  void clear();
  // Removes up to n items and answers them as a stack of their own.
  ItemStack take(int n = 1);
  // The stack `take` would answer, leaving this one as it is.
  ItemStack peek(int n = 1) const;
  // Adds wear; a fractional amount is truncated to a whole number. The stack
  // breaks (becomes empty) when wear plus the amount exceeds 65535; answers
  // true then. A negative amount repairs, down to wear 0.
  bool add_wear(double amount);

  std::map<std::string, std::string>& meta() { return meta_; }
  const std::map<std::string, std::string>& meta() const { return meta_; }
  std::string get_meta(const std::string& key) const;
  void set_meta(const std::string& key, const std::string& value); // "" removes the key
  const std::string& legacy_data() const { return legacy_data_; }
  void set_legacy_data(std::string data) { legacy_data_ = std::move(data); }

  // "name [count [wear]]", with metadata as a JSON object after the wear
  // when present, then the older data field as a JSON string.
  std::string to_string() const;
  bool same_item(const ItemStack& o) const; // name, wear and metadata equal
  bool operator==(const ItemStack& o) const = default;

private:
  void normalize();
  std::string name_;
  int count_ = 0;
  int wear_ = 0;
  std::map<std::string, std::string> meta_;
  std::string legacy_data_;
};

struct ItemStringError {
  std::string message;
};

// Parses "name [count [wear [metadata] [data]]]" strictly: count 1..65535,
// wear 0..65535, metadata a JSON object of texts, data a JSON string. nullopt with `error` set when
// malformed. An empty or blank text is the empty stack.
std::optional<ItemStack> parse_item_string(const std::string& text, std::string* error = nullptr);
// The item name that parse_item_string() gives for a text it accepts, read
// without the rest of the text (count, wear, metadata). Meant for texts
// known to parse; for others it answers some leading part of the text.
std::string_view item_string_name(std::string_view text);

} // namespace vk
