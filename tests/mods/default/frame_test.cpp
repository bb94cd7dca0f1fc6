/*
 * Checks the texts, values and helpers that the base module offers to other code. The hotbar
 * background and the key rules are plain functions and are tested without a server. The other
 * tests each start one with the base module and read its table, since the form text, the foods and
 * the node registry are there once the module has loaded. Nothing is shared between tests, so each
 * can run by itself.
 */
#include <gtest/gtest.h>

#include "engine/content/item_stack.h"
#include "engine/content/registry.h"
#include "engine/modules/modules.h"
#include "mods/default/default_table.h"
#include "mods/default/functions.h"
#include "support/test_server.h"

using namespace vk;

TEST(DefaultFrame, HotbarBackgroundLiesUnderEightSlots) {
  EXPECT_EQ(DefaultTable::get_hotbar_bg(0, 4.25),
            "image[0,4.25;1,1;gui_hb_bg.png]image[1,4.25;1,1;gui_hb_bg.png]image[2,4.25;1,1;gui_hb_bg.png]"
            "image[3,4.25;1,1;gui_hb_bg.png]image[4,4.25;1,1;gui_hb_bg.png]image[5,4.25;1,1;gui_hb_bg.png]"
            "image[6,4.25;1,1;gui_hb_bg.png]image[7,4.25;1,1;gui_hb_bg.png]");
  // 34 characters take in the first image, 30 long, and the first four of the next, which shows
  // that a fraction is written as 0.5, a whole number without decimals, and that the images follow
  // with no separator.
  EXPECT_EQ(DefaultTable::get_hotbar_bg(0.5, 1).substr(0, 34), "image[0.5,1;1,1;gui_hb_bg.png]imag");
}

TEST(DefaultFrame, TableTextsAfterLoading) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_init", "default"}});
  const auto* t = ts.api().modules().table<DefaultTable>("default");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(DefaultTable::LIGHT_MAX, 14);
  const std::string& form = t->gui_survival_form;
  for (const char* part : {"size[8,8.5]", "list[current_player;craft;1.75,0.5;3,3;]",
                           "list[current_player;craftpreview;5.75,1.5;1,1;]",
                           "image[4.75,1.5;1,1;gui_furnace_arrow_bg.png^[transformR270]",
                           "list[current_player;main;0,4.25;8,1;]", "list[current_player;main;0,5.5;8,3;8]",
                           "listring[current_player;main]listring[current_player;craft]"})
    EXPECT_NE(form.find(part), std::string::npos) << part;
  // The background must lie at the same place as the first row of main, 0,4.25, or the slots and
  // their images would part.
  EXPECT_NE(form.find(DefaultTable::get_hotbar_bg(0, 4.25)), std::string::npos);
  // Both spellings of the field are offered and must hold the same text.
  EXPECT_EQ(t->gui_suvival_form, form);
  // The joined text is empty when all three parts are.
  EXPECT_EQ(t->gui_bg + t->gui_bg_img + t->gui_slots, "");
  EXPECT_EQ(default_form_prefix(),
            "bgcolor[#080808BB;true]background[5,5;1,1;gui_formbg.png;true]"
            "listcolors[#00000069;#5A5A5A;#141318;#30434C;#FFF]");
}

TEST(DefaultFrame, LoadedModuleLinksItsFilesTogether) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_init", "default"}});
  const auto* t = ts.api().modules().table<DefaultTable>("default");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->WATER_VISC, 1);
  EXPECT_EQ(t->LAVA_VISC, 7);
  // The foods are eaten on use, whichever file registers them.
  for (const char* food : {"default:apple", "default:blueberries"}) {
    const ItemDef* def = ts.api().items().find(food);
    ASSERT_NE(def, nullptr) << food;
    // Tests that a handler is set; it is not called.
    EXPECT_TRUE(def->on_use) << food;
  }
}

TEST(DefaultFrame, DeprecatedFallingNodeMarksTheRegisteredNode) {
  test::TestServer ts({.modules = std::vector<std::string>{"vkt_init", "default"}});
  ItemDef d;
  d.name = "test:sandy";
  ts.api().items().register_node(d);
  const auto* t = ts.api().modules().table<DefaultTable>("default");
  // The group is added to a node that is registered already, with a rating of 1; the texture name
  // has no part in the check.
  t->register_falling_node("test:sandy", "ignored.png");
  t->register_falling_node("test:nothing", "ignored.png"); // only logs
  EXPECT_EQ(ts.api().items().group_rating("test:sandy", "falling_node"), 1);
  EXPECT_TRUE(ts.log.contains("WARNING: default.register_falling_node is deprecated"));
}

TEST(DefaultKeys, KeyOpensOnlyItsOwnLock) {
  auto key = [](const std::string& secret, const std::string& legacy = "") {
    ItemStack k("default:key");
    k.set_meta("secret", secret);
    k.set_legacy_data(legacy);
    return k;
  };
  ItemStack other("default:stick");
  other.set_meta("secret", "a1b2");
  struct Case {
    const char* what;
    ItemStack wielded;
    std::string lock;
    bool opens;
  };
  // A key opens a lock when it is a default:key and its secret equals the lock's. Metadata is
  // asked first, and older data counts when it is a JSON object with a text secret: the number 12
  // does not open a lock "12".
  const Case cases[] = {
      {"matching key", key("a1b2"), "a1b2", true},
      {"other secret", key("ffff"), "a1b2", false},
      {"another item with the secret", other, "a1b2", false},
      {"old key, JSON data", key("", R"({"secret":"a1b2"})"), "a1b2", true},
      {"old key, other JSON secret", key("", R"({"secret":"zzzz"})"), "a1b2", false},
      {"old key, data not JSON", key("", "return {secret='a1b2'}"), "a1b2", false},
      {"old key, JSON without secret", key("", R"({"owner":"x"})"), "a1b2", false},
      {"old key, secret not a text", key("", R"({"secret":12})"), "12", false},
      {"old key, JSON array", key("", R"(["a1b2"])"), "a1b2", false},
      {"empty key against a lock without secret", key("", R"({"secret":""})"), "", false},
      {"no secret at all against an empty lock", key(""), "", false},
      {"metadata secret wins over old data", key("a1b2", R"({"secret":"zzzz"})"), "a1b2", true},
  };
  for (const auto& c : cases) EXPECT_EQ(key_opens_lock(c.wielded, c.lock), c.opens) << c.what;
  // Deeply nested old data is refused without trouble.
  EXPECT_FALSE(key_secret(key("", std::string(5000, '[') + std::string(5000, ']'))));
}
