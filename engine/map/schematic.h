#pragma once
// Schematics: boxes of nodes stored as files in a module's schematics/ folder.
//
// File format (JSON text):
//   {"size": [X, Y, Z],
//    "palette": ["air", "default:tree", ...],
//    "cells": [CELL, ...],            X*Y*Z cells, x fastest, then y, then z
//    "yslice_prob": [P, ...]}         optional: one chance per y layer (0..255); a layer
//                                     left out lowers the layers above it
// A CELL is a palette index (always placed, param2 0, not forced) or
// [index, prob, param2, force]: prob 0..255 (0 never, 255 always), force 1
// replaces whatever is there. Unforced cells replace only air and ignore.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/map/voxel_buffer.h"

namespace vk {

class ItemRegistry;

struct SchematicCell {
  uint16_t palette_index = 0;
  uint8_t prob = 255;
  uint8_t param2 = 0;
  bool force = false;
};

struct Schematic {
  Pos size;
  std::vector<std::string> palette;
  std::vector<SchematicCell> cells; // size.x * size.y * size.z
  std::vector<uint8_t> yslice_prob; // empty, or size.y entries

  const SchematicCell& cell(int x, int y, int z) const {
    return cells[size_t(z) * size_t(size.y) * size_t(size.x) + size_t(y) * size_t(size.x) + size_t(x)];
  }
};

constexpr int kMaxSchematicSide = 256;

// nullopt with `error` set when the text is malformed or out of bounds.
std::optional<Schematic> parse_schematic(const std::string& text, std::string* error);
std::string serialize_schematic(const Schematic& schematic);
std::optional<Schematic> load_schematic_file(const std::string& path, std::string* error);

// "0", "90", "180", "270" -> quarter turns about y; "random" draws one from `rng`;
// nullopt for anything else.
std::optional<int> parse_rotation(const std::string& text, PcgRandom& rng);

// The size of the schematic after `quarter_turns` turns about y.
Pos rotated_size(const Schematic& s, int quarter_turns);

// Places the schematic with its minimum corner at `corner` into `buffer`,
// turned `quarter_turns` times about y (facing and wall-mounted node
// parameters turn with it). Cells outside the buffer are skipped; names that
// are not registered nodes are skipped. Answers false when part of the
// schematic fell outside the buffer.
bool place_schematic(VoxelBuffer& buffer, const Schematic& schematic, const Pos& corner, int quarter_turns,
                     bool force_placement, const ItemRegistry& items, PcgRandom& rng);

} // namespace vk
