/*
 * Converts a player to and from its stored text. Saving goes from the live Player to a PlayerData
 * and then to text; loading runs the other way, and nothing touches a Player until the whole text
 * has passed its checks. The reading helpers report a fault by throwing Bad, which
 * player_data_from_text alone catches and turns into nullopt with a message.
 */
#include "engine/players/player_data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/serialize.h"
#include "engine/players/player.h"

namespace vk {

// Reading accepts exactly this number, so raising it makes every record written before unreadable
// unless the reader learns the old form too.
constexpr int PLAYER_DATA_VERSION = 1;
// Bounds both size and width, so that a damaged record cannot ask for an enormous list.
constexpr int MAX_STORED_LIST_SIZE = 1024;

PlayerData player_data_of(const Player& p) {
  PlayerData d;
  d.pos = p.pos();
  d.yaw = p.yaw();
  d.pitch = p.pitch();
  d.hp = p.hp();
  d.breath = p.breath();
  d.inventory = p.inventory();
  d.meta = p.meta();
  d.attributes = p.attributes();
  d.privileges = p.privileges();
  return d;
}

void apply_player_data(Player& p, const PlayerData& d) {
  p.set_pos(d.pos);
  p.set_look(d.yaw, d.pitch);
  // The record may hold more than the player's present maximum: 30 stored with hp_max 20 becomes
  // 20.
  p.store_hp(std::min(d.hp, p.properties().hp_max));
  p.set_breath(d.breath);
  // Stored lists replace the player's own; lists the record lacks keep their defaults.
  for (const auto& [name, list] : d.inventory.lists()) p.inventory().lists()[name] = list;
  p.meta() = d.meta;
  p.attributes() = d.attributes;
  p.set_privileges(d.privileges);
}

std::string player_data_to_text(const PlayerData& d) {
  Json lists = Json::object();
  for (const auto& [name, list] : d.inventory.lists()) {
    Json items = Json::array();
    for (const auto& s : list.stacks()) items.push_back(s.to_string());
    lists[name] = Json{{"size", list.size()}, {"width", list.width()}, {"items", items}};
  }
  // The reader requires each of these keys, so a key added or renamed here must change in
  // player_data_from_text as well.
  Json j{{"version", PLAYER_DATA_VERSION},
         {"pos", {d.pos.x, d.pos.y, d.pos.z}},
         {"yaw", d.yaw},
         {"pitch", d.pitch},
         {"hp", d.hp},
         {"breath", d.breath},
         {"inventory", lists},
         {"meta", d.meta},
         {"attributes", d.attributes},
         {"privileges", d.privileges}};
  return serialize_table(j);
}

namespace {
struct Bad {
  std::string message;
};

// The type test comes first because get on a non-number would throw something other than Bad,
// which would escape the reader's catch.
double finite_number(const Json& j, const char* what) {
  if (!j.is_number() || !std::isfinite(j.get<double>())) throw Bad{std::string("bad ") + what};
  return j.get<double>();
}

// Both bounds are inclusive. The comparison is made in 64 bits before narrowing, so 4294967297 is
// refused instead of becoming 1; a fraction such as 2.5 is refused too.
int whole_in(const Json& j, const char* what, int lo, int hi) {
  if (!j.is_number_integer() || j.get<int64_t>() < lo || j.get<int64_t>() > hi)
    throw Bad{std::string("bad ") + what};
  return j.get<int>();
}

std::map<std::string, std::string> text_map(const Json& j, const char* what) {
  if (!j.is_object()) throw Bad{std::string("bad ") + what};
  std::map<std::string, std::string> out;
  for (auto& [k, v] : j.items()) {
    if (!v.is_string()) throw Bad{std::string("bad ") + what + " value for \"" + k + "\""};
    out[k] = v.get<std::string>();
  }
  return out;
}

// The reference points into j, so j must outlive it.
const Json& field(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw Bad{std::string("missing ") + key};
  return *it;
}

Inventory read_inventory(const Json& j) {
  if (!j.is_object()) throw Bad{"bad inventory"};
  Inventory inv;
  for (auto& [name, lj] : j.items()) {
    if (name.empty() || !lj.is_object()) throw Bad{"bad inventory list \"" + name + "\""};
    int size = whole_in(field(lj, "size"), "list size", 0, MAX_STORED_LIST_SIZE);
    int width = whole_in(field(lj, "width"), "list width", 0, MAX_STORED_LIST_SIZE);
    const Json& items = field(lj, "items");
    // Fewer items than slots is fine: 5 items in a list of 32 fill the first 5 slots, while 33
    // items are refused.
    if (!items.is_array() || int(items.size()) > size) throw Bad{"bad items of list \"" + name + "\""};
    InventoryList& list = inv.set_size(name, size);
    list.set_width(width);
    for (size_t i = 0; i < items.size(); ++i) {
      std::string err;
      auto stack = items[i].is_string() ? parse_item_string(items[i].get<std::string>(), &err) : std::nullopt;
      // An entry that is not a string never reaches the parser, so the message then ends without a
      // reason.
      if (!stack) throw Bad{"bad item in list \"" + name + "\": " + err};
      list.set(int(i), *stack);
    }
  }
  return inv;
}
} // namespace

std::optional<PlayerData> player_data_from_text(const std::string& text, std::string* error) {
  std::string parse_error;
  auto j = deserialize_table(text, &parse_error);
  try {
    if (!j) throw Bad{"not readable: " + parse_error};
    if (!j->is_object()) throw Bad{"not a record"};
    whole_in(field(*j, "version"), "version", PLAYER_DATA_VERSION, PLAYER_DATA_VERSION);
    PlayerData d;
    const Json& pos = field(*j, "pos");
    if (!pos.is_array() || pos.size() != 3) throw Bad{"bad pos"};
    d.pos = {finite_number(pos[0], "pos"), finite_number(pos[1], "pos"), finite_number(pos[2], "pos")};
    d.yaw = finite_number(field(*j, "yaw"), "yaw");
    d.pitch = finite_number(field(*j, "pitch"), "pitch");
    // Zero is allowed, so the record of a dead player still loads.
    d.hp = whole_in(field(*j, "hp"), "hp", 0, 65535);
    d.breath = whole_in(field(*j, "breath"), "breath", 0, 65535);
    d.inventory = read_inventory(field(*j, "inventory"));
    d.meta = text_map(field(*j, "meta"), "meta");
    d.attributes = text_map(field(*j, "attributes"), "attributes");
    const Json& privs = field(*j, "privileges");
    if (!privs.is_array()) throw Bad{"bad privileges"};
    for (const auto& p : privs) {
      if (!p.is_string() || p.get<std::string>().empty()) throw Bad{"bad privilege"};
      d.privileges.insert(p.get<std::string>());
    }
    return d;
  } catch (const Bad& b) {
    // Callers that only need to know whether the record is good may pass a null error.
    if (error) *error = b.message;
    return std::nullopt;
  }
}

} // namespace vk
