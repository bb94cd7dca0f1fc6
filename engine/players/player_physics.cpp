/*
 * Keeps named multipliers for a player's physics as text in that player's metadata and turns them
 * into the override the player carries. Adding or removing a factor reads the stored table,
 * changes it, writes it back and only then recomputes the one attribute it touched. A join handler
 * runs the same last step from what is stored. No factor is cached here between calls, so the
 * metadata decides what the next call sees.
 */
#include "engine/players/player_physics.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/serialize.h"
#include "engine/players/player_manager.h"

namespace vk {

namespace {

struct Attribute {
  const char* name;
  double PhysicsOverride::*field;
};
const Attribute kAttributes[] = {
    {"speed", &PhysicsOverride::speed},
    {"jump", &PhysicsOverride::jump},
    {"gravity", &PhysicsOverride::gravity},
};

const Attribute* find_attribute(const std::string& name) {
  for (const Attribute& a : kAttributes)
    if (name == a.name) return &a;
  return nullptr;
}

// The stored factors; text that is no table of tables of numbers reads as no factors.
Json read_factors(const Player& p, Log* log) {
  const std::string text = p.get_meta(PlayerPhysics::kMetaKey);
  if (text.empty()) return Json::object();
  auto parsed = deserialize_table(text);
  if (!parsed || !parsed->is_object()) {
    if (log) log->warning("Player " + p.player_name() + ": unreadable " + PlayerPhysics::kMetaKey + ", ignored");
    return Json::object();
  }
  Json out = Json::object();
  for (const auto& [attribute, factors] : parsed->items()) {
    if (!find_attribute(attribute) || !factors.is_object()) continue;
    // Bad values are skipped one by one. The attribute's entry is created by its first good value,
    // so one with none stays absent and a join leaves its override alone.
    for (const auto& [id, value] : factors.items())
      if (value.is_number() && std::isfinite(value.get<double>())) out[attribute][id] = value;
  }
  return out;
}

} // namespace

PlayerPhysics::PlayerPhysics(PlayerManager& players, Log& log) : log_(log) {
  // Only the attributes that have factors: the others stay as other code set them.
  players.register_on_joinplayer([this](Player& p) {
    const Json factors = read_factors(p, &log_);
    for (const auto& [attribute, values] : factors.items()) apply(p, factors, attribute);
  });
}

bool PlayerPhysics::add_factor(Player& p, const std::string& attribute, const std::string& id, double value) {
  if (!find_attribute(attribute) || !std::isfinite(value)) return false;
  Json factors = read_factors(p, &log_);
  // An identifier already in use gets the new value, so repeated calls with it do not stack.
  factors[attribute][id] = value;
  p.set_meta(kMetaKey, serialize_table(factors));
  apply(p, factors, attribute);
  return true;
}

void PlayerPhysics::remove_factor(Player& p, const std::string& attribute, const std::string& id) {
  Json factors = read_factors(p, &log_);
  if (!factors.contains(attribute) || !factors[attribute].contains(id)) return;
  factors[attribute].erase(id);
  if (factors[attribute].empty()) factors.erase(attribute);
  p.set_meta(kMetaKey, factors.empty() ? "" : serialize_table(factors));
  // After the last factor is gone the attribute is missing from the table, and this call puts its
  // override back to 1.
  apply(p, factors, attribute);
}

std::optional<double> PlayerPhysics::get_factor(const Player& p, const std::string& attribute,
                                                const std::string& id) const {
  Json factors = read_factors(p, nullptr);
  if (!factors.contains(attribute) || !factors[attribute].contains(id)) return std::nullopt;
  return factors[attribute][id].get<double>();
}

void PlayerPhysics::apply(Player& p, const Json& factors, const std::string& attribute) {
  // The result is used unchecked, so the attribute must be a known one: add_factor tests it, and
  // the other callers take names that read_factors let through.
  const Attribute* a = find_attribute(attribute);
  // Factors 2 and 0.75 give 1.5.
  double product = 1;
  if (factors.contains(attribute))
    for (const auto& [id, value] : factors[attribute].items()) product *= value.get<double>();
  PhysicsOverride o = p.physics_override();
  if (o.*a->field == product) return;
  o.*a->field = product;
  p.set_physics_override(o);
}

} // namespace vk
