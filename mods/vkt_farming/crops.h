#pragma once
// What the four crops share: their stage and mature nodes, their planting
// items and foods, and the drop lists read by the platform.
#include <string>
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

class VktFarming;

struct CropStage {
  std::string name, description, texture;
  double top; // the selection box's top above the cell centre
};

struct CropNodes {
  std::vector<CropStage> stages; // youngest first
  DropSpec stage_drop;
  std::string entry_name, entry_longdesc; // the help entry of the first stage
  CropStage mature;
  DropSpec mature_drop;
  std::string mature_longdesc;
  Groups mature_groups; // beyond the shared ones
};

// Registers the stages and the mature node; the stages after the first lead
// to the first one's help entry. Answers the stage names.
std::vector<std::string> register_crop_nodes(VktFarming& farming, const CropNodes& crop);

struct CropItem {
  const char* name;
  const char* description;
  const char* image;
  Groups groups;
  double points = 0;        // hunger points; 0: not eaten
  double saturation = 0;
  const char* plants = "";  // the first stage it plants; "": plants nothing
  const char* replace = ""; // handed back after eating
  int stack_max = 64;
  const char* longdesc = "";
  const char* usage = "";
};

// Seeds plant; foods are eaten at a node and into the air; a food that also
// plants is eaten only where it does not plant.
void register_crop_items(VktFarming& farming, const std::vector<CropItem>& rows);

// A drop list of `entries` (item string, rarity) taking at most `max_items`.
DropSpec drop_list(int max_items, const std::vector<std::pair<std::string, int>>& entries);

} // namespace vk

namespace vk {

// The stem drop list with `seeds`: at most one of 1 seed (1 in 6), 2 (1 in 31), 3 (1 in 125).
DropSpec stem_drop(const std::string& seeds);

// Registers the seven stem stages `prefix` + 1..7, tinted by `stem_color`
// along the growth, with the first stage's help entry; answers their names.
struct StemStages {
  std::string prefix, description, entry_name, entry_longdesc, image;
  bool stage_group = false; // the stages carry group plant_melon_stem <stage>
  DropSpec drop;
};
std::vector<std::string> register_stem_stages(VktFarming& farming, const StemStages& stems);

} // namespace vk
