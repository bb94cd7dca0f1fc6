/*
 * Holds one player's state and reports the changes its client would see. The setters for such
 * state share a pattern: do nothing once the player is removed, store the value, then pass it to
 * emit(), which adds the player's name. State is stored even when there is no event sink. One
 * table of controls serves both the lookup by name and the JSON form.
 */
#include "engine/players/player.h"

#include <algorithm>
#include <cmath>

namespace vk {

namespace {
struct ControlField {
  const char* name;
  bool PlayerControls::*field;
};
// A control missing here is unknown to control_by_name() and absent from controls_to_json(), and
// InputEvents, which walks that JSON, would not report it.
const ControlField control_fields[] = {
    {"up", &PlayerControls::up},       {"down", &PlayerControls::down},   {"left", &PlayerControls::left},
    {"right", &PlayerControls::right}, {"jump", &PlayerControls::jump},   {"sneak", &PlayerControls::sneak},
    {"aux1", &PlayerControls::aux1},   {"dig", &PlayerControls::dig},     {"place", &PlayerControls::place},
};
} // namespace

// The pointer leads into `c` itself, so writing through it changes the control, and it is valid
// only while `c` lives.
bool* control_by_name(PlayerControls& c, const std::string& name) {
  for (const auto& f : control_fields)
    if (name == f.name) return &(c.*f.field);
  return nullptr;
}

Json controls_to_json(const PlayerControls& c) {
  Json out = Json::object();
  for (const auto& f : control_fields) out[f.name] = c.*f.field;
  return out;
}

Json physics_to_json(const PhysicsOverride& p) {
  return Json{{"speed", p.speed},           {"jump", p.jump},
              {"gravity", p.gravity},       {"sneak", p.sneak},
              {"sneak_glitch", p.sneak_glitch}, {"new_move", p.new_move}};
}

Player::Player(std::string name, Events* events) : name_(std::move(name)), events_(events) {
  hp_ = PLAYER_MAX_HP;
  properties_.hp_max = PLAYER_MAX_HP;
  properties_.breath_max = PLAYER_MAX_BREATH;
  properties_.physical = false;
  // Relative to the feet: 0.6 wide and 1.77 high, so the eye height of 1.625 lies inside the box.
  properties_.collisionbox = {-0.3, 0.0, -0.3, 0.3, 1.77, 0.3};
  properties_.selectionbox = {-0.3, 0.0, -0.3, 0.3, 1.77, 0.3};
  properties_.visual = "upright_sprite";
  properties_.visual_size = {1, 2, 1};
  properties_.stepheight = 0.6;
  properties_.makes_footstep_sound = true;
  properties_.eye_height = 1.625;
  inventory_.set_size("main", PLAYER_MAIN_LIST_SIZE);
  // Nine slots in rows of three make a 3 by 3 grid.
  inventory_.set_size("craft", 9).set_width(3);
  inventory_.set_size("craftpreview", 1);
  inventory_.set_size("hand", 1);
}

// `data` must be a JSON object, since the name is added as a key. Without an event sink the call
// does nothing.
void Player::emit(const std::string& event, Json data) {
  if (!events_ || removed_) return;
  data["player"] = name_;
  events_->emit(event, std::move(data));
}

void Player::set_look(double yaw, double pitch) {
  // Clamping would let NaN through, so values that are not finite are refused and the old look
  // stays. Yaw is stored unwrapped; a pitch of 2 becomes about 1.571.
  if (removed_ || !std::isfinite(yaw) || !std::isfinite(pitch)) return;
  yaw_ = yaw;
  pitch_ = std::clamp(pitch, -M_PI / 2, M_PI / 2);
}

Vec3d Player::look_dir() const {
  // The cosine of the pitch shrinks the horizontal part to keep the length at 1: yaw 0 and pitch 0
  // give (0, 0, 1), and a pitch of half pi gives (0, -1, 0).
  double cp = std::cos(pitch_);
  return {-std::sin(yaw_) * cp, -std::sin(pitch_), std::cos(yaw_) * cp};
}

Vec3d Player::eye_pos() const {
  // The offset counts in tenths of a node: (0, 5, 0) raises the eye by 0.5, to 2.125 above the
  // feet with the default eye height.
  return pos_ + Vec3d{0, properties_.eye_height, 0} + eye_first_ * 0.1;
}

void Player::set_breath(int b) {
  // breath_max must not be negative, or the clamp has no valid range.
  if (!removed_) breath_ = std::clamp(b, 0, properties_.breath_max);
}

bool Player::set_wield_index(int index) {
  if (removed_ || index < 0 || index >= hotbar_size_) return false;
  wield_index_ = index;
  return true;
}

ItemStack Player::wielded_item() const {
  const InventoryList* main = inventory_.list("main");
  return main ? main->get(wield_index_) : ItemStack{};
}

bool Player::set_wielded_item(ItemStack stack) {
  InventoryList* main = inventory_.list("main");
  return !removed_ && main && main->set(wield_index_, std::move(stack));
}

// The privilege is checked first, so a dead player without it is told about the privilege.
// Forms::receive_fields() uses the text as its error for node forms.
std::string Player::action_refusal() const {
  if (!has_privilege("interact")) return "player " + name_ + " lacks the interact privilege";
  if (hp() <= 0) return "player " + name_ + " is dead";
  return "";
}

std::string Player::get_meta(const std::string& key) const {
  auto it = meta_.find(key);
  return it == meta_.end() ? "" : it->second;
}

void Player::set_meta(const std::string& key, const std::string& value) {
  if (removed_) return;
  // Erasing on an empty value loses nothing for readers, because get_meta() answers "" for a
  // missing key too.
  if (value.empty()) meta_.erase(key);
  else meta_[key] = value;
}

void Player::set_physics_override(const PhysicsOverride& p) {
  if (removed_) return;
  physics_ = p;
  emit("physics", {{"physics", physics_to_json(p)}});
}

void Player::set_eye_offset(const Vec3d& first, const Vec3d& third) {
  if (removed_) return;
  eye_first_ = first;
  eye_third_ = third;
  emit("eye_offset", {{"first", {first.x, first.y, first.z}}, {"third", {third.x, third.y, third.z}}});
}

void Player::set_inventory_formspec(const std::string& text) {
  if (removed_) return;
  inventory_formspec_ = text;
  emit("inventory_form", {{"formspec", text}});
}

void Player::set_formspec_prepend(const std::string& text) {
  if (removed_) return;
  formspec_prepend_ = text;
  emit("form_prefix", {{"formspec", text}});
}

void Player::record_form(const std::string& formname, const std::string& formspec) {
  if (removed_) return;
  shown_form_ = {formname, formspec, true};
  emit("form", {{"formname", formname}, {"formspec", formspec}});
}

// Only the open flag is cleared; the name and text stay recorded. The name is not compared with
// the shown form here, so the caller has to do that.
void Player::close_form_on_screen(const std::string& formname) {
  if (removed_) return;
  shown_form_.open = false;
  emit("form_close", {{"formname", formname}});
}

int Player::hud_add(const HudDef& def) {
  if (removed_) return -1;
  // Ids start at 0 and only go up, so the id of a removed element never comes to mean a newer one.
  int id = next_hud_id_++;
  hud_[id] = def;
  emit("hud_add", {{"id", id}, {"def", hud_to_json(def)}});
  return id;
}

bool Player::hud_change(int id, const std::string& stat, const Json& value, std::string* error) {
  auto it = hud_.find(id);
  if (removed_ || it == hud_.end()) {
    if (error) *error = "no HUD element " + std::to_string(id);
    return false;
  }
  // One field is changed by way of JSON: the element is written out, the field replaced and the
  // whole read back. The stored element is overwritten only after that succeeds, so a refused
  // value leaves it as it was.
  Json j = hud_to_json(it->second);
  if (!j.contains(stat)) {
    if (error) *error = "unknown HUD field \"" + stat + "\"";
    return false;
  }
  j[stat] = value;
  auto changed = hud_from_json(j, error);
  if (!changed) return false;
  it->second = *changed;
  emit("hud_change", {{"id", id}, {"stat", stat}, {"value", value}});
  return true;
}

bool Player::hud_remove(int id) {
  if (removed_ || hud_.erase(id) == 0) return false;
  emit("hud_remove", {{"id", id}});
  return true;
}

const HudDef* Player::hud_get(int id) const {
  auto it = hud_.find(id);
  return it == hud_.end() ? nullptr : &it->second;
}

bool Player::set_hud_flags(const std::map<std::string, bool>& flags) {
  if (removed_) return false;
  // All names are checked before the first write, so one unknown name leaves every flag unchanged.
  // The event then carries the full set of flags, not just the changed ones.
  for (const auto& kv : flags)
    if (!hud_flags_.count(kv.first)) return false;
  for (const auto& [k, v] : flags) hud_flags_[k] = v;
  emit("hud_flags", {{"flags", hud_flags_}});
  return true;
}

void Player::set_hotbar_size(int n) {
  if (removed_) return;
  hotbar_size_ = std::clamp(n, 1, 32);
  // Keeps the wielded slot inside the hotbar: wielding index 7 of 8 and shrinking to 4 moves it to
  // index 3.
  if (wield_index_ >= hotbar_size_) wield_index_ = hotbar_size_ - 1;
  emit("hotbar", {{"size", hotbar_size_}});
}

void Player::set_hotbar_image(const std::string& img) {
  if (removed_) return;
  hotbar_image_ = img;
  emit("hotbar", {{"image", img}});
}

void Player::set_hotbar_selected_image(const std::string& img) {
  if (removed_) return;
  hotbar_selected_image_ = img;
  emit("hotbar", {{"selected_image", img}});
}

void Player::set_sky(const SkyParams& s) {
  if (removed_) return;
  sky_ = s;
  emit("sky", {{"sky", sky_to_json(s)}});
}

void Player::set_clouds(const CloudParams& c) {
  if (removed_) return;
  clouds_ = c;
  emit("clouds", {{"clouds", clouds_to_json(c)}});
}

void Player::override_day_night_ratio(std::optional<double> ratio) {
  if (removed_) return;
  // The clamped value goes into both the state and the event: 1.5 becomes 1. Without a ratio the
  // event carries null, which lifts the override.
  if (ratio) ratio = std::clamp(*ratio, 0.0, 1.0);
  day_night_ratio_ = ratio;
  emit("light_override", {{"ratio", ratio ? Json(*ratio) : Json(nullptr)}});
}

} // namespace vk
