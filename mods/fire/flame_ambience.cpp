/*
 * Once 3 s of step time have built up, each connected player's loop is stopped, the flames in the
 * 17-node cube around the player are counted, and a new loop starts if there are any. handles_
 * holds the playing loop by player name and ties the methods together: the refresh and the leave
 * callback both go through forget(). The callbacks set by install() capture this object, so it
 * must outlive them.
 */
#include "mods/fire/flame_ambience.h"

#include <algorithm>

#include "engine/map/map_block.h"
#include "engine/map/world.h"
#include "engine/players/effects.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"

namespace vk {

namespace {

// Whether a cell of the block at `bp` can match: a loaded block holding
// none of the matched contents is passed over. Unloaded cells and cells
// outside the world read as "ignore".
bool may_match(const World& world, const NodeMatcher& m, const Pos& bp) {
  // With "ignore" among the matched contents even an unloaded block can match, so none may be
  // skipped.
  if (m.matches(CONTENT_IGNORE)) return true;
  const MapBlock* b = world.loaded_block(bp);
  if (!b) return false;
  for (const auto& e : b->summary.entries())
    if (m.matches(e.content)) return true;
  return false;
}

} // namespace

FlameAmbience::FlameAmbience(Api& api, std::vector<std::string> flame_nodes)
    : api_(api), flames_(api.items(), std::move(flame_nodes)) {}

void FlameAmbience::install() {
  api_.server().register_step([this](double dtime) { step(dtime); });
  api_.players().register_on_leaveplayer([this](Player& p, bool) { forget(p.player_name()); });
}

void FlameAmbience::step(double dtime) {
  elapsed_ += dtime;
  // Time beyond the cycle is dropped, not carried over: 3.4 s resets to 0, so one long step causes
  // one refresh.
  if (elapsed_ < kCycle) return;
  elapsed_ = 0;
  for (const auto& player : api_.players().connected()) update_player_sound(*player);
}

void FlameAmbience::update_player_sound(ObjectRef& player) {
  const std::string& name = player.player_name();
  // Must come before the new handle is stored, which would overwrite the old one and leave its
  // loop unstoppable. It also silences a player who has moved away from all flames.
  forget(name);
  const World& world = api_.world();
  const NodeMatcher& m = flames_.matcher();
  const Pos c = round_to_node(player.pos());
  int n = 0;
  Pos lo{0, 0, 0}, hi{0, 0, 0};
  // The count and the bounds of the flames do not depend on the order the
  // cells are looked at, so the cube is walked a block at a time.
  const Pos from = c - Pos{kRadius, kRadius, kRadius}, to = c + Pos{kRadius, kRadius, kRadius};
  // For a centre at x = 5 the cube runs from -3 to 13 and touches blocks -1 and 0; the loops below
  // clip these to -3..-1 and 0..13.
  const Pos block_from = node_to_block(from), block_to = node_to_block(to);
  for (int bz = block_from.z; bz <= block_to.z; ++bz)
    for (int by = block_from.y; by <= block_to.y; ++by)
      for (int bx = block_from.x; bx <= block_to.x; ++bx) {
        const Pos bp{bx, by, bz};
        if (!may_match(world, m, bp)) continue;
        const Pos cell_from = block_origin(bp), cell_to = cell_from + Pos{15, 15, 15};
        for (int z = std::max(from.z, cell_from.z); z <= std::min(to.z, cell_to.z); ++z)
          for (int y = std::max(from.y, cell_from.y); y <= std::min(to.y, cell_to.y); ++y)
            for (int x = std::max(from.x, cell_from.x); x <= std::min(to.x, cell_to.x); ++x) {
              const Pos p{x, y, z};
              if (!m.matches(world.get_content(p))) continue;
              // The first flame sets both corners; growing the box from the initial zeros would
              // pull it towards the world origin.
              if (n++ == 0) {
                lo = hi = p;
              } else {
                lo = {std::min(lo.x, x), std::min(lo.y, y), std::min(lo.z, z)};
                hi = {std::max(hi.x, x), std::max(hi.y, y), std::max(hi.z, z)};
              }
            }
      }
  if (n == 0) return;
  SoundParams params;
  params.pos = (to_real(lo) + to_real(hi)) * 0.5;
  params.to_player = name;
  params.max_hear_distance = 32;
  params.loop = true;
  // One flame gives 0.06 * 1.125 = 0.0675; the cap of 0.18 is reached at 16 flames.
  const double gain = std::min(0.06 * (1 + 0.125 * n), 0.18);
  handles_[name] = api_.effects().sound_play({"fire_fire", gain}, params);
}

void FlameAmbience::forget(const std::string& player) {
  auto it = handles_.find(player);
  if (it == handles_.end()) return;
  // Needs the stored handle, so the entry is erased only afterwards; a second call for the same
  // name then does nothing.
  api_.effects().sound_stop(it->second);
  handles_.erase(it);
}

int64_t FlameAmbience::handle_of(const std::string& player) const {
  auto it = handles_.find(player);
  return it == handles_.end() ? 0 : it->second;
}

} // namespace vk
