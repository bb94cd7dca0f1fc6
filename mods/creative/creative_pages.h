#pragma once
// The creative pages of the page framework: one free inventory per player
// ("creative_" + name), paged eight by three, with a filter. Registered at
// load; the framework is switched off in this game, so they stay dormant.
#include <map>
#include <string>
#include <vector>

#include "engine/players/forms.h"
#include "mods/creative/creative_table.h"

namespace vk {

class Api;
class Player;
struct PageContext;
class TabdeckTable;

inline constexpr int kCreativePageSize = 8 * 3;
inline constexpr const char* kCreativePagePrefix = "creative:";
inline constexpr const char* kCreativeHomePage = "creative:all";
inline constexpr const char* kCreativeTrash = "creative_trash";

class CreativePages {
public:
  CreativePages(Api& api, CreativeTable& table, TabdeckTable& tabdeck) : api_(api), table_(table), tabdeck_(tabdeck) {}

  void register_tab(const std::string& name, const std::string& title, CreativeItems items);
  CreativePageRecord& init_creative_inventory(Player& player);
  void update_creative_inventory(const std::string& player_name, CreativeItems items);
  const CreativePageRecord* record(const std::string& player_name) const;

private:
  struct CachedItem {
    std::string name, lowered_description;
  };
  const std::vector<CachedItem>& cached_items(CreativeItems items);
  std::string page_form(Player& player, PageContext& context, CreativeItems items);
  void on_fields(Player& player, PageContext& context, const FormFields& fields, CreativeItems items);
  CreativePageRecord& record_for(Player& player);

  Api& api_;
  CreativeTable& table_;
  TabdeckTable& tabdeck_;
  std::map<std::string, CreativePageRecord> records_;
  std::map<CreativeItems, std::vector<CachedItem>> cache_;
};

// The free inventory of one slot that destroys whatever is put in.
void create_creative_trash(Api& api);
// Page framework hooks of the module: the four tabs, the home page "creative:all"
// for creative players, and the framework switched off.
void install_creative_pages(Api& api, CreativeTable& table, TabdeckTable& tabdeck);

} // namespace vk
