/*
 * Sets up the ordinary torch. The definition is filled in first, then register_torch turns it into
 * a floor and a wall node, and finally the recipe for the item is added.
 */
#include "mods/vkt_torches/vkt_torches.h"

#include <memory>

#include "engine/craft/craft_registry.h"
#include "engine/core/translate.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"
#include "mods/vkt_torches/vkt_torches_table.h"

namespace vk {

namespace {

TorchDef the_torch() {
  const Translator S{"vkt_torches"};
  TorchDef t;
  t.substring = "torch";
  t.description = S("Torch");
  t.longdesc = S("Torches are light sources which can be placed at the side or on the top of most blocks.");
  t.usagehelp = S("Place it on the top or at the side of a full solid block; it never hangs from a ceiling. "
                  "Glass, fences, walls, upper slabs and stairs turned onto their side hold a torch only on their top. "
                  "Leaves and other blocks that let light through hold none, soul sand holds one on every "
                  "face, and pistons hold none.");
  t.icon = "default_torch_on_floor.png";
  // 16 by 16 frames stacked vertically, one cycle in 3.3 s.
  t.tiles = {"default_torch_on_floor_animated.png^[vertical_frames:16x16:3.3"};
  // Only the groups particular to this torch; register_torch adds the ones all torches share.
  t.groups = {{"dig_immediate", 3}, {"deco_block", 1}};
  t.sounds = VktSounds::make(VktSounds::Preset::wood);
  // The hook is called once for the floor form and once for the wall form, so both carry this
  // entry.
  t.further = [](ItemDef& def) { def.custom["_doc_items_hidden"] = false; };
  return t;
}

} // namespace

void load_vkt_torches(Api& api) {
  VktTorches& torches = api.modules().set_table("vkt_torches", std::make_shared<VktTorches>(api));
  torches.register_torch(the_torch());
  // Two rows of one column: coal above a stick gives four torches. The item is the floor form.
  api.crafts().add(CraftRecipe::shaped("vkt_torches:torch 4", {{"group:coal"}, {"vkt_core:stick"}}));
}

} // namespace vk
