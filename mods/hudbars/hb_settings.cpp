/*
 * Turns the stored settings into one HbSettings value and holds the arithmetic and text rules that
 * the bars are drawn by. HbSettings::load reads each key through small typed helpers, which all go
 * through hb_load_setting, so a missing or unreadable entry falls back to its default. The length,
 * placement and format functions keep no state: their results depend only on the arguments,
 * including the settings passed in.
 */
#include "mods/hudbars/hb_settings.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/text.h"

namespace vk {

namespace {

std::string setting_value_text(const HbSettingValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return format_number(std::get<double>(v));
}

// Gives nothing both for a missing key and for text that does not parse, so the caller cannot tell
// the two apart and treats them alike. A string is taken as it stands, without parsing.
std::optional<HbSettingValue> read_kind(const Settings& settings, const std::string& key, const std::string& kind) {
  auto text = settings.get(key);
  if (!text) return std::nullopt;
  if (kind == "string") return HbSettingValue{*text};
  if (kind == "bool") {
    if (auto b = parse_bool(*text)) return HbSettingValue{*b};
    return std::nullopt;
  }
  if (kind == "number") {
    if (auto d = parse_double(*text)) return HbSettingValue{*d};
    return std::nullopt;
  }
  return std::nullopt;
}

// The default has to be of the same type as the kind asked for: hb_load_setting returns either a
// value read as that kind or the default itself, and std::get throws if the variant holds another
// type.
double number_setting(const Settings& s, Log& log, const std::string& key, double def) {
  return std::get<double>(hb_load_setting(s, log, key, "number", def));
}

bool bool_setting(const Settings& s, Log& log, const std::string& key, bool def) {
  return std::get<bool>(hb_load_setting(s, log, key, "bool", def));
}

std::string choice_setting(const Settings& s, Log& log, const std::string& key, const std::string& def,
                           const std::vector<HbSettingValue>& allowed) {
  return std::get<std::string>(hb_load_setting(s, log, key, "string", def, &allowed));
}

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

} // namespace

HbSettingValue hb_load_setting(const Settings& settings, Log& log, const std::string& key, const std::string& kind,
                               const HbSettingValue& def, const std::vector<HbSettingValue>* allowed) {
  auto value = read_kind(settings, key, kind);
  if (!value) return def;
  if (!allowed) return *value;
  // Variants are equal only when they hold the same type and the same value, so the allowed
  // entries must be built as std::string, not left as bool or double.
  for (const auto& a : *allowed)
    if (a == *value) return *value;
  log.error("[hudbars] Invalid value for " + key + "! Using default value (" + setting_value_text(def) + ").");
  return def;
}

// Scans for runs of letters and digits. In "health=0, breath=3" the word "health" is followed by
// "=" and "0", giving slot 0; the comma and space are skipped, and "breath" gets 3. An underscore
// ends a word, so "my_bar=2" stores "bar". A repeated identifier keeps its last slot.
std::map<std::string, int64_t> parse_hb_sorting(const std::string& text) {
  std::map<std::string, int64_t> out;
  size_t i = 0;
  while (i < text.size()) {
    if (!is_word_char(text[i])) {
      ++i;
      continue;
    }
    size_t id_end = i;
    while (id_end < text.size() && is_word_char(text[id_end])) ++id_end;
    // A word without "=" and another word right behind it is skipped whole, so the scan never
    // restarts in the middle of it. This also drops "armor=-1", as the minus sign is no word
    // character.
    if (id_end >= text.size() || text[id_end] != '=' || id_end + 1 >= text.size() || !is_word_char(text[id_end + 1])) {
      i = id_end;
      continue;
    }
    size_t slot_end = id_end + 1;
    while (slot_end < text.size() && is_word_char(text[slot_end])) ++slot_end;
    // The slot word is consumed even when it is no number, so it cannot serve as the identifier of
    // a following pair.
    if (auto slot = parse_double(std::string_view(text).substr(id_end + 1, slot_end - id_end - 1)))
      out[text.substr(i, id_end - i)] = static_cast<int64_t>(std::floor(*slot));
    i = slot_end;
  }
  return out;
}

HbSettings HbSettings::load(const Settings& settings, Log& log) {
  HbSettings s;
  s.bar_type = choice_setting(settings, log, "hudbars_bar_type", "statbar_modern",
                              {std::string("progress_bar"), std::string("statbar_classic"),
                               std::string("statbar_modern")});
  s.pos_left = {number_setting(settings, log, "hudbars_pos_left_x", 0.5),
                number_setting(settings, log, "hudbars_pos_left_y", 1)};
  s.pos_right = {number_setting(settings, log, "hudbars_pos_right_x", 0.5),
                 number_setting(settings, log, "hudbars_pos_right_y", 1)};
  // The bar type must be read before this point, as it decides which pair of offset keys is looked
  // up; the keys of the other type are ignored.
  if (s.progress_bar()) {
    s.start_offset_left = {number_setting(settings, log, "hudbars_start_offset_left_x", -175),
                           number_setting(settings, log, "hudbars_start_offset_left_y", -86)};
    s.start_offset_right = {number_setting(settings, log, "hudbars_start_offset_right_x", 15),
                            number_setting(settings, log, "hudbars_start_offset_right_y", -86)};
  } else {
    s.start_offset_left = {number_setting(settings, log, "hudbars_start_statbar_offset_left_x", -265),
                           number_setting(settings, log, "hudbars_start_statbar_offset_left_y", -90)};
    s.start_offset_right = {number_setting(settings, log, "hudbars_start_statbar_offset_right_x", 25),
                            number_setting(settings, log, "hudbars_start_statbar_offset_right_y", -90)};
  }
  s.vmargin = number_setting(settings, log, "hudbars_vmargin", 28);
  s.tick = number_setting(settings, log, "hudbars_tick", 0.1);
  s.forceload_default_hudbars = bool_setting(settings, log, "hudbars_forceload_default_hudbars", true);
  s.alignment_pattern = choice_setting(settings, log, "hudbars_alignment_pattern", "zigzag",
                                       {std::string("zigzag"), std::string("stack_up"), std::string("stack_down")});
  s.autohide_breath = bool_setting(settings, log, "hudbars_autohide_breath", true);

  auto sorting_text = settings.get("hudbars_sorting");
  // A sorting text replaces the built-in order as a whole. Identifiers it leaves out get no slot
  // here, not their usual one.
  if (sorting_text)
    s.sorting = parse_hb_sorting(*sorting_text);
  else
    s.sorting = {{"health", 0}, {"hunger", 1}, {"armor", 2}, {"breath", 3}, {"exhaustion", 4}, {"saturation", 5}};
  // Identifiers are visited in ascending order, so when two share a slot the later one wins the
  // reverse entry: with armor and health both at 0, slot 0 names health.
  for (const auto& [id, slot] : s.sorting) s.sorting_reverse[slot] = id;
  return s;
}

// The result is not clamped: 30 of 20 on an icon row gives 30 units, beyond the full length of 20.
int hb_value_to_barlength(const HbSettings& s, double value, double max) {
  if (max == 0) return 0;
  double length = s.progress_bar() ? HbSettings::max_bar_length : HbSettings::statbar_length;
  double units = value / max * length;
  // Half a unit is added away from zero and the rest cut off. With a length of 20, 1 of 8 is 2.5
  // units and becomes 3, while -1 of 8 becomes -3.
  return static_cast<int>(std::trunc(value >= 0 ? units + 0.5 : units - 0.5));
}

HbPlacement hb_slot_placement(const HbSettings& s, int64_t slot) {
  const HbVec2& l = s.start_offset_left;
  const HbVec2& r = s.start_offset_right;
  const double m = s.vmargin;
  const double n = static_cast<double>(slot);
  if (s.alignment_pattern == "stack_up") return {s.pos_left, {l.x, l.y - m * n}};
  if (s.alignment_pattern == "stack_down") return {s.pos_left, {l.x, l.y + m * n}};
  // Zigzag puts even slots left and odd slots right, two to a row. With a margin of 28 and offsets
  // of -90, slots 0 and 1 sit at y -90, slots 2 and 3 at -118; smaller y is higher on the screen.
  if (slot % 2 == 0) return {s.pos_left, {l.x, l.y - m * n / 2}};
  return {s.pos_right, {r.x, r.y - m * (n - 1) / 2}};
}

// Handles the conversions itself instead of passing the format to printf, so a format text cannot
// ask for arguments that do not exist. "%s: %d/%d" with Health, 19.6 and 20 gives "Health: 19/20".
std::string hb_format_text(const std::string& format, const std::string& label, double value, double max) {
  std::string out;
  int numbers_used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    int decimals = -1;
    if (format[j] == '.') {
      size_t k = j + 1;
      int d = 0;
      while (k < format.size() && std::isdigit(static_cast<unsigned char>(format[k]))) d = d * 10 + (format[k++] - '0');
      // A point without digits counts as zero decimals, while -1 still means that no precision was
      // given.
      decimals = d;
      j = k;
    }
    if (j >= format.size()) {
      out += format.substr(i);
      break;
    }
    char conv = format[j];
    if (conv == '%' && decimals < 0) {
      out += '%';
    } else if (conv == 's' && decimals < 0) {
      out += label;
    } else if ((conv == 'd' || conv == 'f') && numbers_used < 2) {
      double v = numbers_used++ == 0 ? value : max;
      char buf[64];
      if (conv == 'd')
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::trunc(v)));
      else
        std::snprintf(buf, sizeof buf, "%.*f", decimals < 0 ? 6 : decimals, v);
      out += buf;
    } else {
      // Whatever is not recognised, a third number conversion included, is copied to the output
      // unchanged.
      out += format.substr(i, j - i + 1);
    }
    // Leaves i on the conversion letter; the loop's own increment then steps past it.
    i = j;
  }
  return out;
}

} // namespace vk
