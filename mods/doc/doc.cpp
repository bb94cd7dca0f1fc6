/*
 * Keeps the help system's categories, entries and aliases, and for each player what has been
 * viewed and revealed. Lookups go through get_entry, which follows an alias and returns the real
 * ids; player records are kept under those. Each record holds sets of flags and counts beside
 * them, created on first use and kept in step by the marking methods, while on_join rebuilds the
 * counts of a player already known. load_doc loads the saved state first, then connects the engine
 * and sets up saving.
 */
#include "mods/doc/doc.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "engine/loop/server.h"

namespace vk {

Doc::Doc(Api& api) : api_(api) {}

// Rounded down to whole seconds, which is what the limit on the reveal sound counts in.
int64_t Doc::now_seconds() const { return int64_t(std::floor(api_.clock().wall_time())); }

// ---- categories and entries

bool Doc::add_category(const std::string& id, DocCategoryDef def) {
  if (id.empty() || data.categories.count(id)) return false;
  DocCategory cat;
  cat.def = std::move(def);
  auto& order = data.category_order;
  // The id may already have a place from set_category_order, which accepts ids not yet registered.
  // With the order {"a", "b"}, adding "b" gives position 2, and adding "c" appends it at position
  // 3.
  size_t pos = 0;
  while (pos < order.size() && order[pos] != id) ++pos;
  if (pos == order.size()) order.push_back(id);
  cat.order_position = int(pos) + 1;
  data.categories.emplace(id, std::move(cat));
  ++data.category_count;
  return true;
}

bool Doc::add_entry(const std::string& category_id, const std::string& entry_id, DocEntryDef def) {
  auto it = data.categories.find(category_id);
  if (it == data.categories.end()) return false;
  DocCategory& cat = it->second;
  // Replacing an entry would leave the counts of every player off by one.
  // One search finds both whether the entry exists and where it goes.
  auto at = cat.entries.lower_bound(entry_id);
  if (at != cat.entries.end() && !cat.entries.key_comp()(entry_id, at->first)) {
    api_.log().warning("[doc] Entry already exists; the first definition stays. Entry ID: " + entry_id);
    return false;
  }
  // An entry that does not say takes the category's default. The result is written back into the
  // entry, because later checks read only the entry's own value and treat an unset one as visible.
  bool hidden = def.hidden.value_or(cat.def.hide_entries_by_default);
  if (hidden) {
    ++cat.hidden_count;
    def.hidden = true;
  }
  ++cat.entry_count;
  if (!def.name || def.name->empty()) api_.log().warning("[doc] Nameless entry added. Entry ID: " + entry_id);
  cat.entries.emplace_hint(at, entry_id, std::move(def));
  return true;
}

void Doc::add_entry_alias(const std::string& target_category, const std::string& target_entry,
                          const std::string& alias_category, const std::string& alias_entry) {
  // Neither side is checked here, so an alias may be added before its target; it is resolved at
  // lookup. Adding the same alias again replaces its target.
  data.aliases[alias_category][alias_entry] = DocAlias{target_category, target_entry};
}

// A real entry wins over an alias with the same ids. The result carries the ids of the target, and
// callers must use those for player records, or an alias would get flags of its own.
std::optional<DocFound> Doc::get_entry(const std::string& category_id, const std::string& entry_id) const {
  auto cat = data.categories.find(category_id);
  if (cat != data.categories.end()) {
    auto e = cat->second.entries.find(entry_id);
    if (e != cat->second.entries.end()) return DocFound{&e->second, category_id, entry_id};
  }
  auto ac = data.aliases.find(category_id);
  if (ac == data.aliases.end()) return std::nullopt;
  auto a = ac->second.find(entry_id);
  if (a == ac->second.end()) return std::nullopt;
  // One step only: the target must be a real entry.
  auto tcat = data.categories.find(a->second.category_id);
  if (tcat == data.categories.end()) return std::nullopt;
  auto e = tcat->second.entries.find(a->second.entry_id);
  if (e == tcat->second.entries.end()) return std::nullopt;
  return DocFound{&e->second, a->second.category_id, a->second.entry_id};
}

bool Doc::entry_exists(const std::string& category_id, const std::string& entry_id) const {
  return get_entry(category_id, entry_id).has_value();
}

const DocCategoryDef* Doc::get_category_definition(const std::string& category_id) const {
  auto it = data.categories.find(category_id);
  return it == data.categories.end() ? nullptr : &it->second.def;
}

const DocEntryDef* Doc::get_entry_definition(const std::string& category_id, const std::string& entry_id) const {
  auto found = get_entry(category_id, entry_id);
  return found ? found->def : nullptr;
}

// Counts real entries only, hidden ones included and aliases left out; an unknown category gives
// 0.
int Doc::get_entry_count(const std::string& category_id) const {
  auto it = data.categories.find(category_id);
  return it == data.categories.end() ? 0 : it->second.entry_count;
}

void Doc::set_category_order(const std::vector<std::string>& order) {
  data.category_order = order;
  // Categories the caller left out are appended, so each one has a position. Ids that match no
  // category stay in the list and hold a place for a later add_category.
  for (const auto& [id, cat] : data.categories) {
    bool listed = false;
    for (const auto& o : data.category_order) listed = listed || o == id;
    if (!listed) data.category_order.push_back(id);
  }
  for (auto& [id, cat] : data.categories)
    for (size_t i = 0; i < data.category_order.size(); ++i)
      if (data.category_order[i] == id) cat.order_position = int(i) + 1;
  if (++category_order_calls_ > 1) api_.log().warning("[doc] doc.set_category_order was called again!");
}

namespace {

// A merge sort that stays within bounds and terminates whatever the
// comparison answers, so a comparison that is not a strict weak order can
// only give an odd order, never undefined behaviour.
template <class T, class Less>
void guarded_sort(std::vector<T>& v, Less less) {
  std::vector<T> buf(v.size());
  // Sorted runs double in length at each pass: 5 items are merged with widths 1, 2 and 4. The
  // indices are bounded by mid and hi alone, so no answer from less can push them out of range.
  // The right item goes first only when it is strictly less, so equal items keep their order.
  for (size_t width = 1; width < v.size(); width *= 2) {
    for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      size_t a = lo, b = mid, o = lo;
      while (a < mid && b < hi) buf[o++] = less(v[b], v[a]) ? v[b++] : v[a++];
      while (a < mid) buf[o++] = v[a++];
      while (b < hi) buf[o++] = v[b++];
    }
    v.swap(buf);
  }
}

} // namespace

