// Table functions of the redstone ore, frosted ice, dimensions and help aliases.
#include <cctype>

#include "engine/map/world.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_core/vkt_core_table.h"
#include "mods/vkt_worlds/vkt_worlds_table.h"

namespace vk {

// Only the name changes on the copied node, so its parameters carry over into the lit form.
void VktCore::redstone_ore_activate(const Pos& pos) {
  World& world = api_.world();
  Node n = world.get_node(pos);
  n.name = "vkt_core:stone_with_redstone_lit";
  world.swap_node(pos, n);
  world.start_timer(pos, redstone_timer);
}

void VktCore::redstone_ore_reactivate(const Pos& pos) { api_.world().start_timer(pos, redstone_timer); }

// Ages one block by a step, or melts it once it has reached age 3. With first_melt set, melting
// also ages the cells of the cube; those calls pass false, so melting does not spread further from
// them.
void VktCore::increase_age(const Pos& pos, const std::vector<Pos>& cube, bool first_melt) {
  World& world = api_.world();
  Node n = world.get_node(pos);
  // Water or air left by a block that already melted carries no age.
  if (n.name.empty() || !std::isdigit(static_cast<unsigned char>(n.name.back()))) return;
  int age = n.name.back() - '0';
  if (age < 3) {
    // The age is the last character of the name, so "frosted_ice_1" becomes "frosted_ice_2".
    n.name.back() = char('0' + age + 1);
    world.swap_node(pos, n);
    return;
  }
  if (dimension_of(pos) == "nether")
    world.remove_node(pos);
  else
    world.set_node(pos, Node{"vkt_core:water_source"});
  if (!first_melt) return;
  for (const Pos& p : cube) increase_age(p, cube, false);
}

std::string VktCore::dimension_of(const Pos& pos) const {
  const VktWorlds* worlds = api_.modules().table<VktWorlds>("vkt_worlds");
  // Without the worlds module every position counts as overworld, where melted ice leaves water.
  return worlds ? worlds->pos_to_dimension(to_real(pos)) : "overworld";
}

void VktCore::help_alias(const std::string& target, const std::string& alias) const {
  if (Doc* doc = find_doc(api_)) doc->add_entry_alias("nodes", target, "nodes", alias);
}

} // namespace vk
