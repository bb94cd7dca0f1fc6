#pragma once
// The files of the farming module, loaded in this order by its entry: the
// interface, the soils with straw, the rule and the grass drops, the hoes,
// then the plants with their products, recipes and fuels.
#include <optional>
#include <string>

#include "engine/core/serialize.h"

namespace vk {

class Api;
struct FarmingTable;

void install_farming_interface(Api& api, FarmingTable& farming);
void register_farming_soils(Api& api);
void register_farming_hoes(FarmingTable& farming);
void register_farming_plants(Api& api, FarmingTable& farming);

// The soil record of a node's definition: the node farmland reverts to, the
// dry farmland a hoe makes and the watered farmland.
struct SoilRecord {
  std::string base, dry, wet; // "" where the definition gives none
};
struct ItemDef;
// The record of the definition's field `soil`; nothing when it has none.
std::optional<SoilRecord> soil_record(const ItemDef& def);
Json soil_field(const SoilRecord& soil);

} // namespace vk
