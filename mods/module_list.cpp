#include "mods/module_list.h"

#include <set>
#include <stdexcept>

#include "mods/boats/boats.h"
#include "mods/bones/bones.h"
#include "mods/carts/carts.h"
#include "mods/bright_night/bright_night.h"
#include "mods/bucket/bucket.h"
#include "mods/butterflies/butterflies.h"
#include "mods/castle_weapons/castle_weapons.h"
#include "mods/beds/beds.h"
#include "mods/crafting/crafting.h"
#include "mods/creative/creative.h"
#include "mods/doc/doc.h"
#include "mods/doc_items/doc_items.h"
#include "mods/dungeon_loot/dungeon_loot.h"
#include "mods/dye/dye.h"
#include "mods/farming/farming.h"
#include "mods/fireflies/fireflies.h"
#include "mods/flowers/flowers.h"
#include "mods/fire/fire.h"
#include "mods/doors/doors.h"
#include "mods/default/default.h"
#include "mods/stairs/stairs.h"
#include "mods/tnt/tnt.h"
#include "mods/tabdeck/tabdeck.h"
#include "mods/hudbars/hudbars.h"
#include "mods/inventory_plus/inventory_plus.h"
#include "mods/lightning/lightning.h"
#include "mods/map/map.h"
#include "mods/mobs_qd/mobs_qd.h"
#include "mods/sethome/sethome.h"
#include "mods/player_api/player_api.h"
#include "mods/rangedweapons/rangedweapons.h"
#include "mods/screwdriver/screwdriver.h"
#include "mods/spawn/spawn.h"
#include "mods/vkt_autogroup/vkt_autogroup.h"
#include "mods/vkt_bows/vkt_bows.h"
#include "mods/vkt_cocoas/vkt_cocoas.h"
#include "mods/vkt_colorblocks/vkt_colorblocks.h"
#include "mods/vkt_core/vkt_core.h"
#include "mods/vkt_dye/vkt_dye.h"
#include "mods/vkt_farming/vkt_farming.h"
#include "mods/vkt_fire/vkt_fire.h"
#include "mods/vkt_flowers/vkt_flowers.h"
#include "mods/vkt_end/vkt_end.h"
#include "mods/vkt_init/vkt_init.h"
#include "mods/vkt_loot/vkt_loot.h"
#include "mods/vkt_mobitems/vkt_mobitems.h"
#include "mods/vkt_mobs/vkt_mobs.h"
#include "mods/vkt_monster_eggs/vkt_monster_eggs.h"
#include "mods/vkt_nether/vkt_nether.h"
#include "mods/vkt_ocean/vkt_ocean.h"
#include "mods/vkt_player/vkt_player.h"
#include "mods/vkt_skins/vkt_skins.h"
#include "mods/vkt_sounds/vkt_sounds.h"
#include "mods/vkt_stairs/vkt_stairs.h"
#include "mods/vktx_stairs/vktx_stairs.h"
#include "mods/vkt_structures/vkt_structures.h"
#include "mods/vkt_torches/vkt_torches.h"
#include "mods/vkt_hunger/vkt_hunger.h"
#include "mods/vkt_util/vkt_util.h"
#include "mods/vkt_weather/vkt_weather.h"
#include "mods/vkt_wool/vkt_wool.h"
#include "mods/vkt_worlds/vkt_worlds.h"
#include "mods/vessels/vessels.h"
#include "mods/walkover/walkover.h"
#include "mods/walls/walls.h"
#include "mods/wool/wool.h"
#include "mods/xpanes/xpanes.h"

