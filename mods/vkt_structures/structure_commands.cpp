/*
 * Lets players and the console drive the structures module. The chat command checks the type,
 * rounds the player's position to a node and goes through call_struct, telling the player the
 * outcome in chat. The console verb for placing looks its operation up in
 * VktStructures::operations() instead and answers the result with the rotation used; a second verb
 * reads and replaces the registry of positions. The handlers keep references to the module table
 * and, for chat, to the Api, so both must outlive the registered commands.
 */
#include "mods/vkt_structures/structure_commands.h"

#include <cmath>
#include <set>

#include "engine/console/console.h"
#include "engine/core/translate.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_structures/vkt_structures.h"

namespace vk {

namespace {

// Rotations the console accepts; a text outside this set is refused before anything is placed.
const std::set<std::string> kRotations = {"0", "90", "180", "270", "random"};

// Keeps the three outcomes apart: null for a file that could not be loaded, otherwise the placed
// flag as true or false.
Json result_json(const PlaceResult& r) { return r ? Json(*r) : Json(nullptr); }

Json pos_json(const Pos& p) { return Json::array({p.x, p.y, p.z}); }

// The caller's position rounded to the nearest node, halves up.
Pos node_at(const Vec3d& v) {
  // Adding a half and flooring treats both signs alike: 2.5 becomes 3 and -2.5 becomes -2, where
  // std::round would give -3.
  return {int32_t(std::floor(v.x + 0.5)), int32_t(std::floor(v.y + 0.5)), int32_t(std::floor(v.z + 0.5))};
}

} // namespace

void register_spawnstruct(Api& api, VktStructures& structures) {
  const Translator S{"vkt_structures"};
  ChatCommandDef def;
  def.params = "desert_temple | desert_well | igloo | village | witch_hut | boulder | ice_spike_small | "
               "ice_spike_large | fossil | end_exit_portal | end_portal_shrine";
  def.description = S("Generate a pre-defined structure near your position.");
  def.privs = {"debug"};
  // The translator is captured by value because it is a local of the registering function, which
  // has returned by the time the command runs.
  def.func = [&api, &structures, S](const std::string& name, const std::string& param) {
    PlayerPtr player = api.players().get(name);
    if (!player) return std::pair<bool, std::string>{false, ""};
    auto tell = [&](const std::string& line) { api.chat().send_player(name, line); };
    const Pos pos = node_at(player->pos());
    // Must hold the same names as the styles in call_struct. A name found only here would pass
    // this check and then be reported as a structure that could not be placed.
    static const std::set<std::string> kTypes = {"desert_temple", "desert_well", "igloo", "village",
                                                 "witch_hut", "boulder", "ice_spike_small", "ice_spike_large",
                                                 "fossil", "end_exit_portal", "end_portal_shrine"};
    if (param.empty() || !kTypes.count(param)) {
      tell(param.empty() ? S("Error: No structure type given. Please use “/spawnstruct <type>”.")
                         : S("Error: Unknown structure type. Please use “/spawnstruct <type>”."));
      tell(S("Use /help spawnstruct to see a list of avaiable types."));
      return std::pair<bool, std::string>{false, ""};
    }
    // The fixed "0" matters for the witch hut only; the other styles ignore it.
    const PlaceResult result = structures.call_struct(pos, param, "0");
    // Only an empty result counts as failure. A structure cut off at the edge of the world comes
    // back as false and is still announced as placed.
    if (!result) tell(S("Error: The structure could not be placed."));
    else if (param == "village") tell(S("Village built. WARNING: Villages are experimental and might have bugs."));
    else tell(S("Structure placed."));
    // The message stays empty since the player has already been told above.
    return std::pair<bool, std::string>{bool(result), ""};
  };
  api.chat().register_chatcommand("spawnstruct", std::move(def));
}

void register_structure_verbs(Api& api, VktStructures& structures) {
  api.console().add("structure", "OPERATION X,Y,Z [ROTATION]", "runs one placing operation of the structures module at the position; answers its result and rotation", [&structures](const CommandArgs& a) {
    const std::string& name = a.word(0, "operation");
    const auto& ops = VktStructures::operations();
    auto op = ops.find(name);
    if (op == ops.end()) throw CommandError("unknown placing operation \"" + name + "\"");
    const Pos pos = a.pos(1, "position");
    // Left out, the rotation is "0". It is checked even for operations that ignore it.
    const std::string rotation = a.optional_word(2).value_or("0");
    if (!kRotations.count(rotation)) throw CommandError("bad rotation \"" + rotation + "\"");
    const Placement placed = op->second(structures, pos, rotation);
    // The rotation is the one the operation reports, which can differ from the one asked for:
    // generate_boulder called with "90" answers "0".
    return ok_answer({{"result", result_json(placed.result)}, {"rotation", placed.rotation}});
  });
  api.console().add("structures", "TYPE [X,Y,Z ...]", "the structure entries registered for TYPE; with positions, registers those entries first", [&structures](const CommandArgs& a) {
    const std::string& type = a.word(0, "type");
    // Given positions replace the type's whole list rather than adding to it, and each starts as
    // not generated. The answer below is read afterwards, so it shows the new list.
    if (a.has(1)) {
      auto list = std::make_shared<StructureList>();
      for (size_t i = 1; i < a.count(); ++i) list->push_back({a.pos(i, "position"), false});
      structures.register_structures(type, list);
    }
    Json entries = Json::array();
    for (const StructureEntry& e : structures.get_registered_structures(type))
      entries.push_back({{"pos", pos_json(e.pos)}, {"generated", e.generated}});
    return ok_answer({{"entries", entries}});
  });
}

} // namespace vk
