#pragma once
// The in-game help framework: help categories holding entries, aliases that
// lead variant item names to their base entry, and per-player state of what
// each player has viewed and revealed, kept in the world file "doc.mt".
// Other modules reach it through the global table "doc".
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "mods/doc/doc_forms.h"

namespace vk {

class Api;

// What the help framework needs of the players part of the engine. Every
// member may stay unset; an unset member does nothing (or answers nothing).
struct DocHost {
  std::function<void(const std::string& player, const std::string& formname, const std::string& formspec)>
      show_form;
  std::function<void(const std::string& player, const std::string& text)> chat_send;
  std::function<void(const std::string& player, const std::string& sound, double gain)> play_sound;
  std::function<bool(const std::string& player, const std::string& priv)> has_priv;
  std::function<std::vector<std::string>()> connected_players;
  // The stacks of the player's "main" list, in slot order.
  std::function<std::vector<ItemStack>(const std::string& player)> main_list;
  // The inventory button interface (player, field name, label).
  std::function<void(const std::string& player, const std::string& field, const std::string& label)>
      register_inventory_button;
};

struct DocEntryDef {
  // Absent or empty: a nameless entry, listed with its id.
  std::optional<std::string> name;
  // Absent: the category's default; set to true when the entry is added hidden.
  std::optional<bool> hidden;
  // Handed unchanged to the category's page builder.
  std::any data;
};

// An entry as the "function" sorting sees it: its definition and its id.
struct DocSortEntry {
  const DocEntryDef& def;
  const std::string& eid;
};

enum class DocSorting { abc, nosort, function, custom };

struct DocCategoryDef {
  std::string name;
  std::optional<std::string> description;
  // Form text of an entry page, drawn inside the entry area.
  std::function<std::string(const std::any& data, const std::string& player)> build_formspec;
  bool hide_entries_by_default = false;
  DocSorting sorting = DocSorting::abc;
  // "function": true when the first entry comes before the second.
  std::function<bool(const DocSortEntry&, const DocSortEntry&)> sorting_function;
  // "custom": these ids first, in this order.
  std::vector<std::string> sorting_custom;
};

struct DocCategory {
  std::map<std::string, DocEntryDef> entries;
  int entry_count = 0;
  int hidden_count = 0;
  DocCategoryDef def;
  int order_position = 0; // 1-based place in the category order
};

struct DocAlias {
  std::string category_id, entry_id;
};

// The part of a player's help state that "doc.mt" keeps.
struct DocStoredData {
  std::map<std::string, std::set<std::string>> viewed;   // category -> entry ids
  std::map<std::string, int> viewed_count;
  std::map<std::string, std::set<std::string>> revealed; // category -> entry ids
  std::map<std::string, int> revealed_count;
  std::optional<bool> notify_on_reveal;
  bool operator==(const DocStoredData&) const = default;
};

struct DocPlayer {
  DocStoredData stored_data;
  int galidx = 1, maxgalidx = 1, galrows = 1;
  std::optional<std::string> category, entry;
  std::optional<int> catsel; // 1-based row of the entry list
  std::vector<std::string> entry_ids;
  std::map<std::string, int> catsel_list;
  std::optional<std::string> entry_textlist;
  bool entry_textlist_needs_updating = false;
  std::optional<int64_t> last_reveal_sound; // wall-clock seconds
};

// The result of the entry lookup: the entry and the ids it was found under.
struct DocFound {
  const DocEntryDef* def;
  std::string category_id, entry_id;
};

class Doc {
public:
  struct Version {
    int MAJOR, MINOR, PATCH;
    const char* STRING;
  };
  static constexpr Version VERSION{1, 0, 1, "1.0.1"};
  static constexpr DocFormGeometry FORMSPEC{};
  static constexpr const char* REVEAL_SOUND = "doc_reveal";
  static constexpr double REVEAL_GAIN = 0.2;

  explicit Doc(Api& api);
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;

  // ---- framework state
  struct Data {
    std::map<std::string, DocCategory> categories;
    std::map<std::string, std::map<std::string, DocAlias>> aliases;
    std::vector<std::string> category_order{"basics", "nodes", "tools", "craftitems", "advanced"};
    int category_count = 0;
    std::map<std::string, DocPlayer> players;
  } data;

  // Interfaces of companion modules, by name ("items" is the item reference's).
  struct Sub {
    template <class T>
    T* get(const std::string& name) const {
      auto it = tables.find(name);
      if (it == tables.end()) return nullptr;
      auto* p = std::any_cast<std::shared_ptr<T>>(&it->second);
      return p ? p->get() : nullptr;
    }
    template <class T>
    T& set(const std::string& name, std::shared_ptr<T> table) {
      T& ref = *table;
      tables[name] = std::move(table);
      return ref;
    }
    std::map<std::string, std::any> tables;
  } sub;

  DocHost host;
  DocWidgets widgets{*this};
  DocEntryBuilders entry_builders{*this};

