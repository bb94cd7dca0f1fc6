#pragma once
// The HUD bars' settings, read once at load, and the layout rules that
// follow from them: bar lengths, slots and the screen place of each slot.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vk {

class Settings;
class Log;

struct HbVec2 {
  double x = 0, y = 0;
};

using HbSettingValue = std::variant<std::string, bool, double>;

// Reads `key` as kind "string", "bool" or "number". An absent value (or one
// that is not of that kind, or an unknown kind) gives the default silently;
// a value outside `allowed` logs the invalid-value line and gives the default.
HbSettingValue hb_load_setting(const Settings& settings, Log& log, const std::string& key, const std::string& kind,
                               const HbSettingValue& def, const std::vector<HbSettingValue>* allowed = nullptr);

// Identifier -> slot pairs of a sorting text: every "word=word" where the
// slot word reads as a number.
std::map<std::string, int64_t> parse_hb_sorting(const std::string& text);

struct HbSettings {
  static constexpr int max_bar_length = 160; // progress-bar type
  static constexpr int statbar_length = 20;  // icon-row types

  std::string bar_type = "statbar_modern";
  HbVec2 pos_left{0.5, 1}, pos_right{0.5, 1};
  HbVec2 start_offset_left{-265, -90}, start_offset_right{25, -90};
  double vmargin = 28;
  double tick = 0.1;
  bool forceload_default_hudbars = true;
  std::string alignment_pattern = "zigzag";
  bool autohide_breath = true;
  std::map<std::string, int64_t> sorting;         // identifier -> slot
  std::map<int64_t, std::string> sorting_reverse; // slot -> identifier

  static HbSettings load(const Settings& settings, Log& log);
  bool progress_bar() const { return bar_type == "progress_bar"; }
};

// Nearest whole number of units (halves away from zero) of value / max of
// the type's full length; 0 for a max of 0.
int hb_value_to_barlength(const HbSettings& s, double value, double max);

// Screen position and pixel offset of a slot under the alignment pattern.
struct HbPlacement {
  HbVec2 position, offset;
};
HbPlacement hb_slot_placement(const HbSettings& s, int64_t slot);

// Fills a bar's format text: %s takes the label, the first and second number
// conversion the value and the max (%d truncates, %.Nf rounds), %% is "%".
std::string hb_format_text(const std::string& format, const std::string& label, double value, double max);

} // namespace vk
