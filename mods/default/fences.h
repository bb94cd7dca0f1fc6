#pragma once
// Fence and fence rail registration, for the base fences and for any module
// that wants fences of its own.
#include <optional>
#include <string>

#include "engine/content/item_def.h"

namespace vk {
class Api;
}

namespace vk::base_catalogue {

// A node definition plus the two fields fence registration needs: the wood
// texture shown on every face and the recipe's material (item name or
// "group:x"). Both are required. A definition field left at its plain
// default (empty tiles, images and connections, normal draw type, regular
// boxes, no light parameter) gets the fence's default; a field the caller set
// wins. Every fence passes sunlight and is not ground content.
struct FenceRecord {
  ItemDef def;
  std::optional<std::string> texture, material;
};

// Registers the recipe (4 fences from material, stick, material in two rows)
// and the node. Fills the record in place: afterwards it holds the defaults
// and the group `fence`, and no longer holds texture and material. A record
// without texture or material stops loading with a ModuleLoadError.
void register_fence(Api& api, const std::string& name, FenceRecord& record);
// As register_fence, for a rail: 16 rails from two rows of two materials
// with an empty row between; the rail joins only fences and walls.
void register_fence_rail(Api& api, const std::string& name, FenceRecord& record);

} // namespace vk::base_catalogue
