// Spawn eggs, the name tag, the young mob and old mob names.
#include "engine/content/registry.h"
#include "engine/players/player_manager.h"
#include "mods/vkt_mobs/mob_names.h"
#include "tests/mods/vkt_mobs/mob_fixture.h"

namespace vk::test {
namespace {

// Checks the items and calls that bring mobs into the world or name them: spawn eggs, the name
// tag, young mobs and old type names. The fixture lays ground, adds a chest that records its
// clicks, registers a cow and a monster with their eggs and joins ann within reach. Tests put a
// stack in her first slot, act through server commands as a player would, then compare the new mob
// with what is left of the stack. Many refusals are judged by both: no new mob and an unchanged
// stack.
class EggTest : public MobTest {
protected:
  explicit EggTest(TestServerOptions options = mob_options()) : MobTest(std::move(options)) {
    ground();
    ItemDef chest;
    chest.name = "test:chest";
    // Hands the stack back as it came, so an egg that is gone after a click was not taken by the
    // chest.
    chest.on_rightclick = [this](Pos p, const Node&, ObjectRef*, ItemStack stack, const PointedThing&) {
      opened.push_back(p);
      return stack;
    };
    // Must come before the fill below, which places this node by name.
    ts.api().items().register_node(chest);
    fill({3, 1, 0}, {3, 1, 0}, "test:chest");
    register_mob("test:cow", {{"hp_min", 10}, {"hp_max", 10}});
    register_mob("test:zombie", {{"type", "monster"}});
    // The last argument draws the picture onto an egg; the zombie's egg goes without and keeps its
    // plain image.
    mobs().register_egg("test:cow", "Cow", "cow_inv.png", true);
    mobs().register_egg("test:zombie", "Zombie", "zombie_inv.png");
    // Has to exist before the tests can grant it to ann.
    ts.api().players().register_privilege("creative", "Creative play");
    ts.cmd("join ann");
    ts.cmd("pos ann 0,0.5,0");
  }
  // Places the wielded egg on the top of the node; answers the new mob's id, or 0.
  uint64_t place(const Pos& on, const std::string& extra = "") {
    // Placing is judged by whether the number of mobs grows, so a mob that is removed again at
    // once counts as not placed.
    size_t before = mobs_now().size();
    Json r = ts.cmd("place ann " + xyz(on) + " +y" + extra);
    // Kept so that a test can look at the command's own answer.
    last = r;
    auto now = mobs_now();
    return now.size() > before ? now.back() : 0;
  }
  // Players and dropped items are objects too; only those that mob_of recognises are counted.
  // Table order is kept, and place() takes the last one as the newest.
  std::vector<uint64_t> mobs_now() {
    std::vector<uint64_t> out;
    for (const ObjectPtr& o : ts.api().objects().table().all())
      if (mob_of(o.get(), mobs())) out.push_back(o->id());
    return out;
  }
  // The first slot as text. A count of one is not written out, so a single egg reads as the bare
  // name.
  std::string wielded() { return ts.cmd("inv ann main")["lists"]["main"]["items"][0]; }
  static std::string xyz(const Pos& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
  }

