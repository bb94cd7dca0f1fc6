#pragma once
// A server with every module, a world of air, and optional stand-ins for the
// nodes of modules this game does not have (stairs, portal frames, the
// temple's chests and plates).
#include <string>
#include <vector>

#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/module_list.h"
#include "mods/vkt_structures/vkt_structures.h"
#include "support/test_server.h"

namespace vk::test {

inline const std::vector<std::string> kStandInStairs = {
    "vkt_stairs:stair_stonebrick",            "vkt_stairs:stair_stonebrick_outer",
    "vkt_stairs:stair_stonebrick_inner",      "vkt_stairs:stair_stonebrickmossy",
    "vkt_stairs:stair_stonebrickmossy_outer", "vkt_stairs:stair_stonebrickmossy_inner",
    "vkt_stairs:stair_stonebrickcracked",     "vkt_stairs:stair_stonebrickcracked_outer",
    "vkt_stairs:stair_stonebrickcracked_inner"};
inline const std::vector<std::string> kStandInNodes = {
    "vkt_portals:end_portal_frame", "vkt_portals:end_portal_frame_eye", "vkt_chests:chest",
    "mesecons_pressureplates:pressure_plate_stone_off"};

struct StructuresServerOptions {
  std::string world_seed = "1234";
  // Passed on as the test server's own seed, apart from world_seed, which goes into the settings
  // as text.
  uint64_t shared_seed = 1;
  bool stand_ins = false;
  std::string mods_dir;
};

// Stand-in nodes: facing rotation; the chest and plate constructs leave a mark.
inline void register_stand_ins(Api& api) {
  std::vector<std::string> names = kStandInStairs;
  names.insert(names.end(), kStandInNodes.begin(), kStandInNodes.end());
  for (const std::string& name : names) {
    ItemDef def;
    def.name = name;
    def.paramtype2 = ParamType2::facedir;
    if (name == "vkt_chests:chest")
      def.on_construct = [&api](Pos p) { api.world().meta_for_write(p)->inventory().set_size("main", 27); };
    // The mark shows a test that the construct ran, not merely that the node was written.
    if (name == "mesecons_pressureplates:pressure_plate_stone_off")
      def.on_construct = [&api](Pos p) { api.world().meta_for_write(p)->set_string("set_up", "yes"); };
    api.items().register_node(def);
  }
}

inline TestServerOptions structures_server(const StructuresServerOptions& o) {
  return {.settings = {{"mg_name", "singlenode"}, {"seed", o.world_seed}},
          .seed = o.shared_seed,
          .mods_dir = o.mods_dir,
          .start = false};
}

class StructuresServer {
public:
  explicit StructuresServer(StructuresServerOptions o = {}) : ts(structures_server(o)) {
    std::vector<ModuleDef> list = all_modules();
    // Inserting before the final entry keeps the last module of all_modules() last in the list.
    if (o.stand_ins) list.insert(list.end() - 1, ModuleDef{"stand_ins", register_stand_ins});
    ts.engine().start(list, load_order_rules());
  }
  VktStructures& structures() { return *ts.api().modules().table<VktStructures>("vkt_structures"); }
  World& world() { return ts.api().world(); }
  std::string name_at(const Pos& p) { return world().get_node(p).name; }

  TestServer ts;
};

} // namespace vk::test
