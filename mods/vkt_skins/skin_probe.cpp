/*
 * Finds out which skins a module folder holds by testing for numbered texture files, and collects
 * their names, preview flags and descriptions in one catalogue. Skin 0 is entered without a test;
 * the others are counted up from 1, and each one found has its description file read. A missing or
 * malformed description never removes a skin, it only leaves the texts empty.
 */
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/serialize.h"
#include "mods/vkt_skins/vkt_skins_table.h"

namespace vk {

namespace {
std::string description_file(const std::string& modpath, int64_t n) {
  return join_path(modpath, "meta/" + std::string(n == 0 ? "vkt_skins_character" : "vkt_skins_character_" + std::to_string(n)) + ".txt");
}
} // namespace

SkinDescription read_skin_description(const std::string& path, Log& log) {
  auto text = read_file(path);
  // A missing file is normal and gives empty texts without a warning; only a file that was read
  // but has the wrong shape is logged.
  if (!text) return {};
  auto record = deserialize_table("{" + *text + "}");
  // The order matters: the members are indexed only after the record is known to be an object that
  // contains them.
  bool ok = record && record->is_object() && record->contains("name") && record->contains("author") &&
            (*record)["name"].is_string() && (*record)["author"].is_string();
  if (!ok) {
    log.warning("[vkt_skins] Skin description " + path + " is not a record of name and author; using empty texts");
    return {};
  }
  return {(*record)["name"].get<std::string>(), (*record)["author"].get<std::string>()};
}

SkinCatalogue probe_skins(const std::string& modpath, Log& log) {
  SkinCatalogue c;
  const std::string textures = join_path(modpath, "textures");
  c.list[0] = "character";
  c.has_preview[0] = true;
  c.meta["character"] = read_skin_description(description_file(modpath, 0), log);
  for (int64_t n = 1;; ++n) {
    const std::string skin = "vkt_skins_character_" + std::to_string(n);
    // The first gap ends the search: with textures 1, 2 and 4, skin 4 is not found and skin_count
    // is 2. This keeps the numbers 0 to skin_count free of holes.
    if (!file_exists(join_path(textures, skin + ".png"))) break;
    bool preview = file_exists(join_path(textures, "vkt_skins_preview_" + std::to_string(n) + ".png"));
    c.has_preview[n] = preview;
    if (!preview)
      log.warning("[vkt_skins] Player skin #" + std::to_string(n) + " does not have preview image (player_" +
                  std::to_string(n) + ".png)");
    c.list[n] = skin;
    c.meta[skin] = read_skin_description(description_file(modpath, n), log);
    c.skin_count = n;
  }
  log.action("[vkt_skins] Mod initialized with " + std::to_string(c.skin_count) + " custom skin(s)");
  return c;
}

} // namespace vk
