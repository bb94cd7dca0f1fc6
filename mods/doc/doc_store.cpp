// The world file "doc.mt": one line holding the stored help state of every
// player the server knows. It is read once while loading and replaced whole.
#include <cstdio>
#include <optional>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/serialize.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"

namespace vk {

namespace {

constexpr const char* kFileName = "doc.mt";

// category -> (entry id -> true); anything else is refused.
std::optional<std::map<std::string, std::set<std::string>>> read_flags(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  std::map<std::string, std::set<std::string>> out;
  for (const auto& [cid, entries] : j.items()) {
    if (!entries.is_object()) return std::nullopt;
    // The category is created even if it lists no entries, so an empty category survives loading
    // and saving.
    auto& set = out[cid];
    for (const auto& [eid, flag] : entries.items()) {
      if (!flag.is_boolean()) return std::nullopt;
      // A false flag is accepted but not kept; to the set it is the same as an absent id.
      if (flag.get<bool>()) set.insert(eid);
    }
  }
  return out;
}

// Reads category -> count. One bad value refuses the whole map, and there is no partial result.
std::optional<std::map<std::string, int>> read_counts(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  std::map<std::string, int> out;
  for (const auto& [cid, n] : j.items()) {
    // The range 0 to 1,000,000,000 is checked in 64 bits first, so the narrowing to int below
    // cannot change the value.
    if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() > 1'000'000'000) return std::nullopt;
    out[cid] = n.get<int>();
  }
  return out;
}

// Every key may be absent and then keeps the default of DocStoredData. A missing notify_on_reveal
// thus stays unset, which is distinct from false.
std::optional<DocStoredData> read_stored_data(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  DocStoredData sd;
  for (const auto& [key, value] : j.items()) {
    if (key == "viewed" || key == "revealed") {
      auto flags = read_flags(value);
      if (!flags) return std::nullopt;
      (key == "viewed" ? sd.viewed : sd.revealed) = std::move(*flags);
    } else if (key == "viewed_count" || key == "revealed_count") {
      auto counts = read_counts(value);
      if (!counts) return std::nullopt;
      (key == "viewed_count" ? sd.viewed_count : sd.revealed_count) = std::move(*counts);
    } else if (key == "notify_on_reveal") {
      if (!value.is_boolean()) return std::nullopt;
      sd.notify_on_reveal = value.get<bool>();
    } else {
      // An unknown key refuses the record. If it were ignored, the next save would drop it,
      // because stored_text writes only the keys listed above.
      return std::nullopt;
    }
  }
  return sd;
}

// The players of the file, or an error text.
std::optional<std::map<std::string, DocStoredData>> read_players(const std::string& line, std::string& error) {
  ParseLimits limits;
  // A valid file nests five tables: the root, players_stored_data, a player, a flag map and a
  // category. The limit leaves some room above that.
  limits.max_depth = 8;
  auto table = deserialize_table(line, &error, limits);
  if (!table) return std::nullopt;
  if (!table->is_object() || !table->contains("players_stored_data") ||
      !(*table)["players_stored_data"].is_object()) {
    error = "no players_stored_data record";
    return std::nullopt;
  }
  std::map<std::string, DocStoredData> players;
  for (const auto& [name, record] : (*table)["players_stored_data"].items()) {
    auto sd = read_stored_data(record);
    if (!sd) {
      // One malformed record refuses the whole file, so that load_from_file moves it aside
      // complete instead of a later save overwriting it with part of the players.
      error = "malformed record of player " + name;
      return std::nullopt;
    }
    players.emplace(name, std::move(*sd));
  }
  return players;
}

// The reverse of read_flags: ids in the set are written as true, the others not at all.
Json flags_json(const std::map<std::string, std::set<std::string>>& flags) {
  Json out = Json::object();
  for (const auto& [cid, ids] : flags) {
    // Assigning an object first matters for a category without ids: it is written as an empty
    // table, which read_flags accepts, and not as null, which it refuses.
    Json& cat = out[cid] = Json::object();
    for (const auto& id : ids) cat[id] = true;
  }
  return out;
}

Json counts_json(const std::map<std::string, int>& counts) {
  Json out = Json::object();
  for (const auto& [cid, n] : counts) out[cid] = n;
  return out;
}

// Moves a file that cannot be read aside, so that the next save does not
// overwrite what may still be recovered by hand.
std::string keep_aside(const std::string& path) {
  std::string target = path + ".bad";
  // The first free name is taken: "doc.mt.bad", then "doc.mt.bad.2", "doc.mt.bad.3" and so on up
  // to 999, so earlier kept files stay. An empty return tells the caller that the rename failed.
  for (int n = 2; file_exists(target) && n < 1000; ++n) target = path + ".bad." + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0) return "";
  return target;
}

} // namespace

