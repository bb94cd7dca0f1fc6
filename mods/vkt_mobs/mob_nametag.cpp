/*
 * Defines the name tag item and lets a right-click with a named one rename a mob. Registration
 * installs a function in the shared behaviour table. For a click, that function checks who clicked
 * and what they hold, cleans the stack's "name" metadata, names the mob and uses up one tag. Its
 * result tells the caller whether the click was spent.
 */
#include "mods/vkt_mobs/mob_nametag.h"

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/players/player.h"
#include "engine/server/api.h"
#include "mods/vkt_mobs/mob_names.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

const Translator S("vkt_mobs");

// True when the click named the mob (and so was used up).
bool nametag_step(Mobs& mobs, Mob& mob, ObjectRef* clicker) {
  if (mob.flag("ignores_nametag") || !clicker || !clicker->is_player()) return false;
  auto& player = static_cast<Player&>(*clicker);
  ItemStack tag = player.wielded_item();
  if (tag.name() != kNametagItem) return false;
  // A name of nothing but control characters is no name.
  const std::string name = mob_name_text(tag.get_meta("name"));
  if (name.empty()) return false;
  give_mob_name(mob, name);
  if (!mobs.is_creative(player.player_name())) {
    // `tag` is a local copy, so the reduced stack has to be written back to the hand. Creative
    // players skip both steps.
    tag.take(1);
    player.set_wielded_item(tag);
  }
  return true;
}

} // namespace

void register_nametag(Mobs& mobs) {
  ItemDef tag;
  tag.name = kNametagItem;
  tag.description = S("Name Tag");
  tag.inventory_image = tag.wield_image = "mobs_nametag.png";
  tag.stack_max = 64;
  tag.groups = {{"tool", 1}};
  tag.custom["_doc_items_longdesc"] = S("A name tag is an item to name a mob.");
  tag.custom["_doc_items_usagehelp"] =
      S("Before you use the name tag, you need to set a name at an anvil. Then you can use the name tag to name a "
        "mob. This uses up the name tag.");
  ItemRegistry& items = mobs.api.items();
  items.register_craftitem(std::move(tag));
  items.register_alias("mobs:nametag", kNametagItem);
  // The stored function holds `mobs` by reference, so it must not be called after that object is
  // gone.
  mobs.behaviour.nametag_step = [&mobs](Mob& mob, ObjectRef* clicker) { return nametag_step(mobs, mob, clicker); };
}

} // namespace vk
