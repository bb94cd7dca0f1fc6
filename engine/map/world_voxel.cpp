// Voxel buffers and schematic placement: the covered blocks are loaded or
// generated first, then the box is read or written in one operation.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/map/world.h"

namespace vk {

namespace {

// The corners may come in any order: (5, 0, 2) and (1, 3, 2) give the box from (1, 0, 2) to (5, 3,
// 2), both ends included.
VoxelArea sorted_area(const Pos& a, const Pos& b) {
  return VoxelArea({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                   {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
}

} // namespace

VoxelBuffer World::read_area(const Pos& a, const Pos& b) {
  VoxelArea area = sorted_area(a, b);
  emerge_area(area.min, area.max);
  // Cells outside the world, or in a block still not loaded after the emerge, keep CONTENT_IGNORE.
  // write_area skips that value, so reading a box and writing it back leaves them alone.
  VoxelBuffer buf(area, CONTENT_IGNORE);
  for (int z = area.min.z; z <= area.max.z; ++z)
    for (int y = area.min.y; y <= area.max.y; ++y)
      for (int x = area.min.x; x <= area.max.x; ++x) {
        Pos p{x, y, z};
        if (!inside_world(p)) continue;
        const MapBlock* blk = loaded_block(node_to_block(p));
        if (!blk) continue;
        uint16_t li = local_index(p);
        size_t i = area.index(p);
        buf.content[i] = blk->content[li];
        buf.param1[i] = blk->param1[li];
        buf.param2[i] = blk->param2[li];
      }
  return buf;
}

void World::write_area(const VoxelBuffer& buf) {
  const VoxelArea& area = buf.area;
  std::vector<LightChange> changes;
  MapBlock* blk = nullptr; // the block of the previous cell, usually the next one's too
  for (int z = area.min.z; z <= area.max.z; ++z)
    for (int y = area.min.y; y <= area.max.y; ++y)
      for (int x = area.min.x; x <= area.max.x; ++x) {
        Pos p{x, y, z};
        size_t i = area.index(p);
        content_t c = buf.content[i];
        if (c == CONTENT_IGNORE || c >= items_.content_count()) continue;
        Pos bp = node_to_block(p);
        if (!blk || blk->blockpos != bp) blk = block_for_write(p);
        if (!blk) continue;
        uint16_t li = local_index(p);
        bool renamed = blk->content[li] != c;
        // Where the node lets light pass, a different param1 alone is no reason to write.
        if (!renamed && blk->param2[li] == buf.param2[i] && (passes_light(c) || blk->param1[li] == buf.param1[i]))
          continue;
        if (renamed) {
          // Metadata and timer belong to the node being replaced; a change of param1 or param2
          // alone keeps them.
          blk->meta.erase(li);
          drop_timer(*blk, li);
        }
        // Has to come before write_cell, while the cell still holds its old node.
        changes.push_back(light_before(p));
        write_cell(*blk, p, c, buf.param1[i], buf.param2[i]);
      }
  after_cells_changed(changes);
}

bool World::place_schematic_at(const Pos& corner, const Schematic& s, int turns, bool force_placement) {
  // The mask keeps the turns in 0 to 3, so 5 acts as 1. The far corner is included: a size of 3
  // from x = 10 ends at 12.
  Pos size = rotated_size(s, turns & 3);
  Pos far = corner + size - Pos{1, 1, 1};
  VoxelBuffer buf = read_area(corner, far);
  PcgRandom rng(uint64_t(random_.range(0, 0x7FFFFFFF)));
  place_schematic(buf, s, corner, turns & 3, force_placement, items_, rng);
  write_area(buf);
  return inside_world(corner) && inside_world(far);
}

// No value means that the file did not load or the rotation was not understood, and nothing was
// placed. False means that a corner lies outside the world, though the part inside may have been
// written.
std::optional<bool> World::place_schematic_file(const Pos& corner, const std::string& path,
                                                const std::string& rotation, bool force_placement) {
  std::string error;
  auto s = load_schematic_file(path, &error);
  if (!s) {
    log_.error("Cannot place schematic: " + error);
    return std::nullopt;
  }
  PcgRandom rng(uint64_t(random_.range(0, 0x7FFFFFFF)));
  auto turns = parse_rotation(rotation.empty() ? "0" : rotation, rng);
  if (!turns) {
    log_.error("Cannot place schematic " + path + ": unknown rotation \"" + rotation + "\"");
    return std::nullopt;
  }
  return place_schematic_at(corner, *s, *turns, force_placement);
}

} // namespace vk
