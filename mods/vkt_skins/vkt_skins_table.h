#pragma once
// The global table "vkt_skins".
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vk {

class Api;
class Log;
class Player;

inline constexpr const char* kSkinIdKey = "vkt_skins:skin_id";
inline constexpr const char* kSkinFormName = "vkt_skins:skin_select";
inline constexpr const char* kCycleField = "__vkt_skins";
// Up to this many custom skins the cycling button cycles; above, it opens the form.
inline constexpr int kCycleLimit = 6;

struct SkinDescription {
  std::string name, author;
};

// What the texture and meta folders of a skin module hold.
struct SkinCatalogue {
  std::map<int64_t, std::string> list;      // skin number -> skin texture base name
  std::map<int64_t, bool> has_preview;      // skin number -> its preview image exists
  std::map<std::string, SkinDescription> meta; // skin texture base name -> description
  int64_t skin_count = 0;                   // the highest skin number
};

// Probes `modpath`/textures for skins 1, 2, ... up to the first one missing
// and reads each description file of `modpath`/meta; logs as it goes.
SkinCatalogue probe_skins(const std::string& modpath, Log& log);
// A description file's content: JSON members without the enclosing braces.
// Anything but a record of two texts `name` and `author` gives empty texts
// (with a warning naming the file).
SkinDescription read_skin_description(const std::string& path, Log& log);

class VktSkins : public SkinCatalogue {
public:
  using SetSkinFn = std::function<void(Player&, const std::string& skin)>;

  VktSkins(Api& api, SkinCatalogue catalogue, std::string modpath)
      : SkinCatalogue(std::move(catalogue)), modpath(std::move(modpath)), api_(api) {}

  std::map<std::string, std::string> skins;    // player name -> applied skin texture base name
  std::map<std::string, std::string> previews; // player name -> preview image base name
  std::string modpath;
  std::vector<SetSkinFn> registered_on_set_skins;

  // false for no player and for a number (after `player_skin_id` replaced it)
  // that is missing or outside 0..skin_count.
  bool set_player_skin(Player* player, std::optional<int64_t> skin_number);
  void update_player_skin(Player* player);
  void cycle_skin(Player& player);
  void register_on_set_skin(SetSkinFn fn) { registered_on_set_skins.push_back(std::move(fn)); }
  void show_formspec(const std::string& player_name);

  // The stored skin, or a random one; a failing one falls back to a random one.
  void on_join(Player& player);
  // Fields of any form: the cycling button and the selection form's list.
  void on_fields(Player& player, const std::string& formname, const std::map<std::string, std::string>& fields);
  // /setskin: (success, reply).
  std::pair<bool, std::string> setskin_command(const std::string& caller, const std::string& param);

  std::string skin_texture(int64_t n) const;
  std::string preview_image(int64_t n) const;
  const std::string& description_name(const std::string& skin) const;

private:
  std::optional<int64_t> stored_skin(const Player& player) const;

  Api& api_;
};

VktSkins* find_vkt_skins(Api& api);

} // namespace vk
