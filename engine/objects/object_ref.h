#pragma once
// An object of the world: a player or an entity. Game code holds objects
// through shared pointers; a removed object stays valid as a handle, reads
// as absent and ignores every change.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/vec.h"

namespace vk {

class ObjectTable;

struct ObjectProperties {
  int hp_max = 10;
  int breath_max = 0;
  bool physical = false;
  bool collide_with_objects = true;
  Box collisionbox{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
  Box selectionbox{-0.5, -0.5, -0.5, 0.5, 0.5, 0.5};
  bool pointable = true;
  std::string visual = "cube"; // cube, sprite, upright_sprite, mesh, wielditem, item
  std::string mesh;
  std::vector<std::string> textures;
  std::vector<std::string> colors;
  Vec3d visual_size{1, 1, 1};
  double stepheight = 0;
  double automatic_rotate = 0;
  bool automatic_face_movement_dir = false;
  double automatic_face_movement_dir_offset = 0;
  bool makes_footstep_sound = false;
  int glow = 0;
  std::string nametag;
  std::string nametag_color;
  std::string infotext;
  bool static_save = true;
  bool is_visible = true;
  double eye_height = 1.625;
  double zoom_fov = 0;
  bool show_on_minimap = false;
  bool damage_texture_modifier_set = false;
  std::string damage_texture_modifier = "^[brighten";
  std::string wield_item;
};

struct ObjectAnimation {
  double frame_start = 0, frame_end = 0;
  double speed = 15;
  double blend = 0;
  bool loop = true;
  bool operator==(const ObjectAnimation&) const = default;
};

struct Attachment {
  uint64_t parent = 0; // 0: not attached
  std::string bone;
  Vec3d offset;
  Vec3d rotation;
  bool force_visible = false;
};

class ObjectRef : public std::enable_shared_from_this<ObjectRef> {
public:
  virtual ~ObjectRef() = default;

  uint64_t id() const { return id_; }
  void set_id(uint64_t id) { id_ = id; }
  bool removed() const { return removed_; }
  void mark_removed() { removed_ = true; }
  virtual bool is_player() const { return false; }
  virtual const std::string& player_name() const;
  // The entity type name ("" for players).
  virtual const std::string& type_name() const;
  // "player:NAME" or "entity:ID:TYPE": a stable text identity for logs and answers.
  std::string identity() const;

  Vec3d pos() const { return pos_; }
  // Non-finite values are ignored: they would poison physics and the spatial index.
  void set_pos(const Vec3d& p);
  Vec3d velocity() const { return velocity_; }
  void set_velocity(const Vec3d& v) { if (!removed_ && finite(v)) velocity_ = v; }
  void add_velocity(const Vec3d& v) { if (!removed_ && finite(velocity_ + v)) velocity_ += v; }
  Vec3d acceleration() const { return acceleration_; }
  void set_acceleration(const Vec3d& a) { if (!removed_ && finite(a)) acceleration_ = a; }
  double yaw() const { return yaw_; }
  void set_yaw(double y) { if (!removed_) yaw_ = y; }
  Vec3d rotation() const { return rotation_; }
  void set_rotation(const Vec3d& r) { if (!removed_) rotation_ = r; }
  int hp() const { return removed_ ? 0 : hp_; }
  // Raw hit point write; the players' and entities' managers wrap it with their events.
  void store_hp(int hp) { if (!removed_) hp_ = hp; }

  const std::map<std::string, int>& armor_groups() const { return armor_groups_; }
  void set_armor_groups(std::map<std::string, int> g) { if (!removed_) armor_groups_ = std::move(g); }
  const ObjectProperties& properties() const { return properties_; }
  void set_properties(const ObjectProperties& p) { if (!removed_) properties_ = p; }
  ObjectProperties& mutable_properties() { return properties_; }
  const std::string& texture_mod() const { return texture_mod_; }
  void set_texture_mod(std::string m) { if (!removed_) texture_mod_ = std::move(m); }
  const ObjectAnimation& animation() const { return animation_; }
  void set_animation(const ObjectAnimation& a) { if (!removed_) animation_ = a; }
  const Attachment& attachment() const { return attachment_; }
  Attachment& mutable_attachment() { return attachment_; }

  static bool finite(const Vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

protected:
  friend class ObjectTable;
  ObjectTable* table_ = nullptr; // the table indexing this object by position
  int64_t index_cell_ = 0;       // the spatial index cell the object is filed under
  uint64_t id_ = 0;
  bool removed_ = false;
  Vec3d pos_, velocity_, acceleration_, rotation_;
  double yaw_ = 0;
  int hp_ = 10;
  std::map<std::string, int> armor_groups_{{"fleshy", 100}};
  ObjectProperties properties_;
  std::string texture_mod_;
  ObjectAnimation animation_;
  Attachment attachment_;
};

using ObjectPtr = std::shared_ptr<ObjectRef>;

} // namespace vk
