// The two wall signs and the bookshelf.
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/forms/escape.h"
#include "engine/map/node_meta.h"
#include "engine/map/world.h"
#include "engine/objects/object_ref.h"
#include "engine/players/chat.h"
#include "engine/server/api.h"
#include "mods/default/catalogue.h"
#include "mods/default/functions.h"
#include "mods/default/node_shapes.h"
#include "mods/default/sounds.h"

namespace vk::base_catalogue {

namespace {

using namespace base_sounds;

// Compared with std::string::size(), so the limit counts bytes, not letters: a text of two-byte
// UTF-8 letters reaches it after 256 of them. 512 bytes are still accepted, 513 are refused.
constexpr size_t kSignTextMax = 512;

// A copy safe for one log line: control characters become "\xNN".
std::string log_safe(const std::string& text) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  // The bytes must be read as unsigned: where plain char is signed, a byte from 0x80 up would be
  // negative, pass the test for control characters and index the digit table below its start.
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch == 0x7f) {
      out += "\\x";
      // High half first, then low: a newline, 10, gives digits 0 and a, so it is written as
      // "\x0a".
      out += hex[ch >> 4];
      out += hex[ch & 15];
    } else {
      out += char(ch);
    }
  }
  return out;
}

// The sign's form: one unlabelled field holding its current text.
void set_sign_form(NodeMeta& meta) {
  // The form holds a copy of the text, so this has to run again after each change of "text".
  // Escaping keeps characters that are form syntax from ending the field early.
  meta.set_string("formspec", "field[text;;" + escape_form_text(meta.get_string("text")) + "]");
}

void sign_receive_fields(Api& api, Pos pos, const std::map<std::string, std::string>& fields, ObjectRef* sender) {
  World& world = api.world();
  // Without a sender the protection check still runs, with an empty name.
  const std::string name = sender ? sender->player_name() : "";
  if (world.is_protected(pos, name)) {
    world.record_protection_violation(pos, name);
    return;
  }
  // A submission without this entry leaves the sign as it was. An entry that is present but empty
  // goes on and clears the text.
  auto text = fields.find("text");
  if (text == fields.end()) return;
  if (text->second.size() > kSignTextMax) {
    api.chat().send_player(name, "Text too long");
    return;
  }
  NodeMeta* meta = world.meta_for_write(pos);
  if (!meta) return;
  // Only the log gets the escaped copy; the metadata below keeps the text as typed, line breaks
  // included.
  api.log().action(name + " wrote \"" + log_safe(text->second) + "\" to sign at " + pos_to_string(pos));
  meta->set_string("text", text->second);
  meta->set_string("infotext", "\"" + text->second + "\"");
  // Has to come after "text" is stored, because the form is built from the stored value.
  set_sign_form(*meta);
}

struct SignLook {
  NodeSounds sounds;
  Groups groups;
};

// The material word goes into the node name and both image names, so each new material needs
// images to match: "steel" gives default:sign_wall_steel and default_sign_wall_steel.png.
void register_sign(Api& api, const std::string& material, const std::string& description_word,
                   const SignLook& look) {
  ItemDef d;
  d.name = "default:sign_wall_" + material;
  d.description = description_word + " Sign";
  d.drawtype = DrawType::nodebox;
  d.tiles = {"default_sign_wall_" + material + ".png"};
  d.inventory_image = "default_sign_" + material + ".png";
  d.wield_image = d.inventory_image;
  light_and_sun(d);
  d.paramtype2 = ParamType2::wallmounted;
  // Facing values of very old map data are read in the older mounting form.
  d.legacy_wallmounted = true;
  d.walkable = false;
  d.is_ground_content = false;
  d.node_box.type = "wallmounted";
  // Each box is a plate 0.875 by 0.625 and 0.0625 thick, lying flush against one face of the node:
  // here y runs from 0.4375 to 0.5, the ceiling side.
  d.node_box.wall_top = {{-0.4375, 0.4375, -0.3125, 0.4375, 0.5, 0.3125}};
  d.node_box.wall_bottom = {{-0.4375, -0.5, -0.3125, 0.4375, -0.4375, 0.3125}};
  d.node_box.wall_side = {{-0.5, -0.3125, -0.4375, -0.4375, 0.3125, 0.4375}};
  d.groups = look.groups;
  d.sound = look.sounds;
  // The handlers stay in the registered definition and hold the Api by reference, so it must
  // outlive them. This one gives a new sign its form, through which the first text can be entered.
  d.on_construct = [&api](Pos pos) {
    if (NodeMeta* meta = api.world().meta_for_write(pos)) set_sign_form(*meta);
  };
  d.on_receive_fields = [&api](Pos pos, const std::string&, const std::map<std::string, std::string>& fields,
                               ObjectRef* sender) { sign_receive_fields(api, pos, fields, sender); };
  api.items().register_node(std::move(d));
}

constexpr int kShelfSlots = 16, kShelfWidth = 8;

