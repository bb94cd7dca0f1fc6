// The llama's hooks: its riding values and steering, unseating its rider
// when it dies, and the right-click that feeds, tames, seats and unseats.
#include "engine/players/player.h"
#include "mods/mobs_qd/creatures.h"
#include "mods/mobs_qd/mobs_qd_table.h"
#include "mods/vkt_mobs/mob_riding.h"
#include "mods/vkt_mobs/mobs_table.h"

namespace vk {

namespace {

const Vec3d kDismountOffset{1, 0, 1};

Json xyz(double x, double y, double z) { return Json{{"x", x}, {"y", y}, {"z", z}}; }

// Written once per llama, then kept in its saved state.
void set_riding_values(Mob& llama) {
  llama.set("v2", 0);
  llama.set("max_speed_forward", 4);
  llama.set("max_speed_reverse", 2);
  llama.set("accel", 4);
  llama.set("terrain_type", 3);
  llama.set("driver_attach_at", xyz(0, 4.17, -1.5));
  llama.set("driver_eye_offset", xyz(0, 3, 0));
  // One over the visual size on each axis.
  llama.set("driver_scale", Json{{"x", 1.0 / 3}, {"y", 1.0 / 3}});
}

Player* rider_of(const Mob& llama) {
  ObjectPtr driver = llama.ref("driver");
  return driver && driver->is_player() ? static_cast<Player*>(driver.get()) : nullptr;
}

bool custom_step(Mob& llama, double dtime) {
  if (!llama.has("v2")) set_riding_values(llama);
  if (!llama.ref("driver")) return true;
  drive(llama, "walk", "stand", false, dtime);
  return false;
}

void on_die(Mob& llama, const Vec3d&) {
  if (Player* rider = rider_of(llama)) detach(llama.mobs, *rider, kDismountOffset);
}

void on_rightclick(const MobsQd& qd, Mob& llama, ObjectRef* clicker) {
  if (!clicker || !clicker->is_player()) return;
  Player& player = *static_cast<Player*>(clicker);
  // A hay bale readies it for breeding; any other follow item tames it.
  const bool hay = player.wielded_item().name() == qd.item("hay_bale");
  if (llama.mobs.feed_tame(llama, clicker, 1, hay, !hay)) return;
  if (!llama.flag("tamed") || llama.is_child() || llama.text("owner") != player.player_name()) return;
  Player* rider = rider_of(llama);
  if (rider == &player) detach(llama.mobs, player, kDismountOffset);
  else if (!rider) attach(llama, player);
}

} // namespace

MobHooks llama_hooks(MobsQd& qd) {
  MobHooks hooks;
  hooks.do_custom = custom_step;
  hooks.on_die = on_die;
  hooks.on_rightclick = [&qd](Mob& llama, ObjectRef* clicker) { on_rightclick(qd, llama, clicker); };
  return hooks;
}

} // namespace vk
