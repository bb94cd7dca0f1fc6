/*
 * Registers the console commands that make a connected player act in the world. Each handler looks
 * up the player from the first word, parses the remaining words, calls the matching operation in
 * e.actions and turns its outcome into JSON. Malformed arguments and unknown players throw
 * CommandError before any action is tried, while an action that is refused comes back as an error
 * answer.
 */
#include "engine/verbs/action_commands.h"

#include <cmath>

#include "engine/server/engine.h"

namespace vk {

namespace {

// Word 0 is the name, so the handlers read their own arguments from word 1 on.
Player& connected_player(Engine& e, const CommandArgs& a) {
  const std::string& name = a.word(0, "NAME");
  auto p = e.players.get(name);
  if (!p) throw CommandError("player " + name + " is not connected");
  return *p;
}

// Gives the step from a node to its neighbour on that face: "-z" gives 0,0,-1. The match is exact,
// so a bare "x" is refused.
Pos face_offset(const std::string& face) {
  static const std::pair<const char*, Pos> faces[] = {{"+x", {1, 0, 0}}, {"-x", {-1, 0, 0}}, {"+y", {0, 1, 0}},
                                                      {"-y", {0, -1, 0}}, {"+z", {0, 0, 1}}, {"-z", {0, 0, -1}}};
  for (const auto& [name, offset] : faces)
    if (face == name) return offset;
  throw CommandError("bad FACE \"" + face + "\": expected one of +x -x +y -y +z -z");
}

// X,Y,Z [FACE] [HITX,HITY,HITZ] from word `i` on.
PointedThing pointed_node(const CommandArgs& a, size_t i) {
  Pos under = a.pos(i, "X,Y,Z");
  // Without a face the top one is meant: 10,5,3 alone points at that node with 10,6,3 above it.
  // The words are positional, so a hit point can be given only after a face.
  Pos offset = a.has(i + 1) ? face_offset(a.word(i + 1, "FACE")) : Pos{0, 1, 0};
  PointedThing pt = PointedThing::node(under, under + offset);
  if (a.has(i + 2)) pt.intersection_point = a.vec(i + 2, "HITX,HITY,HITZ");
  return pt;
}

int positive_count(const CommandArgs& a, size_t i, int def) {
  // The default is returned without the range check, which lets a caller use a value that cannot
  // be typed, such as 0.
  if (!a.has(i)) return def;
  int64_t n = a.integer(i, "COUNT");
  // Checked while still 64 bits wide; 4294967297 would otherwise shrink to 1 in the cast.
  if (n < 1 || n > 65535) throw CommandError("COUNT must lie between 1 and 65535");
  return int(n);
}

int slot_index(const CommandArgs& a, size_t i, const char* what) {
  int64_t n = a.integer(i, what);
  if (n < 1 || n > 65535) throw CommandError(std::string(what) + " must be 1 or more");
  // Console slots count from 1 and the engine's from 0, so 1 becomes 0 and 65535 becomes 65534.
  return int(n - 1);
}

// An empty error means success. On an error the fields are dropped, so an answer never mixes the
// two; without fields, success is an empty object.
Json done(const std::string& error, Json fields = Json::object()) {
  return error.empty() ? fields : error_answer(error);
}

} // namespace

// The handlers keep a reference to the engine, not a copy, so it must outlive the commands
// registered here.
void register_action_commands(Engine& e) {
  Console& c = e.console;
  c.add("dig", "NAME X,Y,Z", "the player digs the node with the wielded item, as a full dig; answers dug and the dig time, or why not", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    DigOutcome r = e.actions.dig(p, a.pos(1, "X,Y,Z"));
    // Success is judged by the dug flag, not by whether the error text is empty.
    if (!r.dug) return error_answer(r.error);
    return Json{{"dug", true}, {"time", r.time}};
  });
  c.add("place", "NAME X,Y,Z [FACE] [HITX,HITY,HITZ]", "the player right-clicks the node's face with the wielded item (the node's right-click first unless sneaking, then the item's place); answers placed, rightclicked, the wielded item and the position placed", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    PlaceOutcome r = e.actions.place(p, pointed_node(a, 1));
    // Here the error text decides. A right-click that the node handled may place nothing, and that
    // is still answered as a success with placed false.
    if (!r.error.empty()) return error_answer(r.error);
    Json out{{"placed", r.placed}, {"rightclicked", r.rightclicked}, {"item", r.stack.to_string()}};
    // The position is left out, not set to null, when the outcome has none.
    if (r.pos) out["pos"] = Json::array({r.pos->x, r.pos->y, r.pos->z});
    return out;
  });
  c.add("use", "NAME [X,Y,Z [FACE]]", "the wielded item's use operation at a node or at nothing; answers the wielded item afterwards", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // With no position the item is used on nothing; a position without a face means the node's
    // top.
    PointedThing pt = a.has(1) ? pointed_node(a, 1) : PointedThing::nothing();
    std::string error = e.actions.use(p, pt);
    // The action ran in the statement before, so this is the stack as the use left it, including
    // any change the item made to it.
    return done(error, Json{{"item", p.wielded_item().to_string()}});
  });
  c.add("secondary", "NAME", "the player right-clicks into the air (the wielded item's secondary use); answers the wielded item afterwards", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    std::string error = e.actions.secondary_use(p);
    return done(error, Json{{"item", p.wielded_item().to_string()}});
  });
  c.add("drop", "NAME", "the player drops the wielded item; answers the wielded item afterwards", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    std::string error = e.actions.drop(p);
    return done(error, Json{{"item", p.wielded_item().to_string()}});
  });
  c.add("punch", "NAME X,Y,Z", "the player punches the node", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    return done(e.actions.punch(p, a.pos(1, "X,Y,Z")));
  });
  c.add("punchobj", "NAME ID [SECONDS]", "the player punches an object with the wielded item, SECONDS after the last punch (default: a punch at full strength)", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    int64_t id = a.integer(1, "ID");
    // Checked before the cast to unsigned, where -1 would turn into 18446744073709551615 and pass
    // for an object id.
    if (id < 1) throw CommandError("ID must be 1 or more");
    // Left empty when SECONDS is omitted, which keeps "not given" apart from an explicit 0.
    std::optional<double> since;
    if (a.has(2)) {
      since = a.number(2, "SECONDS");
      // The finite test is needed as well: NaN is not less than 0 and would slip past the second
      // comparison.
      if (!std::isfinite(*since) || *since < 0) throw CommandError("SECONDS must be a finite number, 0 or more");
    }
    return done(e.actions.punch_object(p, uint64_t(id), since));
  });
  c.add("rightclickobj", "NAME ID", "the player right-clicks an object", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    int64_t id = a.integer(1, "ID");
    if (id < 1) throw CommandError("ID must be 1 or more");
    return done(e.actions.right_click_object(p, uint64_t(id)));
  });
  c.add("craft", "NAME [COUNT]", "takes the result of the player's craft grid COUNT times (default 1), as taking from the result slot does; answers how many were crafted", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    std::string error;
    // The number made is what gets answered, and it need not equal COUNT. Only 0 counts as a
    // failure, and then the text filled in through the pointer says why.
    int made = e.actions.craft(p, positive_count(a, 1, 1), &error);
    if (made == 0) return error_answer(error);
    return Json{{"crafted", made}};
  });
  c.add("move", "NAME FROMLIST FROMINDEX TOLIST TOINDEX [COUNT]", "moves items between inventory slots (node:X,Y,Z:LIST or detached:NAME:LIST for other inventories), guards applied; answers the count moved and whether the stacks swapped", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    MoveRequest m;
    m.from = a.word(1, "FROMLIST");
    m.from_index = slot_index(a, 2, "FROMINDEX");
    m.to = a.word(3, "TOLIST");
    m.to_index = slot_index(a, 4, "TOINDEX");
    // Passes 0 when COUNT is omitted. A typed 0 is refused, so the move operation can tell the two
    // apart.
    m.count = positive_count(a, 5, 0);
    MoveAnswer r = e.actions.move(p, m);
    // The count moved decides between failure and success; the error text is used only when
    // nothing moved.
    if (r.moved <= 0) return error_answer(r.error);
    return Json{{"moved", r.moved}, {"swapped", r.swapped}};
  });
}

} // namespace vk
