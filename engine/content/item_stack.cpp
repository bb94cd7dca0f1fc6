#include "engine/content/item_stack.h"

#include "engine/core/serialize.h"
#include "engine/core/string_warnings.h"
#include "engine/core/text.h"

namespace vk {

void ItemStack::normalize() {
  if (wear_ < 0) wear_ = 0;
  if (wear_ > 65535) wear_ = 65535;
  if (name_.empty() || count_ <= 0) clear();
}

void ItemStack::clear() {
  name_.clear();
  count_ = 0;
  wear_ = 0;
  meta_.clear();
  legacy_data_.clear();
}

void ItemStack::set_name(const std::string& name) {
  if (empty()) return;
  name_ = name;
  normalize();
}

void ItemStack::set_count(int count) {
  count_ = count;
  normalize();
}

void ItemStack::set_wear(int wear) {
  wear_ = wear;
  normalize();
}

ItemStack ItemStack::take(int n) {
  ItemStack taken = peek(n);
  set_count(count_ - taken.count_);
  return taken;
}

ItemStack ItemStack::peek(int n) const {
  if (empty() || n <= 0) return {};
  ItemStack part = *this;
  part.count_ = n < count_ ? n : count_;
  return part;
}

bool ItemStack::add_wear(double amount) {
  if (empty() || !(amount == amount)) return false; // NaN adds nothing
  if (amount > 1e9) amount = 1e9;
  if (amount < -1e9) amount = -1e9;
  int64_t whole = int64_t(amount); // truncates toward zero
  int64_t total = int64_t(wear_) + whole;
  if (total > 65535) {
    clear();
    return true;
  }
  wear_ = int(total < 0 ? 0 : total);
  return false;
}

std::string ItemStack::get_meta(const std::string& key) const {
  auto it = meta_.find(key);
  return it == meta_.end() ? "" : it->second;
}

void ItemStack::set_meta(const std::string& key, const std::string& value) {
  if (value.empty()) meta_.erase(key);
  else meta_[key] = value;
}

bool ItemStack::same_item(const ItemStack& o) const {
  return name_ == o.name_ && wear_ == o.wear_ && meta_ == o.meta_ && legacy_data_ == o.legacy_data_;
}

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
std::string ItemStack::to_string() const {
  if (empty()) return "";
  std::string out = name_;
  bool has_meta = !meta_.empty(), has_data = !legacy_data_.empty();
  if (count_ != 1 || wear_ != 0 || has_meta || has_data) out += " " + std::to_string(count_);
  if (wear_ != 0 || has_meta || has_data) out += " " + std::to_string(wear_);
  // Metadata that is not UTF-8 (a book title typed as raw bytes) is written
  // with U+FFFD in place of the bad bytes rather than failing the save.
  if (has_meta) out += " " + serialize_table(Json(meta_));
  if (has_data) out += " " + serialize_table(Json(legacy_data_));
  return out;
}
VK_GCC_STRING_FALSE_POSITIVES_ON

namespace {

// The length of the JSON object at the start of `s` (strings skipped), or 0
// when it never closes.
size_t object_length(std::string_view s) {
  int depth = 0;
  bool in_string = false, escaped = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return 0;
}

} // namespace

std::string_view item_string_name(std::string_view text) {
  // The first word of the text, which ends at a space or tab, or where the
  // metadata or the data field begin.
  const std::string_view t = trim(text);
  size_t end = 0;
  while (end < t.size() && t[end] != ' ' && t[end] != '\t' && t[end] != '{' && t[end] != '"') ++end;
  return t.substr(0, end);
}

std::optional<ItemStack> parse_item_string(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<ItemStack> {
    if (error) *error = "bad item string \"" + text + "\": " + why;
    return std::nullopt;
  };
  std::string_view t = trim(text);
  if (t.empty()) return ItemStack();
  // After name, count and wear may come the metadata as a JSON object and
  // then the older single-text data as a JSON string.
  // Searched by hand: find_first_of looks every character up in its set.
  size_t tail_at = std::string_view::npos;
  for (size_t i = 0; i < t.size() && tail_at == std::string_view::npos; ++i)
    if (t[i] == '{' || t[i] == '"') tail_at = i;
  std::string_view head = trim(t.substr(0, tail_at));
  std::string_view tail = tail_at == std::string_view::npos ? std::string_view() : t.substr(tail_at);
  std::map<std::string, std::string> meta;
  std::string legacy;
  if (!tail.empty() && tail[0] == '{') {
    size_t len = object_length(tail);
    if (len == 0) return fail("metadata is not a JSON object");
    auto parsed = deserialize_table(std::string(tail.substr(0, len)));
    if (!parsed || !parsed->is_object()) return fail("metadata is not a JSON object");
    for (auto& [k, v] : parsed->items()) {
      if (!v.is_string()) return fail("metadata values must be texts");
      meta[k] = v.get<std::string>();
    }
    tail = trim(tail.substr(len));
  }
  if (!tail.empty()) {
    auto parsed = tail[0] == '"' ? deserialize_table(std::string(tail)) : std::nullopt;
    if (!parsed || !parsed->is_string()) return fail("unexpected text after the metadata");
    legacy = parsed->get<std::string>();
  }
  // Name, count and wear, split at spaces and tabs into a fixed array: most
  // item strings are parsed while modules load, where a vector for each adds up.
  std::string_view words[3];
  size_t word_count = 0;
  for (size_t i = 0; i < head.size();) {
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
    const size_t begin = i;
    while (i < head.size() && head[i] != ' ' && head[i] != '\t') ++i;
    if (i == begin) continue;
    if (word_count == 3) return fail("too many parts");
    words[word_count++] = head.substr(begin, i - begin);
  }
  if (word_count == 0) return fail("no item name");
  if ((!meta.empty() || !legacy.empty()) && word_count != 3)
    return fail("metadata needs a count and a wear before it");
  std::string name(words[0]);
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x21) return fail("invalid character in item name");
  int64_t count = 1, wear = 0;
  if (word_count >= 2) {
    auto n = parse_int(words[1]);
    if (!n || *n < 1 || *n > 65535) return fail("count must be a whole number from 1 to 65535");
    count = *n;
  }
  if (word_count >= 3) {
    auto w = parse_int(words[2]);
    if (!w || *w < 0 || *w > 65535) return fail("wear must be a whole number from 0 to 65535");
    wear = *w;
  }
  ItemStack s(std::move(name), int(count), int(wear));
  s.meta() = std::move(meta);
  s.set_legacy_data(std::move(legacy));
  return s;
}

} // namespace vk
