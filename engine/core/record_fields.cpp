#include "engine/core/record_fields.h"

#include <algorithm>

namespace vk {

namespace {

// Builds the values of a record's fields from the parser's events. A value
// counts as too deep, as deserialize_table counts it, when it stands inside
// more than `max_depth` lists and records.
class FieldReader {
public:
  explicit FieldReader(int max_depth) : max_depth_(max_depth) {}

  bool null() { return value(Json()); }
  bool boolean(bool b) { return value(Json(b)); }
  bool number_integer(Json::number_integer_t n) { return value(Json(n)); }
  bool number_unsigned(Json::number_unsigned_t n) { return value(Json(n)); }
  bool number_float(Json::number_float_t n, const Json::string_t&) { return value(Json(n)); }
  bool string(Json::string_t& s) { return value(Json(std::move(s))); }
  bool binary(Json::binary_t& b) { return value(Json::binary(std::move(b))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool key(Json::string_t& k) {
    if (!deep_enough()) return false;
    keys_.back() = std::move(k);
    return true;
  }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  bool too_deep() const { return too_deep_; }
  bool not_a_record() const { return not_a_record_; }
  RecordFields take() { return std::move(fields_); }

private:
  bool deep_enough() {
    if (int(open_.size()) > max_depth_) too_deep_ = true;
    return !too_deep_;
  }
  // Where the next value goes: a field of the record, or into the open list
  // or record below it.
  Json* place(Json v) {
    if (open_.empty()) { // the text's own value: only a record is one
      not_a_record_ = true;
      return nullptr;
    }
    if (open_.size() == 1) {
      fields_.emplace_back(std::move(keys_.back()), std::move(v));
      return &fields_.back().second;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    return &(parent[keys_.back()] = std::move(v));
  }
  bool value(Json v) { return deep_enough() && place(std::move(v)) != nullptr; }
  bool open(Json container) {
    if (!deep_enough()) return false;
    Json* at = &top_; // the record itself: its fields go to fields_
    if (open_.empty() && !container.is_object()) {
      not_a_record_ = true;
      return false;
    }
    if (!open_.empty() && !(at = place(std::move(container)))) return false;
    open_.push_back(at);
    keys_.emplace_back();
    return true;
  }
  bool close() {
    open_.pop_back();
    keys_.pop_back();
    return true;
  }

  int max_depth_;
  Json top_;
  std::vector<Json*> open_;        // the open lists and records, the record itself first
  std::vector<std::string> keys_;  // by open record: the key of the value to come
  RecordFields fields_;
  bool too_deep_ = false;
  bool not_a_record_ = false;
};

} // namespace

std::optional<RecordFields> deserialize_record_fields(const std::string& text, std::string* error, ParseLimits limits) {
  if (text.size() > limits.max_bytes) {
    if (error) *error = "text too long";
    return std::nullopt;
  }
  FieldReader reader(limits.max_depth);
  const bool parsed = Json::sax_parse(text, &reader, Json::input_format_t::json, /*strict=*/true);
  if (reader.too_deep()) {
    if (error) *error = "nesting too deep";
    return std::nullopt;
  }
  if (reader.not_a_record()) {
    // Malformed text that is no record either says what deserialize_table says.
    if (error) *error = deserialize_table(text, nullptr, limits) ? "not a record" : "malformed text";
    return std::nullopt;
  }
  if (!parsed) {
    if (error) *error = "malformed text";
    return std::nullopt;
  }
  RecordFields fields = reader.take();
  // Saved texts are in key order already; a key given twice keeps its last value.
  auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
  const bool ordered = std::adjacent_find(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
                         return !(a.first < b.first);
                       }) == fields.end();
  if (ordered) return fields;
  std::stable_sort(fields.begin(), fields.end(), before);
  RecordFields kept;
  kept.reserve(fields.size());
  for (auto& field : fields) {
    if (!kept.empty() && kept.back().first == field.first) kept.back().second = std::move(field.second);
    else kept.push_back(std::move(field));
  }
  return kept;
}

} // namespace vk
