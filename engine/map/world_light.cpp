// Light: two banks in param1 of light-passing nodes, kept up to date by
// removing the light that depended on changed cells and spreading again from
// the sources, the sky and the lit cells around what was removed.
#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/map/world.h"

namespace vk {

namespace {

const Pos kDirs[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr int kDown = 1;

} // namespace

double daylight_factor(double t) {
  double d = std::fabs(t - std::floor(t) - 0.5); // 0 at noon, 0.5 at midnight
  if (d <= 0.2) return 1;
  if (d >= 0.3) return 0;
  return (0.3 - d) / 0.1;
}

World::Cell World::cell_at(const Pos& p) const {
  if (!inside_world(p)) return {};
  const MapBlock* b = loaded_block(node_to_block(p));
  return b ? Cell{const_cast<MapBlock*>(b), local_index(p)} : Cell{};
}

MapBlock* World::NeighbourBlocks::next(const World& world, MapBlock* from, int dir) {
  Slot& s = slots_[(uintptr_t(from) * 0x9E3779B97F4A7C15ull) >> 58];
  if (s.block != from || s.map_changes != map_changes_) s = Slot{from, map_changes_, {}, 0};
  if (!(s.known & (1 << dir))) {
    s.next[size_t(dir)] = const_cast<MapBlock*>(world.loaded_block(from->blockpos + kDirs[dir]));
    s.known = uint8_t(s.known | (1 << dir));
  }
  return s.next[size_t(dir)];
}

World::Cell World::step_out(const Cell& from, int dir) const {
  MapBlock* n = neighbours_.next(*this, from.block, dir);
  if (!n) return {};
  // The same cell of the neighbour, on its opposite face.
  static constexpr int shifts[6] = {4, 4, 0, 0, 8, 8};
  const uint16_t index = uint16_t(from.index ^ (15 << shifts[dir]));
  if (!inside_world(block_origin(n->blockpos) + local_pos(index))) return {};
  return {n, index};
}

void World::refresh_light_props() const {
  light_props_.resize(items_.content_count());
  for (size_t i = 0; i < light_props_.size(); ++i) {
    const ItemDef& d = items_.node_def(content_t(i));
    light_props_[i] = {d.paramtype == ParamType::light, d.sunlight_propagates,
                       uint8_t(std::clamp(d.light_source, 0, LIGHT_MAX))};
  }
}

uint8_t World::light_of(const Cell& c, bool day) const {
  if (!c) return 0;
  const LightProps& lp = props(c.block->content[c.index]);
  if (!lp.passes) return lp.source; // a node that holds no light shows only its own
  uint8_t p1 = c.block->param1[c.index];
  return day ? (p1 & 0x0F) : (p1 >> 4);
}

void World::set_light_of(const Cell& c, bool day, uint8_t v) {
  if (!c || !props(c.block->content[c.index]).passes) return;
  uint8_t& p1 = c.block->param1[c.index];
  p1 = day ? uint8_t((p1 & 0xF0) | v) : uint8_t((p1 & 0x0F) | (v << 4));
  c.block->modified = true;
}

World::LightChange World::light_before(const Pos& p) const {
  Cell c = cell_at(p);
  return {p, light_of(c, true), light_of(c, false)};
}

void World::update_light(const std::vector<LightChange>& changes, bool day) {
  // A cell and the light it held: small, as a big change lists many.
  struct Item {
    MapBlock* block;
    uint16_t index;
    uint8_t light;
    Cell cell() const { return {block, index}; }
  };
  refresh_light_props();
  LightBank bank(light_props_, day);
  // Take away the light that may have come through the changed cells.
  std::vector<Item> unlight;
  std::vector<Cell> relight;
  unlight.reserve(std::max<size_t>(changes.size(), 4096));
  relight.reserve(1024);
  for (const auto& ch : changes) {
    Cell c = cell_at(ch.pos);
    if (!c) continue;
    if (bank.props(c).passes) bank.set(c, 0);
    unlight.push_back({c.block, c.index, day ? ch.old_day : ch.old_night});
  }
  for (size_t k = 0; k < unlight.size(); ++k) {
    const Item it = unlight[k];
    for (int d = 0; d < 6; ++d) {
      Cell n = step(it.cell(), d);
      if (!n) continue;
      const LightProps& lp = bank.props(n);
      if (!lp.passes) {
        if (lp.source > 0) relight.push_back(n);
        continue;
      }
      int ln = bank.level(n, lp);
      if (ln == 0) continue;
      bool dependent = ln < it.light || (day && d == kDown && it.light == LIGHT_SUN && ln == LIGHT_SUN);
      if (dependent) {
        bank.set(n, 0);
        unlight.push_back({n.block, n.index, uint8_t(ln)});
      } else {
        relight.push_back(n);
      }
    }
  }
  // The removed cells start again from their own source and the open sky.
  for (const Item& it : unlight) {
    const Cell c = it.cell();
    const LightProps& lp = bank.props(c);
    int base = lp.source;
    if (lp.passes && day && sky_above(c)) base = std::max(base, lp.sun ? LIGHT_SUN : LIGHT_SUN - 1);
    if (base == 0) continue;
    if (lp.passes && base > bank.level(c, lp)) bank.set(c, base);
    relight.push_back(c);
  }
  spread_light(relight, day);
}

void World::spread_light(std::vector<Cell>& from, bool day) {
  LightBank bank(light_props_, day);
  for (size_t k = 0; k < from.size(); ++k) {
    const Cell qc = from[k];
    int l = bank.level(qc, bank.props(qc));
    if (l <= 1) continue;
    for (int d = 0; d < 6; ++d) {
      Cell n = step(qc, d);
      if (!n) continue;
      const LightProps& lp = bank.props(n);
      if (!lp.passes) continue;
      int cand = (day && d == kDown && l == LIGHT_SUN && lp.sun) ? LIGHT_SUN : l - 1;
      if (cand > bank.level(n, lp)) {
        bank.set(n, cand);
        from.push_back(n);
      }
    }
  }
}

bool World::light_unaffected(content_t before, content_t after, uint8_t light_before) const {
  const LightProps& a = props(before);
  const LightProps& b = props(after);
  if (a.passes != b.passes || a.sun != b.sun) return false;
  if (a.source == b.source) return true;
  // A passing cell lit more strongly than either source shows the same light either way.
  return a.passes && light_before > std::max(a.source, b.source);
}

std::optional<int> World::get_light(const Pos& p, std::optional<double> time_of_day) const {
  Cell c = cell_at(p);
  if (!c) return std::nullopt;
  double t = time_of_day ? *time_of_day : clock_.time_of_day();
  int day = light_of(c, true), night = light_of(c, false);
  int scaled = int(std::lround(day * daylight_factor(t) + 1e-9));
  return std::max(night, scaled);
}

} // namespace vk
