#pragma once
// The global table "beds".
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;
class Player;
class ItemStack;
struct PointedThing;

inline constexpr const char* kBedFormName = "beds_form";
inline constexpr const char* kSpawnsFile = "beds_spawns";
inline constexpr const char* kLegacySpawnsFile = "beds_player_spawns";
inline constexpr double kNightSkipDelay = 2;
inline constexpr double kMorning = 0.23;

struct BedDef {
  std::string description, inventory_image, wield_image;
  std::vector<std::string> tiles_bottom, tiles_top; // top, bottom, +x, -x, +z, -z
  std::vector<Box> nodebox_bottom, nodebox_top;
  Box selectionbox;
  std::vector<std::vector<std::string>> recipe;
  std::optional<NodeSounds> sounds; // the wood preset when absent
};

class Beds {
public:
  explicit Beds(Api& api);

  std::set<std::string> player;              // players lying in a bed
  std::map<std::string, Pos> bed_position;   // the foot half each lies in
  std::map<std::string, Vec3d> pos;          // where each was before lying down
  std::map<std::string, Vec3d> spawn;        // bed respawn positions
  std::string formspec;                      // the fixed part of the bed form

  void register_bed(const std::string& name, const BedDef& def);
  void on_rightclick(const Pos& foot, Player& player);
  bool can_dig(const Pos& foot) const;
  void kick_players();
  void skip_night();
  void read_spawns();
  void save_spawns();
  void set_spawns();

  void lay_down(Player& player, const Vec3d& before, const Pos& foot);
  void stand_up(Player& player, bool leaving);
  void on_fields(Player& player, const std::map<std::string, std::string>& fields);
  void on_leave(Player& player);
  // A death ends the bed state where the player lies.
  void on_die(Player& player);
  // The bed respawn: true when the player was moved to the bed.
  bool on_respawn(Player& player);

  // The destruct operation of a half: removes the partner cell's node when it
  // is the matching half of the same bed (never anything else).
  void remove_partner(const Pos& half, bool is_foot);
  // The rotate operation of the foot half; true when the bed was turned.
  bool rotate(const Pos& foot, const Node& node, ObjectRef* user, uint8_t new_param2);
  // The place operation of the foot half.
  ItemStack place(const std::string& bed_name, ItemStack stack, ObjectRef* placer, const PointedThing& pointed);

private:
  bool night_skip_enabled() const;
  bool singleplayer() const;
  std::string form(bool good_morning) const;
  void show_form_to_sleepers(bool good_morning);
  bool everyone_in_bed() const;
  // The 2 s delayed skip; `even_alone` also shows the form in a single-player game.
  void schedule_night_skip(bool even_alone);
  std::string world_file(const std::string& name) const;
  bool import_legacy_spawns();
  void read_spawn_lines(const std::string& text);

  Api& api_;
  bool removing_partner_ = false;
};

Beds* find_beds(Api& api);

} // namespace vk
