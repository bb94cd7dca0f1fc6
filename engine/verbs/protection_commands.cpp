#include "engine/verbs/protection_commands.h"

#include <limits>
#include <memory>

#include "engine/map/protection_boxes.h"
#include "engine/server/engine.h"
#include "engine/storage/world_storage.h"

namespace vk {

namespace {

// The boxes live in the world database as one record, written by the save
// round after each change; a record that cannot be read is set aside.
constexpr const char* kRecords = "protection";
constexpr const char* kBoxesKey = "boxes";
constexpr const char* kSetAside = "protection_bad";

Json pos_json(const Pos& p) { return Json::array({p.x, p.y, p.z}); }

Json boxes_json(const ProtectionBoxes& boxes) {
  Json out = Json::array();
  for (const auto& b : boxes.boxes())
    out.push_back(Json{{"min", pos_json(b.min)}, {"max", pos_json(b.max)}, {"allowed", b.allowed}});
  return out;
}

std::optional<Pos> pos_from(const Json& j) {
  if (!j.is_array() || j.size() != 3) return std::nullopt;
  int32_t c[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!j[i].is_number_integer()) return std::nullopt;
    int64_t v = j[i].get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    c[i] = int32_t(v);
  }
  return Pos{c[0], c[1], c[2]};
}

// Fills `boxes` from a stored record; false (and `boxes` left empty) when
// the record is not a list of boxes as boxes_json writes them.
bool read_boxes(const std::string& text, ProtectionBoxes& boxes) {
  auto parsed = deserialize_table(text);
  if (!parsed || !parsed->is_array()) return false;
  const Json& j = *parsed;
  ProtectionBoxes read;
  for (const Json& b : j) {
    if (!b.is_object() || !b.contains("min") || !b.contains("max") || !b.contains("allowed")) return false;
    auto min = pos_from(b["min"]), max = pos_from(b["max"]);
    if (!min || !max || !b["allowed"].is_array()) return false;
    std::set<std::string> allowed;
    for (const Json& name : b["allowed"]) {
      if (!name.is_string()) return false;
      allowed.insert(name.get<std::string>());
    }
    read.add(*min, *max, std::move(allowed));
  }
  boxes = std::move(read);
  return true;
}

void load_boxes(Engine& e, ProtectionBoxes& boxes) {
  RecordTable& records = e.storage().records();
  auto stored = records.get(kRecords, kBoxesKey);
  if (!stored || read_boxes(*stored, boxes)) return;
  std::string key = kBoxesKey;
  for (int n = 1; records.contains(kSetAside, key); ++n) key = std::string(kBoxesKey) + "." + std::to_string(n);
  records.set(kSetAside, key, *stored);
  records.remove(kRecords, kBoxesKey);
  e.log.error("The stored protection boxes cannot be read; they are kept aside as record " + std::string(kSetAside) +
              "/" + key + " and no box protects the world");
}

void install_handler(Engine& e, const std::shared_ptr<ProtectionBoxes>& boxes) {
  e.world.set_protection_handler(
      [boxes](const Pos& p, const std::string& player) { return boxes->is_protected(p, player); });
}

} // namespace

void register_protection_commands(Engine& e) {
  auto boxes = std::make_shared<ProtectionBoxes>();
  load_boxes(e, *boxes);
  if (!boxes->boxes().empty()) install_handler(e, boxes);
  boxes->set_on_change([&records = e.storage().records()](const ProtectionBoxes& changed) {
    records.set(kRecords, kBoxesKey, boxes_json(changed).dump());
  });
  e.world.set_protection_reporter([&e, logged = e.world.protection_reporter()](const Pos& p, const std::string& player) {
    if (logged) logged(p, player);
    e.events.emit("protection_violation", Json{{"pos", pos_json(p)}, {"player", player}});
  });
  e.console.add("protect", "X,Y,Z X,Y,Z [NAME...]", "adds an operator protection box, protected against everybody but the names; answers every box", [&e, boxes](const CommandArgs& a) {
    Pos p1 = a.pos(0, "first corner"), p2 = a.pos(1, "second corner");
    std::set<std::string> allowed;
    for (size_t i = 2; a.has(i); ++i) allowed.insert(a.word(i, "NAME"));
    if (boxes->boxes().empty()) install_handler(e, boxes);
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
