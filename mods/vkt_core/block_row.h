#pragma once
// One catalogue block as a table row, and the node definition it makes.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "mods/vkt_sounds/vkt_sounds_table.h"

namespace vk {

class VktCore;

enum class Help {
  own,   // a long text of its own
  build, // the shared "building block" template text
  none,  // no entry of its own; a help alias leads to its main form
};

struct BlockRow {
  std::string name;        // local name, "vkt_core:" is added
  std::string description; // untranslated; "" for none
  Groups groups;
  double hardness = 0, blast = 0;
  DropSpec drop;           // self unless given
  VktSounds::Preset sound = VktSounds::Preset::stone;
  std::vector<std::string> tiles;
  std::string longdesc;    // with Help::own
  Help help = Help::own;
  bool visible = false;    // the entry is shown from the start
  bool ground = true;      // caves may cut through it
};

// The shared help text for building blocks, also when the help modules are absent.
std::string build_help_text(const VktCore& core);

// The definition of a row: name, translated description, groups, hardness,
// blast resistance, drop, preset sounds, tiles, help fields, stack of 64.
// The row's lists are moved into the definition.
ItemDef make_block(const VktCore& core, BlockRow row);

// Drop lists: entries tried in order, the first that succeeds gives its items.
DropSpec first_of(std::vector<std::pair<std::string, int>> item_and_rarity);

} // namespace vk
