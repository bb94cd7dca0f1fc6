#include "engine/verbs/rule_commands.h"

#include "engine/server/engine.h"

namespace vk {

namespace {

bool has_label(World& w, const std::string& label) {
  for (const PeriodicRule* r : w.node_rules().periodic_rules())
    if (r->label == label) return true;
  return false;
}

// Two modules may give their rules one label (both flame families have a
// "Remove flammable nodes"): the first of that label acting on the node runs.
const PeriodicRule* rule_for_node(World& w, const std::string& label, const Pos& p) {
  for (const PeriodicRule* r : w.node_rules().periodic_rules())
    if (r->label == label && w.matcher(r->nodenames).matches(w.get_content(p))) return r;
  return nullptr;
}

} // namespace

void register_rule_commands(Engine& e) {
  World& w = e.world;
  e.console.add("rules", "", "the periodic node rules in registration order", [&w](const CommandArgs&) {
    Json rules = Json::array();
    for (const PeriodicRule* r : w.node_rules().periodic_rules())
      rules.push_back({{"label", r->label}, {"nodes", r->nodenames}, {"neighbors", r->neighbors},
                       {"interval", r->interval}, {"chance", r->chance}, {"catch_up", r->catch_up}});
    return Json{{"rules", rules}};
  });
  // The label may hold blanks: it is every word between the verb and the position.
  e.console.add("rule", "LABEL X,Y,Z", "runs the action of the rule of that label on the node once, now; answers the node afterwards", [&w](const CommandArgs& a) {
    if (a.count() < 2) throw CommandError("give a LABEL and a position X,Y,Z");
    const size_t last = a.count() - 1;
    Pos p = a.pos(last, "position");
    std::string label = a.word(0, "LABEL");
    for (size_t i = 1; i < last; ++i) label += " " + a.word(i, "LABEL");
    if (!has_label(w, label)) throw CommandError("no periodic rule \"" + label + "\"");
    if (!w.get_node_or_nothing(p)) throw CommandError("the block at " + pos_to_string(p) + " is not loaded");
    const PeriodicRule* rule = rule_for_node(w, label, p);
    if (!rule)
      throw CommandError("the node at " + pos_to_string(p) + " is not one the rule \"" + label + "\" acts on");
    w.node_rules().act(*rule, p);
    return Json{{"node", w.get_node(p).name}};
  });
}

} // namespace vk
