#include "engine/craft/ingredient.h"

#include "engine/content/registry.h"
#include "engine/core/text.h"

namespace vk {

Ingredient Ingredient::parse(const std::string& written, const ItemRegistry& items) {
  Ingredient in;
  std::string_view w = trim(written);
  if (starts_with(w, "group:")) {
    for (auto g : split(w.substr(6), ','))
      if (auto t = trim(g); !t.empty()) in.groups.emplace_back(t);
    if (in.groups.empty()) in.item = std::string(w); // "group:" alone names nothing real
    return in;
  }
  if (w.empty()) return in;
  // The written name is kept unless it is an alias: one string, not a
  // temporary for the lookup and a copy of it.
  in.item = std::string(w);
  if (const std::string& resolved = items.resolve(in.item); &resolved != &in.item) in.item = resolved;
  return in;
}

bool Ingredient::matches(const std::string& name, const ItemDef* def) const {
  if (!is_group()) return name == item;
  if (!def) return false;
  for (const auto& g : groups)
    if (def->group(g) == 0) return false;
  return true;
}

} // namespace vk