std::vector<std::string> Doc::get_sorted_entry_names(const std::string& category_id) const {
  std::vector<std::string> ids;
  auto it = data.categories.find(category_id);
  if (it == data.categories.end()) return ids;
  const DocCategory& cat = it->second;
  const DocCategoryDef& def = cat.def;
  // Entries iterate in id order, which is the tie-break of every kind.
  if (def.sorting == DocSorting::custom) {
    std::set<std::string> placed;
    // Ids without an entry are skipped and repeats count once. With entries a, b and c and the
    // list {"c", "x", "c"}, the result is c, a, b.
    for (const auto& id : def.sorting_custom)
      if (cat.entries.count(id) && placed.insert(id).second) ids.push_back(id);
    for (const auto& [id, e] : cat.entries)
      if (!placed.count(id)) ids.push_back(id);
    return ids;
  }
  for (const auto& [id, e] : cat.entries) ids.push_back(id);
  if (def.sorting == DocSorting::nosort) return ids;
  // If this kind is chosen but no function is set, the code falls through to sorting by name.
  if (def.sorting == DocSorting::function && def.sorting_function) {
    auto less = [&](const std::string& a, const std::string& b) {
      DocSortEntry ea{cat.entries.at(a), a}, eb{cat.entries.at(b), b};
      // Asking in both directions shows whether the function really decides the pair. If it says
      // yes to both or no to both, the ids decide.
      bool ab = def.sorting_function(ea, eb), ba = def.sorting_function(eb, ea);
      if (ab != ba) return ab;
      return a < b; // unordered (or contradictory) pairs: by entry id
    };
    guarded_sort(ids, less);
    return ids;
  }
  // By name in byte order; equal names by entry id.
  auto name_of = [&](const std::string& id) -> const std::string& {
    // Static because the lambda returns a reference, which must stay valid for entries without a
    // name.
    static const std::string none;
    const auto& n = cat.entries.at(id).name;
    return n ? *n : none;
  };
  guarded_sort(ids, [&](const std::string& a, const std::string& b) {
    const std::string &na = name_of(a), &nb = name_of(b);
    return na != nb ? na < nb : a < b;
  });
  return ids;
}

// ---- per-player state

DocPlayer* Doc::player(const std::string& name) {
  auto it = data.players.find(name);
  return it == data.players.end() ? nullptr : &it->second;
}

