// The torch's place operation: the clicked face chooses the floor or the
// wall form, unsuitable supports refuse it, and the player's stack always
// goes back holding the floor item.
#include "engine/actions/actions.h"
#include "engine/core/rotation.h"
#include "engine/content/registry.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/server/api.h"
#include "mods/vkt_torches/vkt_torches_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {
constexpr uint8_t kCeiling = 0, kFloor = 1;
} // namespace

ItemStack VktTorches::place_torch(const std::string& wall, ItemStack stack, ObjectRef* placer,
                                  const PointedThing& pointed) const {
  if (pointed.type != PointedThing::Type::node) return stack;
  const ItemRegistry& items = api_.items();
  const Node under = api_.world().get_node(pointed.under);
  const ItemDef* under_def = items.find(under.name);
  if (!under_def) return stack;
  if (placer && !placer_sneaks(placer) && under_def->on_rightclick)
    return under_def->on_rightclick(pointed.under, under, placer, stack, pointed);

  const uint8_t mounting = dir_to_wallmounted(to_real(pointed.under - pointed.above));
  if (!under_def->buildable_to && !supports_torch(under_def, under, mounting)) return stack;
  if (mounting == kCeiling) return stack; // torches never hang from a ceiling
  const std::string held = stack.name();
  ItemStack form = stack;
  if (mounting != kFloor) form.set_name(wall);
  if (form.empty()) return stack;

  NodePlacement placed = api_.actions().item_place_node(form, placer, pointed, mounting);
  placed.stack.set_name(held); // an emptied stack stays empty
  if (placed.pos) {
    const ItemDef* item = items.find(held);
    if (item && !item->sound.place.empty())
      api_.effects().sound_play(SoundSpec{item->sound.place.name, 1.0}, SoundParams{.pos = to_real(pointed.under)});
  }
  return placed.stack;
}

} // namespace vk
