/*
 * Ties one set of protection boxes to two console commands and to the world's protection handler,
 * and sends each reported violation out as an event. The callbacks that use the set share its
 * ownership, so it outlives this registration.
 */
#include "engine/map/protection_commands.h"

#include <memory>

#include "engine/map/protection_boxes.h"
#include "engine/server/engine.h"

namespace vk {

namespace {
Json pos_json(const Pos& p) { return Json::array({p.x, p.y, p.z}); }

Json boxes_json(const ProtectionBoxes& boxes) {
  Json out = Json::array();
  for (const auto& b : boxes.boxes())
    out.push_back(Json{{"min", pos_json(b.min)}, {"max", pos_json(b.max)}, {"allowed", b.allowed}});
  return out;
}
} // namespace

void register_protection_commands(Engine& e) {
  auto boxes = std::make_shared<ProtectionBoxes>();
  // Wraps the reporter found at registration, which still runs first, so a reporter set before
  // this call is kept.
  e.world.set_protection_reporter([&e, logged = e.world.protection_reporter()](const Pos& p, const std::string& player) {
    if (logged) logged(p, player);
    e.events.emit("protection_violation", Json{{"pos", pos_json(p)}, {"player", player}});
  });
  e.console.add("protect", "X,Y,Z X,Y,Z [NAME...]", "adds an operator protection box, protected against everybody but the names; answers every box", [&e, boxes](const CommandArgs& a) {
    Pos p1 = a.pos(0, "first corner"), p2 = a.pos(1, "second corner");
    std::set<std::string> allowed;
    for (size_t i = 2; a.has(i); ++i) allowed.insert(a.word(i, "NAME"));
    // Asked before the box goes in, so the handler is set only when the set was empty. Removing
    // the last box does not take it out again: it then finds no box and answers false.
    if (boxes->boxes().empty())
      e.world.set_protection_handler(
          [boxes](const Pos& p, const std::string& player) { return boxes->is_protected(p, player); });
    boxes->add(p1, p2, std::move(allowed));
    return Json{{"boxes", boxes_json(*boxes)}};
  });
  e.console.add("unprotect", "X,Y,Z X,Y,Z", "removes the protection box with these corners", [boxes](const CommandArgs& a) {
    Pos p1 = a.pos(0, "first corner"), p2 = a.pos(1, "second corner");
    if (!boxes->remove(p1, p2)) throw CommandError("no protection box has these corners");
    return Json{{"boxes", boxes_json(*boxes)}};
  });
}

} // namespace vk