// Rebuilds the form and the hover text from the shelf's contents.
void update_shelf(Api& api, const CatalogueHooks& hooks, Pos pos) {
  // Without metadata or a "books" list nothing is changed, so the list has to be set up before the
  // first call.
  NodeMeta* meta = api.world().meta_for_write(pos);
  if (!meta) return;
  const InventoryList* books = meta->inventory().list("books");
  if (!books) return;
  // These count books, not slots, and a stack is written if it has a "text" key, whatever its
  // value. One written book and a stack of three blank ones give "Bookshelf (1 written, 3 empty
  // books)".
  int written = 0, empty = 0;
  for (const auto& stack : books->stacks()) {
    if (stack.empty()) continue;
    (stack.meta().count("text") ? written : empty) += stack.count();
  }
  // The hotbar hook is optional; when it is unset, the form gets an empty string in its place.
  meta->set_string("formspec", storage_shelf_form("books", books, "default_bookshelf_slot.png",
                                                 hooks.get_hotbar_bg ? hooks.get_hotbar_bg(0, 2.85) : ""));
  meta->set_string("infotext", written == 0 && empty == 0
                                   ? "Empty Bookshelf"
                                   : "Bookshelf (" + std::to_string(written) + " written, " + std::to_string(empty) +
                                         " empty books)");
}

void register_bookshelf(Api& api, const CatalogueHooks& hooks) {
  ItemDef d;
  d.name = "default:bookshelf";
  d.description = "Bookshelf";
  const std::string wood = "default_wood.png", books = "default_bookshelf.png";
  // Top, bottom, the two sides, then front and back.
  d.tiles = {wood, wood, wood, wood, books, books};
  d.paramtype2 = ParamType2::facedir;
  d.is_ground_content = false;
  d.groups = {{"choppy", 3}, {"oddly_breakable_by_hand", 2}, {"flammable", 3}};
  d.sound = node_sound_wood_defaults();
  // The hooks are captured by copy, since the caller's reference need not last as long as the node
  // definition.
  d.on_construct = [&api, hooks](Pos pos) {
    NodeMeta* meta = api.world().meta_for_write(pos);
    if (!meta) return;
    // Creates the list that the update below looks up; in the other order the shelf would get
    // neither form nor hover text.
    meta->inventory().set_size("books", kShelfSlots).set_width(kShelfWidth);
    update_shelf(api, hooks, pos);
  };
  // A shelf lacking metadata or the list counts as empty and can be dug; otherwise a single
  // remaining stack blocks digging.
  d.can_dig = [&api](Pos pos, ObjectRef*) {
    const NodeMeta* meta = api.world().find_meta(pos);
    const InventoryList* books = meta ? meta->inventory().list("books") : nullptr;
    return !books || books->is_empty();
  };
  // The result is the number of items let in: the whole stack for anything rated in group "book",
  // otherwise 0.
  d.allow_metadata_inventory_put = [&api](Pos, const std::string&, int, const ItemStack& stack, ObjectRef*) {
    return api.items().group_rating(stack.name(), "book") != 0 ? stack.count() : 0;
  };
  // Shared by the three inventory handlers below, which each keep a copy because this local is
  // gone when they run. The phrase passed in brings its own spaces, as it is joined directly
  // between player name and position.
  auto report = [&api, hooks](Pos pos, ObjectRef* player, const std::string& what) {
    api.log().action((player ? player->player_name() : std::string()) + what + pos_to_string(pos));
    update_shelf(api, hooks, pos);
  };
  d.on_metadata_inventory_move = [report](Pos pos, const std::string&, int, const std::string&, int, int,
                                          ObjectRef* player) { report(pos, player, " moves stuff in bookshelf at "); };
  d.on_metadata_inventory_put = [report](Pos pos, const std::string&, int, const ItemStack&, ObjectRef* player) {
    report(pos, player, " puts stuff to bookshelf at ");
  };
  d.on_metadata_inventory_take = [report](Pos pos, const std::string&, int, const ItemStack&, ObjectRef* player) {
    report(pos, player, " takes stuff from bookshelf at ");
  };
  d.on_blast = [&api](Pos pos, double) {
    // The stacks are copied out before the node is removed, so its inventory is not read
    // afterwards. A shelf with two filled slots yields three drops: both stacks and the shelf.
    std::vector<ItemStack> drops;
    if (const NodeMeta* meta = api.world().find_meta(pos))
      if (const InventoryList* books = meta->inventory().list("books"))
        for (const auto& stack : books->stacks())
          if (!stack.empty()) drops.push_back(stack);
    drops.emplace_back("default:bookshelf");
    api.world().remove_node(pos);
    return drops;
  };
  api.items().register_node(std::move(d));
}

} // namespace

void register_sign_and_shelf_nodes(Api& api, const CatalogueHooks& hooks) {
  register_sign(api, "wood", "Wooden",
                {node_sound_wood_defaults(),
                 {{"choppy", 2}, {"attached_node", 1}, {"flammable", 2}, {"oddly_breakable_by_hand", 3}}});
  // Unlike the wooden sign, this one is in neither the flammable nor the hand-breakable group.
  register_sign(api, "steel", "Steel", {node_sound_metal_defaults(), {{"cracky", 2}, {"attached_node", 1}}});
  register_bookshelf(api, hooks);
}

} // namespace vk::base_catalogue
