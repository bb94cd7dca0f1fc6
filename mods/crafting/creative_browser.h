#pragma once
// The creative item browser, the inventory form of creative worlds (global
// table "crafting"): a grid of 13 x 6 items from the shared free inventory
// "creative", eleven tabs, paging by 78, a search field and the trash
// "creative_trash". Every join in a creative world sets it up again.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_def.h"
#include "engine/players/forms.h"
#include "mods/crafting/creative_categories.h"

namespace vk {

class Api;
class Player;

inline constexpr int kBrowserPageSize = 13 * 6;
inline constexpr const char* kSharedList = "creative";
inline constexpr const char* kBrowserTrash = "creative_trash";
inline constexpr const char* kSearchField = "suche";
inline constexpr const char* kSearchTab = "nix";
inline constexpr const char* kInventoryTab = "inv";
inline constexpr double kSearchReopenDelay = 0.5;

// One tab button: its page id, field, icon, place in its row and what its
// button loads into the shared list ("" : nothing).
struct BrowserTab {
  const char* page_id;
  const char* field;
  const char* icon;
  bool bottom_row = false;
  double x;
  const char* loads;
};
// In the order the receive-fields callback checks the fields.
const std::vector<BrowserTab>& browser_tabs();

// Where a player stands in the browser: kept by name, fresh at each join.
struct BrowserPosition {
  int start_index = 0;
  std::string last_tab = kSearchTab;
};

// The hand of the browser: 0.5 s for every base dig group, maximum level 3.
ItemDef browser_hand();

class CreativeBrowser {
public:
  explicit CreativeBrowser(Api& api) : api_(api) {}

  // Items now in the shared list.
  int creative_inventory_size = 0;
  // Builds the browser form from `start_index` and sets it as the player's
  // inventory form; without a page id the search tab shows.
  void set_creative_formspec(Player& player, int start_index, int page_number,
                             const std::optional<std::string>& page_id = std::nullopt);
  // Fills the shared list from a search text (lowercased by the caller).
  void set_inv(const std::string& search);
  // Creates the shared list and fills it with the list all.
  void init();

  // The set-up of each creative join: category lists, trash, the shared list
  // refilled 0 s later; the callbacks the first time.
  void set_up();
  bool set_up_ran() const { return set_up_ran_; }
  // The browser's receive-fields callback, place callback and drop handler,
  // installed once for the server's run.
  void install_callbacks();
  void on_join(Player& player);
  void on_leave(const std::string& player_name) { positions_.erase(player_name); }

  const std::vector<std::string>& category(const std::string& id) const;
  double estimated_item_count() const { return lists_.estimated_item_count; }
  const BrowserPosition* position(const std::string& player_name) const;

private:
  bool creative_mode() const;
  void on_receive_fields(Player& player, const FormFields& fields);
  void fill_shared_list(const std::vector<std::string>& names);
  // The length the bounds rule pages over for a page id.
  double length_of(const std::string& page_id) const;
  std::string browser_form(int start_index, int page_number, const std::string& shown, double page_count) const;

  Api& api_;
  CategoryLists lists_;
  std::map<std::string, BrowserPosition> positions_;
  bool set_up_ran_ = false;
  bool callbacks_installed_ = false;
};

} // namespace vk
