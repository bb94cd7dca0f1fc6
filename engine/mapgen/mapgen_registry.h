#pragma once
// The tables the game hands the map generator: biomes, ores and
// decorations. Entries keep node names; generation resolves them to content
// numbers when it starts, once every module (and every alias) is loaded.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/node.h"
#include "engine/mapgen/noise.h"
#include "engine/map/schematic.h"

namespace vk {

class Log;
class ItemRegistry;

constexpr int32_t kMapLimit = 31000;
using BiomeId = uint16_t;
constexpr BiomeId kNoBiome = 0xFFFF;

struct BiomeDef {
  std::string name;
  std::string node_dust, node_top, node_filler, node_stone;
  int depth_top = 0, depth_filler = 0;
  std::string node_water_top, node_water, node_river_water, node_riverbed;
  int depth_water_top = 0, depth_riverbed = 0;
  int vertical_blend = 0;
  int32_t y_min = -kMapLimit, y_max = kMapLimit;
  double heat_point = 50, humidity_point = 50;
};

enum class OreKind { scatter, sheet, puff, blob, vein, stratum };

struct OreDef {
  OreKind kind = OreKind::scatter;
  std::string ore;
  uint8_t ore_param2 = 0;
  std::vector<std::string> wherein; // host nodes
  int32_t clust_scarcity = 1;       // volume per cluster (scatter, blob, vein)
  int clust_num_ores = 1;
  int clust_size = 1;
  int32_t y_min = -kMapLimit, y_max = kMapLimit;
  std::optional<NoiseParams> noise_params;
  double noise_threshold = 0;
  int column_height_min = 0, column_height_max = 0; // sheet and puff; 0 max: clust_size
  double column_midpoint_factor = 0.5;
  std::optional<NoiseParams> np_puff_top, np_puff_bottom; // puff
  double random_factor = 1.0;                             // vein
  std::optional<NoiseParams> np_stratum_thickness;        // stratum
  int stratum_thickness = 8;
  std::vector<std::string> biomes; // empty: everywhere
};

enum class DecorationKind { simple, schematic };

namespace deco_flags {
constexpr uint32_t place_center_x = 0x01;
constexpr uint32_t place_center_y = 0x02;
constexpr uint32_t place_center_z = 0x04;
constexpr uint32_t force_placement = 0x08;
constexpr uint32_t liquid_surface = 0x10;
constexpr uint32_t all_floors = 0x20;
} // namespace deco_flags

struct DecorationDef {
  std::string name; // may be empty
  DecorationKind kind = DecorationKind::simple;
  std::vector<std::string> place_on;
  int sidelen = 8;
  double fill_ratio = 0.02;
  std::optional<NoiseParams> noise_params; // replaces fill_ratio when set
  std::vector<std::string> biomes;
  int32_t y_min = -kMapLimit, y_max = kMapLimit;
  std::vector<std::string> spawn_by; // node names or "group:x"
  int num_spawn_by = -1;             // -1: no neighbour condition
  uint32_t flags = 0;
  int place_offset_y = 0;
  // simple
  std::vector<std::string> decoration;
  int height = 1, height_max = 0;
  uint8_t param2 = 0, param2_max = 0;
  // schematic
  std::string schematic_path;                 // read when generation starts
  std::shared_ptr<const Schematic> schematic; // or given directly
  bool random_rotation = false;
  int rotation = 0; // quarter turns when not random
};

// Node names after resolution; CONTENT_IGNORE stands for "not set".
struct ResolvedBiome {
  content_t dust = CONTENT_IGNORE, top = CONTENT_IGNORE, filler = CONTENT_IGNORE, stone = CONTENT_IGNORE;
  content_t water_top = CONTENT_IGNORE, water = CONTENT_IGNORE, river_water = CONTENT_IGNORE,
            riverbed = CONTENT_IGNORE;
};

struct ResolvedOre {
  const OreDef* def;
  content_t ore;
  std::vector<content_t> wherein;
  std::vector<BiomeId> biomes; // empty: everywhere
};

struct ResolvedDecoration {
  const DecorationDef* def;
  uint32_t id;
  std::vector<content_t> place_on, spawn_by, nodes;
  std::vector<BiomeId> biomes;
  std::shared_ptr<const Schematic> schematic;
};

class MapgenRegistry {
public:
  explicit MapgenRegistry(Log* log = nullptr) : log_(log) {}
  void set_log(Log* log) { log_ = log; }

  // Each answers the new entry's id, or nullopt when the entry was refused
  // (logged as a warning).
  std::optional<BiomeId> register_biome(BiomeDef def);
  std::optional<uint32_t> register_ore(OreDef def);
  std::optional<uint32_t> register_decoration(DecorationDef def);

  void clear_biomes() { biomes_.clear(); ++revision_; }
  void clear_ores() { ores_.clear(); ++revision_; }
  void clear_decorations() { decorations_.clear(); ++revision_; }
  // Counts every change, so that users of resolved tables can tell they are stale.
  uint64_t revision() const { return revision_; }

  std::optional<BiomeId> biome_id(const std::string& name) const;
  std::optional<uint32_t> decoration_id(const std::string& name) const;

  const std::vector<BiomeDef>& biomes() const { return biomes_; }
  const std::vector<OreDef>& ores() const { return ores_; }
  const std::vector<DecorationDef>& decorations() const { return decorations_; }

  // Node names to content numbers; unknown nodes are warned about and the
  // entries that need them are left out. Schematic files are read here; one
  // that cannot be read is logged as an error and its entry left out.
  struct Resolved {
    std::vector<ResolvedBiome> biomes;
    std::vector<ResolvedOre> ores;
    std::vector<ResolvedDecoration> decorations;
  };
  Resolved resolve(const ItemRegistry& items) const;

private:
  void warn(const std::string& text) const;
  bool known_biomes(const std::vector<std::string>& names, const std::string& what) const;

  Log* log_;
  std::vector<BiomeDef> biomes_;
  std::vector<OreDef> ores_;
  std::vector<DecorationDef> decorations_;
  uint64_t revision_ = 0;
};

const char* ore_kind_name(OreKind kind);

} // namespace vk
