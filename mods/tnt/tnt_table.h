#pragma once
// The global table "tnt": explosions (`boom`), setting nodes alight
// (`burn`) and the registration of TNT kinds (`register_tnt`).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class Settings;
class Log;

inline constexpr const char* kTntNode = "tnt:tnt";
inline constexpr const char* kTntBurning = "tnt:tnt_burning";
inline constexpr const char* kBoomNode = "tnt:boom";
inline constexpr const char* kGunpowder = "tnt:gunpowder";
inline constexpr const char* kGunpowderBurning = "tnt:gunpowder_burning";

// The settings of the module, read once while it loads.
struct TntSettings {
  bool enable_tnt = false;
  double tnt_radius = 3;
  // `enable_tnt` defaults to `singleplayer`; `tnt_radius` must be a finite
  // number from 0 to 10, else 3 with a warning.
  static TntSettings read(const Settings& settings, Log& log);
};

// A kind of TNT, as given to `register_tnt` and `boom`. Empty texts and
// absent numbers take their defaults.
struct TntDefinition {
  std::string name;
  std::string description;
  struct Tiles {
    std::string top, bottom, side, burning;
  } tiles;
  std::optional<double> radius;        // 1
  std::optional<double> damage_radius; // 2 x radius
  std::string sound;                   // "tnt_explode"
  bool explode_center = false;
  bool ignore_protection = false;
  bool ignore_on_blast = false;
  bool disable_drops = false;

  // A missing or non-finite radius is 1, kept within 0 to 10; the damage
  // radius defaults to twice it and stays within 0 to 64. Both are written back.
  void fill_defaults();
};

using NodeBlastFn = std::function<std::vector<ItemStack>(Pos, double intensity)>;

// What an explosion needs to know of one node kind, by content number.
struct BlastNodeEntry {
  bool registered = false;
  std::string name;
  std::optional<int> flammable;
  NodeBlastFn on_blast;
};

struct TntTable {
  TntTable(Api& api, TntSettings settings);
  Api& api;
  TntSettings settings;
  // A drop of one of these items is lost with chance 1 in N.
  std::map<std::string, int> loss_prob = {{"default:cobble", 3}, {"default:dirt", 4}};
  // Indexed by content number; built once every module has registered its nodes.
  std::vector<BlastNodeEntry> cid_data;
  bool cid_data_built = false;
  // The registered kinds by full node name (the burning form's name too).
  std::map<std::string, TntDefinition> kinds;

  // Explodes at the position and answers the final radius; the defaults of
  // `radius` and `damage_radius` are written back into the definition.
  int boom(const Vec3d& pos, TntDefinition& def);
  int boom(const Vec3d& pos) {
    TntDefinition none;
    return boom(pos, none);
  }
  // Sets the node alight: its ignite operation, else the burning form of a
  // TNT kind; `name` defaults to the node standing there.
  void burn(const Pos& pos, const std::string& name = "");
  void register_tnt(TntDefinition def);
  // Tabulates every registered node for explosions (once).
  void build_node_table();
};

} // namespace vk
