#pragma once
// An object's own record of game fields: one sorted block of fields in key
// order (the order its saved text has). A plain value (number, flag, text)
// sits in the field as it was given, with its number kind; a list or record
// is held apart and shared between every record holding the same value, so
// that the boxes, looks and empty routes that thousands of mobs of one type
// have alike are kept once. A field taken to change in place gets a copy of
// its own first.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/serialize.h"

namespace vk {

class ObjectRecord {
public:
  struct Field {
    std::string key;
    uint64_t prefix = 0;          // the key's first 8 bytes as a number, in key order
    Json plain;                   // a plain value; null while `shared` holds the value
    std::shared_ptr<Json> shared; // a list or record, or a field taken to change in place
    bool pooled = false;          // `shared` is the common copy: never changed through this field
    const Json& value() const { return shared ? *shared : plain; }
  };

  // The field's value, or nullptr. A list or record stays where it is while
  // other fields come and go; a plain value may move when a field is added.
  const Json* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  void set(std::string_view key, Json value);
  // The field to change in place (made null when missing); it stays where
  // it is while other fields come and go, and is never shared.
  Json& mutable_field(std::string_view key);
  bool erase(std::string_view key);
  void clear() { fields_.clear(); }

  bool empty() const { return fields_.empty(); }
  size_t size() const { return fields_.size(); }
  const std::vector<Field>& fields() const { return fields_; }

  // The record as one JSON object, and its text as `serialize_table` writes it.
  Json to_json() const;
  std::string text() const;

private:
  std::vector<Field>::iterator lower_bound(std::string_view key);
  std::vector<Field>::iterator insert_at(std::vector<Field>::iterator at, std::string_view key);

  std::vector<Field> fields_;
};

} // namespace vk
