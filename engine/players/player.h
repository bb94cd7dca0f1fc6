#pragma once
// A connected player: an object of the world with a name, a look direction,
// held controls, breath, privileges, metadata, an inventory and what its
// screen shows. Changes a player's client would see are reported as events.
#include <map>
#include <optional>
#include <string>

#include "engine/console/events.h"
#include "engine/content/inventory.h"
#include "engine/objects/object_ref.h"
#include "engine/players/player_view.h"
#include "engine/players/privileges.h"

namespace vk {

constexpr int PLAYER_MAX_HP = 20;
constexpr int PLAYER_MAX_BREATH = 11;
constexpr int PLAYER_MAIN_LIST_SIZE = 32;

struct PlayerControls {
  bool up = false, down = false, left = false, right = false;
  bool jump = false, sneak = false, aux1 = false, dig = false, place = false;
  bool operator==(const PlayerControls&) const = default;
};
// The control of that name, or nullptr for an unknown name.
bool* control_by_name(PlayerControls& c, const std::string& name);
Json controls_to_json(const PlayerControls& c);

struct PhysicsOverride {
  double speed = 1, jump = 1, gravity = 1;
  bool sneak = true, sneak_glitch = false, new_move = true;
  bool operator==(const PhysicsOverride&) const = default;
};
Json physics_to_json(const PhysicsOverride& p);

// Frame ranges of the player's own view: idle, walk, dig, walk while digging.
struct LocalAnimation {
  Vec2d idle, walk, dig, walk_dig;
  double speed = 30;
};

struct ShownForm {
  std::string formname;
  std::string formspec;
  bool open = false;
};

class Player : public ObjectRef {
public:
  Player(std::string name, Events* events);

  bool is_player() const override { return true; }
  const std::string& player_name() const override { return name_; }

  // ---- look and controls
  double pitch() const { return pitch_; }
  void set_look(double yaw, double pitch);
  // Unit vector of the view; yaw 0 looks along +z, positive pitch looks down.
  Vec3d look_dir() const;
  // Feet position plus the eye height and the first-person eye offset.
  Vec3d eye_pos() const;
  const PlayerControls& controls() const { return controls_; }
  void set_controls(const PlayerControls& c) { controls_ = c; }

  // ---- breath; hit points go through PlayerManager::set_hp for the events
  int breath() const { return breath_; }
  void set_breath(int b);

  // ---- inventory
  Inventory& inventory() { return inventory_; }
  const Inventory& inventory() const { return inventory_; }
  int wield_index() const { return wield_index_; } // 0-based
  bool set_wield_index(int index);                  // false outside the hotbar
  ItemStack wielded_item() const;
  bool set_wielded_item(ItemStack stack);

  // ---- privileges, metadata and attributes
  const PrivilegeSet& privileges() const { return privileges_; }
  void set_privileges(PrivilegeSet p) { privileges_ = std::move(p); }
  bool has_privilege(const std::string& p) const { return privileges_.count(p) != 0; }
  // Why the player may not act on the world or on inventories now: without
  // the "interact" privilege, or dead (0 hp, not yet respawned). "" when it may.
  std::string action_refusal() const;
  std::map<std::string, std::string>& meta() { return meta_; }
  const std::map<std::string, std::string>& meta() const { return meta_; }
  std::string get_meta(const std::string& key) const;
  void set_meta(const std::string& key, const std::string& value); // "" removes
  std::map<std::string, std::string>& attributes() { return attributes_; }
  const std::map<std::string, std::string>& attributes() const { return attributes_; }

  // ---- body
  const PhysicsOverride& physics_override() const { return physics_; }
  void set_physics_override(const PhysicsOverride& p);
  Vec3d eye_offset_first() const { return eye_first_; }
  Vec3d eye_offset_third() const { return eye_third_; }
  void set_eye_offset(const Vec3d& first, const Vec3d& third);
  const LocalAnimation& local_animation() const { return local_animation_; }
  void set_local_animation(const LocalAnimation& a) { local_animation_ = a; }

  // ---- forms
  const std::string& inventory_formspec() const { return inventory_formspec_; }
  void set_inventory_formspec(const std::string& text);
  const std::string& formspec_prepend() const { return formspec_prepend_; }
  void set_formspec_prepend(const std::string& text);
  const ShownForm& shown_form() const { return shown_form_; }
  void record_form(const std::string& formname, const std::string& formspec);
  // The player closed the form.
  void close_form() { shown_form_.open = false; }
  // The server closes the form on the player's screen.
  void close_form_on_screen(const std::string& formname);

  // ---- HUD and view
  int hud_add(const HudDef& def);                   // the new element's id
  bool hud_change(int id, const std::string& stat, const Json& value, std::string* error = nullptr);
  bool hud_remove(int id);
  const HudDef* hud_get(int id) const;
  const std::map<int, HudDef>& hud() const { return hud_; }
  const std::map<std::string, bool>& hud_flags() const { return hud_flags_; }
  // Unknown flag names are refused and nothing changes.
  bool set_hud_flags(const std::map<std::string, bool>& flags);
  int hotbar_size() const { return hotbar_size_; }
  void set_hotbar_size(int n); // clamped to 1..32
  const std::string& hotbar_image() const { return hotbar_image_; }
  void set_hotbar_image(const std::string& img);
  const std::string& hotbar_selected_image() const { return hotbar_selected_image_; }
  void set_hotbar_selected_image(const std::string& img);
  const SkyParams& sky() const { return sky_; }
  void set_sky(const SkyParams& s);
  const CloudParams& clouds() const { return clouds_; }
  void set_clouds(const CloudParams& c);
  // nullopt: the time of day sets the light.
  std::optional<double> day_night_ratio() const { return day_night_ratio_; }
  void override_day_night_ratio(std::optional<double> ratio);

  // ---- the engine's own timers for environment damage
  struct EnvTimers {
    double damage = 0, breath = 0;
    double last_vertical_speed = 0;
  };
  EnvTimers& env_timers() { return env_timers_; }

private:
  void emit(const std::string& event, Json data);

  std::string name_;
  Events* events_;
  double pitch_ = 0;
  PlayerControls controls_;
  int breath_ = PLAYER_MAX_BREATH;
  Inventory inventory_;
  int wield_index_ = 0;
  PrivilegeSet privileges_;
  std::map<std::string, std::string> meta_, attributes_;
  PhysicsOverride physics_;
  Vec3d eye_first_, eye_third_;
  LocalAnimation local_animation_;
  std::string inventory_formspec_, formspec_prepend_;
  ShownForm shown_form_;
  std::map<int, HudDef> hud_;
  int next_hud_id_ = 0;
  std::map<std::string, bool> hud_flags_ = default_hud_flags();
  int hotbar_size_ = 8;
  std::string hotbar_image_, hotbar_selected_image_;
  SkyParams sky_;
  CloudParams clouds_;
  std::optional<double> day_night_ratio_;
  EnvTimers env_timers_;
};

using PlayerPtr = std::shared_ptr<Player>;

} // namespace vk
