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
    Json plain;                   // a plain value; null while `shared` holds the value
    std::shared_ptr<Json> shared; // a list or record, or a field taken to change in place
    bool pooled = false;          // `shared` is the common copy: never changed through this field
    const Json& value() const { return shared ? *shared : plain; }
  };

  // The field's value, or nullptr. A list or record stays where it is while
  // other fields come and go; a plain value may move when a field is added.
  const Json* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // A plain value to overwrite in place with another plain value; nullptr
  // when the field is missing or holds a list or record.
  Json* find_plain(std::string_view key);
  void set(std::string_view key, Json value);
  // The field to change in place (made null when missing); it stays where
  // it is while other fields come and go, and is never shared.
  Json& mutable_field(std::string_view key);
  bool erase(std::string_view key);
  void clear() {
    fields_.clear();
    prefixes_.clear();
  }

  // Room for `count` fields, for a record about to be filled in one go.
  void reserve(size_t count) {
    fields_.reserve(count);
    prefixes_.reserve(count);
  }
  bool empty() const { return fields_.empty(); }
  size_t size() const { return fields_.size(); }
  const std::vector<Field>& fields() const { return fields_; }

  // The record as one JSON object, and its text as `serialize_table` writes it.
  Json to_json() const;
  std::string text() const;

private:
  // The index of the first field not before `key` (the count when none).
  size_t lower_bound(std::string_view key) const;
  // The index of the field `key`, or the count when there is none.
  size_t index_of(std::string_view key) const;
  size_t insert_at(size_t at, std::string_view key);

  std::vector<Field> fields_;
  // Each field's key prefix (its first 8 bytes as a number, first byte
  // highest), beside the fields: a search reads this small array and
  // compares whole keys only where prefixes are equal.
  std::vector<uint64_t> prefixes_;
};

} // namespace vk