std::optional<int> Doc::get_viewed_count(const std::string& player, const std::string& category_id) {
  DocPlayer* p = this->player(player);
  if (!p) return std::nullopt;
  auto& sd = p->stored_data;
  if (!sd.viewed_count.count(category_id)) {
    sd.viewed_count[category_id] = 0;
    // The flag set is made together with the count: mark_entry_as_viewed takes a missing set to
    // mean a new record and would reset the count to 0.
    sd.viewed[category_id];
  }
  return sd.viewed_count[category_id];
}

std::optional<int> Doc::get_revealed_count(const std::string& player, const std::string& category_id) {
  DocPlayer* p = this->player(player);
  if (!p) return std::nullopt;
  auto& sd = p->stored_data;
  if (!sd.revealed_count.count(category_id)) {
    auto cat = data.categories.find(category_id);
    // Entries that are not hidden count as revealed from the start, so a category of 10 entries
    // with 3 hidden starts at 7.
    sd.revealed_count[category_id] =
        cat == data.categories.end() ? 0 : cat->second.entry_count - cat->second.hidden_count;
    sd.revealed[category_id];
  }
  return sd.revealed_count[category_id];
}

std::optional<int> Doc::get_hidden_count(const std::string& player, const std::string& category_id) const {
  auto p = data.players.find(player);
  if (p == data.players.end()) return std::nullopt;
  auto cat = data.categories.find(category_id);
  if (cat == data.categories.end()) return 0;
  const auto& counts = p->second.stored_data.revealed_count;
  auto rc = counts.find(category_id);
  // Without a record nothing has been revealed, so all hidden entries remain. With one, 10 entries
  // and a revealed count of 8 leave 2. Unlike the getters above, this creates no record.
  if (rc == counts.end()) return cat->second.hidden_count;
  return cat->second.entry_count - rc->second;
}

std::optional<std::pair<std::string, std::optional<std::string>>> Doc::get_selection(
    const std::string& player) const {
  auto p = data.players.find(player);
  if (p == data.players.end() || !p->second.category) return std::nullopt;
  return std::make_pair(*p->second.category, p->second.entry);
}

bool Doc::entry_hidden(const DocFound& found) const { return found.def->hidden.value_or(false); }

bool Doc::entry_viewed(const std::string& player, const std::string& category_id,
                       const std::string& entry_id) const {
  auto p = data.players.find(player);
  auto found = get_entry(category_id, entry_id);
  if (p == data.players.end() || !found) return false;
  const auto& viewed = p->second.stored_data.viewed;
  auto v = viewed.find(found->category_id);
  return v != viewed.end() && v->second.count(found->entry_id);
}

bool Doc::entry_revealed(const std::string& player, const std::string& category_id,
                         const std::string& entry_id) const {
  auto found = get_entry(category_id, entry_id);
  if (!found) return false;
  // An entry that is not hidden counts as revealed for everyone, even for a name without a player
  // record; only hidden ones need a flag.
  if (!entry_hidden(*found)) return true;
  auto p = data.players.find(player);
  if (p == data.players.end()) return false;
  const auto& revealed = p->second.stored_data.revealed;
  auto r = revealed.find(found->category_id);
  return r != revealed.end() && r->second.count(found->entry_id);
}

void Doc::mark_entry_as_viewed(const std::string& player, const std::string& category_id,
                               const std::string& entry_id) {
  DocPlayer* p = this->player(player);
  auto found = get_entry(category_id, entry_id);
  if (!p || !found) return;
  auto& sd = p->stored_data;
  if (!sd.viewed.count(found->category_id)) {
    sd.viewed[found->category_id];
    sd.viewed_count[found->category_id] = 0;
  }
  // Only the first viewing changes the count and asks for the list to be redrawn.
  if (sd.viewed[found->category_id].insert(found->entry_id).second) {
    ++sd.viewed_count[found->category_id];
    p->entry_textlist_needs_updating = true;
  }
  // Viewing implies revealing. This runs on repeated viewings too, where it changes nothing if the
  // flag is already set.
  mark_entry_as_revealed(player, found->category_id, found->entry_id);
}

void Doc::mark_entry_as_revealed(const std::string& player, const std::string& category_id,
                                 const std::string& entry_id) {
  DocPlayer* p = this->player(player);
  auto found = get_entry(category_id, entry_id);
  if (!p || !found) return;
  auto& sd = p->stored_data;
  const DocCategory& cat = data.categories.at(found->category_id);
  if (!sd.revealed.count(found->category_id)) {
    sd.revealed[found->category_id];
    sd.revealed_count[found->category_id] = cat.entry_count - cat.hidden_count;
  }
  // Visible entries are already in the starting count, so counting them here would count them
  // twice.
  if (!entry_hidden(*found)) return;
  if (!sd.revealed[found->category_id].insert(found->entry_id).second) return;
  ++sd.revealed_count[found->category_id];
  p->entry_textlist_needs_updating = true;
  if (sd.notify_on_reveal.value_or(false)) reveal_sound(player, *p);
}

