// The skin selection form, the fields of forms and the chat command /setskin.
#include <limits>
#include <regex>

#include "engine/core/string_warnings.h"
#include "engine/core/text.h"
#include "engine/core/translate.h"
#include "engine/forms/escape.h"
#include "engine/players/forms.h"
#include "engine/forms/text_list_event.h"
#include "engine/players/chat.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "engine/server/api.h"
#include "mods/vkt_player/vkt_player_table.h"
#include "mods/vkt_skins/vkt_skins_table.h"

namespace vk {

namespace {
const Translator S("vkt_skins");

// A digit run from the chat line; one too long for any number is out of range.
int64_t digits_value(const std::string& digits) {
  // Twenty nines overflow the parse and become the largest int64, which set_player_skin refuses as
  // above skin_count, just like a smaller number past the end.
  return parse_int(digits).value_or(std::numeric_limits<int64_t>::max());
}
} // namespace

VK_GCC_STRING_FALSE_POSITIVES_OFF // GCC warns wrongly in the string concatenations below
void VktSkins::show_formspec(const std::string& player_name) {
  // Works from the name alone: the applied skin and its preview come from the two maps
  // set_player_skin fills, so a player without an entry still gets a usable form.
  auto applied = skins.find(player_name);
  std::string rows;
  int selected = 1;
  for (const auto& [n, skin] : list) {
    // The separator is added outside escape_form_text, so it parts the rows while the text of a
    // row stays escaped.
    if (!rows.empty()) rows += ",";
    rows += escape_form_text(S("@1 (@2)", description_name(skin), "#" + std::to_string(n)));
    // Rows count from 1 and skins from 0 without gaps, so skin 3 is row 4; with no applied skin
    // the first row stays selected.
    if (applied != skins.end() && applied->second == skin) selected = int(n) + 1;
  }
  auto preview = previews.find(player_name);
  // Stored previews are base names that still need the extension, while kDefaultPreview already
  // carries it.
  std::string image = preview == previews.end() ? kDefaultPreview : preview->second + ".png";
  std::string form = "size[7,8.5]image[0,0;2,4;" + escape_form_text(image) + "]label[2,0.1;" +
                     escape_form_text(S("Select player skin:")) + "]textlist[2,0.6;4.8,6.8;skins_set;" + rows + ";" +
                     std::to_string(selected) + ";false]";
  if (applied != skins.end()) {
    const std::string& name = description_name(applied->second);
    if (!name.empty()) form += "label[2,7.6;" + escape_form_text(S("Name: @1", name)) + "]";
  }
  api_.forms().show_formspec(player_name, kSkinFormName, form);
}
VK_GCC_STRING_FALSE_POSITIVES_ON

void VktSkins::on_fields(Player& player, const std::string& formname, const std::map<std::string, std::string>& fields) {
  // Tested before the form name, since the cycling button may sit on any form; only the presence
  // of the field counts, not its value.
  if (fields.count(kCycleField)) {
    if (skin_count <= kCycleLimit) cycle_skin(player);
    else show_formspec(player.player_name());
  }
  if (formname != kSkinFormName) return;
  auto value = fields.find("skins_set");
  if (value == fields.end()) return;
  auto event = parse_text_list_event(value->second);
  if (!event) return;
  // Turns the row back into a skin number: row 1 is skin 0. Rows past the end are capped at
  // skin_count, and a row of 0 gives -1, which the list lookup below drops.
  int64_t n = std::min<int64_t>(event->row - 1, skin_count);
  if (!list.count(n)) return;
  set_player_skin(&player, n);
  // Shown again so that the selected row, the preview and the name label follow the new skin.
  show_formspec(player.player_name());
}

std::pair<bool, std::string> VktSkins::setskin_command(const std::string& caller, const std::string& param) {
  // An empty caller has nobody to show the form to, so it falls through to the parameter error.
  if (param.empty() && !caller.empty()) {
    show_formspec(caller);
    return {true, ""};
  }
  std::string target = caller, digits;
  std::smatch m;
  static const std::regex named(R"((\S+) (\d+))"), number(R"(\d+)");
  // The two-part pattern must be tried first, because the bare number would match its digits too:
  // "12 3" means skin 3 for player "12", while "3" means skin 3 for the caller.
  if (std::regex_search(param, m, named)) {
    target = m[1];
    digits = m[2];
  } else if (std::regex_search(param, m, number)) {
    digits = m[0];
  } else {
    return {false, S("Insufficient or wrong parameters")};
  }
  PlayerPtr player = api_.players().get(target);
  if (!player) return {false, S("Player @1 not online!", target)};
  if (target != caller) {
    PlayerPtr by = api_.players().get(caller);
    // A caller who is not found among the players counts as having no privilege, so they cannot
    // change another player's skin.
    bool allowed = by ? by->has_privilege("server") : false;
    if (!allowed) return {false, S("You need the “server” privilege to change the skin of other players!")};
  }
  if (!set_player_skin(player.get(), digits_value(digits)))
    return {false, S("Invalid skin number! Valid numbers: 0 to @1", std::to_string(skin_count))};
  const std::string number_text = "#" + digits;
  const std::string& name = description_name(skins[target]);
  std::string reply = name.empty() ? S("Your skin has been set to: @1", number_text)
                                   : S("Your skin has been set to: @1 (@2)", name, number_text);
  // The caller's reply is the return value; only when somebody else was changed does the target
  // need a chat message of their own.
  if (target == caller) return {true, reply};
  api_.chat().send_player(target, reply);
  return {true, S("Skin of @1 set to: @2 (@3)", target, name, number_text)};
}

} // namespace vk