namespace vk {

const std::vector<ModuleDef>& all_modules() {
  static const std::vector<ModuleDef> list = {
      {"vkt_init", load_vkt_init},
      {"vkt_worlds", load_vkt_worlds},
      {"vkt_sounds", load_vkt_sounds},
      // Before default, which takes its attachment map and animation function.
      {"player_api", load_player_api},
      {"default", load_default},
      // Before doc: its join callback runs first, so help sees the resized main list.
      {"crafting", load_crafting},
      {"tabdeck", load_tabdeck},
      {"creative", load_creative},
      {"inventory_plus", load_inventory_plus},
      // After crafting: the skin's join rebuilds the inventory form set up there.
      {"vkt_player", load_vkt_player},
      {"vkt_skins", load_vkt_skins},
      {"doc", load_doc},
      {"doc_items", load_doc_items},
      {"stairs", load_stairs},
      {"screwdriver", load_screwdriver},
      {"beds", load_beds},
      {"doors", load_doors},
      {"walls", load_walls},
      {"xpanes", load_xpanes},
      // After default: it looks up the biomes of the base map generator tables.
      {"spawn", load_spawn},
      {"farming", load_farming},
      {"flowers", load_flowers},
      {"dye", load_dye},
      {"wool", load_wool},
      {"fire", load_fire},
      // After fire: explosions leave base flames.
      {"tnt", load_tnt},
      {"butterflies", load_butterflies},
      {"fireflies", load_fireflies},
      {"vkt_util", load_vkt_util},
      {"vkt_core", load_vkt_core},
      {"vkt_torches", load_vkt_torches},
      {"vkt_fire", load_vkt_fire},
      {"vkt_ocean", load_vkt_ocean},
      {"vkt_end", load_vkt_end},
      {"vkt_nether", load_vkt_nether},
      {"vkt_stairs", load_vkt_stairs},
      {"vkt_mobitems", load_vkt_mobitems},
      {"vkt_monster_eggs", load_vkt_monster_eggs},
      {"vkt_loot", load_vkt_loot},
      {"vkt_structures", load_vkt_structures},
      {"dungeon_loot", load_dungeon_loot},
      {"vkt_flowers", load_vkt_flowers},
      {"hudbars", load_hudbars},
      {"vkt_hunger", load_vkt_hunger},
      {"lightning", load_lightning},
      {"vkt_weather", load_vkt_weather},
      {"bones", load_bones},
      {"sethome", load_sethome},
      {"bright_night", load_bright_night},
      {"map", load_map},
      {"walkover", load_walkover},
      {"boats", load_boats},
      {"carts", load_carts},
      {"bucket", load_bucket},
      {"vessels", load_vessels},
      // After vkt_weather: mobs read the weather.
      {"vkt_mobs", load_vkt_mobs},
      {"mobs_qd", load_mobs_qd},
      {"vkt_farming", load_vkt_farming},
      {"vkt_cocoas", load_vkt_cocoas},
      {"vkt_dye", load_vkt_dye},
      {"vkt_colorblocks", load_vkt_colorblocks},
      {"vkt_wool", load_vkt_wool},
      {"vktx_stairs", load_vktx_stairs},
      {"vkt_bows", load_vkt_bows},
      // After default: redefines its clay brick.
      {"rangedweapons", load_rangedweapons},
      {"castle_weapons", load_castle_weapons},
      // Keep last: its one pass only sees the nodes registered before it.
      {"vkt_autogroup", load_vkt_autogroup},
  };
  return list;
}

const std::vector<LoadOrderRule>& load_order_rules() {
  // A module's load code sees only the tables and registrations of the
  // modules before it; these are the pairs that rely on it.
  static const std::vector<LoadOrderRule> rules = [] {
    std::vector<LoadOrderRule> r;
    auto before = [&r](const std::string& first, std::initializer_list<const char*> then) {
      for (const char* t : then) r.push_back({first, t});
    };
    before("vkt_init", {"default", "vkt_core", "vkt_worlds", "vkt_autogroup", "vkt_sounds", "vkt_util"});
    before("player_api", {"default", "vkt_player"});
    before("default", {"beds", "bones", "crafting", "doors", "farming", "fire", "fireflies", "flowers",
                       "rangedweapons", "stairs", "tnt", "vessels", "walls", "wool", "xpanes", "mobs_qd",
                       "butterflies", "spawn", "sethome"});
    before("stairs", {"farming"});
    before("fire", {"tnt"}); // the ignite and burn-away hooks, the flame an explosion leaves
    // Among equal craft entries the first registered wins: the base recipe,
    // cooking and fuel tables come before the extended family's.
    before("default", {"vkt_core"});
    before("stairs", {"vkt_core"});
    before("tabdeck", {"creative"});
    before("default", {"creative"}); // its hand replaces the survival hand
    before("crafting", {"vkt_skins", "vkt_player", "doc"});
    before("hudbars", {"vkt_hunger"});
    before("vkt_worlds", {"vkt_weather"});
    before("lightning", {"vkt_weather"}); // thunder exists only with it
    before("vkt_weather", {"bright_night"}); // fills the weather's night light
    before("vkt_mobs", {"mobs_qd", "vkt_autogroup"});
    before("mobs_qd", {"vkt_autogroup"}); // its monster-egg nodes get group opaque from the pass
    before("default", {"vkt_mobs"}); // the dirt alias names the fallback node
    before("vkt_weather", {"vkt_mobs"});
    before("doc", {"doc_items", "vkt_core", "vkt_end", "vkt_nether", "vkt_ocean", "vkt_mobitems", "vkt_torches"});
    before("doc_items", {"vkt_core", "vkt_end", "vkt_nether", "vkt_ocean", "vkt_mobitems"});
    before("vkt_init", {"vkt_mobitems"}); // its stack size default for the shulker shell and slimeball
    before("vkt_sounds", {"vkt_cocoas"});
    before("doc", {"vkt_farming", "vkt_cocoas", "vkt_bows"}); // the help aliases of growth and drawing stages
    before("vkt_farming", {"vkt_autogroup"}); // farmland and the hay bale get group solid from its pass
    before("vkt_nether", {"vkt_stairs"});
    // The Nether's lava copies the core lava with the fire timer added.
    before("vkt_fire", {"vkt_nether"});
    before("vkt_worlds", {"vkt_fire"}); // pos_to_dimension for End bedrock
    before("vkt_sounds", {"vkt_core", "vkt_torches", "vkt_ocean", "vkt_monster_eggs", "vkt_end", "vkt_nether",
                          "vkt_farming"});
    before("vkt_util", {"vkt_core", "vkt_torches", "vkt_ocean", "vkt_monster_eggs", "vkt_end", "vkt_nether",
                        "vkt_farming"});
    before("vkt_core", {"vkt_fire", "vkt_nether", "vkt_end", "vkt_stairs"});
    before("vkt_end", {"vkt_stairs"});
    before("vkt_ocean", {"vkt_stairs"});
    before("vkt_stairs", {"vktx_stairs"});
    before("vkt_colorblocks", {"vktx_stairs"});
    for (const char* base : {"default", "vkt_core", "vkt_monster_eggs"})
      before(base, {"vkt_loot", "vkt_structures", "dungeon_loot"});
    before("vkt_loot", {"vkt_structures"});
    // Its place operations come from vkt_util, its sounds from vkt_sounds,
    // its help aliases need doc; the dig-time pass must see its nodes.
    before("vkt_util", {"vkt_flowers"});
    before("vkt_sounds", {"vkt_flowers"});
    before("doc", {"vkt_flowers"});
    before("vkt_flowers", {"vkt_autogroup"});
    before("doc", {"vkt_stairs", "vktx_stairs"}); // the help aliases of upper slabs and corner stairs
    before("vkt_stairs", {"vkt_autogroup"}); // the dig-time pass must see the stairs
    before("vktx_stairs", {"vkt_autogroup"});
    // The colour blocks and the extended wool are dyed with the extended
    // dyes; the dig-time pass must see all three modules' nodes.
    before("vkt_dye", {"vkt_colorblocks", "vkt_wool", "vkt_autogroup"});
    before("vkt_util", {"vkt_dye", "vkt_colorblocks", "vkt_wool"});
    before("vkt_sounds", {"vkt_colorblocks", "vkt_wool"});
    before("vkt_colorblocks", {"vkt_autogroup"});
    before("vkt_wool", {"vkt_autogroup"});
    before("dye", {"wool"}); // its recipes ask for the base dyes' groups
    before("screwdriver", {"vkt_colorblocks"}); // glazed terracotta turns by its rotate_simple
    return r;
  }();
  return rules;
}

std::vector<ModuleDef> select_modules(const std::vector<std::string>& names) {
  std::set<std::string> wanted(names.begin(), names.end());
  std::vector<ModuleDef> out;
  for (const auto& m : all_modules())
    if (wanted.erase(m.name)) out.push_back(m);
  if (!wanted.empty()) throw std::invalid_argument("unknown module: " + *wanted.begin());
  return out;
}

} // namespace vk