void Doc::reveal_sound(const std::string& player, DocPlayer& state) {
  int64_t now = now_seconds();
  // Both times are whole seconds, so a second sound within the same clock second is dropped.
  // Several reveals at once are heard as one.
  if (state.last_reveal_sound && now - *state.last_reveal_sound < 1) return;
  if (host.play_sound) host.play_sound(player, REVEAL_SOUND, REVEAL_GAIN);
  state.last_reveal_sound = now;
}

bool Doc::mark_all_entries_as_revealed(const std::string& player) {
  DocPlayer* p = this->player(player);
  if (!p) return false;
  auto& sd = p->stored_data;
  bool any = false;
  for (const auto& [cid, cat] : data.categories) {
    if (!sd.revealed.count(cid)) {
      sd.revealed[cid];
      sd.revealed_count[cid] = cat.entry_count - cat.hidden_count;
    }
    auto& flags = sd.revealed[cid];
    for (const auto& [eid, def] : cat.entries) {
      if (!flags.insert(eid).second) continue;
      any = true;
      // Flags are set for visible entries as well, but only hidden ones raise the count, since the
      // starting count includes the rest.
      if (def.hidden.value_or(false)) ++sd.revealed_count[cid];
    }
  }
  if (any) {
    p->entry_textlist_needs_updating = true;
    if (host.play_sound) host.play_sound(player, REVEAL_SOUND, REVEAL_GAIN);
    // One sound stands for the whole sweep, and noting its time keeps a single reveal in the same
    // second silent.
    p->last_reveal_sound = now_seconds();
  }
  return any;
}

// ---- player events

void Doc::on_join(const std::string& player) {
  // A new player gets an empty record whose counts are created when first needed. A record that
  // exists, from an earlier visit or from the saved state, has its counts rebuilt below.
  auto [it, created] = data.players.try_emplace(player);
  DocPlayer& p = it->second;
  if (!created) {
    // Rebuild the counts from the flags; flags of entries or categories
    // that are gone stay and are saved again but count for nothing.
    auto& sd = p.stored_data;
    for (const auto& [cid, cat] : data.categories) {
      auto& viewed = sd.viewed[cid];
      auto& revealed = sd.revealed[cid];
      int viewed_count = 0, revealed_count = cat.entry_count - cat.hidden_count;
      for (const auto& [eid, def] : cat.entries) {
        if (viewed.count(eid)) {
          ++viewed_count;
          // The flag is set before the test below, so a hidden entry that was viewed but never
          // flagged as revealed is counted in this same pass.
          revealed.insert(eid);
        }
        if (revealed.count(eid) && def.hidden.value_or(false)) ++revealed_count;
      }
      sd.viewed_count[cid] = viewed_count;
      sd.revealed_count[cid] = revealed_count;
    }
  }
  if (host.register_inventory_button) host.register_inventory_button(player, "doc_inventory_plus", "Help");
}

// Only saves: the player's record stays in memory, so a later join finds it again.
void Doc::on_leave(const std::string&) { save_to_file(); }

// ---- the module

Doc* find_doc(Api& api) { return api.modules().table<Doc>("doc"); }

void load_doc(Api& api) {
  // The module table shares ownership of the object, and the hooks below keep plain references to
  // it, so it must stay in the table while they can run.
  Doc& doc = api.modules().set_table("doc", std::make_shared<Doc>(api));
  // Loading comes before the engine is connected, so that joining players meet their stored
  // records rather than new ones.
  doc.load_from_file();
  connect_doc_to_engine(api, doc);
  // Every save round writes the help state when it changed, so a crash
  // loses no more reveals than it loses map.
  api.server().add_save_hook("doc.mt", [&doc] {
    // The exception is how a failed write is reported to the save round.
    if (!doc.save_if_changed()) throw std::runtime_error("cannot write doc.mt");
  });
  api.server().register_on_shutdown([&doc] {
    doc.api().log().action("[doc] Server shuts down. Player data is about to be saved.");
    // Unlike the save hook, this does not ask whether anything changed.
    doc.save_to_file();
  });
}

} // namespace vk
