#pragma once
// The files of vkt_flowers and what they share: which floors and which
// light a plant survives on, its colour from the floor, the wheat seed drop.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/content/item_def.h"

namespace vk {

class Api;
class ItemRegistry;
class World;

inline constexpr const char* kGrassPalette = "vkt_core_palette_grass.png";
inline constexpr double kSixteenth = 1.0 / 16;

// The registered node definition of a cell's node; nullptr for an unloaded
// cell, an unknown name or a name that is not a node.
const ItemDef* registered_node(const ItemRegistry& items, const std::optional<Node>& node);
// Flowers live on extended dirt and grass blocks; grass-like plants also on
// coarse dirt and both podzols.
bool floor_fits(const ItemDef& floor, bool grass_like);
// Bright enough at midnight (8) or at noon (14, what a light source gives).
bool light_good(const World& world, const Pos& pos);
// The grass colour index a floor gives a grass-coloured plant (0 without one).
uint8_t floor_palette_index(const ItemDef& floor);
// At most one item: a wheat seed with chance 1 in 8, else nothing.
DropSpec wheat_seed_drop();
// What every plant of the module shares: a crossed plant that lets light
// through, cannot be walked into and is placed without prediction.
void plant_look(ItemDef& def, const std::string& texture);
// The usage help of every plant but the lily pad.
std::string plant_usage_help();

void register_small_plants(Api& api);
void register_double_plants(Api& api);
void register_lily_pad(Api& api);
void register_pop_out_rule(Api& api);

} // namespace vk
