#pragma once
// Prebuilt structures placed from the schematic files of this module's
// folder "schematics", the changes made to some of them after placement
// (shrine bricks, chest loot, temple plates), and a registry of structure
// positions by type (global table "vkt_structures").
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/vec.h"
#include "mods/vkt_loot/vkt_loot.h"

namespace vk {

class Api;

// nullopt: the schematic file could not be loaded; otherwise the engine's
// placed flag (false when part of it fell outside the world).
using PlaceResult = std::optional<bool>;

struct StructureEntry {
  Pos pos;
  bool generated = false;
};
using StructureList = std::vector<StructureEntry>;

// A placement with the rotation text it used ("random" where the engine drew).
struct Placement {
  PlaceResult result;
  std::string rotation;
};

class VktStructures {
public:
  // `seed` seeds the structure sequence, shared by every placement and loot
  // draw of the server run and never restarted.
  VktStructures(Api& api, uint32_t seed) : api_(api), sequence_(seed) {}

  PlaceResult generate_village(const Pos& pos);
  PlaceResult generate_desert_well(const Pos& pos);
  Placement generate_igloo_top(const Pos& pos);
  PlaceResult generate_igloo_basement(const Pos& pos, const std::string& rotation);
  // The top, and when it stands high enough a ladder shaft down to the basement.
  PlaceResult generate_igloo(const Pos& pos) { return igloo(pos).result; }
  PlaceResult generate_witch_hut(const Pos& pos, const std::string& rotation = "0");
  PlaceResult generate_ice_spike_small(const Pos& pos);
  PlaceResult generate_ice_spike_large(const Pos& pos);
  PlaceResult generate_boulder(const Pos& pos);
  PlaceResult generate_fossil(const Pos& pos);
  PlaceResult generate_end_exit_portal(const Pos& pos);
  PlaceResult generate_end_portal_shrine(const Pos& pos);
  PlaceResult generate_desert_temple(const Pos& pos);

  // Styles "village", "desert_temple", ... run that placing operation
  // ("igloo" the top alone); another style gives nothing.
  PlaceResult call_struct(const Pos& pos, const std::string& style, const std::string& rotation = "random");

  // The bytes of a file of the folder "schematics"; only a plain file name
  // is accepted. Logs an error and answers nothing when it cannot be read.
  std::optional<std::string> get_struct(const std::string& file_name) const;

  // The list becomes the type's list; the caller's list itself is kept.
  void register_structures(const std::string& type, std::shared_ptr<StructureList> list) {
    registry_[type] = std::move(list);
  }
  // A copy of the type's list (empty for a type without one).
  StructureList get_registered_structures(const std::string& type) const;

  // The placing operations by name ("generate_village", ...,
  // "generate_igloo"), as the console runs them.
  using Operation = std::function<Placement(VktStructures&, const Pos&, const std::string& rotation)>;
  static const std::map<std::string, Operation>& operations();

  PseudoRandom& sequence() { return sequence_; }

private:
  Placement igloo(const Pos& pos);
  Placement place(const std::string& file, const Pos& corner, const std::string& rotation,
                  std::optional<bool> force = std::nullopt);
  void dig_igloo_shaft(const Pos& pos, int depth, const std::string& rotation);
  void run_construct(const Pos& pos);
  // Runs the chest's construct and fills its list "main" from the tables.
  void fill_chest(const Pos& pos, const std::vector<LootTable>& tables);
  void age_shrine(const Pos& corner);
  void furnish_temple(const Pos& corner);

  Api& api_;
  PseudoRandom sequence_;
  std::map<std::string, std::shared_ptr<StructureList>> registry_;
};

// The loot of the igloo basement chest and of each desert temple chest.
const std::vector<LootTable>& igloo_basement_loot();
const std::vector<LootTable>& desert_temple_loot();

void load_vkt_structures(Api& api);

} // namespace vk
