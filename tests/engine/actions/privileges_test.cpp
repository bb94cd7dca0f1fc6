// A player without the interact privilege, or dead, changes nothing in the
// world or in any inventory; with the privilege again, or respawned, the same
// actions work.
#include "engine/map/node_meta.h"
#include "engine/objects/object_manager.h"
#include "actions_fixture.h"

using namespace vk;

namespace {

// Sets up a scene in which each line of the first test can succeed: nodes to dig, a node with an
// inventory, a recipe with its ingredient, and stacks to place and move. Three counters stand in
// for effects that leave no mark on a node or an inventory. The fixture is built anew for each
// test, so nothing carries over between them.
class ActionPrivileges : public test::ActionsTest {
protected:
  ActionPrivileges() {
    world.set_node({-1, 0, 0}, Node{"t:dirt"});
    world.set_node({-1, 0, 1}, Node{"t:dirt"});
    // snapshot() dereferences find_meta for this node without a check, so the metadata and its
    // main list must exist before the first snapshot.
    world.meta_for_write({1, 0, 0})->inventory().set_size("main", 4);
    e.crafts.add(CraftRecipe::shapeless("t:stone", {"t:dirt"}));
    alice->inventory().list("craft")->set(0, ItemStack("t:dirt", 5));
    // The wielded cobble is what gets placed, used and dropped. The dirt at index 1 is slot 2 in
    // console lines, which count slots from 1.
    wield("t:cobble 20");
    main().set(1, ItemStack("t:dirt", 10));
    e.actions.register_on_punchnode([this](Pos, const Node&, ObjectRef*, const PointedThing&) { ++punches; });
    // Hands the stack back unchanged, so the counter is the one trace of a secondary use.
    def("t:cobble").on_secondary_use = [this](ItemStack s, ObjectRef*, const PointedThing&) {
      ++secondary_uses;
      return s;
    };
    def("t:stone").on_receive_fields = [this](Pos, const std::string&, const FormFields&, ObjectRef*) { ++fields; };
  }
  // Everything the actions below could change.
  std::string snapshot() {
    std::string s;
    // Joins the stacks of each of alice's lists, so a move between two slots shows even though the
    // totals stay equal.
    for (const auto& [name, list] : alice->inventory().lists())
      for (const ItemStack& st : list.stacks()) s += st.to_string() + ",";
    // Covers the dug node at -1,0,0 and the cell 0,1,1, where placing on the +y face of 0,0,1 puts
    // the new node.
    for (Pos p : {Pos{-1, 0, 0}, Pos{-1, 0, 1}, Pos{0, 1, 1}, Pos{0, 1, 2}}) s += "|" + name_at(p);
    // Index 0 is the slot that "node:1,0,0:main 1" fills.
    s += "|" + world.find_meta({1, 0, 0})->inventory().list("main")->get(0).to_string();
    // A dropped stack becomes an object in the world, so the count rises by one.
    s += "|" + std::to_string(e.entities.objects_in_radius({0, 1, 0}, 10).size());
    return s + "|" + std::to_string(punches) + "," + std::to_string(secondary_uses) + "," + std::to_string(fields);
  }
  int punches = 0, secondary_uses = 0, fields = 0;
};

// The lines share one world and run in order: the first move fills main 3, which the second then
// empties into the node, so swapping them would leave the second without a source. Running each
// line a third time, when it is allowed, proves that the two refusals were not caused by a line
// that could not work anyway.
TEST_F(ActionPrivileges, WithoutInteractOrDeadNothingChangesAndWithItAgainItWorks) {
  // Each line changes something when the player may act.
  const char* actions[] = {
      "dig alice -1,0,0",
      "place alice 0,0,1 +y",
      "punch alice 0,0,0",
      "use alice 0,0,0",
      "secondary alice",
      "craft alice",
      "move alice main 2 main 3",
      "move alice main 3 node:1,0,0:main 1",
      "move alice craftpreview 1 main 5",
      "fields alice nodemeta:1,0,0 x=1",
      "drop alice",
  };
  for (const char* line : actions) {
    server.cmd("privs alice -interact");
    std::string before = snapshot();
    Json refused = server.cmd(line);
    EXPECT_EQ(refused["ok"], false) << line;
    EXPECT_NE(refused.value("error", "").find("interact privilege"), std::string::npos) << line << ": " << refused;
    EXPECT_EQ(snapshot(), before) << line;

    // The privilege comes back before the death, so the second refusal can have no cause but being
    // dead.
    server.cmd("privs alice +interact");
    ASSERT_EQ(server.cmd("die alice")["ok"], true);
    // Taken again after dying, so whatever death itself changes is not blamed on the line.
    before = snapshot();
    Json dead = server.cmd(line);
    EXPECT_EQ(dead["ok"], false) << line;
    EXPECT_NE(dead.value("error", "").find("is dead"), std::string::npos) << line << ": " << dead;
    EXPECT_EQ(snapshot(), before) << line;

    ASSERT_EQ(server.cmd("respawn alice")["ok"], true);
    // Puts her back beside the nodes that the lines name, wherever respawning left her.
    alice->set_pos({0, 1, 0});
    Json done = server.cmd(line);
    EXPECT_EQ(done["ok"], true) << line << ": " << done;
    EXPECT_NE(snapshot(), before) << line;
  }
}

// Punching and right-clicking objects go through the same refusals: nobody is
// hurt, nothing is boarded, and the wielded item's use operation is not run.
TEST_F(ActionPrivileges, WithoutInteractOrDeadObjectsAreNeitherPunchedNorBoarded) {
  int entity_punches = 0, boardings = 0, uses = 0;
  EntityDef boat;
  boat.name = "t:boat";
  boat.on_punch = [&](Entity&, ObjectRef*, double, const ToolCapabilities*, std::optional<Vec3d>, int) {
    ++entity_punches;
    return true;
  };
  boat.on_rightclick = [&](Entity& self, ObjectRef* clicker) {
    ++boardings;
    // Attaching gives the clicker a nonzero parent id, which the checks at the end read.
    if (clicker) e.entities.set_attach(*clicker, self);
  };
  // Registration must come first, because add_entity looks the type up by name.
  e.entities.register_entity(boat);
  const std::string boat_id = std::to_string(e.entities.add_entity({1, 1, 0}, "t:boat")->id());
  Player* bob = e.players.join("bob").get();
  bob->set_pos({0, 1, 1});
  const std::string bob_id = std::to_string(bob->id());
  const int bob_hp = bob->hp();
  // With cobble in hand a punch would run this instead of reaching the object, so both hands have
  // to be tried.
  def("t:cobble").on_use = [&](ItemStack s, ObjectRef*, const PointedThing&) -> std::optional<ItemStack> {
    ++uses;
    return s;
  };
  const std::string lines[] = {"punchobj alice " + boat_id, "rightclickobj alice " + boat_id,
                               "punchobj alice " + bob_id};
  // The order matters: the second pass gives the privilege back before killing her, so after the
  // loop a respawn alone makes her able to act.
  for (const bool dead : {false, true}) {
    if (dead) {
      server.cmd("privs alice +interact");
      ASSERT_EQ(server.cmd("die alice")["ok"], true);
    } else {
      server.cmd("privs alice -interact");
    }
    for (const std::string& line : lines) {
      Json refused = server.cmd(line);
      EXPECT_EQ(refused["ok"], false) << line;
      EXPECT_NE(refused.value("error", "").find(dead ? "is dead" : "interact privilege"), std::string::npos)
          << line << ": " << refused;
    }
    // An empty hand has no use operation in the way, so here the refusal must protect the object
    // itself.
    wield("");
    for (const std::string& line : lines) EXPECT_EQ(server.cmd(line)["ok"], false) << line;
    wield("t:cobble 20");
  }
  // Two passes, two hands and three lines make twelve refused commands, and none may have reached
  // a callback.
  EXPECT_EQ(entity_punches, 0);
  EXPECT_EQ(boardings, 0);
  EXPECT_EQ(uses, 0);
  EXPECT_EQ(alice->attachment().parent, 0u);
  EXPECT_EQ(bob->hp(), bob_hp);

  ASSERT_EQ(server.cmd("respawn alice")["ok"], true);
  alice->set_pos({0, 1, 0});
  wield("");
  for (const std::string& line : lines) EXPECT_EQ(server.cmd(line)["ok"], true) << line;
  // One of the two punches goes to bob, so the boat counts a single one.
  EXPECT_EQ(entity_punches, 1);
  EXPECT_EQ(boardings, 1);
  EXPECT_NE(alice->attachment().parent, 0u);
}

} // namespace
