/*
 * Drives players from the console: joining and leaving, privileges, inventory, position and view,
 * held keys, chat, hit points, metadata and forms. Apart from join, privs and detached, the verbs
 * begin with connected_player and then work on that live Player. Many take the shape "read, or set
 * and read": optional words make the change, and the answer is read back from the player
 * afterwards, so it shows what took effect. Lines with several pairs are parsed whole before
 * anything is applied. Console indexes count from 1, the lists inside from 0.
 */
#include "engine/verbs/player_commands.h"

#include <cmath>

#include "engine/core/text.h"
#include "engine/forms/percent_decode.h"
#include "engine/content/inventory_ops.h"
#include "engine/verbs/item_commands.h"
#include "engine/players/player_state.h"
#include "engine/server/engine.h"

namespace vk {

namespace {
Json vec_json(const Vec3d& v) { return Json::array({v.x, v.y, v.z}); }

// Throws for a name that is not connected, so callers need no null check. The reference is meant
// for the current command only and must not be kept, as the player may leave.
Player& connected_player(Engine& e, const CommandArgs& a) {
  const std::string& name = a.word(0, "NAME");
  auto p = e.players.get(name);
  if (!p) throw CommandError("player " + name + " is not connected");
  return *p;
}

// Items come in slot order with one text per slot, so the first entry is INDEX 1 of setstack.
Json list_json(const InventoryList& l) {
  Json items = Json::array();
  for (const auto& s : l.stacks()) items.push_back(s.to_string());
  return Json{{"size", l.size()}, {"width", l.width()}, {"items", items}};
}

InventoryList& player_list(Player& p, const std::string& name) {
  InventoryList* l = p.inventory().list(name);
  if (!l) throw CommandError("player " + p.player_name() + " has no list \"" + name + "\"");
  return *l;
}

// Throws only on malformed text. An empty stack is returned as it is: give refuses it, while
// setstack uses it to clear a slot.
ItemStack item_from(const std::string& text) {
  std::string error;
  auto s = parse_item_string(text, &error);
  if (!s) throw CommandError("bad item string \"" + text + "\": " + error);
  return *s;
}

// Copied into a vector so that the set becomes a JSON array of names, in the set's own order.
Json privs_json(const PrivilegeSet& s) { return Json(std::vector<std::string>(s.begin(), s.end())); }

// "KEY=VALUE" with both parts percent-decoded; a key appears once. Decoded
// bytes that are not UTF-8 are replaced.
FormFields parse_fields(const CommandArgs& a, size_t from) {
  FormFields out;
  for (size_t i = from; a.has(i); ++i) {
    const std::string& w = a.word(i, "KEY=VALUE");
    size_t eq = w.find('=');
    // The raw word is split before decoding, so an escaped equals sign can be part of a key:
    // a%3Db=1%202 gives the key "a=b" with the value "1 2".
    if (eq == std::string::npos || eq == 0) throw CommandError("bad field \"" + w + "\": expected KEY=VALUE");
    auto key = percent_decode(std::string_view(w).substr(0, eq));
    auto value = percent_decode(std::string_view(w).substr(eq + 1));
    if (!key || !value || key->empty()) throw CommandError("bad percent escape in field \"" + w + "\"");
    // Compared in the cleaned form, the one used for storing. Two keys with different bad bytes
    // can become equal once cleaned, and the second would otherwise overwrite the first unnoticed.
    if (out.count(clean_utf8(*key))) throw CommandError("field \"" + *key + "\" given twice");
    out[clean_utf8(*key)] = clean_utf8(*value);
  }
  return out;
}
} // namespace

void register_player_commands(Engine& e) {
  Console& c = e.console;
  c.add("join", "NAME", "connects a player (join and new-player callbacks run); answers the id, the position and whether the player is new", [&e](const CommandArgs& a) {
    const std::string& name = a.word(0, "NAME");
    std::string error;
    bool is_new = false;
    // The call fills error when it returns null and is_new when it succeeds, so each is read only
    // on its own branch.
    auto p = e.players.join(name, &error, &is_new);
    if (!p) throw CommandError(error);
    return Json{{"name", name}, {"new", is_new}, {"id", p->id()}, {"pos", vec_json(p->pos())}};
  });
  c.add("leave", "NAME", "disconnects a player (leave callbacks run)", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Nothing may use p after this call, which is why the answer is empty.
    e.players.leave(p.player_name());
    return Json::object();
  });
  c.add("privs", "NAME [+PRIV|-PRIV ...]", "reads, grants (+PRIV) or revokes (-PRIV) privileges; answers the player's privileges", [&e](const CommandArgs& a) {
    const std::string& name = a.word(0, "NAME");
    // Asks by name and not through connected_player, so the player need not be online, only known
    // to the privilege store.
    if (!e.players.get_privileges(name)) throw CommandError("unknown player " + name);
    // Changes are gathered in two sets first; an unknown privilege late in the line throws before
    // any earlier one is granted.
    PrivilegeSet add, remove;
    for (size_t i = 1; a.has(i); ++i) {
      const std::string& w = a.word(i, "PRIV");
      // A lone sign leaves an empty name, which the next line refuses.
      std::string priv = w.size() > 1 ? w.substr(1) : "";
      if ((w[0] != '+' && w[0] != '-') || priv.empty()) throw CommandError("bad change \"" + w + "\": expected +PRIV or -PRIV");
      if (!e.players.privilege_registry().registered(priv)) throw CommandError("unknown privilege \"" + priv + "\"");
      (w[0] == '+' ? add : remove).insert(priv);
    }
    // Grants run before revokes whatever their order in the line, so "-fly +fly" asks for the
    // grant first and the revoke second.
    if (!add.empty()) e.players.grant(name, add, "console");
    if (!remove.empty()) e.players.revoke(name, remove, "console");
    // Read again after the changes, so the answer is the stored set and not the one requested.
    return Json{{"privs", privs_json(*e.players.get_privileges(name))}};
  });
  c.add("give", "NAME ITEMSTRING", "adds the item to the player's main list (an unknown item name is refused); answers the leftover that did not fit", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    ItemStack stack = item_from(a.rest(1));
    if (stack.empty()) throw CommandError("missing ITEMSTRING");
    if (auto refused = refuse_unknown_item(e.items, stack)) return *refused;
    // What fits is put into the list and the rest comes back. A full list is therefore no error:
    // the answer's leftover is then the whole stack.
    ItemStack left = add_item(player_list(p, "main"), stack, e.items);
    return Json{{"leftover", left.to_string()}};
  });
  c.add("inv", "NAME [LIST]", "the player's inventory lists, or one list: size, width and items", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Runs before the lists are read, as it runs after the write in setstack, so that the engine
    // has followed the state of the craft grid by the time the lists are shown.
    e.actions.follow_craft_grid(p);
    Json lists = Json::object();
    // A list asked for by name must exist and throws otherwise; without a name, whatever lists the
    // player has are shown.
    if (auto only = a.optional_word(1)) {
      lists[*only] = list_json(player_list(p, *only));
    } else {
      for (const auto& [name, l] : p.inventory().lists()) lists[name] = list_json(l);
    }
    return Json{{"lists", lists}};
  });
  c.add("setstack", "NAME LIST INDEX [ITEMSTRING]", "sets one slot of a player's list (INDEX from 1; no ITEMSTRING clears it; an unknown item name is refused); answers the item set", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    InventoryList& l = player_list(p, a.word(1, "LIST"));
    int64_t index = a.integer(2, "INDEX");
    // Checked as a 64-bit number before the cast below. INDEX 1 writes slot 0, and an INDEX equal
    // to the size writes the last slot.
    if (index < 1 || index > l.size())
      throw CommandError("INDEX " + std::to_string(index) + " outside 1.." + std::to_string(l.size()));
    ItemStack stack = item_from(a.rest(3));
    // Must stay ahead of the write, so that a refused name leaves the slot's old item in place.
    if (auto refused = refuse_unknown_item(e.items, stack)) return *refused;
    l.set(int(index - 1), stack);
    e.actions.follow_craft_grid(p);
    return Json{{"item", stack.to_string()}};
  });
  c.add("wield", "NAME INDEX", "selects the hotbar slot; answers the index and the wielded item", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    int64_t index = a.integer(1, "INDEX");
    // The order matters: the range tests run first and stop a bad index from being narrowed to
    // int. set_wield_index may still refuse, which gives the same error.
    if (index < 1 || index > p.hotbar_size() || !p.set_wield_index(int(index - 1)))
      throw CommandError("INDEX " + std::to_string(index) + " outside the hotbar 1.." + std::to_string(p.hotbar_size()));
    return Json{{"index", index}, {"item", p.wielded_item().to_string()}};
  });
  c.add("pos", "NAME [X,Y,Z]", "reads or sets the player's position as the game client reports it (players move by this); answers the position", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    if (a.has(1)) {
      p.set_pos(a.vec(1, "X,Y,Z")); // refused outside the world
    }
    // A refused position raises no error here; the caller notices it because the answer still
    // shows the old position.
    return Json{{"pos", vec_json(p.pos())}};
  });
  c.add("look", "NAME [YAW PITCH]", "reads or sets the look direction (radians); answers yaw, pitch and the look vector", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // YAW and PITCH go together: once the first is given, the second is read too.
    if (a.has(1)) p.set_look(a.number(1, "YAW"), a.number(2, "PITCH"));
    return Json{{"yaw", p.yaw()}, {"pitch", p.pitch()}, {"dir", vec_json(p.look_dir())}};
  });
  c.add("controls", "NAME [key=0|1 ...]", "reads or sets the held keys that game code reads (sneak, jump, up, dig, ...; they do not move the player); answers every key", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Works on a copy. Keys not named keep their state, and a bad word throws before set_controls,
    // so the player never ends up with half of the line applied.
    PlayerControls ctl = p.controls();
    for (size_t i = 1; a.has(i); ++i) {
      const std::string& w = a.word(i, "key=0|1");
      size_t eq = w.find('=');
      // The pointer leads into the copy ctl, so the assignment below changes that field. It is
      // null for an unknown key or a word without an equals sign, and both end in the same error.
      bool* field = eq == std::string::npos ? nullptr : control_by_name(ctl, w.substr(0, eq));
      std::string value = eq == std::string::npos ? "" : w.substr(eq + 1);
      if (!field || (value != "0" && value != "1")) throw CommandError("bad control \"" + w + "\": expected key=0|1");
      *field = value == "1";
    }
    p.set_controls(ctl);
    return Json{{"controls", controls_to_json(ctl)}};
  });
  c.add("chat", "NAME TEXT", "a chat line or /command from the player; answers the reply", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    std::string text = a.rest(1);
    if (text.empty()) throw CommandError("missing TEXT");
    auto out = e.chat.on_chat_line(p.player_name(), text);
    // A refused line is answered as an error rather than thrown; an empty reason is replaced so
    // that the error always has a text.
    if (!out.ok) return error_answer(out.message.empty() ? "refused" : out.message);
    return Json{{"message", out.message}};
  });
  c.add("die", "NAME", "kills the player; answers the hit points (0)", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Goes through the same call as hp, so "hp NAME 0" kills just as this verb does.
    return Json{{"hp", e.players.set_hp(p, 0)}};
  });
  c.add("respawn", "NAME", "respawns a dead player; answers hit points and position", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Respawning is limited to the dead, since it would otherwise move a living player and reset
    // their hit points.
    if (!e.players.is_dead(p)) throw CommandError("player " + p.player_name() + " is not dead");
    e.players.respawn(p);
    return Json{{"hp", p.hp()}, {"pos", vec_json(p.pos())}};
  });
  c.add("hp", "NAME [N]", "reads or sets the player's hit points; answers hit points and breath", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    if (a.has(1)) {
      int64_t n = a.integer(1, "N");
      // The upper bound is the player's own hp_max property, not a constant, so it can differ
      // between players.
      if (n < 0 || n > p.properties().hp_max)
        throw CommandError("N must lie between 0 and " + std::to_string(p.properties().hp_max));
      e.players.set_hp(p, int(n));
    }
    return Json{{"hp", p.hp()}, {"breath", p.breath()}};
  });
  c.add("player", "NAME", "the player's visual properties, animations, eye offsets, physics, HUD flags, hotbar images, light override, yaw, sky and clouds", [&e](const CommandArgs& a) { return player_state_json(connected_player(e, a)); });
  c.add("pmeta", "NAME [KEY [VALUE]]", "reads all, reads one or sets a player metadata text", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // The number of words picks the action: the name alone lists everything, a key reads one text,
    // and a key with a value writes it first.
    if (!a.has(1)) return Json{{"fields", p.meta()}};
    const std::string& key = a.word(1, "KEY");
    // The value is the rest of the line, so it may contain spaces. The answer reads it back.
    if (a.has(2)) p.set_meta(key, a.rest(2));
    return Json{{"value", p.get_meta(key)}};
  });
  c.add("pattr", "NAME [KEY [VALUE]]", "reads all, reads one or sets a player attribute", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // A reference to the player's own map, so the assignment below changes the player directly.
    auto& attributes = p.attributes();
    if (!a.has(1)) return Json{{"fields", attributes}};
    const std::string& key = a.word(1, "KEY");
    if (a.has(2)) attributes[key] = a.rest(2);
    // Looked up with find because the index operator would create the attribute on a mere read. A
    // missing key answers null, which keeps it apart from an empty text.
    auto it = attributes.find(key);
    return Json{{"value", it == attributes.end() ? Json() : Json(it->second)}};
  });
  c.add("form", "NAME", "the form last shown to the player: its name, its text and whether it is open", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    const ShownForm& f = p.shown_form();
    return Json{{"formname", f.formname}, {"formspec", f.formspec}, {"open", f.open}};
  });
  c.add("fields", "NAME FORMNAME [KEY=VALUE ...]", "submits percent-encoded fields to the named form; answers whether a handler took them", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Decoded like the fields, so a form name with spaces can be given as one word.
    auto formname = percent_decode(a.word(1, "FORMNAME"));
    if (!formname) throw CommandError("bad percent escape in FORMNAME");
    FormFields fields = parse_fields(a, 2);
    auto out = e.forms.receive_fields(p, clean_utf8(*formname), fields);
    // Two different outcomes: a submission that is not accepted is an error, while an accepted one
    // that no handler took is a normal answer with handled false.
    if (!out.accepted) return error_answer(out.error);
    return Json{{"handled", out.handled}};
  });
  c.add("invform", "NAME", "the player's inventory form text", [&e](const CommandArgs& a) {
    return Json{{"formspec", connected_player(e, a).inventory_formspec()}};
  });
  // The inventory form has the empty form name, which `fields` cannot spell.
  c.add("invfields", "NAME [KEY=VALUE ...]", "submits percent-encoded fields to the player's inventory form; answers whether a handler took them", [&e](const CommandArgs& a) {
    Player& p = connected_player(e, a);
    // Fields start at word 1 here, as no form name is given; in the verb for named forms they
    // start at word 2.
    auto out = e.forms.receive_fields(p, "", parse_fields(a, 1));
    if (!out.accepted) return error_answer(out.error);
    return Json{{"handled", out.handled}};
  });
  c.add("detached", "NAME", "a free inventory's owner and lists", [&e](const CommandArgs& a) {
    const std::string& name = a.word(0, "NAME");
    // Free inventories belong to the engine and not to a player, so NAME is the inventory's name
    // and no one has to be connected.
    DetachedInventory* d = e.detached_inventories.find(name);
    if (!d) throw CommandError("no free inventory \"" + name + "\"");
    Json lists = Json::object();
    for (const auto& [list_name, l] : d->inventory.lists()) lists[list_name] = list_json(l);
    return Json{{"owner", d->owner}, {"lists", lists}};
  });
}

} // namespace vk
