/*
 * Registers look-alike stone blocks that drop nothing and let out a silverfish when dug. Each row
 * of a fixed table becomes an item definition, and the dig callback of that definition leads to
 * the release function. No state is kept between digs: the callback works from the Api and the
 * position it is given.
 */
#include "mods/vkt_monster_eggs/vkt_monster_eggs.h"

#include <string>

#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/core/translate.h"
#include "engine/objects/object_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

namespace {

constexpr const char* kSilverfish = "mobs_qd:silverfish";

struct Infested {
  const char* subname;
  const char* description;
  const char* tile; // the same as its plain counterpart's
  // Rows that leave this out get false; of the rows below, only plain stone sets it.
  bool ground = false;
};

constexpr Infested kInfested[] = {
    {"stone", "Infested Stone", "default_stone.png", true},
    {"cobble", "Infested Cobblestone", "default_cobble.png"},
    {"stonebrick", "Infested Stone Bricks", "default_stone_brick.png"},
    {"stonebrickcracked", "Infested Cracked Stone Bricks", "vkt_core_stonebrick_cracked.png"},
    {"stonebrickmossy", "Infested Mossy Stone Bricks", "vkt_core_stonebrick_mossy.png"},
    {"stonebrickcarved", "Infested Chiseled Stone Bricks", "vkt_core_stonebrick_carved.png"},
};

// Outside creative worlds the block lets its silverfish out. The setting
// alone decides, read at each dig: a player with only the creative
// privilege still meets the silverfish.
void release_silverfish(Api& api, const Pos& pos) {
  if (api.settings().get_bool("creative_mode", false)) return;
  // The block is already gone when this runs, so a failed spawn cannot undo the dig and is only
  // logged.
  if (!api.objects().add_entity(to_real(pos), kSilverfish))
    api.log().warning(std::string("[vkt_monster_eggs] No silverfish came out at ") + pos_to_string(pos) +
                      ": the mob \"" + kSilverfish + "\" is not available.");
}

ItemDef infested_block(Api& api, const Translator& S, const Infested& row) {
  ItemDef def;
  // The row "stone" becomes vkt_monster_eggs:monster_egg_stone.
  def.name = std::string("vkt_monster_eggs:monster_egg_") + row.subname;
  def.description = S(row.description);
  def.custom["_doc_items_longdesc"] =
      S("An infested block is a block from which a silverfish will pop out when it is broken. It looks "
        "identical to its normal counterpart.");
  def.tiles = {row.tile};
  def.is_ground_content = row.ground;
  def.stack_max = 64;
  def.groups = {{"dig_immediate", 3}, {"spawns_silverfish", 1}, {"deco_block", 1}};
  // Has to be stated, since a definition with no drop given yields the block itself.
  def.drop = DropSpec::nothing();
  def.sound = VktSounds::make(VktSounds::Preset::stone);
  def.custom["_vkt_hardness"] = 0.0;
  def.custom["_vkt_blast_resistance"] = 3.75;
  // Holds the Api by reference, so the Api must live as long as the registered node.
  def.after_dig_node = [&api](Pos pos, const Node&, const NodeMeta&, ObjectRef*) { release_silverfish(api, pos); };
  return def;
}

} // namespace

void load_vkt_monster_eggs(Api& api) {
  const Translator S{"vkt_monster_eggs"};
  for (const Infested& row : kInfested) api.items().register_node(infested_block(api, S, row));
}

} // namespace vk
