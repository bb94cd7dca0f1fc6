/*
 * Turns sound and particle requests into events addressed by name to the players in range, and
 * remembers looped sounds and particle spawners so that they can be stopped later. The audience is
 * worked out once, when the effect starts, and stored with it; a stop goes to those of them who
 * are still connected. Entries can also end without a stop event: spawners run out in a server
 * phase, and loops are dropped from the leave callback.
 */
#include "engine/players/effects.h"

#include <algorithm>

#include "engine/console/events.h"
#include "engine/objects/object_table.h"
#include "engine/players/player_manager.h"
#include "engine/loop/server.h"

namespace vk {

namespace {
Json vec_json(const Vec3d& v) { return Json::array({v.x, v.y, v.z}); }
} // namespace

Effects::Effects(PlayerManager& players, ObjectTable& objects, Events& events, Server& server)
    : players_(players), objects_(objects), events_(events) {
  // Both callbacks capture this object, so it must stay alive as long as the server and the player
  // manager can call them.
  server.add_phase(Server::phase_entities + 50, [this](double dtime) { expire_spawners(dtime); });
  players.register_on_leaveplayer([this](Player& p, bool) { end_loops_of_leaver(p.player_name()); });
}

void Effects::end_loops_of_leaver(const std::string& name) {
  for (auto it = loops_.begin(); it != loops_.end();) {
    const auto& hearers = it->second.hearers;
    bool heard_by_leaver = std::find(hearers.begin(), hearers.end(), name) != hearers.end();
    // Other hearers keep the loop alive. A loop that started with no hearers never matches here
    // and stays until it is stopped. erase() answers the next entry, so the iterator advances by
    // hand only when nothing was erased.
    if (heard_by_leaver && still_connected(hearers).empty()) it = loops_.erase(it);
    else ++it;
  }
}

// An empty `only` admits everyone, and without a position the distance is not checked at all.
std::vector<std::string> Effects::listeners(const std::optional<Vec3d>& where, double distance,
                                            const std::string& only, const std::string& exclude) const {
  std::vector<std::string> out;
  for (const auto& p : players_.connected()) {
    const std::string& name = p->player_name();
    if ((!only.empty() && name != only) || name == exclude) continue;
    // Measured from the player's position, not the eye, and inclusive: at a distance of 32, a
    // player 32.0 away is kept and one 32.1 away is skipped.
    if (where && p->pos().distance(*where) > distance) continue;
    out.push_back(name);
  }
  return out;
}

int64_t Effects::sound_play(const SoundSpec& spec, const SoundParams& params) {
  // Taken before any early return, so even a sound nobody hears gets its own number. Spawners draw
  // from the same counter, so a sound and a spawner never share one.
  int64_t handle = next_handle_++;
  std::optional<Vec3d> where = params.pos;
  Json data{{"handle", handle}, {"name", spec.name}, {"gain", spec.gain}, {"pitch", spec.pitch},
            {"loop", params.loop}};
  // The object's position replaces params.pos. It is read once, so the audience depends on where
  // the object is at the start. A missing object returns before the loop is recorded, so
  // sound_playing() is false for that handle.
  if (params.object) {
    ObjectPtr obj = objects_.get(params.object);
    if (!obj) return handle; // the object is gone: nobody hears it
    where = obj->pos();
    data["object"] = params.object;
  }
  if (where) {
    data["pos"] = vec_json(*where);
    data["max_hear_distance"] = params.max_hear_distance;
  }
  auto hearers = listeners(where, params.max_hear_distance, params.to_player, params.exclude_player);
  // Recorded before the check for hearers, so a loop nobody hears still counts as playing until
  // stopped. A sound that is not looped leaves no record, and stopping it does nothing.
  if (params.loop) loops_[handle] = {params.object, hearers};
  if (hearers.empty()) return handle;
  data["to"] = hearers;
  events_.emit("sound", std::move(data));
  return handle;
}

std::vector<std::string> Effects::still_connected(const std::vector<std::string>& names) const {
  std::vector<std::string> out;
  for (const auto& name : names)
    if (players_.is_connected(name)) out.push_back(name);
  return out;
}

void Effects::sound_stop(int64_t handle) {
  auto it = loops_.find(handle);
  if (it == loops_.end()) return;
  // Must come before the erase, which destroys the stored hearers.
  std::vector<std::string> still_here = still_connected(it->second.hearers);
  loops_.erase(it);
  if (!still_here.empty()) events_.emit("sound_stop", {{"handle", handle}, {"to", still_here}});
}

void Effects::stop_sounds_of_object(uint64_t object) {
  // sound_stop() erases from loops_, which would invalidate the iterator of a walk over it, so the
  // handles are collected first. Loops without an object store 0, so pass a real object id.
  std::vector<int64_t> handles;
  for (const auto& [h, loop] : loops_)
    if (loop.object == object) handles.push_back(h);
  for (int64_t h : handles) sound_stop(h);
}

void Effects::add_particle(const ParticleDef& d) {
  if (!events_.wanted("particle")) return; // a particle leaves nothing behind but its event
  auto viewers = listeners(d.pos, DEFAULT_HEARING_DISTANCE, d.playername, "");
  if (viewers.empty()) return;
  events_.emit("particle", {{"pos", vec_json(d.pos)},
                            {"velocity", vec_json(d.velocity)},
                            {"acceleration", vec_json(d.acceleration)},
                            {"expirationtime", d.expirationtime},
                            {"size", d.size},
                            {"collisiondetection", d.collisiondetection},
                            {"collision_removal", d.collision_removal},
                            {"vertical", d.vertical},
                            {"texture", d.texture},
                            {"glow", d.glow},
                            {"to", viewers}});
}

int64_t Effects::add_particlespawner(const ParticleSpawnerDef& d) {
  int64_t id = next_handle_++;
  // The audience is chosen around the middle of the spawn box: corners (0, 0, 0) and (10, 4, 10)
  // give (5, 2, 5). Players who come near later are not added.
  Vec3d centre = (d.minpos + d.maxpos) * 0.5;
  auto viewers = listeners(centre, DEFAULT_HEARING_DISTANCE, d.playername, "");
  // A time of 5 counts down from 5; a time of 0 or less is stored as -1, which expire_spawners()
  // leaves alone. The event still carries the time as given.
  spawners_[id] = {d.time > 0 ? d.time : -1.0, viewers};
  if (viewers.empty()) return id;
  events_.emit("particlespawner", {{"id", id},
                                   {"amount", d.amount},
                                   {"time", d.time},
                                   {"minpos", vec_json(d.minpos)},
                                   {"maxpos", vec_json(d.maxpos)},
                                   {"minvel", vec_json(d.minvel)},
                                   {"maxvel", vec_json(d.maxvel)},
                                   {"minacc", vec_json(d.minacc)},
                                   {"maxacc", vec_json(d.maxacc)},
                                   {"minexptime", d.minexptime},
                                   {"maxexptime", d.maxexptime},
                                   {"minsize", d.minsize},
                                   {"maxsize", d.maxsize},
                                   {"collisiondetection", d.collisiondetection},
                                   {"collision_removal", d.collision_removal},
                                   {"vertical", d.vertical},
                                   {"texture", d.texture},
                                   {"glow", d.glow},
                                   {"to", viewers}});
  return id;
}

// A spawner that has already run out is no longer in the map, so deleting it emits nothing.
void Effects::delete_particlespawner(int64_t id) {
  auto it = spawners_.find(id);
  if (it == spawners_.end()) return;
  std::vector<std::string> still_here = still_connected(it->second.viewers);
  spawners_.erase(it);
  if (!still_here.empty()) events_.emit("particlespawner_delete", {{"id", id}, {"to", still_here}});
}

void Effects::expire_spawners(double dtime) {
  for (auto it = spawners_.begin(); it != spawners_.end();) {
    // The sign is tested before subtracting, so untimed spawners never count down. A timed one is
    // erased as soon as it reaches 0 or below, so it cannot be mistaken for untimed: 1.0 with
    // steps of 0.4 goes 0.6, 0.2, -0.2 and ends in the third step.
    if (it->second.time_left >= 0 && (it->second.time_left -= dtime) <= 0) it = spawners_.erase(it);
    else ++it;
  }
}

} // namespace vk
