/*
 * Answers questions about item definitions and recipes, and supplies the check on item names that
 * verbs in other files share. The recipe verbs turn their words into a stack or a grid, ask the
 * engine's craft registry, and write the CraftResult back as item strings. Malformed input is
 * thrown as CommandError, while refuse_unknown_item returns its refusal as an ordinary answer that
 * the caller must pass on.
 */
#include "engine/verbs/item_commands.h"


#include "engine/server/engine.h"

namespace vk {

namespace {

// The switch has no default, so a compiler can warn when a new item type lacks a case; none leaves
// the switch and takes the last return.
const char* type_name(ItemType t) {
  switch (t) {
  case ItemType::node: return "node";
  case ItemType::craft: return "craft";
  case ItemType::tool: return "tool";
  case ItemType::none: break;
  }
  return "none";
}

// Takes the whole rest of the line, as an item string may contain spaces. Text that parses to an
// empty stack is refused too, so cook and fuel are asked about a real item.
ItemStack item_argument(const CommandArgs& a) {
  std::string text = a.rest(0);
  std::string error;
  auto stack = parse_item_string(text, &error);
  if (!stack) throw CommandError(error);
  if (stack->empty()) throw CommandError("ITEMSTRING missing");
  return *stack;
}

Json stack_texts(const std::vector<ItemStack>& stacks) {
  Json out = Json::array();
  for (const auto& s : stacks) out.push_back(s.to_string());
  return out;
}

} // namespace

// An alias counts as known even though it is not a registered name itself. The empty stack passes,
// which lets setstack clear a slot through the same check.
std::optional<Json> refuse_unknown_item(const ItemRegistry& items, const ItemStack& stack) {
  const std::string& name = stack.name();
  if (stack.empty() || items.registered(name) || items.aliases().count(name)) return std::nullopt;
  return error_answer("unknown item " + name);
}

void register_item_commands(Engine& e) {
  e.console.add("itemdef", "NAME", "an item's definition (aliases resolved): type, description, groups, stack maximum, data fields, texture animation", [&e](const CommandArgs& a) {
    const std::string& name = a.word(0, "NAME");
    const ItemDef* def = e.items.find(name);
    if (!def) throw CommandError("unknown item \"" + name + "\"");
    // The name is the definition's own, so asking by an alias answers with the name it resolves
    // to.
    Json out{{"name", def->name},         {"type", type_name(def->type)}, {"description", def->description},
             {"groups", Json(def->groups)}, {"stack_max", def->stack_max}};
    // The data fields modules keep on the definition: help texts, saturation, hardness...
    if (!def->custom.empty()) out["fields"] = def->custom;
    if (const auto& anim = def->tile_animation)
      out["animation"] = {{"type", "vertical_frames"}, {"frame_width", anim->frame_width},
                          {"frame_height", anim->frame_height}, {"length", anim->length}};
    return out;
  });
  e.console.add("cook", "ITEMSTRING", "the cooking result and time of the item (time 0 when none)", [&e](const CommandArgs& a) {
    CraftResult r = e.crafts.cook(item_argument(a));
    // The time is read only from a result that was found; otherwise the answer is a plain 0 with
    // no error.
    return Json{{"output", r.item.to_string()}, {"time", r.found() ? r.time : 0.0}, {"after", stack_texts(r.after)}};
  });
  e.console.add("fuel", "ITEMSTRING", "the burn time of the item as fuel (0 when none)", [&e](const CommandArgs& a) {
    CraftResult r = e.crafts.fuel(item_argument(a));
    return Json{{"time", r.found() ? r.time : 0.0}, {"after", stack_texts(r.after)}};
  });
  e.console.add("craftresult", "ITEM ITEM ... (1, 4 or 9 cells, - for empty)", "the craft result of a 1x1, 2x2 or 3x3 grid, with what stays in the grid and the extra items", [&e](const CommandArgs& a) {
    size_t n = a.count();
    // The cell count gives the side of the square: 4 cells make width 2, 9 make width 3. Width 0
    // marks every other count, an empty line included.
    int width = n == 1 ? 1 : n == 4 ? 2 : n == 9 ? 3 : 0;
    if (width == 0) throw CommandError("give 1, 4 or 9 grid cells");
    CraftGrid grid;
    grid.width = width;
    for (size_t i = 0; i < n; ++i) {
      const std::string& w = a.word(i, "ITEM");
      // A dash keeps its cell as an empty stack, so the cells after it stay in place: "A - - B"
      // fills the first and last of four. Each named cell holds one item.
      grid.items.push_back(w == "-" ? ItemStack() : ItemStack(w, 1));
    }
    CraftResult r = e.crafts.craft(grid);
    return Json{{"output", r.item.to_string()}, {"after", stack_texts(r.after)}, {"extra", stack_texts(r.extra)}};
  });
}

} // namespace vk
