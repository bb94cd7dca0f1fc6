#include "engine/objects/object_record.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace vk {

namespace {

// Equal values of equal kinds: 1 and 1.0 are not the same field value, as
// their texts differ.
bool same_value(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_array()) return std::equal(a.begin(), a.end(), b.begin(), b.end(), same_value);
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !same_value(*ia, *ib)) return false;
    return true;
  }
  return a == b;
}

// The common copies of lists and records, by their hash. A copy lives as
// long as a record holds it; what has gone is swept from its bucket when the
// bucket is next looked at, and from the whole pool every so many new copies.
class SharedValues {
public:
  std::shared_ptr<Json> share(Json value) {
    const size_t hash = std::hash<Json>{}(value);
    std::lock_guard lock(mutex_);
    std::vector<std::weak_ptr<Json>>& bucket = pool_[hash];
    std::shared_ptr<Json> found;
    std::erase_if(bucket, [&](const std::weak_ptr<Json>& held) {
      std::shared_ptr<Json> alive = held.lock();
      if (alive && !found && same_value(*alive, value)) found = alive;
      return !alive;
    });
    if (found) return found;
    // Made apart from its count, so that the value is freed with its last holder.
    std::shared_ptr<Json> made(new Json(std::move(value)));
    bucket.push_back(made);
    if (++made_since_sweep_ >= kSweepEvery) sweep();
    return made;
  }

private:
  static constexpr size_t kSweepEvery = 4096;

  void sweep() {
    made_since_sweep_ = 0;
    for (auto it = pool_.begin(); it != pool_.end();) {
      std::erase_if(it->second, [](const std::weak_ptr<Json>& held) { return held.expired(); });
      it = it->second.empty() ? pool_.erase(it) : std::next(it);
    }
  }

  std::mutex mutex_;
  std::unordered_map<size_t, std::vector<std::weak_ptr<Json>>> pool_;
  size_t made_since_sweep_ = 0;
};

SharedValues& shared_values() {
  static SharedValues* values = new SharedValues; // outlives every record, also at exit
  return *values;
}

bool is_container(const Json& v) { return v.is_object() || v.is_array(); }

// A key that the JSON writer would write unchanged between its quotes.
bool plain_key(std::string_view key) {
  return std::all_of(key.begin(), key.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
  });
}

// The key's first 8 bytes (0 past its end), first byte highest: two keys
// whose prefixes differ are in the order of their prefixes, so a search
// compares whole keys only where the prefixes are equal.
uint64_t key_prefix(std::string_view key) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 8));
  uint64_t prefix = 0;
  for (unsigned char b : bytes) prefix = prefix << 8 | b;
  return prefix;
}

struct FieldBefore {
  std::string_view key;
  uint64_t prefix;
  bool operator()(const ObjectRecord::Field& f, const FieldBefore&) const {
    return f.prefix != prefix ? f.prefix < prefix : std::string_view(f.key) < key;
  }
};

// Fields are added a few slots at a time: records stay small and most keep
// the fields they have.
constexpr size_t kGrowBy = 4;

} // namespace

std::vector<ObjectRecord::Field>::iterator ObjectRecord::lower_bound(std::string_view key) {
  const FieldBefore wanted{key, key_prefix(key)};
  return std::lower_bound(fields_.begin(), fields_.end(), wanted, wanted);
}

const Json* ObjectRecord::find(std::string_view key) const {
  const FieldBefore wanted{key, key_prefix(key)};
  auto it = std::lower_bound(fields_.begin(), fields_.end(), wanted, wanted);
  return it != fields_.end() && it->prefix == wanted.prefix && it->key == key ? &it->value() : nullptr;
}

std::vector<ObjectRecord::Field>::iterator ObjectRecord::insert_at(std::vector<Field>::iterator at,
                                                                   std::string_view key) {
  if (fields_.size() == fields_.capacity()) {
    const size_t index = size_t(at - fields_.begin());
    fields_.reserve(fields_.size() + kGrowBy);
    at = fields_.begin() + ptrdiff_t(index);
  }
  return fields_.insert(at, Field{std::string(key), key_prefix(key), Json(), nullptr, false});
}

void ObjectRecord::set(std::string_view key, Json value) {
  auto it = lower_bound(key);
  if (it == fields_.end() || it->key != key) it = insert_at(it, key);
  if (is_container(value)) {
    if (it->pooled && same_value(*it->shared, value)) return; // as it was: no search of the common copies
    it->plain = nullptr;
    it->shared = shared_values().share(std::move(value));
    it->pooled = true;
  } else {
    it->plain = std::move(value);
    it->shared.reset();
    it->pooled = false;
  }
}

Json& ObjectRecord::mutable_field(std::string_view key) {
  auto it = lower_bound(key);
  if (it == fields_.end() || it->key != key) it = insert_at(it, key);
  if (!it->shared) it->shared = std::make_shared<Json>(std::move(it->plain));
  else if (it->pooled) it->shared = std::make_shared<Json>(*it->shared);
  it->plain = nullptr;
  it->pooled = false;
  return *it->shared;
}

bool ObjectRecord::erase(std::string_view key) {
  auto it = lower_bound(key);
  if (it == fields_.end() || it->key != key) return false;
  fields_.erase(it);
  return true;
}

Json ObjectRecord::to_json() const {
  Json out = Json::object();
  for (const Field& f : fields_) out.emplace(f.key, f.value());
  return out;
}

std::string ObjectRecord::text() const {
  // One writer for the whole record, as Json::dump sets it up, so that the
  // text is the same as the record's JSON object written by serialize_table.
  std::string out = "{";
  nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                            Json::error_handler_t::replace);
  bool first = true;
  for (const Field& f : fields_) {
    if (!first) out += ',';
    first = false;
    if (plain_key(f.key)) {
      out += '"';
      out += f.key;
      out += '"';
    } else {
      writer.dump(Json(f.key), false, false, 0);
    }
    out += ':';
    writer.dump(f.value(), false, false, 0);
  }
  out += '}';
  return out;
}

} // namespace vk
