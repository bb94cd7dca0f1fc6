/*
 * Exercises signs and the bookshelf, whose state lives in node metadata: a sign keeps its text,
 * hover text and form there, a shelf its book list and the two strings derived from it. Most tests
 * call the node's callbacks directly, in the order the engine would, and then read metadata, log
 * and chat events. One test goes through the form handler instead, because the distance check sits
 * there and not in the sign's callback. Writes made straight into a shelf's list trigger nothing,
 * so the matching callback has to be called afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/format.h"
#include "engine/players/forms.h"
#include "engine/map/node_meta.h"
#include "engine/players/player_manager.h"
#include "world_fixture.h"

using namespace vk;
using namespace vk::base_catalogue;

namespace {

// Searches the serialised event, so the text may sit in any field. Quotes and backslashes are
// escaped in that form and would have to be given escaped.
bool chat_says(const std::vector<Json>& events, const std::string& text) {
  for (const auto& e : events)
    if (e.dump().find(text) != std::string::npos) return true;
  return false;
}

} // namespace

TEST(BaseSigns, TextIsStoredShownAndEscapedInTheForm) {
  test::CatalogueWorld w;
  PlayerPtr ann = w.c.ts.engine().players.join("ann");
  const Pos p{0, 0, 0};
  w.world.set_node(p, Node{"default:sign_wall_wood", 0, 1});
  // Placing the node already sets up a form with an empty default text.
  EXPECT_EQ(w.world.find_meta(p)->get_string("formspec"), "field[text;;]");
  const auto& receive = w.def("default:sign_wall_wood").on_receive_fields;
  // The text is chosen to break out of the field and add a button if it were put into the form
  // unescaped.
  receive(p, "", {{"text", "hi];button[0,0;1,1;x;y"}}, ann.get());
  const NodeMeta* meta = w.world.find_meta(p);
  // The stored text stays raw; escaping belongs to the form string alone, so editing a sign
  // repeatedly does not pile up backslashes.
  EXPECT_EQ(meta->get_string("text"), "hi];button[0,0;1,1;x;y");
  EXPECT_EQ(meta->get_string("infotext"), "\"hi];button[0,0;1,1;x;y\"");
  // Each of the characters ] ; [ and , gets one backslash, written as two in the literal.
  EXPECT_EQ(meta->get_string("formspec"), "field[text;;hi\\]\\;button\\[0\\,0\\;1\\,1\\;x\\;y]");
  EXPECT_TRUE(w.c.ts.log.contains("ann wrote \"hi];button[0,0;1,1;x;y\" to sign at (0,0,0)"));
  // A line break cannot start a fake log line.
  receive(p, "", {{"text", "a\nb"}}, ann.get());
  // The log shows the line break as the four characters \x0a, followed by the letter b, while the
  // metadata keeps the real break.
  EXPECT_TRUE(w.c.ts.log.contains("ann wrote \"a\\x0ab\" to sign at (0,0,0)"));
  EXPECT_EQ(w.world.find_meta(p)->get_string("text"), "a\nb");
}

TEST(BaseSigns, LimitsAndRefusals) {
  test::CatalogueWorld w;
  PlayerPtr ann = w.c.ts.engine().players.join("ann");
  const Pos p{1, 0, 0};
  w.world.set_node(p, Node{"default:sign_wall_steel"});
  const auto& receive = w.def("default:sign_wall_steel").on_receive_fields;
  // The limit is inclusive: 512 characters are stored, 513 are refused and the old text stays. The
  // two texts use different letters so that a cut-off version of the second would show up below.
  receive(p, "", {{"text", std::string(512, 'a')}}, ann.get());
  EXPECT_EQ(w.world.find_meta(p)->get_string("text").size(), 512u);
  receive(p, "", {{"text", std::string(513, 'b')}}, ann.get());
  EXPECT_EQ(w.world.find_meta(p)->get_string("text").size(), 512u);
  EXPECT_TRUE(chat_says(w.c.ts.events, "Text too long"));
  // A submission without a text field must not clear the sign.
  receive(p, "", {{"other", "x"}}, ann.get());
  EXPECT_EQ(w.world.find_meta(p)->get_string("text"), std::string(512, 'a'));

  std::vector<std::string> reported;
  // Protects every position against this one name, from here to the end of the test.
  w.world.set_protection_handler([](const Pos&, const std::string& who) { return who == "ann"; });
  w.world.set_protection_reporter([&](const Pos&, const std::string& who) { reported.push_back(who); });
  receive(p, "", {{"text", "vandal"}}, ann.get());
  EXPECT_EQ(reported, std::vector<std::string>{"ann"});
  EXPECT_EQ(w.world.find_meta(p)->get_string("text"), std::string(512, 'a'));
}

TEST(BaseBookshelf, HoldsOnlyBooksAndCountsThem) {
  CatalogueHooks hooks;
  // Stands in for the real background with a readable marker that carries the coordinates it was
  // asked for.
  hooks.get_hotbar_bg = [](double x, double y) { return std::string("HB(") + format_real(x) + "," + format_real(y) + ")"; };
  test::CatalogueWorld w(hooks);
  PlayerPtr ann = w.c.ts.engine().players.join("ann");
  const Pos p{0, 0, 0};
  w.world.set_node(p, Node{"default:bookshelf"});
  const ItemDef& shelf = w.def("default:bookshelf");
  const NodeMeta* meta = w.world.find_meta(p);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->inventory().list("books")->size(), 16);
  EXPECT_EQ(meta->get_string("infotext"), "Empty Bookshelf");
  const std::string empty_form = meta->get_string("formspec");
  EXPECT_NE(empty_form.find("HB(0,2.85)"), std::string::npos);
  // An empty slot i shows a placeholder at column i % 8 and height 0.3 + i / 8 (whole division).
  // Slot 15 gives column 7 and height 1.3.
  EXPECT_NE(empty_form.find("image[7,1.3;1,1;default_bookshelf_slot.png]"), std::string::npos);
  EXPECT_TRUE(shelf.can_dig(p, ann.get()));

  // The answer is the number of items let in: 0 for sticks, the full 3 for books.
  EXPECT_EQ(shelf.allow_metadata_inventory_put(p, "books", 0, ItemStack("default:stick", 3), ann.get()), 0);
  EXPECT_EQ(shelf.allow_metadata_inventory_put(p, "books", 0, ItemStack("default:book", 3), ann.get()), 3);

  ItemStack written("default:book_written");
  written.set_meta("text", "x");
  // Filling the list this way runs no callback, so hover text and form are out of date until the
  // put callback below.
  InventoryList& books = *w.world.meta_for_write(p)->inventory().list("books");
  books.set(0, written);
  books.set(15, written);
  books.set(3, ItemStack("default:book"));
  shelf.on_metadata_inventory_put(p, "books", 3, ItemStack("default:book"), ann.get());
  meta = w.world.find_meta(p);
  // Slots 0 and 15 hold the written books, slot 3 the blank one.
  EXPECT_EQ(meta->get_string("infotext"), "Bookshelf (2 written, 1 empty books)");
  // Slots 15 and 0 are filled and lose their placeholders; slot 1 is still empty and keeps its
  // own.
  EXPECT_EQ(meta->get_string("formspec").find("image[7,1.3;"), std::string::npos);
  EXPECT_EQ(meta->get_string("formspec").find("image[0,0.3;"), std::string::npos);
  EXPECT_NE(meta->get_string("formspec").find("image[1,0.3;"), std::string::npos);
  EXPECT_TRUE(w.c.ts.log.contains("ann puts stuff to bookshelf at (0,0,0)"));
  EXPECT_FALSE(shelf.can_dig(p, ann.get()));

  // The book stays in the list, as this call only reports a take. The blast below therefore still
  // finds three stacks.
  shelf.on_metadata_inventory_take(p, "books", 3, ItemStack("default:book"), ann.get());
  EXPECT_TRUE(w.c.ts.log.contains("ann takes stuff from bookshelf at (0,0,0)"));

  const auto drops = shelf.on_blast(p, 1.0);
  // Three stacks in slot order, 0, 3 and 15, then the shelf itself.
  ASSERT_EQ(drops.size(), 4u);
  // Compares the whole stack, so the written text has to survive the blast.
  EXPECT_EQ(drops[0], written);
  EXPECT_EQ(drops[1].name(), "default:book");
  EXPECT_EQ(drops[3].name(), "default:bookshelf");
  // The blast callback removes the node itself.
  EXPECT_EQ(w.at(p).name, "air");
}

TEST(BaseSigns, TheNodeFormReachesTheSignOnlyWithinReach) {
  test::CatalogueWorld w;
  PlayerPtr ann = w.c.ts.engine().players.join("ann");
  const Pos p{0, 0, 0};
  w.world.set_node(p, Node{"default:sign_wall_wood", 0, 1});
  Forms& forms = w.c.ts.engine().forms;
  // Two nodes away is within reach; the 40 nodes used below are not.
  ann->set_pos({0, 0, -2});
  EXPECT_TRUE(forms.receive_fields(*ann, node_form_name(p), {{"text", "near"}}).accepted);
  EXPECT_EQ(w.world.find_meta(p)->get_string("text"), "near");
  ann->set_pos({0, 0, -40});
  EXPECT_FALSE(forms.receive_fields(*ann, node_form_name(p), {{"text", "far"}}).accepted);
  // The refused submission never got to the sign, so the earlier text remains.
  EXPECT_EQ(w.world.find_meta(p)->get_string("text"), "near");
}

TEST(BaseSigns, ThinPlatesOnEveryMounting) {
  test::CatalogueWorld w;
  for (const std::string material : {"wood", "steel"}) {
    const ItemDef& d = w.def("default:sign_wall_" + material);
    EXPECT_EQ(d.tiles, std::vector<std::string>{"default_sign_wall_" + material + ".png"}) << material;
    EXPECT_EQ(d.inventory_image, "default_sign_" + material + ".png");
    EXPECT_EQ(d.wield_image, d.inventory_image);
    EXPECT_EQ(d.paramtype2, ParamType2::wallmounted);
    EXPECT_EQ(d.paramtype, ParamType::light);
    EXPECT_TRUE(d.sunlight_propagates && d.legacy_wallmounted);
    EXPECT_FALSE(d.walkable || d.is_ground_content);
    // The plate is 1/16 thick (0.5 - 0.4375 = 0.0625), 0.875 long and 0.625 wide. The three boxes
    // are this same plate laid against the ceiling, the floor and the wall at x = -0.5.
    EXPECT_EQ(d.node_box.wall_top, (std::vector<Box>{{-0.4375, 0.4375, -0.3125, 0.4375, 0.5, 0.3125}}));
    EXPECT_EQ(d.node_box.wall_bottom, (std::vector<Box>{{-0.4375, -0.5, -0.3125, 0.4375, -0.4375, 0.3125}}));
    EXPECT_EQ(d.node_box.wall_side, (std::vector<Box>{{-0.5, -0.3125, -0.4375, -0.4375, 0.3125, 0.4375}}));
  }
  EXPECT_EQ(w.def("default:sign_wall_wood").sound.footstep.name, "default_wood_footstep");
  EXPECT_EQ(w.def("default:sign_wall_steel").sound.dig.name, "default_dig_metal");
  const ItemDef& shelf = w.def("default:bookshelf");
  EXPECT_EQ(shelf.tiles, (std::vector<std::string>{"default_wood.png", "default_wood.png", "default_wood.png",
                                                   "default_wood.png", "default_bookshelf.png",
                                                   "default_bookshelf.png"}));
  EXPECT_EQ(shelf.paramtype2, ParamType2::facedir);
  EXPECT_FALSE(shelf.is_ground_content);
}
