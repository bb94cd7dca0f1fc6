// Locked doors and trapdoors: the older owner key, owners, keys, skeleton
// keys and the dig guard; trapdoor forms and fence gates, which have no lock.
#include "doors_fixture.h"
#include "mods/default/chests_locks.h"

namespace vk::test {
namespace {

const Pos kAt{0, 0, 0};

TEST_F(DoorWorld, TrapdoorFormsAndFaces) {
  const ItemDef& closed = s->def("doors:trapdoor");
  const ItemDef& open = s->def("doors:trapdoor_open");
  // Both forms are the same slab, 2/16 thick: closed it lies at the bottom, from -8/16 to -6/16 in
  // y, and open it stands at the +z side, from 6/16 to 8/16.
  EXPECT_EQ(closed.node_box.fixed.at(0), (Box{-0.5, -0.5, -0.5, 0.5, -6.0 / 16, 0.5}));
  EXPECT_EQ(open.node_box.fixed.at(0), (Box{-0.5, -0.5, 6.0 / 16, 0.5, 0.5, 0.5}));
  EXPECT_EQ(closed.tiles, (std::vector<std::string>{"doors_trapdoor.png", "doors_trapdoor.png^[transformFY",
                                                     "doors_trapdoor_side.png", "doors_trapdoor_side.png",
                                                     "doors_trapdoor_side.png", "doors_trapdoor_side.png"}));
  EXPECT_EQ(open.tiles.at(2), "doors_trapdoor_side.png^[transform3");
  EXPECT_EQ(open.tiles.at(4), "doors_trapdoor.png^[transform46");
  EXPECT_EQ(open.tiles.at(5), "doors_trapdoor.png^[transform6");
  EXPECT_EQ(open.drop.item, "doors:trapdoor");
  EXPECT_EQ(open.group("not_in_creative_inventory"), 1);
  EXPECT_EQ(closed.group("door"), 1);
  EXPECT_EQ(s->cmd("craftresult default:wood default:wood default:wood default:wood default:wood default:wood - - -")["output"],
            "doors:trapdoor 2");

  // A plain trapdoor toggles both ways and keeps its facing; its blast drops the closed form.
  join("ann"); // within hearing
  // Writing the node directly leaves it without an owner, and the toggle below names neither a
  // wanted state nor a player. The param2 of 3 is there to be found again after the swap.
  world().set_node(kAt, Node{"doors:trapdoor_open", 0, 3});
  EXPECT_TRUE(doors().trapdoor_toggle(kAt, std::nullopt, nullptr));
  EXPECT_EQ(node(kAt), "doors:trapdoor");
  EXPECT_EQ(facing(kAt), 3);
  EXPECT_EQ(sounds_named("doors_door_close"), 1);
  world().set_node(kAt, Node{"doors:trapdoor_open"});
  // The blast callback is called directly; it has to return the drops and also remove the node
  // itself, which the air check confirms.
  EXPECT_EQ(open.on_blast(kAt, 1.0), std::vector<ItemStack>{ItemStack("doors:trapdoor")});
  EXPECT_EQ(node(kAt), "air");
}

// The trapdoor starts with its owner under "doors_owner" only. The first attempt must move the
// name to "owner" even though that attempt is refused, since the access check needs the owner
// before it can decide.
TEST_F(DoorWorld, OlderOwnerKeyMigratesOnTheFirstToggleAttempt) {
  join("ann");
  join("bob");
  join("carl");
  s->cmd("privs bob +protection_bypass");
  world().set_node(kAt, Node{"doors:trapdoor_steel"});
  set_meta(kAt, "doors_owner", "ann");
  // One handle serves the whole test: it is taken while the trapdoor is closed and still works
  // after opening has changed the node's name.
  auto handle = doors().get(kAt);
  ASSERT_TRUE(handle);

  EXPECT_FALSE(handle->toggle(&player("carl")));
  EXPECT_EQ(meta(kAt, "owner"), "ann");
  EXPECT_EQ(meta(kAt, "doors_owner"), "");
  EXPECT_EQ(node(kAt), "doors:trapdoor_steel");
  EXPECT_TRUE(handle->open(&player("ann")));
  EXPECT_EQ(node(kAt), "doors:trapdoor_steel_open");
  EXPECT_EQ(sounds_named("doors_steel_door_open"), 1);
  // bob is not the owner; the protection_bypass privilege granted above is what lets him close it.
  EXPECT_TRUE(handle->close(&player("bob")));
  EXPECT_EQ(node(kAt), "doors:trapdoor_steel");

  // A stranger cannot dig it; the owner can.
  EXPECT_NE(s->cmd("dig carl 0,0,0")["ok"], true);
  EXPECT_EQ(node(kAt), "doors:trapdoor_steel");
  EXPECT_EQ(s->def("doors:trapdoor_steel").custom["node_dig_prediction"], "");
  s->cmd("setstack ann main 1 default:pick_steel");
  EXPECT_EQ(s->cmd("dig ann 0,0,0")["dug"], true);
}

// Follows one steel door through its ways of access in turn: refused to a stranger, keys cut by
// the owner, opened with a matching key, and opened by anyone once the owner is empty. The steps
// share the door's metadata and the players' inventories, so their order matters.
TEST_F(DoorWorld, LockedDoorsOpenForOwnerKeyAndEmptyOwner) {
  join("ann", "doors:door_steel");
  join("bob");
  place_on_floor("ann", kAt);
  ASSERT_EQ(node(kAt), "doors:door_steel_a");
  EXPECT_FALSE(doors().door_toggle(kAt, std::nullopt, &player("bob")));
  // With a steel pick in hand, bob's failure to dig comes from the ownership guard and not from a
  // missing tool.
  s->cmd("setstack bob main 1 default:pick_steel");
  EXPECT_EQ(s->cmd("dig bob 0,0,0")["ok"], false);
  EXPECT_EQ(node(kAt), "doors:door_steel_a");

  // The stranger's skeleton key: refused, reported, told.
  s->cmd("setstack bob main 1 default:skeleton_key");
  // Clearing the events makes the count of one violation below cover the skeleton key use alone,
  // without bob's earlier refused toggle and dig.
  s->events.clear();
  s->cmd("use bob 0,0,0 -z");
  EXPECT_EQ(hand("bob"), "default:skeleton_key");
  EXPECT_EQ(events_of("protection_violation"), 1);
  bool told = false;
  for (const Json& e : s->events)
    told |= e.value("event", "") == "chat" && e.value("message", "") == "You do not own this locked door.";
  EXPECT_TRUE(told);

  // The owner's skeleton keys: two keys cut for the same lock.
  s->cmd("setstack ann main 1 default:skeleton_key 2");
  s->cmd("use ann 0,0,0 -z");
  const std::string secret = meta(kAt, "key_lock_secret");
  ASSERT_EQ(secret.size(), 16u);
  s->cmd("use ann 0,0,0 -z");
  EXPECT_EQ(meta(kAt, "key_lock_secret"), secret);
  const InventoryList& main = *player("ann").inventory().list("main");
  // This is a copy, because bob is given the same key further down. Slots count from 0 here but
  // from 1 in the commands, so get(0) is the slot ann wields.
  ItemStack key = main.get(0);
  ASSERT_EQ(key.name(), "default:key");
  EXPECT_EQ(key.get_meta("secret"), secret);
  EXPECT_EQ(key.get_meta("description"), "Key to ann's Steel Door");
  EXPECT_EQ(main.get(1).get_meta("secret"), secret);

  // bob with that key opens it through the key use; with another key he does not.
  const auto* key_use = s->def("doors:door_steel_a").op<OnKeyUseFn>(kOnKeyUse);
  ASSERT_TRUE(key_use);
  ItemStack wrong("default:key");
  // The wrong key has a secret of the same length as the real one, so a check of length or
  // presence alone would let it through.
  wrong.set_meta("secret", "0123456789abcdef");
  player("bob").set_wielded_item(wrong);
  (*key_use)(kAt, &player("bob"));
  EXPECT_EQ(node(kAt), "doors:door_steel_a");
  player("bob").set_wielded_item(key);
  (*key_use)(kAt, &player("bob"));
  EXPECT_EQ(node(kAt), "doors:door_steel_b");
  // One toggle changes two things together, the node name from _a to _b and the stored state,
  // which is kept as text.
  EXPECT_EQ(meta(kAt, "state"), "1");

  // Without an owner the lock opens for everybody.
  set_meta(kAt, "owner", "");
  // bob's hand is emptied so that the matching key cannot be what opens the door.
  player("bob").set_wielded_item(ItemStack());
  EXPECT_TRUE(doors().door_toggle(kAt, std::nullopt, &player("bob")));
}

TEST_F(DoorWorld, ALockedTrapdoorBelongsToItsPlacer) {
  // ann starts with two trapdoors, so the one left in her hand after placing shows that exactly
  // one was used up.
  join("ann", "doors:trapdoor_steel 2");
  place_on_floor("ann", kAt);
  EXPECT_EQ(node(kAt), "doors:trapdoor_steel");
  EXPECT_EQ(meta(kAt, "owner"), "ann");
  EXPECT_EQ(meta(kAt, "infotext"), "Owned by ann");
  EXPECT_EQ(hand("ann"), "doors:trapdoor_steel");
  const auto* skeleton = s->def("doors:trapdoor_steel").op<OnSkeletonKeyUseFn>(kOnSkeletonKeyUse);
  ASSERT_TRUE(skeleton);
  // A lock without a secret takes the one offered and returns it. The later call offers a
  // different secret and must get the first one back, so keys already cut keep working.
  SkeletonKeyAnswer answer = (*skeleton)(kAt, &player("ann"), "00112233445566ff");
  EXPECT_EQ(answer.secret, "00112233445566ff");
  EXPECT_EQ(answer.noun, "a locked trapdoor");
  EXPECT_EQ(answer.owner, "ann");
  EXPECT_EQ((*skeleton)(kAt, &player("ann"), "ffffffffffffffff").secret, "00112233445566ff");
}

TEST_F(DoorWorld, FenceGatesSwitchForAnyoneWhereDoorsAreRefused) {
  const ItemDef& closed = s->def("doors:gate_pine_wood_closed");
  const ItemDef& open = s->def("doors:gate_pine_wood_open");
  EXPECT_EQ(closed.group("fence"), 1);
  EXPECT_EQ(closed.group("choppy"), 3);
  EXPECT_EQ(open.group("not_in_creative_inventory"), 1);
  EXPECT_EQ(open.drop.item, "doors:gate_pine_wood_closed");
  EXPECT_EQ(open.collision_box.fixed.size(), 2u);
  EXPECT_EQ(closed.connect_sides, (std::vector<std::string>{"left", "right"}));
  EXPECT_EQ(closed.custom["tile_records"][0]["backface_culling"], true);
  EXPECT_EQ(s->cmd("craftresult default:stick default:wood default:stick default:stick default:wood default:stick - - -")["output"],
            "doors:gate_wood_closed");
  // This gate is registered while the server runs and turns backface culling off in its texture.
  // The flag must reach the tile record of the open form, where the pine gate's closed form has
  // true.
  FenceGateDef def;
  def.description = "Mine";
  def.texture = {"m.png", false};
  def.material = "default:dirt";
  doors().register_fencegate("mymod:gate", def);
  EXPECT_EQ(def.groups["fence"], 1); // the caller's table gains it
  EXPECT_EQ(s->def("mymod:gate_open").custom["tile_records"][0]["backface_culling"], false);

  join("bob");
  // The box is protected for ann and contains both the gate at the origin and the spot for the
  // door at (2, 0, 2), so bob is a stranger at both.
  s->cmd("protect -4,0,-4 4,4,4 ann");
  world().set_node(kAt, Node{"doors:gate_wood_closed", 0, 1});
  // From here the events cover both gate clicks and the refused door, so the zero at the end of
  // the test says that none of them reported a violation.
  s->events.clear();
  right_click("bob", kAt);
  EXPECT_EQ(node(kAt), "doors:gate_wood_open");
  EXPECT_EQ(facing(kAt), 1);
  EXPECT_EQ(sounds_named("doors_fencegate_open"), 1);
  right_click("bob", kAt);
  EXPECT_EQ(node(kAt), "doors:gate_wood_closed");
  EXPECT_EQ(sounds_named("doors_fencegate_close"), 1);

  // right_click emptied bob's hand, so the door has to be put there before he tries to place it.
  s->cmd("setstack bob main 1 doors:door_wood");
  place_on_floor("bob", {2, 0, 2});
  EXPECT_EQ(node({2, 0, 2}), "air");
  EXPECT_EQ(events_of("protection_violation"), 0);
}

} // namespace
} // namespace vk::test
