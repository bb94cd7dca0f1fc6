/*
 * Shows and closes text forms, and decides whether submitted fields may reach a handler. The form
 * state lives in Player, which holds one shown form at a time, so a new form replaces the last.
 * Node forms are checked by reach and go to the single node handler; other forms are checked
 * against the shown form and go through the handlers in registration order.
 */
#include "engine/players/forms.h"

#include <algorithm>
#include <cmath>

#include "engine/content/registry.h"
#include "engine/core/text.h"
#include "engine/players/player_manager.h"

namespace vk {

bool within_reach(const Vec3d& eye, const Pos& node, double range) {
  // Half the diagonal of a unit cube, about 0.866: with a range of 4, a centre 4.8 away is
  // accepted and one 4.9 away is refused.
  const double half_diagonal = std::sqrt(3.0) / 2;
  return eye.distance(to_real(node)) <= range + half_diagonal;
}

std::string node_form_name(const Pos& pos) {
  return "nodemeta:" + std::to_string(pos.x) + "," + std::to_string(pos.y) + "," + std::to_string(pos.z);
}

bool Forms::show_formspec(const std::string& name, const std::string& formname, const std::string& formspec) {
  auto p = players_.get(name);
  if (!p) return false;
  if (formspec.empty()) {
    // An empty form text closes the form of that name.
    if (p->shown_form().formname == formname) p->close_form_on_screen(formname);
    return true;
  }
  p->record_form(formname, formspec);
  return true;
}

bool Forms::close_formspec(const std::string& name, const std::string& formname) {
  auto p = players_.get(name);
  if (!p) return false;
  // Passes on the recorded name, so a close request with an empty name still tells the client
  // which form to close.
  if (formname.empty() || p->shown_form().formname == formname) p->close_form_on_screen(p->shown_form().formname);
  return true;
}

double Forms::reach(const Player& player) const {
  // Used only when no hand item is registered. The hand's range replaces it, even if smaller,
  // while the wielded item can only raise the result: hand 4 with item 10 gives 10, with item 2 it
  // stays 4.
  double range = 4.0;
  if (const ItemDef* hand = items_.find("")) range = hand->pointing_range();
  ItemStack wielded = player.wielded_item();
  if (!wielded.empty())
    if (const ItemDef* def = items_.find(wielded.name())) range = std::max(range, def->pointing_range());
  return range;
}

Forms::Outcome Forms::receive_fields(Player& player, const std::string& formname, const FormFields& fields) {
  Outcome out;
  if (player.removed()) {
    out.error = "player is not connected";
    return out;
  }
  bool quit = fields.count("quit") != 0;
  if (starts_with(formname, "nodemeta:")) {
    // 9 is the length of "nodemeta:"; the rest must parse as a position.
    auto pos = parse_pos(std::string_view(formname).substr(9));
    if (!pos) {
      out.error = "bad node form name \"" + formname + "\"";
      return out;
    }
    out.error = player.action_refusal();
    if (!out.error.empty()) return out;
    if (!within_reach(player.eye_pos(), *pos, reach(player))) {
      out.error = "node " + pos_to_string(*pos) + " is out of reach";
      return out;
    }
    out.accepted = true;
    out.handled = node_handler_ && node_handler_(player, *pos, formname, fields);
  } else {
    const ShownForm& shown = player.shown_form();
    if (!formname.empty() && !(shown.open && shown.formname == formname)) {
      out.error = "form \"" + formname + "\" is not open for " + player.player_name();
      return out;
    }
    out.accepted = true;
    // Walks a copy, so a handler may register another one without invalidating the loop.
    for (const auto& fn : std::vector<FieldsFn>(handlers_))
      if (fn(player, formname, fields)) {
        out.handled = true;
        break;
      }
  }
  // The shown form is read again after the handlers: if one of them answered by showing a form of
  // another name, that form stays open.
  if (quit && player.shown_form().formname == formname) player.close_form();
  return out;
}

} // namespace vk
