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
// whose prefixes differ are in the order of their prefixes.
uint64_t key_prefix(std::string_view key) {
  unsigned char bytes[8] = {};
  std::memcpy(bytes, key.data(), std::min<size_t>(key.size(), 8));
  uint64_t prefix = 0;
  for (unsigned char b : bytes) prefix = prefix << 8 | b;
  return prefix;
}

// Fields are added a few slots at a time: records stay small and most keep
// the fields they have.
constexpr size_t kGrowBy = 4;

// The first prefix not below `prefix`, without branches on the data: the
// probes of a search cannot be predicted, and records are searched often.
size_t first_not_below(const std::vector<uint64_t>& prefixes, uint64_t prefix) {
  const uint64_t* first = prefixes.data();
  size_t length = prefixes.size();
  while (length > 0) {
    const size_t half = length / 2;
    const bool below = first[half] < prefix;
    first = below ? first + half + 1 : first;
    length = below ? length - half - 1 : half;
  }
  return size_t(first - prefixes.data());
}

// Whether a key with the same prefix as `key` is `key`: keys of up to 8
// bytes are their prefix and their length.
bool same_key(const std::string& held, std::string_view key) {
  return held.size() == key.size() && (key.size() <= 8 || std::memcmp(held.data() + 8, key.data() + 8, key.size() - 8) == 0);
}

} // namespace

size_t ObjectRecord::lower_bound(std::string_view key) const {
  const uint64_t prefix = key_prefix(key);
  size_t at = first_not_below(prefixes_, prefix);
  // Keys sharing the prefix are few: they are compared whole, in order.
  while (at < fields_.size() && prefixes_[at] == prefix && std::string_view(fields_[at].key) < key) ++at;
  return at;
}

size_t ObjectRecord::index_of(std::string_view key) const {
  const uint64_t prefix = key_prefix(key);
  for (size_t at = first_not_below(prefixes_, prefix); at < fields_.size() && prefixes_[at] == prefix; ++at)
    if (same_key(fields_[at].key, key)) return at;
  return fields_.size();
}

const Json* ObjectRecord::find(std::string_view key) const {
  const size_t at = index_of(key);
  return at < fields_.size() ? &fields_[at].value() : nullptr;
}

Json* ObjectRecord::find_plain(std::string_view key) {
  const size_t at = index_of(key);
  return at < fields_.size() && !fields_[at].shared ? &fields_[at].plain : nullptr;
}

size_t ObjectRecord::insert_at(size_t at, std::string_view key) {
  if (fields_.size() == fields_.capacity()) {
    fields_.reserve(fields_.size() + kGrowBy);
    prefixes_.reserve(fields_.capacity());
  }
  fields_.insert(fields_.begin() + ptrdiff_t(at), Field{std::string(key), Json(), nullptr, false});
  prefixes_.insert(prefixes_.begin() + ptrdiff_t(at), key_prefix(key));
  return at;
}

void ObjectRecord::set(std::string_view key, Json value) {
  size_t at = lower_bound(key);
  if (at == fields_.size() || fields_[at].key != key) at = insert_at(at, key);
  Field& field = fields_[at];
  if (is_container(value)) {
    if (field.pooled && same_value(*field.shared, value)) return; // as it was: no search of the common copies
    field.plain = nullptr;
    field.shared = shared_values().share(std::move(value));
    field.pooled = true;
  } else {
    field.plain = std::move(value);
    field.shared.reset();
    field.pooled = false;
  }
}

Json& ObjectRecord::mutable_field(std::string_view key) {
  size_t at = lower_bound(key);
  if (at == fields_.size() || fields_[at].key != key) at = insert_at(at, key);
  Field& field = fields_[at];
  if (!field.shared) field.shared = std::make_shared<Json>(std::move(field.plain));
  else if (field.pooled) field.shared = std::make_shared<Json>(*field.shared);
  field.plain = nullptr;
  field.pooled = false;
  return *field.shared;
}

bool ObjectRecord::erase(std::string_view key) {
  const size_t at = lower_bound(key);
  if (at == fields_.size() || fields_[at].key != key) return false;
  fields_.erase(fields_.begin() + ptrdiff_t(at));
  prefixes_.erase(prefixes_.begin() + ptrdiff_t(at));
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
  std::string out;
  out.reserve(32 * fields_.size()); // about what a field takes: grown once or twice, not byte by byte
  out += '{';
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
