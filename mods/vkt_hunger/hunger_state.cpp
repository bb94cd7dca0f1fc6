// Hunger, saturation and exhaustion in the player metadata, and the debug bars.
#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/format.h"
#include "engine/modules/modules.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/hudbars/hb.h"
#include "mods/vkt_hunger/hunger_values.h"
#include "mods/vkt_hunger/vkt_hunger_table.h"

namespace vk {

// The bar table is borrowed and may be null, which is why each use of hb_ tests it first.
VktHunger::VktHunger(Api& api, Hb* hb, bool active_, bool debug_)
    : active(active_), debug(debug_), api_(api), hb_(hb),
      random_(static_cast<uint64_t>(api.clock().wall_time())) {}

// Gives a bare pointer without ownership, null for a player who is not connected. Delayed work
// such as poison_tick keeps the name and asks again.
Player* VktHunger::online(const std::string& name) const { return api_.players().get(name).get(); }

// Fills only the keys that are still empty, so a returning player keeps the stored values. It also
// runs while hunger is inactive.
void VktHunger::init_player(ObjectRef* obj) {
  Player* p = as_player(obj);
  if (!p) return;
  const std::pair<const char*, const char*> defaults[] = {
      {kHungerKey, "20"}, {kSaturationKey, "5"}, {kExhaustionKey, "0"}};
  for (const auto& [key, value] : defaults)
    if (p->get_meta(key).empty()) p->set_meta(key, value);
}

// With hunger inactive or for a non-player the answer is a full bar, not an error, so callers that
// must tell the cases apart have to test active themselves.
double VktHunger::get_hunger(ObjectRef* obj) const {
  Player* p = as_player(obj);
  if (!active || !p) return HUNGER_MAX;
  return read_hunger_number(p->get_meta(kHungerKey), HUNGER_MAX, HUNGER_MAX);
}

// Read without an upper limit; the limit is the player's hunger, and set_saturation applies it
// when writing.
double VktHunger::get_saturation(ObjectRef* obj) const {
  Player* p = as_player(obj);
  if (!active || !p) return SATURATION_INIT;
  return read_hunger_number(p->get_meta(kSaturationKey), SATURATION_INIT, std::nullopt);
}

double VktHunger::get_exhaustion(ObjectRef* obj) const {
  Player* p = as_player(obj);
  if (!active || !p) return 0;
  return read_hunger_number(p->get_meta(kExhaustionKey), 0, EXHAUST_LVL);
}

// Returns false without writing when hunger is inactive or the object is no player. Stored
// saturation is not lowered along with hunger, so a caller that cuts hunger has to see to that.
bool VktHunger::set_hunger(ObjectRef* obj, double hunger, bool update_bars) {
  Player* p = as_player(obj);
  if (!active || !p) return false;
  hunger = std::clamp(hunger, 0.0, HUNGER_MAX);
  p->set_meta(kHungerKey, format_number(hunger));
  if (update_bars) {
    if (hb_) hb_->change_hudbar(p, "hunger", hunger);
    update_saturation_hud(p, std::nullopt, hunger);
  }
  return true;
}

// The upper limit is the hunger stored at this moment. When both values rise, hunger has to be
// written first, or the new saturation is cut to the old hunger.
bool VktHunger::set_saturation(ObjectRef* obj, double saturation, bool update_bar) {
  Player* p = as_player(obj);
  if (!active || !p) return false;
  saturation = std::clamp(saturation, 0.0, get_hunger(p));
  p->set_meta(kSaturationKey, format_number(saturation));
  if (update_bar) update_saturation_hud(p, saturation, std::nullopt);
  return true;
}

bool VktHunger::set_exhaustion(ObjectRef* obj, double exhaustion, bool update_bar) {
  Player* p = as_player(obj);
  if (!active || !p) return false;
  exhaustion = std::clamp(exhaustion, 0.0, EXHAUST_LVL);
  p->set_meta(kExhaustionKey, format_number(exhaustion));
  if (update_bar) update_exhaustion_hud(p, exhaustion);
  return true;
}

// Adds to a counter that costs one point each time it reaches EXHAUST_LVL and then starts again at
// 0. The sum is clamped first, so one call costs at most one point however large the amount is,
// and the excess is dropped.
bool VktHunger::exhaust(const std::string& name, double amount) {
  Player* p = online(name);
  if (!active || !p) return false;
  double exhaustion = std::clamp(get_exhaustion(p) + amount, 0.0, EXHAUST_LVL);
  set_exhaustion(p, exhaustion);
  if (exhaustion >= EXHAUST_LVL) {
    exhaustion = 0;
    set_exhaustion(p, exhaustion);
    double saturation = get_saturation(p);
    // Saturation shields hunger: while any is left, it alone pays. A rest of 0.5 goes to 0 and
    // covers the whole point, and hunger falls only from the next time on.
    if (saturation > 0)
      set_saturation(p, std::max(saturation - 1, 0.0));
    else
      set_hunger(p, std::max(get_hunger(p) - 1, 0.0));
    // Both values are read back, since either may have changed and the setters clamp what they
    // store.
    update_saturation_hud(p, get_saturation(p), get_hunger(p));
  }
  update_exhaustion_hud(p, exhaustion);
  return true;
}

// Adds saturation without touching hunger, and stops at the present hunger: 8 plus 5 at hunger 10
// gives 10.
bool VktHunger::saturate(const std::string& name, double amount, bool update_bar) {
  Player* p = online(name);
  if (!active || !p) return false;
  double hunger = get_hunger(p);
  double saturation = std::min(get_saturation(p) + amount, hunger);
  set_saturation(p, saturation);
  if (update_bar) update_saturation_hud(p, saturation, hunger);
  return true;
}

// The saturation bar uses hunger as its maximum, so a change of either value has to reach it.
// Callers pass nullopt for the one they did not change. The bar is registered only in debug mode.
void VktHunger::update_saturation_hud(ObjectRef* player, std::optional<double> saturation,
                                      std::optional<double> hunger) {
  if (debug && hb_) hb_->change_hudbar(player, "saturation", saturation, hunger);
}

void VktHunger::update_exhaustion_hud(ObjectRef* player, double exhaustion) {
  if (debug && hb_) hb_->change_hudbar(player, "exhaustion", exhaustion);
}

VktHunger* find_vkt_hunger(Api& api) { return api.modules().table<VktHunger>("vkt_hunger"); }

} // namespace vk
