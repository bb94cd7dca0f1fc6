#pragma once
// Registries and blocks with every stored part filled in, for the storage tests.
#include "engine/content/registry.h"
#include "engine/map/map_block.h"

namespace vk::test {

inline void register_nodes(ItemRegistry& items, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    ItemDef d;
    d.name = name;
    d.type = ItemType::node;
    items.register_item(d);
  }
}

// Stone below y 8 and air above, a chest with metadata and an inventory, a
// timer, an object, and a marker in param1 of every cell.
inline MapBlock sample_block(ItemRegistry& items, Pos pos, uint8_t marker = 0) {
  MapBlock b(pos);
  content_t stone = items.content_id("t:stone"), chest = items.content_id("t:chest");
  for (int i = 0; i < MAP_BLOCKVOLUME; ++i) {
    b.content[i] = local_pos(uint16_t(i)).y < 8 ? stone : CONTENT_AIR;
    b.param1[i] = marker;
    b.param2[i] = uint8_t(i * 7);
  }
  uint16_t at = local_index({3, 8, 5});
  b.content[at] = chest;
  NodeMeta& m = b.meta[at];
  m.set_string("infotext", "Chest");
  m.set_string("count", "0");
  InventoryList& main = m.inventory().set_size("main", 8);
  main.set_width(4);
  main.set(0, ItemStack("t:stone", 99));
  ItemStack tool("t:pick", 1, 1200);
  tool.set_meta("description", "Sharp");
  main.set(5, tool);
  b.timers[at] = {2.5, 0.75};
  b.objects.push_back({"t:arrow", {1.5, 130.25, -3}, 1.25, 7, "{\"age\":3}"});
  b.timestamp = 1234.5;
  return b;
}

} // namespace vk::test
