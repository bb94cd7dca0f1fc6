#pragma once
// The base module with stand-ins for the items whose groups the recipes read
// (a name the catalogue registers keeps its own definition), and crafting,
// cooking and burning questions in the notation of the recipe table.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/content/registry.h"
#include "engine/craft/craft_registry.h"
#include "support/test_server.h"

namespace vk::test {

class BaseRecipesTest : public ::testing::Test {
protected:
  explicit BaseRecipesTest(std::optional<std::vector<std::string>> modules = std::vector<std::string>{"vkt_init", "default"})
      : ts({.modules = std::move(modules)}) {
    const std::pair<const char*, Groups> stand_ins[] = {
        {"default:tree", {{"tree", 1}}},
        {"default:jungletree", {{"tree", 1}}},
        {"default:pine_tree", {{"tree", 1}}},
        {"default:acacia_tree", {{"tree", 1}}},
        {"default:aspen_tree", {{"tree", 1}}},
        {"default:wood", {{"wood", 1}}},
        {"default:junglewood", {{"wood", 1}}},
        {"default:pine_wood", {{"wood", 1}}},
        {"default:acacia_wood", {{"wood", 1}}},
        {"default:aspen_wood", {{"wood", 1}}},
        {"default:stick", {{"stick", 1}}},
        {"default:sapling", {{"sapling", 1}}},
        {"default:blueberry_bush_sapling", {{"sapling", 1}}},
        {"default:junglesapling", {{"sapling", 1}}},
        {"default:aspen_sapling", {{"sapling", 1}}},
        {"default:leaves", {{"leaves", 1}}},
        {"default:blueberry_bush_leaves_with_berries", {{"leaves", 1}}},
        {"default:sand", {{"sand", 1}}},
        {"default:desert_sand", {{"sand", 1}}},
        {"default:silver_sand", {{"sand", 1}}},
        {"default:stone", {{"stone", 1}}},
        {"default:cobble", {{"stone", 1}}},
        {"default:mossycobble", {{"stone", 1}}},
        {"default:desert_stone", {{"stone", 1}}},
        {"default:desert_cobble", {{"stone", 1}}},
        {"default:sandstone", {}},
        {"default:obsidian", {}},
        {"other:planks", {{"wood", 1}}}, // another family's planks
        {"other:stick", {{"stick", 1}}},
        {"other:leaves", {{"leaves", 1}}},
    };
    ItemRegistry& items = ts.api().items();
    for (const auto& [name, groups] : stand_ins) {
      if (items.registered(name)) continue;
      ItemDef d;
      d.name = name;
      d.groups = groups;
      items.register_node(d);
    }
  }

  CraftRegistry& crafts() { return ts.api().crafts(); }

  // A grid drawn as in the recipe table: rows top to bottom separated by
  // " / ", cells by blanks, "-" for an empty cell; a cell is a legend letter
  // or an item name. The drawing is put into the top left of a 3x3 grid
  // shifted by (`right`, `down`).
  CraftGrid grid(const std::string& drawing, const std::map<std::string, std::string>& legend = {}, int right = 0,
                 int down = 0) {
    CraftGrid g;
    g.items.assign(9, ItemStack());
    std::istringstream in(drawing);
    std::string cell;
    int row = 0, col = 0;
    while (in >> cell) {
      if (cell == "/") {
        ++row;
        col = 0;
        continue;
      }
      if (cell != "-") {
        auto it = legend.find(cell);
        const int r = row + down, c = col + right;
        if (r > 2 || c > 2) ADD_FAILURE() << "drawing does not fit: " << drawing;
        else g.items[size_t(r * 3 + c)] = ItemStack(it == legend.end() ? cell : it->second, 1);
      }
      ++col;
    }
    return g;
  }
  // The item string one craft of the drawing makes, or "(none)".
  std::string craft(const std::string& drawing, const std::map<std::string, std::string>& legend = {},
                    int right = 0, int down = 0) {
    auto r = crafts().craft(grid(drawing, legend, right, down));
    return r.found() ? r.item.to_string() : "(none)";
  }
  double burn(const std::string& item) { return crafts().fuel(ItemStack(item)).time; }

  TestServer ts;
};

} // namespace vk::test
