#pragma once
// The kinds of rows the stair material lists are made of, shared by the two
// stairs modules. Descriptions are given untranslated and translated in the
// calling module's domain.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/core/translate.h"

namespace vk {

class VktStairs;

// Wooden stairs and slabs from the planks "vkt_core:<subname>", one tile.
struct WoodStairRow {
  const char* subname;
  const char* tile;
  const char* stair;
  const char* slab;
  const char* double_slab;
};

// Stairs and slabs made from a registered node with all it looks like.
struct SimpleStairRow {
  const char* subname;
  const char* source;
  const char* stair;
  const char* slab;
  const char* double_slab;
  bool woodlike = false;
};

// Stairs and slabs whose groups and tiles are given; `stair` nullptr makes
// only the slab, `one_call` registers both with one hardness (the stair's).
struct ExplicitStairRow {
  const char* subname;
  const char* recipe;
  Groups groups;
  std::vector<std::string> tiles;
  const char* stair;
  double stair_hardness;
  const char* slab;
  double slab_hardness;
  const char* double_slab;
  bool one_call = false;
};

// Polished stones and metal blocks: the slab first, then the stair; sounds
// and hardness come from the recipe item.
struct PolishedStairRow {
  const char* subname;
  const char* recipe;
  Groups groups;
  const char* block_texture;
  const char* slab_side_texture;
  const char* stair;
  const char* slab;
  const char* double_slab;
};

using StairRow = std::variant<WoodStairRow, SimpleStairRow, ExplicitStairRow, PolishedStairRow>;

// Registers the rows in their order (it decides recipe ties and listing order).
void register_rows(VktStairs& stairs, const Translator& S, const std::vector<StairRow>& rows);

} // namespace vk
