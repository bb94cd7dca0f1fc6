// The locked chest: its owner, strangers, keys cut by the skeleton key, and
// keys that must not open it.
#include <algorithm>

#include "chest_world.h"
#include "engine/players/forms.h"
#include "engine/objects/entity.h"
#include "engine/objects/item_entity.h"
#include "engine/objects/object_manager.h"

using namespace vk;

namespace {

class LockedChest : public test::ChestWorld {
protected:
  const Pos chest{0, 0, 0};
  void SetUp() override { place(*ann, "default:chest_locked", chest); }
  // The owner's skeleton key use on the chest: what stays in the hand.
  ItemStack cut_key(int skeleton_keys = 1) {
    ann->set_wielded_item(ItemStack("default:skeleton_key", skeleton_keys));
    EXPECT_EQ(actions().use(*ann, PointedThing::node(chest, chest + Pos{0, 1, 0})), "");
    return ann->wielded_item();
  }
  // Whether `who` wielding `key` gets the chest's form by key use or by
  // right-click, or may put items in.
  bool key_opens(Player& who, const ItemStack& key) {
    server.api().forms().show_formspec(who.player_name(), "other", "size[1,1]");
    who.set_wielded_item(key);
    right_click(who, chest, /*sneak=*/true);
    const bool by_key_use = who.shown_form().formname == "default:chest_locked";
    right_click(who, chest);
    server.step(0.3);
    const bool by_click = who.shown_form().formname == "default:chest";
    const bool may_put =
        def("default:chest_locked").allow_metadata_inventory_put(chest, "main", 0, ItemStack("default:dirt"), &who) == 1;
    EXPECT_EQ(by_key_use, by_click);
    EXPECT_EQ(by_key_use, may_put);
    if (by_click) quit_form(who, "default:chest");
    return by_key_use && by_click && may_put;
  }
};

TEST_F(LockedChest, BelongsToItsPlacerAndRefusesStrangers) {
  EXPECT_EQ(meta(chest).get_string("owner"), "ann");
  EXPECT_EQ(meta(chest).get_string("infotext"), "Locked Chest (owned by ann)");
  EXPECT_EQ(contents(chest).size(), 32);

  // A stranger's right-click does nothing: no form, no lid, no record.
  bob->set_wielded_item(ItemStack("default:dirt", 5));
  PlaceOutcome click = right_click(*bob, chest);
  EXPECT_TRUE(click.rightclicked);
  server.step(0.5);
  EXPECT_NE(bob->shown_form().formname, "default:chest");
  EXPECT_EQ(at(chest), "default:chest_locked");
  EXPECT_FALSE(chests.open_chests.count("bob"));
  EXPECT_EQ(bob->wielded_item(), ItemStack("default:dirt", 5));
  // Nor can he put anything in, take anything out, or dig it, empty as it is.
  EXPECT_EQ(put(*bob, chest, ItemStack("default:dirt", 5)).moved, 0);
  contents(chest).set(3, ItemStack("default:dirt", 2));
  EXPECT_EQ(actions().move(*bob, {chest_list(chest), "main", 3, 1, 0}).moved, 0);
  contents(chest).set(3, ItemStack());
  EXPECT_FALSE(actions().dig(*bob, chest).dug);
  EXPECT_EQ(at(chest), "default:chest_locked");

  // A skeleton key of his gets the chat line and a violation report, and is kept.
  std::vector<std::string> violations;
  world.set_protection_reporter([&](const Pos&, const std::string& who) { violations.push_back(who); });
  bob->set_wielded_item(ItemStack("default:skeleton_key", 2));
  EXPECT_EQ(actions().use(*bob, PointedThing::node(chest, chest + Pos{0, 1, 0})), "");
  EXPECT_TRUE(chat_to("bob", "You do not own this chest."));
  EXPECT_EQ(violations, std::vector<std::string>{"bob"});
  EXPECT_EQ(bob->wielded_item(), ItemStack("default:skeleton_key", 2));
  EXPECT_FALSE(meta(chest).contains("key_lock_secret"));
}

TEST_F(LockedChest, OpensForItsOwnerAndForProtectionBypass) {
  right_click(*ann, chest);
  EXPECT_EQ(at(chest), "default:chest_locked_open");
  server.step(0.3);
  EXPECT_EQ(ann->shown_form().formname, "default:chest");
  EXPECT_EQ(put(*ann, chest, ItemStack("default:dirt", 5)).moved, 5);
  quit_form(*ann, "default:chest");
  server.step(0.3);
  EXPECT_EQ(at(chest), "default:chest_locked");

  bob->set_privileges({"interact", "protection_bypass"});
  right_click(*bob, chest);
  server.step(0.3);
  EXPECT_EQ(bob->shown_form().formname, "default:chest");
  EXPECT_EQ(actions().move(*bob, {chest_list(chest), "main", 0, 4, 0}).moved, 5);
  quit_form(*bob, "default:chest");
  server.step(0.3);
  EXPECT_TRUE(actions().dig(*bob, chest).dug);
  EXPECT_EQ(at(chest), "air");
}

TEST_F(LockedChest, TheSkeletonKeyCutsKeysOfOneSecret) {
  EXPECT_FALSE(key_opens(*bob, ItemStack("default:key")));
  ItemStack key = cut_key();
  ASSERT_EQ(key.name(), "default:key");
  const std::string secret = key.get_meta("secret");
  EXPECT_EQ(secret.size(), 16u);
  EXPECT_TRUE(std::all_of(secret.begin(), secret.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
  EXPECT_EQ(meta(chest).get_string("key_lock_secret"), secret);
  EXPECT_EQ(key.get_meta("description"), "Key to ann's Locked Chest");
  // The secret is never written to the log.
  EXPECT_FALSE(server.log.contains(secret));

  // From a stack of three one is used up and the key goes to the main list;
  // the chest keeps the secret it was first given.
  EXPECT_EQ(cut_key(3), ItemStack("default:skeleton_key", 2));
  bool found = false;
  for (const ItemStack& s : ann->inventory().list("main")->stacks())
    found |= s.name() == "default:key" && s.get_meta("secret") == secret;
  EXPECT_TRUE(found);
  EXPECT_EQ(meta(chest).get_string("key_lock_secret"), secret);

  // With a full main list the key lies at the owner's feet.
  for (int i = 0; i < ann->inventory().list("main")->size(); ++i)
    ann->inventory().list("main")->set(i, ItemStack("default:dirt", 99));
  ann->inventory().list("main")->set(0, ItemStack("default:skeleton_key", 2));
  ann->set_wield_index(0);
  cut_key(2);
  int keys_on_floor = 0;
  for (const auto& obj : server.api().objects().objects_in_radius(ann->pos(), 1.5))
    if (Entity* e = entity_of(obj); e && e->def().name == kItemEntityName) ++keys_on_floor;
  EXPECT_EQ(keys_on_floor, 1);

  // The key opens the chest for another player both ways.
  EXPECT_TRUE(key_opens(*bob, key));
}

TEST_F(LockedChest, KeyUseShowsTheFormWithoutMovingTheLid) {
  ItemStack key = cut_key();
  bob->set_wielded_item(key);
  right_click(*bob, chest, /*sneak=*/true);
  EXPECT_EQ(bob->shown_form().formname, "default:chest_locked");
  EXPECT_EQ(bob->shown_form().formspec, chests.get_chest_formspec(chest));
  EXPECT_EQ(at(chest), "default:chest_locked");
  EXPECT_FALSE(chests.open_chests.count("bob"));
  EXPECT_EQ(sounds_named("default_chest_open"), 0);
  EXPECT_EQ(bob->wielded_item(), key);
}

TEST_F(LockedChest, ForgedAndEmptyKeysNeverOpenIt) {
  struct Case {
    const char* what;
    std::string meta_secret, legacy_data;
  };
  // Before any key is cut the chest has no secret: an empty key must not match it.
  const Case before_cut[] = {
      {"no secret at all", "", ""},
      {"an empty secret in old data", "", R"({"secret":""})"},
  };
  for (const Case& c : before_cut) {
    ItemStack forged("default:key");
    forged.set_meta("secret", c.meta_secret);
    forged.set_legacy_data(c.legacy_data);
    EXPECT_FALSE(key_opens(*bob, forged)) << c.what;
    EXPECT_FALSE(actions().dig(*bob, chest).dug) << c.what;
  }

  const std::string secret = cut_key().get_meta("secret");
  std::string upper = secret;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  const Case after_cut[] = {
      {"another secret", "0123456789abcdef", ""},
      {"the secret in upper case", upper, ""},
      {"no secret at all", "", ""},
      {"old data that is not JSON", "", "secret=" + secret},
      {"old data that is not an object", "", "[\"" + secret + "\"]"},
      {"an old secret that is not text", "", R"({"secret":12})"},
      {"an empty secret in old data", "", R"({"secret":""})"},
  };
  for (const Case& c : after_cut) {
    ItemStack forged("default:key");
    forged.set_meta("secret", c.meta_secret);
    forged.set_legacy_data(c.legacy_data);
    EXPECT_FALSE(key_opens(*bob, forged)) << c.what;
  }
  // A key of some other name carrying the secret is no key.
  ItemStack stick("default:stick");
  stick.set_meta("secret", secret);
  EXPECT_FALSE(key_opens(*bob, stick));
  // An old key keeping the right secret in its JSON data opens it.
  ItemStack old_key("default:key");
  old_key.set_legacy_data(R"({"secret":")" + secret + R"("})");
  EXPECT_TRUE(key_opens(*bob, old_key));
}

TEST_F(LockedChest, TheSkeletonKeyIgnoresWhatHasNoLock) {
  std::vector<std::string> violations;
  world.set_protection_reporter([&](const Pos&, const std::string& who) { violations.push_back(who); });
  world.set_node({2, 0, 0}, Node{"default:chest"});
  const ItemStack keys("default:skeleton_key", 2);
  for (const PointedThing& pointed : {PointedThing::node({2, 0, 0}, {2, 1, 0}), PointedThing::node({3, -1, 0}, {3, 0, 0}),
                                      PointedThing::nothing()}) {
    ann->set_wielded_item(keys);
    actions().use(*ann, pointed);
    EXPECT_EQ(ann->wielded_item(), keys);
  }
  EXPECT_TRUE(violations.empty());
  // A locked chest that no player placed has no owner: nobody cuts a key for it.
  world.set_node({4, 0, 0}, Node{"default:chest_locked"});
  ann->set_wielded_item(keys);
  actions().use(*ann, PointedThing::node({4, 0, 0}, {4, 1, 0}));
  EXPECT_EQ(ann->wielded_item(), keys);
  EXPECT_TRUE(chat_to("ann", "You do not own this chest."));
  EXPECT_EQ(meta({4, 0, 0}).get_string("infotext"), "Locked Chest");
}

} // namespace

TEST_F(LockedChest, ACraftResultNeverEntersAStrangersChest) {
  bob->inventory().list("craft")->set(0, ItemStack("default:tree", 2));
  MoveAnswer r = actions().move(*bob, {"craftpreview", chest_list(chest), 0, 0, 0});
  EXPECT_EQ(r.moved, 0);
  EXPECT_NE(r.error.find("refuses"), std::string::npos) << r.error;
  EXPECT_TRUE(contents(chest).get(0).empty());
  EXPECT_EQ(bob->inventory().list("craft")->get(0), ItemStack("default:tree", 2)); // nothing was crafted
  // The owner crafts into her own chest.
  ann->inventory().list("craft")->set(0, ItemStack("default:tree", 1));
  EXPECT_EQ(actions().move(*ann, {"craftpreview", chest_list(chest), 0, 0, 0}).moved, 4);
  EXPECT_EQ(contents(chest).get(0), ItemStack("default:wood", 4));
}
