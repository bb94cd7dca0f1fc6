#pragma once
// The global table "tabdeck": the page registry, each player's page context
// and the drawing of the inventory form from them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/players/forms.h"

namespace vk {

class Api;
class Player;

// One per player: the current page and the tabs of the last drawing.
struct PageContext {
  std::string page;
  std::vector<std::string> nav;        // page names with a tab, in tab order
  std::vector<std::string> nav_titles; // their titles
  int nav_idx = 1;                     // the current page's tab, counted from 1
};

struct PageDef {
  using PageFn = std::function<void(const PageDef& page, Player&, PageContext&)>;
  // Required: the form text of the page.
  std::function<std::string(const PageDef& page, Player&, PageContext&)> get;
  std::optional<std::string> title;
  // Absent: the page always has a tab.
  std::function<bool(const PageDef& page, Player&, PageContext&)> is_in_nav;
  PageFn on_enter, on_leave;
  // The answer handed back for the submission.
  std::function<bool(const PageDef& page, Player&, PageContext&, const FormFields&)> on_player_receive_fields;
  // Set by the framework at registration.
  std::string name;
};

inline constexpr const char* kTabdeckNavField = "tabdeck_nav_tabs";
inline constexpr const char* kTabdeckCraftingPage = "tabdeck:crafting";
// A page of this name stands in for unregistered page names.
inline constexpr const char* kTabdeckMissingPage = "404";

class TabdeckTable {
public:
  explicit TabdeckTable(Api& api);

  std::map<std::string, PageDef> pages;
  std::vector<PageDef*> pages_unordered; // registration order: the order of the tabs
  std::map<std::string, PageContext> contexts;
  bool enabled = true;

  // Both stop loading with a clear text when a requirement fails; a
  // missing definition is std::nullopt.
  void register_page(const std::string& name, std::optional<PageDef> def);
  // Copies the fields the definition sets; the others stay.
  void override_page(const std::string& name, std::optional<PageDef> def);

  // The tab header; empty with one title or none.
  std::string get_nav_fs(const std::vector<std::string>& titles, int current) const;
  // A whole page: size (default 8 x 8.6), tab header, content, then the main list when asked for.
  std::string make_formspec(const PageContext& context, const std::string& content, bool show_inv,
                            const std::optional<std::string>& size = std::nullopt) const;
  // Held as a function so that other modules can wrap the answer.
  std::function<std::string(Player&)> get_homepage_name;
  // The context's page with its tabs worked out; "" when nothing can be drawn.
  std::string get_formspec(Player& player, PageContext& context);
  PageContext& get_or_create_context(Player& player);
  void set_context(Player& player, PageContext context);
  // Draws from the given context, or from the player's own (made when missing).
  void set_player_inventory_formspec(Player& player, PageContext* context = nullptr);
  void set_page(Player& player, const std::string& page_name);
  std::string get_page(Player& player);

  void on_join(Player& player);
  void on_leave(const std::string& player_name) { contexts.erase(player_name); }
  bool on_receive_fields(Player& player, const std::string& formname, const FormFields& fields);

private:
  const PageDef* find(const std::string& name) const;

  Api& api_;
};

} // namespace vk
