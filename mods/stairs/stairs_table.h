#pragma once
// The table "stairs": registration of stairs, inner and outer corner stairs
// and slabs of a material. Every shape is named "stairs:<shape>_<subname>",
// whichever module registers it.
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"

namespace vk {

class Api;

// A face texture: a plain name, or a record that may say whether back faces
// are culled and how the texture is aligned.
struct StairTile {
  std::string name;
  std::optional<bool> backface_culling;
  std::optional<std::string> align_style; // "world" aligns the texture to the world grid
  StairTile(const char* n) : name(n) {}
  StairTile(std::string n) : name(std::move(n)) {}
};

// What a caller gives for one material. An empty recipe item registers the
// shapes without recipes and without fuel entries.
struct StairMaterial {
  std::string subname;
  std::string recipeitem;
  Groups groups;
  std::vector<StairTile> tiles; // face order top, bottom, +x, -x, +z, -z; a short list repeats its last
  std::string description;
  NodeSounds sounds;
  bool worldaligntex = false;
};

class StairsTable {
public:
  StairsTable(Api& api, bool legacy_placeholders) : api_(api), legacy_placeholders_(legacy_placeholders) {}

  void register_stair(const StairMaterial& m);
  void register_slab(const StairMaterial& m);
  void register_stair_inner(const StairMaterial& m);
  void register_stair_outer(const StairMaterial& m);
  // The stair and both corner stairs with `m.description`, then the slab with `slab_description`.
  void register_stair_and_slab(const StairMaterial& m, const std::string& slab_description);

  bool legacy_placeholders() const { return legacy_placeholders_; }

private:
  // The slab of `m` described as `description` in place of m.description.
  void register_slab_as(const StairMaterial& m, const std::string& description);

  Api& api_;
  bool legacy_placeholders_;
};

} // namespace vk