  // Filled by the chest's handler; clear it before each click that is to be checked alone.
  std::vector<Pos> opened;
  Json last;
};

TEST_F(EggTest, TheEggItemsAndTheNameTag) {
  const ItemDef& egg = ts.def("test:cow");
  EXPECT_EQ(egg.inventory_image, "mobs_chicken_egg.png^(cow_inv.png^[mask:mobs_chicken_egg_overlay.png)");
  EXPECT_EQ(egg.groups, (Groups{{"spawn_egg", 1}}));
  EXPECT_EQ(egg.custom["_doc_items_longdesc"], "This allows you to place a single mob.");
  EXPECT_EQ(egg.custom["_doc_items_usagehelp"],
            "Just place it where you want the mob to appear. Animals will spawn tamed, unless you hold down the sneak "
            "key while placing. If you place this on a mob spawner, you change the mob it spawns.");
  EXPECT_EQ(ts.def("test:zombie").inventory_image, "zombie_inv.png");

  // Asked for by its alias; the answer carries the real name.
  Json tag = ts.cmd("itemdef mobs:nametag");
  EXPECT_EQ(tag["name"], "vkt_mobs:nametag");
  EXPECT_EQ(tag["description"], "Name Tag");
  EXPECT_EQ(tag["stack_max"], 64);
  EXPECT_EQ(tag["groups"], (Json{{"tool", 1}}));
  const ItemDef& t = ts.def("vkt_mobs:nametag");
  EXPECT_EQ(t.inventory_image, "mobs_nametag.png");
  EXPECT_EQ(t.wield_image, "mobs_nametag.png");
  EXPECT_EQ(t.custom["_doc_items_longdesc"], "A name tag is an item to name a mob.");
  EXPECT_EQ(t.custom["_doc_items_usagehelp"],
            "Before you use the name tag, you need to set a name at an anvil. Then you can use the name tag to name "
            "a mob. This uses up the name tag.");
}

TEST_F(EggTest, AnimalsFromEggsAreTamedUnlessTheirPlacerSneaksMonstersNever) {
  struct Case {
    const char* egg;
    bool sneak;
    const char* owner;
  };
  for (Case c : {Case{"test:cow", false, "ann"}, Case{"test:cow", true, ""}, Case{"test:zombie", false, ""}}) {
    ts.cmd(std::string("setstack ann main 1 ") + c.egg + " 3");
    // Set in every round, since the key would otherwise stay down from the sneaking case.
    ts.cmd(std::string("controls ann sneak=") + (c.sneak ? "1" : "0"));
    uint64_t id = place({1, 0, 1});
    ASSERT_NE(id, 0u) << c.egg << c.sneak;
    // Ground at y 0, one up to the node above it and one more for the mob, giving 2.
    EXPECT_EQ(ts.api().objects().get(id)->pos(), (Vec3d{1, 2, 1}));
    EXPECT_EQ(own(id).value("owner", ""), c.owner) << c.egg << c.sneak;
    EXPECT_EQ(own(id).value("tamed", false), std::string(c.owner) == "ann");
    EXPECT_EQ(wielded(), std::string(c.egg) + " 2");
  }
}

TEST_F(EggTest, AnEggOnAChestOpensItAndPlacesNothing) {
  // Sneaking makes no difference: the chest takes the click either way.
  for (const char* sneak : {"0", "1"}) {
    ts.cmd("setstack ann main 1 test:cow 3");
    ts.cmd(std::string("controls ann sneak=") + sneak);
    opened.clear();
    EXPECT_EQ(place({3, 1, 0}), 0u) << sneak;
    EXPECT_EQ(opened, std::vector<Pos>{Pos(3, 1, 0)}) << sneak;
    EXPECT_EQ(wielded(), "test:cow 3");
  }
}

TEST_F(EggTest, RefusedPlacementsKeepTheEgg) {
  ts.cmd("setstack ann main 1 test:cow 3");
  // Ann stands at x 0, so a node at x 12 is too far off, and the command itself reports failure.
  EXPECT_EQ(place({12, 0, 0}), 0u) << "beyond reach";
  EXPECT_EQ(last["ok"], false);
  // Protects the node above the ground, where the mob would appear, and not the node that is
  // clicked.
  ts.cmd("protect 1,1,1 1,1,1");
  ts.events.clear();
  EXPECT_EQ(place({1, 0, 1}), 0u) << "protected";
  EXPECT_TRUE(std::any_of(ts.events.begin(), ts.events.end(),
                          [](const Json& e) { return e["event"] == "protection_violation"; }));
  // An egg can be registered for a type that does not exist; it only fails when placed, and the
  // egg is kept.
  mobs().register_egg("test:unicorn", "Unicorn", "u.png");
  ts.cmd("setstack ann main 1 test:unicorn 2");
  EXPECT_EQ(place({2, 0, 2}), 0u) << "no such mob";
  EXPECT_EQ(wielded(), "test:unicorn 2");
  ts.cmd("setstack ann main 1 test:cow 3");
  // Fixes the count before the privilege is granted, so the same count afterwards shows that
  // nothing was used up.
  EXPECT_EQ(wielded(), "test:cow 3");
  ts.cmd("privs ann +creative");
  EXPECT_NE(place({2, 0, 2}), 0u);
  EXPECT_EQ(wielded(), "test:cow 3") << "not used up in creative play";
}

class PeacefulEggTest : public EggTest {
protected:
  PeacefulEggTest() : EggTest(mob_options({{"only_peaceful_mobs", "true"}})) {}
};

TEST_F(PeacefulEggTest, AMonsterEggKeepsItsEggWhenPeacefulModeTakesTheMonster) {
  ts.cmd("setstack ann main 1 test:zombie 2");
  // The monster does not outlast the placing in this mode, so the egg must be taken only for a mob
  // that is still there.
  EXPECT_EQ(place({1, 0, 1}), 0u);
  EXPECT_EQ(wielded(), "test:zombie 2");
}

class CreativeEggTest : public EggTest {
protected:
  // Makes the whole world creative by a setting; ann gets no privilege here.
  CreativeEggTest() : EggTest(mob_options({{"creative_mode", "true"}})) {}
};

TEST_F(CreativeEggTest, CreativeWorldsHideEggsThatAskAndUseNothingUp) {
  // The last argument asks to be hidden from the creative inventory. The cow's egg leaves it out
  // and stays visible in the same world.
  mobs().register_egg("test:boss", "Boss", "b.png", false, true);
  EXPECT_EQ(ts.def("test:boss").groups, (Groups{{"spawn_egg", 1}, {"not_in_creative_inventory", 1}}));
  EXPECT_EQ(ts.def("test:cow").groups, (Groups{{"spawn_egg", 1}}));
  ts.cmd("setstack ann main 1 test:cow 1");
  EXPECT_NE(place({1, 0, 1}), 0u);
  EXPECT_EQ(wielded(), "test:cow");
}

TEST(MobNameText, CutsAtACharacterBoundaryAndDropsControlCharacters) {
  struct Case {
    std::string raw, name;
  };
  const std::string forty(40, 'a');
  // The limit is 30 bytes, not characters. After 29 letters a two-byte character would end at byte
  // 31 and is dropped whole; after 28 it ends at byte 30 and stays. Of an escape sequence only the
  // control byte goes, so its printable rest remains.
  const Case cases[] = {
      {"Bessie", "Bessie"},
      {forty, std::string(30, 'a')},
      {std::string(29, 'b') + "\xC3\xA9" + "tail", std::string(29, 'b')}, // é across byte 30
      {std::string(28, 'b') + "\xC3\xA9" + "tail", std::string(28, 'b') + "\xC3\xA9"},
      {"Be\nss\x1b[31mie\x7f\xC2\x85!", "Bess[31mie!"},
      {"\xFF\xFE ok \xC0\xAF", " ok "}, // malformed and overlong bytes
      {"\x01\x02", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(mob_name_text(c.raw), c.name) << c.raw;
}

TEST_F(EggTest, ANamedEggNamesItsMob) {
  ts.cmd(R"(setstack ann main 1 test:cow 1 0 {"name":"Daisy the cow of the far meadows"})");
  uint64_t id = place({1, 0, 1});
  ASSERT_NE(id, 0u);
  // The first 30 bytes of the name, which cuts the last word short.
  EXPECT_EQ(own(id)["nametag"], "Daisy the cow of the far meado");
  // The field alone is not enough: the object's own property must carry the name as well.
  EXPECT_EQ(ts.api().objects().get(id)->properties().nametag, "Daisy the cow of the far meado");
}

TEST_F(EggTest, TheNameTagNamesOnceAndOtherwiseTheMobsOwnRightClickRuns) {
  int clicks = 0;
  MobHooks hooks;
  hooks.on_rightclick = [&clicks](Mob&, ObjectRef*) { ++clicks; };
  register_mob("test:sheep", Json::object(), hooks);
  register_mob("test:dragon", {{"ignores_nametag", true}}, hooks);
  uint64_t sheep = add("test:sheep", {2, 1.5, 2}), dragon = add("test:dragon", {-2, 1.5, 2});
  // Stands for a name remembered from an earlier hurt, which could otherwise come back over the
  // new one.
  mob(sheep).set("nametag2", "Old");

  // 4 KB of text with control characters, and a two-byte character across byte 30.
  std::string hostile = std::string(27, 'x') + "\t\x01" + "\xC3\xA9";
  while (hostile.size() < 4096) hostile += "\x1b\x07zz\xE2\x82\xAC";
  ts.api().players().get("ann")->set_wielded_item(ItemStack("vkt_mobs:nametag", 2));
  {
    // Two tags, so that using one leaves a stack to count.
    ItemStack tag("vkt_mobs:nametag", 2);
    tag.set_meta("name", hostile);
    ts.api().players().get("ann")->set_wielded_item(tag);
  }
  ts.cmd("rightclickobj ann " + std::to_string(sheep));
  // The cut comes before the control characters are dropped. 27 letters and 2 control characters
  // make 29 bytes, so the two-byte character crosses the limit and is lost. Dropping them first
  // would have left room for it and one more letter.
  EXPECT_EQ(own(sheep)["nametag"], std::string(27, 'x'));
  EXPECT_FALSE(own(sheep).contains("nametag2")) << "a given name is not overwritten by the old one";
  // Naming uses up the click, so the mob's own handler does not run.
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ts.api().players().get("ann")->wielded_item().count(), 1);

  ts.cmd("rightclickobj ann " + std::to_string(dragon));
  EXPECT_EQ(own(dragon).value("nametag", ""), "");
  // A mob that ignores name tags treats the same named tag as an ordinary click.
  EXPECT_EQ(clicks, 1);

  ts.cmd("setstack ann main 1 vkt_mobs:nametag 1");
  ts.cmd("rightclickobj ann " + std::to_string(sheep));
  EXPECT_EQ(clicks, 2) << "a tag without a name is an ordinary click";
  EXPECT_EQ(wielded(), "vkt_mobs:nametag");

  ts.cmd(R"(setstack ann main 1 vkt_mobs:nametag 1 0 {"name":"Shaun"})");
  ts.cmd("privs ann +creative");
  ts.cmd("rightclickobj ann " + std::to_string(sheep));
  EXPECT_EQ(own(sheep)["nametag"], "Shaun");
  // Creative play keeps the tag together with the name stored on it, ready for the next mob.
  EXPECT_EQ(wielded(), R"(vkt_mobs:nametag 1 0 {"name":"Shaun"})");
}

TEST_F(EggTest, TheYoungIsHalfSizeWithItsChildTexture) {
  register_mob("test:lamb", {{"visual_size", {{"x", 2}, {"y", 3}}},
                             {"collisionbox", {-0.4, -1, -0.4, 0.4, 0.6, 0.4}},
                             {"textures", {"lamb.png"}},
                             {"child_texture", {{"lamb_child.png"}}}});
  // Leaves only the events of this spawn for the smoke search below.
  ts.events.clear();
  ObjectPtr young = mobs().spawn_child({1, 1.5, 1}, "test:lamb");
  ASSERT_TRUE(young);
  EXPECT_EQ(own(young->id())["child"], true);
  const ObjectProperties& p = young->properties();
  EXPECT_EQ(p.textures, std::vector<std::string>{"lamb_child.png"});
  EXPECT_EQ(p.visual_size.x, 1);
  // Each axis is halved on its own: 2 by 3 becomes 1 by 1.5, and the box shrinks likewise, from -1
  // to -0.5 below and from 0.6 to 0.3 above.
  EXPECT_EQ(p.visual_size.y, 1.5);
  EXPECT_EQ(p.collisionbox, (Box{-0.2, -0.5, -0.2, 0.2, 0.3, 0.2}));
  EXPECT_EQ(own(young->id())["collisionbox"], (Json{-0.4, -1, -0.4, 0.4, 0.6, 0.4})) << "until it activates again";
  auto smoke = std::find_if(ts.events.begin(), ts.events.end(), [](const Json& e) {
    return e["event"] == "particlespawner" && e.dump().find("tnt_smoke.png") != std::string::npos;
  });
  // Must stop the test when nothing is found, since the next line reads through the iterator.
  ASSERT_NE(smoke, ts.events.end());
  EXPECT_EQ((*smoke)["amount"], 15);
  // An unknown type answers with an empty pointer, so callers have to check before using the
  // young.
  EXPECT_FALSE(mobs().spawn_child({1, 1.5, 1}, "test:nobody"));
}

TEST_F(EggTest, AnOldMobNameBecomesTheNewType) {
  // Covers both the egg item and the mob under the old name.
  mobs().alias_mob("mobs:cow", "test:cow");
  EXPECT_EQ(ts.cmd("itemdef mobs:cow")["name"], "test:cow");
  uint64_t old = add("mobs:cow", {4, 1.5, 4});
  ASSERT_NE(old, 0u);
  // The swap happens once the server runs. The old object goes and another with a new id takes its
  // place, so an id taken before this step is of no more use.
  ts.step(0.1);
  EXPECT_FALSE(alive(old));
  auto now = mobs_now();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(ts.api().objects().get(now[0])->type_name(), "test:cow");

  Mob cow = mob(now[0]);
  // Without a player both calls simply answer false.
  EXPECT_FALSE(mobs().capture_mob(cow, nullptr, 100, 100, 100, true, false));
  EXPECT_FALSE(mobs().protect(cow, nullptr));
}

} // namespace
} // namespace vk::test
