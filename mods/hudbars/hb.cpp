/*
 * Keeps the registered bars and, per player, the ids of their HUD elements and their last known
 * state. register_hudbar gives a bar its slot and place, init_hudbar creates the elements for one
 * player, and change, hide and unhide find them through available() and update them by id. The
 * state serves to redraw a hidden bar and to skip updates that would change nothing. The layout
 * chosen by settings.progress_bar() must stay the same from creation to update, since the same id
 * stands for different elements in each layout.
 */
#include "mods/hudbars/hb.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/modules/modules.h"
#include "engine/players/player.h"
#include "engine/server/api.h"

namespace vk {

namespace {

constexpr const char* kProgressBackground = "hudbars_bar_background.png";
// A statbar counts half icons, so 20 draws a row of ten.
constexpr int kBackgroundIcons = 20;

Json scale_json(double s) { return Json{{"x", s}, {"y", s}}; }
Vec2d vec(const HbVec2& v) { return {v.x, v.y}; }

// Without icon_size_24 the size keeps its default, as the progress bar needs; the icon rows are
// fixed at 24 by 24.
HudDef statbar(const HudBar& bar, const std::string& texture, int count, bool icon_size_24) {
  HudDef d;
  d.type = "statbar";
  d.position = vec(bar.position);
  d.offset = vec(bar.offset);
  d.alignment = {-1, -1};
  d.text = texture;
  d.number = count;
  d.direction = 0;
  if (icon_size_24) d.size = {24, 24};
  return d;
}

// The shift is added to the bar's offset, so the parts of one bar line up around a common point.
HudDef image(const HudBar& bar, const std::string& texture, double scale, Vec2d alignment, Vec2d shift) {
  HudDef d;
  d.type = "image";
  d.position = vec(bar.position);
  d.offset = {bar.offset.x + shift.x, bar.offset.y + shift.y};
  d.alignment = alignment;
  d.scale = {scale, scale};
  d.text = texture;
  return d;
}

} // namespace

// The gate for the methods that take an ObjectRef: null, removed and non-player objects all give
// null. The cast is valid only because is_player() was tested first.
Player* as_player(ObjectRef* obj) {
  if (!obj || obj->removed() || !obj->is_player()) return nullptr;
  return static_cast<Player*>(obj);
}

Hb::Hb(Api& api, HbSettings s) : settings(std::move(s)), api_(api) {}

const HudBar* Hb::get_hudtable(const std::string& identifier) const {
  auto it = hudtables.find(identifier);
  return it == hudtables.end() ? nullptr : &it->second;
}

// A slot fixed in the settings wins. Otherwise it is the lowest one neither taken nor reserved:
// with 0 and 1 registered and 2 reserved, the result is 3. It claims nothing; register_hudbar does
// that.
int64_t Hb::get_hudbar_position_index(const std::string& identifier) const {
  auto it = settings.sorting.find(identifier);
  if (it != settings.sorting.end()) return it->second;
  int64_t i = 0;
  while (registered_slots.count(i) || settings.sorting_reverse.count(i)) ++i;
  return i;
}

void Hb::register_hudbar(const std::string& identifier, uint32_t text_color, const std::string& label,
                         const HudBarTextures& textures, double default_start_value, double default_start_max,
                         bool default_start_hidden, const std::optional<std::string>& format_string) {
  api_.log().action("hb.register_hudbar: " + identifier);
  int64_t slot = get_hudbar_position_index(identifier);
  // Marked at once, so that the next bar without a fixed slot gets another one.
  registered_slots[slot] = true;
  HbPlacement place = hb_slot_placement(settings, slot);

  HudBar bar;
  bar.identifier = identifier;
  bar.label = label;
  if (format_string) bar.format_string = *format_string;
  bar.default_start_value = default_start_value;
  bar.default_start_max = default_start_max;
  bar.default_start_hidden = default_start_hidden;
  bar.textures = textures;
  bar.text_color = text_color;
  bar.position = place.position;
  bar.offset = place.offset;
  ++hudbars_count;
  // The new entry has no ids or states yet; init_hudbar adds them player by player.
  hudtables[identifier] = std::move(bar);
}

// Must run for a player before that player's bar can be changed, hidden or shown, as those calls
// fail without the ids and state stored at the end. Arguments left out fall back to the defaults
// given at registration.
bool Hb::init_hudbar(ObjectRef* obj, const std::string& identifier, std::optional<double> start_value,
                     std::optional<double> start_max, std::optional<bool> start_hidden) {
  Player* player = as_player(obj);
  auto it = hudtables.find(identifier);
  if (!player || it == hudtables.end()) return false;
  HudBar& bar = it->second;
  const std::string& name = player->player_name();
  double value = start_value.value_or(bar.default_start_value);
  double max = start_max.value_or(bar.default_start_max);
  bool hidden = start_hidden.value_or(bar.default_start_hidden);

  // A hidden bar still gets its elements, only with scale 0, count 0 or empty text. Their ids then
  // exist, and unhide_hudbar merely has to change them.
  double icon_scale = hidden ? 0 : 1;
  int bar_count = hidden ? 0 : value_to_barlength(value, max);
  int bg_count = hidden ? 0 : kBackgroundIcons;
  std::string text = hidden ? "" : hb_format_text(bar.format_string, bar.label, value, max);
  // With a maximum of 0 there is nothing to fill, so the background disappears as well.
  double bg_scale = (hidden || max == 0) ? 0 : 1;

  HudBarIds ids;
  if (settings.progress_bar()) {
    ids.bg = player->hud_add(image(bar, kProgressBackground, bg_scale, {1, 1}, {-1, -1}));
    // Without an icon texture ids.icon stays empty, which is why later updates test it first.
    if (!bar.textures.icon.empty())
      ids.icon = player->hud_add(image(bar, bar.textures.icon, icon_scale, {-1, 1}, {-3, 0}));
    ids.bar = player->hud_add(statbar(bar, bar.textures.bar, bar_count, false));
    HudDef t;
    t.type = "text";
    t.position = vec(bar.position);
    t.offset = {bar.offset.x + 2, bar.offset.y - 1};
    t.alignment = {1, 1};
    t.text = text;
    // For a text element the number field holds the colour.
    t.number = static_cast<int>(bar.text_color);
    ids.text = player->hud_add(t);
  } else {
    if (settings.bar_type == "statbar_modern" && !bar.textures.bgicon.empty())
      ids.bg = player->hud_add(statbar(bar, bar.textures.bgicon, bg_count, true));
    // In this layout the icon texture itself forms the bar, and textures.bar is not used.
    ids.bar = player->hud_add(statbar(bar, bar.textures.icon, bar_count, true));
  }

  HudBarState state;
  state.hidden = hidden;
  state.value = value;
  state.max = max;
  state.text = text;
  // The real length even if the bar starts hidden and its element was given 0.
  state.barlength = value_to_barlength(value, max);
  // Bad numbers are logged but don't stop the bar from being created.
  check_start_values(bar, name, value, max);
  bar.hudids[name] = ids;
  bar.hudstate[name] = state;
  return true;
}

// The tests are independent, so one call can log several errors: a value of 5 with a maximum of -1
// reports both the order and the negative maximum.
void Hb::check_start_values(const HudBar& bar, const std::string& player, double value, double max) const {
  const std::string prefix = "[hudbars] Bad initial values of HUD bar identifier \xE2\x80\x9C" + bar.identifier +
                             "\xE2\x80\x9D for player " + player + ". ";
  if (max < value)
    api_.log().error(prefix + "start_max (" + format_number(max) + ") is smaller than start_value (" +
                     format_number(value) + ")!");
  if (max < 0) api_.log().error(prefix + "start_max (" + format_number(max) + ") is smaller than 0!");
  if (value < 0) api_.log().error(prefix + "start_value (" + format_number(value) + ") is smaller than 0!");
}

void Hb::check_change_values(const HudBar& bar, const std::string& player, double value, double max) const {
  const std::string prefix = "[hudbars] Bad call to hb.change_hudbar, identifier: \xE2\x80\x9C" + bar.identifier +
                             "\xE2\x80\x9D, player name: \xE2\x80\x9C" + player + "\xE2\x80\x9D. ";
  if (max < value)
    api_.log().error(prefix + "new_max_value (" + format_number(max) + ") is smaller than new_value (" +
                     format_number(value) + ")!");
  if (max < 0) api_.log().error(prefix + "new_max_value (" + format_number(max) + ") is smaller than 0!");
  if (value < 0) api_.log().error(prefix + "new_value (" + format_number(value) + ") is smaller than 0!");
}

// Finds everything an update needs, or nothing if the player, the bar or its setup for this player
// is missing. The pointers lead into the bar's own maps, so they are for use within the call and
// not for keeping.
std::optional<Hb::Target> Hb::available(ObjectRef* obj, const std::string& identifier) {
  Player* player = as_player(obj);
  if (!player) return std::nullopt;
  auto it = hudtables.find(identifier);
  if (it == hudtables.end()) return std::nullopt;
  HudBar& bar = it->second;
  auto ids = bar.hudids.find(player->player_name());
  auto state = bar.hudstate.find(player->player_name());
  if (ids == bar.hudids.end() || state == bar.hudstate.end()) return std::nullopt;
  return Target{player, &bar, &ids->second, &state->second};
}

bool Hb::change_hudbar(ObjectRef* obj, const std::string& identifier, const HudBarChange& change) {
  // An empty change succeeds without a lookup, even for an unknown bar or player.
  if (change.empty()) return true;
  auto t = available(obj, identifier);
  if (!t) return false;
  Player& p = *t->player;
  HudBar& bar = *t->bar;
  HudBarIds& ids = *t->ids;
  HudBarState& st = *t->state;

  bool value_changed = false, max_changed = false;
  // The state takes new numbers even while the bar is hidden; unhide_hudbar draws them later. The
  // flags record real differences, so passing the old value again sends nothing.
  if (change.value && *change.value != st.value) {
    st.value = *change.value;
    value_changed = true;
  }
  if (change.max && *change.max != st.max) {
    st.max = *change.max;
    max_changed = true;
  }

  if (settings.progress_bar()) {
    if (change.icon && ids.icon) p.hud_change(*ids.icon, "text", *change.icon);
    if (change.bar && ids.bar) p.hud_change(*ids.bar, "text", *change.bar);
    if (change.label) {
      // The label belongs to the bar and not to one player, so other players see it the next time
      // their text is rebuilt.
      bar.label = *change.label;
      if (!st.hidden && ids.text) {
        st.text = hb_format_text(bar.format_string, bar.label, st.value, st.max);
        p.hud_change(*ids.text, "text", st.text);
      }
    }
    if (change.text_color && ids.text) p.hud_change(*ids.text, "number", static_cast<int>(*change.text_color));
  } else {
    // The icon change goes to ids.bar, because the row of icons is the bar here.
    if (change.icon && ids.bar) p.hud_change(*ids.bar, "text", *change.icon);
    if (change.bgicon && ids.bg) p.hud_change(*ids.bg, "text", *change.bgicon);
  }

  // Checks the stored pair, so a new value is also measured against an old maximum. It only logs;
  // the change stands.
  check_change_values(bar, p.player_name(), st.value, st.max);

  if (!st.hidden) {
    // The background depends on the maximum alone: gone at 0, full size otherwise.
    if (settings.progress_bar() && max_changed && ids.bg) p.hud_change(*ids.bg, "scale", scale_json(st.max == 0 ? 0 : 1));
    if (value_changed || max_changed) {
      int length = value_to_barlength(st.value, st.max);
      // Different values can round to the same length, and then no update is sent.
      if (length != st.barlength) {
        if (ids.bar) p.hud_change(*ids.bar, "number", length);
        st.barlength = length;
      }
    }
    if (settings.progress_bar()) {
      std::string text = hb_format_text(bar.format_string, bar.label, st.value, st.max);
      // The text is rebuilt on each call, which also picks up a label changed through another
      // player, but it is sent only if it differs.
      if (text != st.text) {
        if (ids.text) p.hud_change(*ids.text, "text", text);
        st.text = text;
      }
    }
  }
  return true;
}

bool Hb::hide_hudbar(ObjectRef* obj, const std::string& identifier) {
  auto t = available(obj, identifier);
  if (!t) return false;
  HudBarIds& ids = *t->ids;
  Player& p = *t->player;
  if (t->state->hidden) return true;
  // Elements are blanked and not removed, so their ids remain good for unhide_hudbar. Value and
  // maximum stay in the state.
  if (settings.progress_bar()) {
    if (ids.icon) p.hud_change(*ids.icon, "scale", scale_json(0));
    if (ids.bg) p.hud_change(*ids.bg, "scale", scale_json(0));
    if (ids.text) p.hud_change(*ids.text, "text", "");
  } else if (settings.bar_type == "statbar_modern" && ids.bg) {
    p.hud_change(*ids.bg, "number", 0);
  }
  if (ids.bar) p.hud_change(*ids.bar, "number", 0);
  t->state->hidden = true;
  return true;
}

// Redraws from the state, since changes made while hidden were stored but not sent. If health went
// from 20 to 7 in that time, the bar comes back with 7 of 20.
bool Hb::unhide_hudbar(ObjectRef* obj, const std::string& identifier) {
  auto t = available(obj, identifier);
  if (!t) return false;
  HudBarIds& ids = *t->ids;
  HudBarState& st = *t->state;
  Player& p = *t->player;
  if (!st.hidden) return true;
  if (settings.progress_bar()) {
    if (ids.icon) p.hud_change(*ids.icon, "scale", scale_json(1));
    if (ids.bg) p.hud_change(*ids.bg, "scale", scale_json(st.max == 0 ? 0 : 1));
    st.text = hb_format_text(t->bar->format_string, t->bar->label, st.value, st.max);
    if (ids.text) p.hud_change(*ids.text, "text", st.text);
  } else if (settings.bar_type == "statbar_modern" && ids.bg) {
    p.hud_change(*ids.bg, "number", kBackgroundIcons);
  }
  // Computed afresh, because change_hudbar leaves barlength alone while the bar is hidden.
  st.barlength = value_to_barlength(st.value, st.max);
  if (ids.bar) p.hud_change(*ids.bar, "number", st.barlength);
  st.hidden = false;
  return true;
}

// Returns a copy, so the caller can't alter the bar through it. Empty if the player or bar is
// unknown or the bar was not set up for this player.
std::optional<HudBarState> Hb::get_hudbar_state(ObjectRef* obj, const std::string& identifier) const {
  Player* player = as_player(obj);
  const HudBar* bar = get_hudtable(identifier);
  if (!player || !bar || !bar->hudids.count(player->player_name())) return std::nullopt;
  auto state = bar->hudstate.find(player->player_name());
  if (state == bar->hudstate.end()) return std::nullopt;
  return state->second;
}

std::vector<std::string> Hb::get_hudbar_identifiers() const {
  std::vector<std::string> out;
  for (const auto& kv : hudtables) out.push_back(kv.first);
  return out;
}

Hb* find_hb(Api& api) { return api.modules().table<Hb>("hb"); }

} // namespace vk