void Doc::load_from_file() {
  const std::string& world = api_.world_path();
  if (world.empty()) return;
  std::string path = join_path(world, kFileName);
  auto text = read_file(path);
  if (!text) {
    if (!file_exists(path)) return; // a missing file starts everybody fresh
    // Present but unreadable: move it out of the way of the next save.
    std::string aside = keep_aside(path);
    api_.log().error("[doc] doc.mt could not be opened; help state starts empty. " +
                     (aside.empty() ? std::string("The file could not be moved aside.")
                                    : "The file was kept as " + aside + "."));
    return;
  }
  api_.log().action("[doc] doc.mt opened.");
  // Without a newline find returns npos, and substr then takes the whole text.
  std::string line = text->substr(0, text->find('\n'));
  if (line.empty()) return;
  std::string error;
  auto players = read_players(line, error);
  if (!players) {
    std::string aside = keep_aside(path);
    api_.log().error("[doc] doc.mt could not be read (" + error + "); help state starts empty. " +
                     (aside.empty() ? "The file could not be moved aside." : "The file was kept as " + aside + "."));
    return;
  }
  // Only stored_data is replaced. The index operator creates the player's record if there is none
  // yet.
  for (auto& [name, sd] : *players) data.players[name].stored_data = std::move(sd);
  // Taken from the loaded state and not from the line read, because the file may spell the same
  // data differently. Comparing against our own spelling keeps save_if_changed from writing when
  // nothing changed.
  written_text_ = stored_text();
  api_.log().action("[doc] doc.mt successfully read.");
}

// Serves both as the content of the file and as the value save_if_changed compares, so whatever
// must trigger a save has to appear here.
std::string Doc::stored_text() const {
  Json players = Json::object();
  for (const auto& [name, p] : data.players) {
    const auto& sd = p.stored_data;
    Json rec = {{"viewed", flags_json(sd.viewed)},
                {"viewed_count", counts_json(sd.viewed_count)},
                {"revealed", flags_json(sd.revealed)},
                {"revealed_count", counts_json(sd.revealed_count)}};
    // Written only once a choice exists, so that "not chosen" is still distinguishable after a
    // reload.
    if (sd.notify_on_reveal) rec["notify_on_reveal"] = *sd.notify_on_reveal;
    players[name] = std::move(rec);
  }
  return serialize_table(Json{{"players_stored_data", std::move(players)}});
}

bool Doc::save_to_file() {
  const std::string& world = api_.world_path();
  if (world.empty()) return false;
  std::string path = join_path(world, kFileName);
  std::string text = stored_text();
  if (!write_file_atomic(path, text)) {
    api_.log().error("[doc] Failed to write player data into " + path + ".");
    return false;
  }
  // Updated only after a successful write. After a failure the old text remains, so the next
  // save_if_changed still sees a difference and tries again.
  written_text_ = std::move(text);
  api_.log().action("[doc] Wrote player data into " + path + ".");
  return true;
}

// True means there is nothing left to save. That includes running without a world path, a case in
// which save_to_file itself returns false.
bool Doc::save_if_changed() {
  if (api_.world_path().empty() || stored_text() == written_text_) return true;
  return save_to_file();
}

} // namespace vk