  // ---- categories and entries
  bool add_category(const std::string& id, DocCategoryDef def);
  bool add_entry(const std::string& category_id, const std::string& entry_id, DocEntryDef def);
  void add_entry_alias(const std::string& target_category, const std::string& target_entry,
                       const std::string& alias_category, const std::string& alias_entry);
  std::optional<DocFound> get_entry(const std::string& category_id, const std::string& entry_id) const;
  bool entry_exists(const std::string& category_id, const std::string& entry_id) const;
  const DocCategoryDef* get_category_definition(const std::string& category_id) const;
  const DocEntryDef* get_entry_definition(const std::string& category_id, const std::string& entry_id) const;
  int get_category_count() const { return data.category_count; }
  int get_entry_count(const std::string& category_id) const;
  void set_category_order(const std::vector<std::string>& order);
  // Entry ids of a category in list order (hidden ones included).
  std::vector<std::string> get_sorted_entry_names(const std::string& category_id) const;

  // ---- per-player state; a name without help state gets nothing done
  DocPlayer* player(const std::string& name);
  std::optional<int> get_viewed_count(const std::string& player, const std::string& category_id);
  std::optional<int> get_revealed_count(const std::string& player, const std::string& category_id);
  std::optional<int> get_hidden_count(const std::string& player, const std::string& category_id) const;
  // Current category and, when chosen, entry.
  std::optional<std::pair<std::string, std::optional<std::string>>> get_selection(const std::string& player) const;
  bool entry_viewed(const std::string& player, const std::string& category_id, const std::string& entry_id) const;
  bool entry_revealed(const std::string& player, const std::string& category_id,
                      const std::string& entry_id) const;
  void mark_entry_as_viewed(const std::string& player, const std::string& category_id,
                            const std::string& entry_id);
  void mark_entry_as_revealed(const std::string& player, const std::string& category_id,
                              const std::string& entry_id);
  // True when at least one entry was newly flagged.
  bool mark_all_entries_as_revealed(const std::string& player);

  // ---- showing the help browser
  void show_doc(const std::string& player);
  void show_category(const std::string& player, const std::string& category_id);
  void show_entry(const std::string& player, const std::string& category_id, const std::string& entry_id,
                  bool ignore_hidden = false);

  // ---- form texts (doc_forms.cpp)
  std::string formspec_core(int tab = 1) const;
  std::string formspec_main(const std::string& player);
  std::string formspec_category(const std::optional<std::string>& category_id, const std::string& player);
  std::string formspec_entry(const std::optional<std::string>& category_id,
                             const std::optional<std::string>& entry_id, const std::string& player);
  std::string formspec_entry_navigation(const std::string& category_id, const std::string& entry_id) const;
  std::string formspec_error_no_categories() const;
  std::string formspec_error_hidden(const std::string& category_id, const std::string& entry_id) const;
  std::string generate_entry_list(const std::string& category_id, const std::string& player);
  // The shown name of an entry ("Nameless entry (id)" for a nameless one).
  std::string entry_title(const DocEntryDef& def, const std::string& entry_id) const;

  // ---- submitted form fields (doc_process_form.cpp)
  void process_form(const std::string& player, const std::string& formname,
                    const std::map<std::string, std::string>& fields);

  // ---- player events, wired to the engine's join and leave callbacks
  void on_join(const std::string& player);
  void on_leave(const std::string& player);

  // ---- the world file (doc_store.cpp)
  void load_from_file();
  // Writes doc.mt atomically; false (logged) when it cannot. The save rounds
  // write it only when the state differs from what was last written.
  bool save_to_file();
  bool save_if_changed();

  // Wall-clock seconds, whole.
  int64_t now_seconds() const;
  Api& api() { return api_; }

private:
  std::string stored_text() const;
  bool entry_hidden(const DocFound& found) const;
  void reveal_sound(const std::string& player, DocPlayer& state);
  void show_form(const std::string& player, const std::string& formname, const std::string& formspec);
  void show_entry_page(const std::string& player, DocPlayer& state); // tab 3 of the current selection
  void process_main(const std::string& player, DocPlayer& state, const std::map<std::string, std::string>& fields);
  void process_category(const std::string& player, DocPlayer& state,
                        const std::map<std::string, std::string>& fields);
  void process_entry(const std::string& player, DocPlayer& state, const std::map<std::string, std::string>& fields);
  std::vector<std::string> shown_category_ids() const;

  Api& api_;
  std::string written_text_; // doc.mt as last read or written
  int category_order_calls_ = 0;
};

// The privilege and the chat commands of the help framework. The engine's
// chat command machinery checks `privilege` before it runs `run`; the
// returned text is the answer sent to the caller ("" sends nothing).
struct DocChatCommand {
  std::string name;
  std::string description;
  std::string privilege; // "" for none
  std::function<std::string(const std::string& player, const std::string& param)> run;
};
struct DocPrivilege {
  std::string name, description;
  bool give_to_singleplayer = false;
};
std::vector<DocChatCommand> doc_chat_commands(Doc& doc);
DocPrivilege doc_reveal_privilege();

// Wires the framework to the engine's players, forms, chat and sounds.
void connect_doc_to_engine(Api& api, Doc& doc);

// The framework's table, or nullptr when the module is absent.
Doc* find_doc(Api& api);
void load_doc(Api& api);

} // namespace vk
