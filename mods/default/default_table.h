#pragma once
// The global table "default": the base family's shared constant, form texts
// and helpers. Every file of the module adds to it while the module loads;
// other base-family modules read it afterwards.
#include <optional>
#include <string>

namespace vk {

class Api;

struct DefaultTable {
  // The light of the brightest base light sources.
  static constexpr int LIGHT_MAX = 14;

  explicit DefaultTable(Api& api) : api(api) {}

  // Eight 1x1 hotbar background images from (x, y) rightwards, to lie under
  // the hotbar row of the player's main list in a form.
  static std::string get_hotbar_bg(double x, double y);

  // The 8 wide survival inventory form: 3x3 craft grid, arrow, preview, main list.
  std::string gui_survival_form;

  // ---- legacy names, kept for callers written against older versions
  std::string gui_suvival_form;        // the survival form under its old misspelt name
  std::string gui_bg, gui_bg_img, gui_slots; // empty, so old form code that joins them still works
  static constexpr int WATER_ALPHA = 160;   // the transparency of the water source
  std::optional<int> WATER_VISC, LAVA_VISC; // the viscosities of the liquid sources, when registered
  // Marks a registered node as falling; logs that the call is deprecated.
  void register_falling_node(const std::string& node_name, const std::string& texture) const;

  Api& api;
};

} // namespace vk
