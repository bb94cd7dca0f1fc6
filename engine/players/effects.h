#pragma once
// Sounds and particles. Headless, each is an event for the players that
// would hear or see it; looped sounds and particle spawners keep a handle
// until stopped. Stopping an unknown or stopped handle does nothing. A
// looped sound heard only by a player who leaves ends with the leave.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/serialize.h"
#include "engine/core/vec.h"

namespace vk {

class PlayerManager;
class ObjectTable;
class Events;
class Server;

// Sounds are heard, and particles seen, within this many nodes unless the
// call gives its own distance.
constexpr double DEFAULT_HEARING_DISTANCE = 32.0;

struct SoundSpec {
  std::string name;
  double gain = 1.0;
  double pitch = 1.0;
};

struct SoundParams {
  std::optional<Vec3d> pos; // a sound at a position
  uint64_t object = 0;      // a sound that travels with an object
  std::string to_player;    // only this player hears it
  std::string exclude_player;
  double max_hear_distance = DEFAULT_HEARING_DISTANCE;
  bool loop = false;
};

struct ParticleDef {
  Vec3d pos, velocity, acceleration;
  double expirationtime = 1;
  double size = 1;
  bool collisiondetection = false, collision_removal = false, vertical = false;
  std::string texture;
  int glow = 0;
  std::string playername; // only this player sees it
};

struct ParticleSpawnerDef {
  int amount = 1;
  double time = 1; // 0: until deleted
  Vec3d minpos, maxpos, minvel, maxvel, minacc, maxacc;
  double minexptime = 1, maxexptime = 1, minsize = 1, maxsize = 1;
  bool collisiondetection = false, collision_removal = false, vertical = false;
  std::string texture;
  int glow = 0;
  std::string playername;
};

class Effects {
public:
  Effects(PlayerManager& players, ObjectTable& objects, Events& events, Server& server);

  // Answers the sound's handle (never 0). A looped sound keeps it until stopped.
  int64_t sound_play(const SoundSpec& spec, const SoundParams& params = {});
  void sound_stop(int64_t handle);
  bool sound_playing(int64_t handle) const { return loops_.count(handle) != 0; }
  // Stops the looped sounds travelling with an object (when it is removed).
  void stop_sounds_of_object(uint64_t object);

  void add_particle(const ParticleDef& def);
  // Answers the spawner's id (never 0).
  int64_t add_particlespawner(const ParticleSpawnerDef& def);
  void delete_particlespawner(int64_t id);
  bool spawner_active(int64_t id) const { return spawners_.count(id) != 0; }

private:
  std::vector<std::string> listeners(const std::optional<Vec3d>& where, double distance, const std::string& only,
                                     const std::string& exclude) const;
  // The names that are still connected: a stop reaches only those.
  std::vector<std::string> still_connected(const std::vector<std::string>& names) const;
  void expire_spawners(double dtime);
  // Ends the looped sounds that only the leaving player heard: nobody is
  // left to hear them, and a rejoining player starts afresh.
  void end_loops_of_leaver(const std::string& name);

  struct Loop {
    uint64_t object = 0;
    std::vector<std::string> hearers;
  };
  struct Spawner {
    double time_left; // negative: until deleted
    std::vector<std::string> viewers;
  };
  PlayerManager& players_;
  ObjectTable& objects_;
  Events& events_;
  int64_t next_handle_ = 1;
  std::map<int64_t, Loop> loops_;
  std::map<int64_t, Spawner> spawners_;
};

} // namespace vk
