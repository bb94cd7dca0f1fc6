#pragma once
// The global table "vkt_bows": launching arrows from any position, and the
// drawing state of the players who hold a bow.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/translate.h"
#include "engine/core/vec.h"
#include "engine/objects/object_ref.h"

namespace vk {

class Api;
class Player;

class VktBows {
public:
  static constexpr double ARROW_TIMEOUT = 60;
  static constexpr double STUCK_RECHECK_TIME = 5;
  static constexpr double GRAVITY = 9.81;
  static constexpr double YAW_OFFSET = -M_PI / 2;
  static constexpr int BOW_DURABILITY = 385;
  static constexpr uint64_t BOW_CHARGE_TIME_HALF = 500000; // microseconds
  static constexpr uint64_t BOW_CHARGE_TIME_FULL = 1000000;
  static constexpr double BOW_MAX_SPEED = 26;

  static constexpr const char* kBow = "vkt_bows:bow";
  static constexpr const char* kArrow = "vkt_bows:arrow";
  static constexpr const char* kArrowEntity = "vkt_bows:arrow_entity";
  static constexpr const char* kSpeedFactor = "vkt_bows:use_bow";

  VktBows(Api& api, double use_bow_speed) : api(api), PLAYER_USE_BOW_SPEED(use_bow_speed) {}

  // Spawns the entity of the arrow item at the position, flying along `dir`
  // at `power` (default 19) with `damage` (default 3). nullptr when the item
  // has no arrow entity or the entity could not be added.
  ObjectPtr shoot_arrow(const std::string& arrow_item, const Vec3d& pos, const Vec3d& dir, double yaw,
                        const ObjectPtr& shooter, std::optional<double> power = std::nullopt,
                        std::optional<int> damage = std::nullopt);
  // The arrow entity that an arrow item launches, or "" for other items.
  static std::string arrow_entity_of(const std::string& item);

  // A drawing begun: when it began on the microsecond clock, and the hotbar slot of the bow.
  struct Draw {
    uint64_t bow_load = 0;
    int bow_index = 0;
  };
  std::map<std::string, Draw> drawing; // by player name; memory only

  // Every drawing stage in the main list becomes the plain bow (wear and metadata kept).
  void reset_bows(Player& p);
  // Forgets the drawing and removes the speed factor; with bows, also reset_bows.
  void reset_bow_state(Player& p, bool with_bows);
  static bool is_drawing_stage(const std::string& item);
  bool creative() const;

  Api& api;
  const double PLAYER_USE_BOW_SPEED; // crouch / walk speed, read once at start-up
  Translator S{"vkt_bows"};
};

} // namespace vk
