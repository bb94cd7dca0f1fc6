#pragma once
// The global table "vkt_core": the snow cover operations, cactus and sugar
// cane growth, the vine support test, leaf decay with its trunk cache, the redstone ore and frosted ice
// operations and the stained glass registration.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/translate.h"
#include "engine/map/node_set.h"
#include "mods/vkt_core/tree_functions.h"

namespace vk {

class Api;

// The sapling growth and tree generators are the fields of VktTreeFunctions.
class VktCore : public VktTreeFunctions {
public:
  explicit VktCore(Api& api);

  // The wear bonus of the tool-repair recipe.
  double repair = 0.05;

  // ---- snow cover
  // Registers the snowed variant `snowed` of the registered node `clear`;
  // without tiles or sounds the snowed look and the soft snow footstep apply.
  void register_snowed_node(const std::string& snowed, const std::string& clear,
                            std::optional<std::vector<std::string>> tiles = std::nullopt,
                            std::optional<NodeSounds> sounds = std::nullopt);
  // A snowed variant at `pos` becomes its clear node again.
  void clear_snow_dirt(const Pos& pos, const Node& node);
  void on_snowable_construct(const Pos& pos);
  void on_snow_construct(const Pos& pos);
  void after_snow_destruct(const Pos& pos);

  // ---- cactus and sugar cane: one growth step of the column whose lowest
  // node stands at `pos` (the node argument is not used)
  void grow_cactus(const Pos& pos, const Node& node);
  void grow_reeds(const Pos& pos, const Node& node);

  // ---- vines
  // A full solid cube holds vines; an unknown name holds nothing.
  bool supports_vines(const std::string& node_name) const;
  bool check_vines_supported(const Pos& pos, const Node& vine) const;
  void vines_growth(const Pos& pos, const Node& vine);
  void vines_decay(const Pos& pos, const Node& vine);

  // ---- leaf decay
  // The trunk that kept each leaf at its last search, by leaf position hash.
  // Memory only; cleared whole when it reaches kTrunkCacheLimit entries.
  static constexpr size_t kTrunkCacheLimit = 1 << 16;
  std::unordered_map<int64_t, Pos> leafdecay_trunk_cache;
  bool leafdecay_enable_cache = true;
  // Trunk searches left before the next server step.
  int64_t leafdecay_trunk_find_allow_accumulator = 0;
  void leafdecay_step(double dtime);
  void leafdecay(const Pos& pos, const Node& leaf);
  // What keeps a leaf: a trunk, or map not loaded.
  NodeSet leafdecay_keepers;

  // ---- melting of one-layer top snow and ice by light sources
  void melt(const Pos& pos, const Node& node);

  // ---- redstone ore
  static constexpr double redstone_timer = 68.28;
  void redstone_ore_activate(const Pos& pos);
  void redstone_ore_reactivate(const Pos& pos);

  // ---- frosted ice
  static constexpr double kFrostedIceTick = 1.5;
  // Ages the frosted ice at `pos` by one step, or melts age 3; when the age-3
  // block melts by its own timer (`first_melt`), each frosted ice of `cube`
  // ages once more.
  void increase_age(const Pos& pos, const std::vector<Pos>& cube, bool first_melt);

  // ---- glass
  // Registers "vkt_core:glass_" + suffix and its eight-glass-around-a-dye recipe.
  void add_glass(const std::string& description, const std::string& dye, const std::string& suffix);

  // The dimension of a position ("overworld" when the layer module is absent).
  std::string dimension_of(const Pos& pos) const;
  // Adds a help alias in category "nodes" when the help module is present.
  void help_alias(const std::string& target, const std::string& alias) const;
  Api& api() const { return api_; }

  Translator S{"vkt_core"};

private:
  Api& api_;
};

} // namespace vk
