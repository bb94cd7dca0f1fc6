// Liquids: each queued cell works out from its neighbours what it should
// hold. Sources stay; flowing liquid is level 7 beside a source, one less per
// cell outward, reaching `liquid_range` cells; liquid falls into the cell
// below at level 7 with the falling flag. Two sources beside a cell over
// solid ground (or over a source) renew it when the liquid is renewable.
// Different liquids never merge. Cells of a viscous liquid wait that many
// passes before they spread on.
//
// Liquid settles: a cell is queued only when something around it changed.
// A source asks its neighbours to follow but never a neighbouring source
// (a source does not change by flowing, and its neighbours are queued by
// whatever changes next to them), so still water drains the queue. A cell
// is queued at most once, marked in its map block; only cells of loaded
// blocks are queued, and the marks travel with the block through the store.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/map/chunk_prepare.h"
#include "engine/map/world.h"

namespace vk {

namespace {

const Pos kHorizontal[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
const Pos kAll[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr Pos kUp{0, 1, 0}, kDown{0, -1, 0};

} // namespace

void World::enqueue_liquid(const Pos& p, int wait) {
  if (!inside_world(p)) return;
  MapBlock* b = loaded_block(node_to_block(p));
  if (!b) return;
  uint16_t i = local_index(p);
  if (b->liquid_queued[i]) return;
  b->liquid_queued[i] = true;
  b->modified = true; // the queued cells are stored with the block
  liquid_queue_.push_back({p, wait});
}

void World::queue_liquid_update(const Pos& p) {
  auto is_liquid = [&](const Pos& q) { return def_at(q).liquidtype != LiquidType::none; };
  bool near_liquid = is_liquid(p);
  for (const Pos& d : kAll)
    if (is_liquid(p + d)) {
      near_liquid = true;
      enqueue_liquid(p + d, 0);
    }
  if (near_liquid) enqueue_liquid(p, 0);
}

void World::restore_queued_liquid(MapBlock& b) {
  Pos o = block_origin(b.blockpos);
  b.liquid_queued.reset(); // a block kept in memory by its store may carry the marks of its last write
  for (const QueuedLiquid& q : b.queued_liquid) {
    if (b.liquid_queued[q.cell]) continue;
    b.liquid_queued[q.cell] = true;
    restored_liquid_.push_back({{o + local_pos(q.cell), q.wait}, q.order});
  }
  b.queued_liquid.clear();
  // In the order they were queued before, across the blocks loaded so far.
  std::stable_sort(restored_liquid_.begin(), restored_liquid_.end(),
                   [](const RestoredLiquid& x, const RestoredLiquid& y) { return x.order < y.order; });
}

void World::note_queued_liquid() {
  for (const Pos& bp : changed_blocks_)
    if (MapBlock* b = loaded_block(bp); b && b->modified) b->queued_liquid.clear();
  uint32_t order = 0;
  auto note = [&](const LiquidEntry& e) {
    MapBlock* b = loaded_block(node_to_block(e.pos));
    uint16_t i = local_index(e.pos);
    if (b && b->modified && b->liquid_queued[i]) b->queued_liquid.push_back({i, e.wait, order});
    ++order;
  };
  for (const RestoredLiquid& r : restored_liquid_) note(r.entry);
  for (const LiquidEntry& e : liquid_queue_) note(e);
}

void World::refresh_liquid_kinds() {
  liquid_kinds_.resize(items_.content_count());
  for (size_t c = 0; c < liquid_kinds_.size(); ++c) liquid_kinds_[c] = liquid_kind_of(items_.node_def(content_t(c)));
}

std::vector<Pos> World::queued_liquid_cells() const {
  std::vector<Pos> out;
  for (const RestoredLiquid& r : restored_liquid_) out.push_back(r.entry.pos);
  for (const LiquidEntry& e : liquid_queue_) out.push_back(e.pos);
  return out;
}

void World::queue_liquids_of_blocks(const std::vector<MapBlock*>& blocks) {
  refresh_liquid_kinds();
  BlockLiquidCells cells(liquid_kinds_);
  for (const MapBlock* b : blocks) queue_liquids_of_block(cells, *b);
}

void World::queue_liquids_of_block(BlockLiquidCells& cells, const MapBlock& b) {
  const MapBlock* around[27] = {};
  around[13] = &b;
  for (const Pos& d : kAll) around[around_slot(d)] = loaded_block(b.blockpos + d);
  if (!cells.touches_liquid(around)) return;
  for (int z = -1; z <= 1; ++z)
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x)
        if (std::abs(x) + std::abs(y) + std::abs(z) > 1) around[around_slot({x, y, z})] = loaded_block(b.blockpos + Pos{x, y, z});
  cells.find(around, [this](const Pos& p) { enqueue_liquid(p, 0); });
}

void World::queue_liquids_of_prepared(const GeneratedChunk& chunk, const std::vector<MapBlock*>& fresh,
                                      const std::vector<uint64_t>& counted) {
  refresh_liquid_kinds();
  BlockLiquidCells cells(liquid_kinds_);
  const bool found = chunk.liquid_kinds && *chunk.liquid_kinds == liquid_kinds_;
  const Pos bmin = chunk_first_block(chunk.chunk);
  auto in_chunk = [](const Pos& o) {
    return o.x >= 0 && o.y >= 0 && o.z >= 0 && o.x < kChunkBlocks && o.y < kChunkBlocks && o.z < kChunkBlocks;
  };
  // Which blocks around the chunk are loaded and hold cells that are not
  // closed, by z, then y, then x from -1. The worker took the cells around
  // the chunk as closed: a block of closed cells alone (stone and ores) is to
  // the liquids as one not loaded.
  constexpr int W = kChunkBlocks + 2;
  auto around_index = [](const Pos& o) { return size_t(((o.z + 1) * W + o.y + 1) * W + o.x + 1); };
  auto closed_throughout = [&](const MapBlock& m) {
    for (const auto& e : m.summary.entries())
      if (e.content >= liquid_kinds_.size() || liquid_kinds_[e.content] != LiquidKind::closed) return false;
    return true;
  };
  std::array<bool, size_t(W * W * W)> open_around{};
  if (found)
    for (int z = -1; z <= kChunkBlocks; ++z)
      for (int y = -1; y <= kChunkBlocks; ++y)
        for (int x = -1; x <= kChunkBlocks; ++x)
          if (const MapBlock* m = in_chunk({x, y, z}) ? nullptr : loaded_block(bmin + Pos{x, y, z}))
            open_around[around_index({x, y, z})] = !closed_throughout(*m);
  // The worker saw a block as it is here while the chunk's blocks within
  // reach are as it made them and every other block within reach is closed.
  auto as_the_worker_saw = [&](const Pos& offset) {
    for (int z = -1; z <= 1; ++z)
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
          const Pos n = offset + Pos{x, y, z};
          if (!in_chunk(n)) {
            if (open_around[around_index(n)]) return false;
          } else if (size_t j = prepared_block_index(n); fresh[j]->summary.changes() != counted[j]) {
            return false;
          }
        }
    return true;
  };
  for (size_t k = 0; k < fresh.size(); ++k) {
    const MapBlock& b = *fresh[k];
    if (found && as_the_worker_saw(b.blockpos - bmin))
      for (const Pos& p : chunk.liquid_cells[k]) enqueue_liquid(p, 0);
    else
      queue_liquids_of_block(cells, b);
  }
}

void World::run_liquid_pass() {
  // Cells restored from the store were queued before any queued since.
  for (auto it = restored_liquid_.rbegin(); it != restored_liquid_.rend(); ++it) liquid_queue_.push_front(it->entry);
  restored_liquid_.clear();
  liquid_cells_last_pass_ = 0;
  size_t n = liquid_queue_.size();
  for (size_t k = 0; k < n && !liquid_queue_.empty(); ++k) {
    LiquidEntry e = liquid_queue_.front();
    liquid_queue_.pop_front();
    MapBlock* b = loaded_block(node_to_block(e.pos));
    uint16_t i = local_index(e.pos);
    if (!b || !b->liquid_queued[i]) continue; // its block unloaded since
    if (e.wait > 0) {
      liquid_queue_.push_back({e.pos, e.wait - 1});
      continue;
    }
    b->liquid_queued[i] = false;
    ++liquid_cells_last_pass_;
    LiquidFlow flow = flow_liquid_cell(e.pos);
    if (!flow.spreads) continue;
    for (const Pos& d : kAll) {
      Pos q = e.pos + d;
      if (flow.from_source && def_at(q).liquidtype == LiquidType::source) continue;
      enqueue_liquid(q, flow.wait);
    }
  }
}

World::LiquidFlow World::flow_liquid_cell(const Pos& p) {
  content_t here = get_content(p);
  if (here == CONTENT_IGNORE) return {};
  const ItemDef& def = items_.node_def(here);
  auto source_of = [&](const ItemDef& d) -> content_t {
    if (d.liquidtype == LiquidType::source) return items_.content_id(d.name);
    if (d.liquidtype == LiquidType::flowing) {
      const ItemDef* s = items_.find(d.liquid_alternative_source);
      return s ? items_.content_id(s->name) : CONTENT_UNKNOWN;
    }
    return CONTENT_IGNORE;
  };
  auto range_of = [&](content_t src) { return std::clamp(items_.node_def(src).liquid_range, 0, 8); };
  // Cells liquid of kind `src` may run into.
  auto open_for = [&](const Pos& q, content_t src) {
    content_t c = get_content(q);
    if (c == CONTENT_IGNORE) return false;
    const ItemDef& d = items_.node_def(c);
    if (d.liquidtype == LiquidType::flowing) return source_of(d) == src;
    if (d.liquidtype == LiquidType::source) return false;
    return d.floodable || d.buildable_to;
  };

  if (def.liquidtype == LiquidType::source) {
    if (range_of(here) > 0) return {.spreads = true, .from_source = true, .wait = std::max(0, def.liquid_viscosity)};
    return {};
  }
  bool open_here = def.liquidtype == LiquidType::flowing || def.floodable || def.buildable_to;
  if (!open_here) return {};
  content_t kind = def.liquidtype == LiquidType::flowing ? source_of(def) : CONTENT_IGNORE;

  content_t best_src = CONTENT_IGNORE;
  int best_level = -1;
  bool falling = false;
  auto offer = [&](content_t src, int level, bool from_above) {
    if (kind != CONTENT_IGNORE && src != kind) return; // different liquids never merge
    if (best_src != CONTENT_IGNORE && src != best_src) return;
    if (level < 8 - range_of(src)) return;
    if (level > best_level) {
      best_src = src;
      best_level = level;
      falling = from_above;
    }
  };
  const ItemDef& above = def_at(p + kUp);
  if (above.liquidtype != LiquidType::none) offer(source_of(above), 7, true);
  std::map<content_t, int> sources_beside;
  for (const Pos& d : kHorizontal) {
    Pos q = p + d;
    content_t c = get_content(q);
    if (c == CONTENT_IGNORE) continue;
    const ItemDef& nd = items_.node_def(c);
    if (nd.liquidtype == LiquidType::none) continue;
    content_t src = source_of(nd);
    if (nd.liquidtype == LiquidType::source) {
      ++sources_beside[src];
      offer(src, 7, false);
      continue;
    }
    if (open_for(q + kDown, src)) continue; // it falls instead of spreading
    Node n = get_node(q);
    offer(src, (n.param2 & 7) - 1, false);
  }
  bool becomes_source = false;
  for (const auto& [src, count] : sources_beside) {
    if (count < 2 || !items_.node_def(src).liquid_renewable) continue;
    if (kind != CONTENT_IGNORE && src != kind) continue;
    content_t below = get_content(p + kDown);
    const ItemDef& bd = items_.node_def(below);
    bool solid = below != CONTENT_IGNORE && bd.liquidtype == LiquidType::none && bd.walkable;
    if (solid || below == src) {
      best_src = src;
      becomes_source = true;
      break;
    }
  }

  Node old = get_node(p);
  Node next;
  if (becomes_source) {
    next = Node{items_.node_name(best_src), 0, 0};
  } else if (best_src != CONTENT_IGNORE) {
    const ItemDef* flowing = items_.find(items_.node_def(best_src).liquid_alternative_flowing);
    if (!flowing) return {};
    next = Node{flowing->name, 0, uint8_t(best_level | (falling ? LIQUID_FALLING : 0))};
  } else if (def.liquidtype == LiquidType::flowing) {
    next = Node{"air", 0, 0};
  } else {
    return {};
  }
  if (next.name == old.name && next.param2 == old.param2) return {};

  if (def.liquidtype == LiquidType::none) {
    // A floodable node may refuse the liquid; otherwise it is replaced as set node does.
    if (def.floodable && def.on_flood && def.on_flood(p, old, next)) return {};
    set_node(p, next);
  } else {
    swap_node(p, next);
  }
  int wait = best_src != CONTENT_IGNORE ? std::max(0, items_.node_def(best_src).liquid_viscosity) : 0;
  return {.spreads = true, .wait = wait};
}

} // namespace vk
