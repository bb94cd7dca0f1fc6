#include "tnt_fixture.h"

#include <cmath>

#include "engine/core/settings.h"
#include "engine/players/player.h"
#include "engine/players/player_manager.h"
#include "mods/tnt/explosion.h"

using namespace vk;
using namespace vk::test;

namespace {

using ExplosionTest = TntTest;

std::string detonation(const Pos& c, int r, const std::string& owner = "") {
  return "TNT owned by " + owner + " detonated at " + pos_to_string(c) + " with radius " + std::to_string(r);
}

} // namespace

// TNT within the 5x5x5 cube around the centre joins one larger explosion:
// R = floor(3 x count^(1/3)); every merged TNT is gone without a trace.
TEST_F(ExplosionTest, NearbyTntMergesIntoOneLargerBlast) {
  struct Row {
    int side;
    int radius;
  } rows[] = {{1, 3}, {2, 6}, {4, 11}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.side);
    // A cube of side^3 TNT inside the 5x5x5 cube around the centre.
    const Pos c{0, 0, 0}, low = c - Pos{1, 1, 1} * ((row.side - 1) / 2);
    fill(low, low + Pos{row.side - 1, row.side - 1, row.side - 1}, "tnt:tnt_burning");
    for (int x = 0; x < row.side; ++x) world().start_timer(low + Pos{x, 0, 0}, 4);
    ts.log.lines.clear();
    EXPECT_EQ(tnt().boom(to_real(c), tnt().kinds["tnt:tnt"]), row.radius);
    EXPECT_EQ(log_lines(detonation(c, row.radius)).size(), 1u);
    EXPECT_EQ(log_lines("A TNT explosion occurred at (0,0,0) with radius " + std::to_string(row.radius)).size(), 1u);
    EXPECT_EQ(count_in({-3, -3, -3}, {6, 6, 6}, "group:tnt"), 0);
    EXPECT_EQ(count_in({-3, -3, -3}, {6, 6, 6}, "tnt:tnt_burning"), 0);
    for (int x = 0; x < row.side; ++x) {
      EXPECT_FALSE(world().get_timer(low + Pos{x, 0, 0})) << x;
      EXPECT_EQ(world().find_meta(low + Pos{x, 0, 0}), nullptr) << x;
    }
    EXPECT_EQ(ts.api().server().pending_delayed_calls(), 0u);
  }
}

// In solid stone the edge is drawn cell by cell: within sqrt(0.8) R always
// gone, beyond sqrt(1.25) R never touched; the stone comes back as cobble,
// at most one stack of it, in pieces of at most R^2.
TEST_F(ExplosionTest, SolidStoneSphereAndItsDrops) {
  fill({-8, -8, -8}, {8, 8, 8}, "default:stone");
  set({0, 0, 0}, "tnt:tnt");
  ts.cmd("setmeta 0,0,0 owner ann");
  EXPECT_EQ(tnt().boom({0, 0, 0}, tnt().kinds["tnt:tnt"]), 3);
  EXPECT_EQ(log_lines(detonation({0, 0, 0}, 3, "ann")).size(), 1u);
  int between_hit = 0, between = 0;
  for (int z = -5; z <= 5; ++z)
    for (int y = -5; y <= 5; ++y)
      for (int x = -5; x <= 5; ++x) {
        const int rho2 = x * x + y * y + z * z;
        const std::string name = at({x, y, z});
        if (rho2 * 100 <= 9 * 80) {
          EXPECT_EQ(name, "air") << x << "," << y << "," << z;
        } else if (rho2 * 100 > 9 * 125) {
          EXPECT_EQ(name, "default:stone") << x << "," << y << "," << z;
        } else {
          ++between;
          between_hit += name == "air";
        }
      }
  EXPECT_GT(between_hit, 0);
  EXPECT_LT(between_hit, between);
  int pieces = 0, cobble = 0;
  for (const auto& obj : ts.api().objects().objects_in_radius({0, 0, 0}, 10)) {
    if (obj->type_name() != "__builtin:item") continue;
    auto* e = dynamic_cast<Entity*>(obj.get());
    const ItemStack s = item_entity::get_item(*e);
    EXPECT_EQ(s.name(), "default:cobble");
    EXPECT_LE(s.count(), 9);
    EXPECT_EQ(e->field("collect", false), true);
    EXPECT_EQ(obj->acceleration(), (Vec3d{0, -10, 0}));
    ++pieces;
    cobble += s.count();
  }
  EXPECT_GT(pieces, 1);
  EXPECT_LE(cobble, 99);
  EXPECT_GT(cobble, 9);
}

// Every drop of cobble is lost with chance 1/3, of dirt 1/4; the rest is
// summed per name, past the stack maximum.
TEST_F(ExplosionTest, LossTableAndMergedDrops) {
  DropCollection drops;
  for (int i = 0; i < 600; ++i) add_drop(tnt(), drops, ItemStack("default:cobble"));
  for (int i = 0; i < 600; ++i) add_drop(tnt(), drops, ItemStack("default:dirt"));
  add_drop(tnt(), drops, ItemStack("default:mese_crystal", 60));
  add_drop(tnt(), drops, ItemStack("default:mese_crystal", 70));
  EXPECT_NEAR(drops["default:cobble"].count, 400, 40);
  EXPECT_NEAR(drops["default:dirt"].count, 450, 40);
  EXPECT_EQ(drops["default:mese_crystal"].count, 130);
  // Only one stack per name is thrown out, in pieces of R^2.
  eject_drops(tnt(), {{"default:mese_crystal", drops["default:mese_crystal"]}}, {0, 0, 0}, 3);
  EXPECT_EQ(items_near({0, 0, 0}, 5), (std::map<std::string, int>{{"default:mese_crystal", 99}}));
}

// Players are thrown by moving them and lose (4 / d) x Dr hit points;
// entities answer through their blast operation.
TEST_F(ExplosionTest, PlayersAreMovedAndHurt) {
  struct Row {
    double distance;
    int hp_after;
    double moved_to;
  } rows[] = {{2, 8, 3}, {0, 0, 0}, {0.5, 0, 2}, {5, 15, 6}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.distance);
    ts.cmd("join pat");
    ts.cmd("hp pat 20");
    ts.api().players().get("pat")->set_pos({row.distance, 0, 0});
    tnt().boom({0, 0, 0}, tnt().kinds["tnt:tnt"]);
    auto pat = ts.api().players().get("pat");
    EXPECT_EQ(pat->hp(), row.hp_after);
    EXPECT_NEAR(pat->pos().x, row.moved_to, 1e-9);
    EXPECT_NEAR(pat->pos().y, 0.2, 1e-9);
    ts.cmd("leave pat");
  }
}

TEST_F(ExplosionTest, EntitiesAnswerThroughTheBlastProtocol) {
  std::vector<double> asked;
  struct Row {
    std::string label;
    bool has_op, damage, knockback, remove_itself, immortal;
    int hp_after;
    bool pushed;
  } rows[] = {
      {"no operation: damage and knockback", false, false, false, false, false, 4, true},
      {"knockback only, with drops", true, false, true, false, false, 10, true},
      {"damage only", true, true, false, false, false, 4, false},
      {"immortal takes no damage", false, false, false, false, true, 10, true},
      {"removed by its own operation", true, true, true, true, false, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    if (row.has_op) {
      register_target([&asked, row](Entity& self, double damage) {
        asked.push_back(damage);
        if (row.remove_itself) self.manager().remove(&self);
        return BlastResult{row.damage, row.knockback, {ItemStack("default:mese_crystal", 2)}};
      });
    } else {
      register_target(nullptr);
    }
    ObjectPtr target = ts.api().objects().add_entity({4, 0, 0}, "test:target");
    ASSERT_TRUE(target);
    target->store_hp(10);
    if (row.immortal) target->set_armor_groups({{"immortal", 1}});
    asked.clear();
    tnt().boom({0, 0, 0}, tnt().kinds["tnt:tnt"]);
    // d = 4, Dr = 6: the damage is 6.
    EXPECT_EQ(asked, row.has_op ? std::vector<double>{6.0} : std::vector<double>{});
    EXPECT_EQ(target->hp(), row.hp_after);
    if (row.pushed) {
      EXPECT_GT(target->velocity().x, 10);
    } else {
      EXPECT_EQ(target->velocity(), (Vec3d{0, 0, 0}));
    }
    EXPECT_EQ(items_near({0, 0, 0}, 6)["default:mese_crystal"], row.has_op ? 2 : 0);
    for (const auto& obj : ts.api().objects().objects_in_radius({0, 0, 0}, 20)) ts.api().objects().remove(obj);
  }
}

TEST_F(ExplosionTest, KnockbackIsCappedAndKeepsTheOldVelocity) {
  SharedRandom& r = ts.api().random();
  EXPECT_EQ(calc_velocity(r, {1, 2, 3}, {1, 2, 3}, {4, 5, 6}, 60), (Vec3d{4, 5, 6}));
  const Vec3d v = calc_velocity(r, {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, 60);
  EXPECT_NEAR(v.x, 30, 0.5);
  EXPECT_NEAR(v.y, 1, 0.5);
  EXPECT_NEAR(calc_velocity(r, {0, 0, 0}, {0.5, 0, 0}, {0, 0, 0}, 640).length(), 250, 1e-9);
}

// Flammable nodes never give drops: they become base flames, which with
// fire off remove themselves at once.
TEST_F(ExplosionTest, FlammableNodesBecomeFlames) {
  fill({-1, -1, -1}, {1, 1, 1}, "default:wood");
  boom({0, 0, 0});
  EXPECT_GT(count_in({-1, -1, -1}, {1, 1, 1}, "fire:basic_flame"), 0);
  EXPECT_EQ(items_near({0, 0, 0}, 5).count("default:wood"), 0u);
}

class ExplosionFireOff : public TntTest {
protected:
  ExplosionFireOff() : TntTest(tnt_options({{"enable_fire", "false"}})) {}
};

TEST_F(ExplosionFireOff, FlammableNodesSimplyVanish) {
  fill({-1, -1, -1}, {1, 1, 1}, "default:wood");
  boom({0, 0, 0});
  EXPECT_EQ(count_in({-1, -1, -1}, {1, 1, 1}, "default:wood"), 0);
  EXPECT_EQ(count_in({-1, -1, -1}, {1, 1, 1}, "fire:basic_flame"), 0);
  EXPECT_TRUE(items_near({0, 0, 0}, 5).empty());
}

// Unregistered nodes become air; nodes with a blast operation stay until
// it decides, and are told the intensity R^2 / max(1, d)^2.
TEST_F(ExplosionTest, BlastOperationsAndUnregisteredNodes) {
  std::vector<std::pair<Pos, double>> told;
  ItemDef d;
  d.name = ":test:sturdy";
  d.on_blast = [&](Pos p, double intensity) {
    told.emplace_back(p, intensity);
    EXPECT_EQ(at(p), "test:sturdy"); // still in place, the volume already written
    EXPECT_EQ(at({0, 0, 0}), "air");
    return std::vector<ItemStack>{ItemStack("default:mese_crystal")};
  };
  ts.api().items().register_node(d);
  tnt().cid_data_built = false; // a node registered after loading
  set({2, 0, 0}, "test:sturdy");
  set({0, 0, 1}, "test:sturdy");
  VoxelBuffer v = world().read_area({-1, 0, 0}, {-1, 0, 0});
  v.content[0] = ts.api().items().content_id_for_stored("gone:node");
  world().write_area(v);
  ASSERT_EQ(at({-1, 0, 0}), "gone:node");
  boom({0, 0, 0});
  EXPECT_EQ(at({-1, 0, 0}), "air");
  EXPECT_EQ(at({2, 0, 0}), "test:sturdy");
  ASSERT_EQ(told.size(), 2u);
  // Visited z, then y, then x.
  EXPECT_EQ(told[0], (std::pair<Pos, double>{{2, 0, 0}, 9 / 4.0}));
  EXPECT_EQ(told[1], (std::pair<Pos, double>{{0, 0, 1}, 9.0}));
}

TEST_F(ExplosionTest, BadRadiiStartAndExplodeWithinBounds) {
  struct Row {
    const char* setting;
    double radius;
    bool warned;
  } rows[] = {{"abc", 3, true}, {"-5", 3, true}, {"1e9", 3, true}, {"nan", 3, true}, {"10", 10, false},
              {"0", 0, false}, {"2.5", 2.5, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    Settings s;
    s.set("tnt_radius", row.setting);
    LogCapture capture;
    Log log;
    log.set_stderr(false);
    capture.attach(log);
    EXPECT_EQ(TntSettings::read(s, log).tnt_radius, row.radius);
    EXPECT_EQ(capture.contains("tnt_radius"), row.warned);
  }
  // Without a definition: radius 1, damage radius 2.
  TntDefinition none;
  EXPECT_EQ(tnt().boom({0, 0, 0}, none), 1);
  EXPECT_EQ(*none.radius, 1);
  EXPECT_EQ(*none.damage_radius, 2);
  TntDefinition huge{.radius = 1e9, .damage_radius = 1e12};
  EXPECT_EQ(tnt().boom({0, 0, 0}, huge), 10);
  EXPECT_EQ(*huge.damage_radius, 64);
  TntDefinition broken{.radius = std::nan(""), .damage_radius = -3};
  EXPECT_EQ(tnt().boom({0, 0, 0}, broken), 1);
  EXPECT_EQ(*broken.damage_radius, 0);
  // However much TNT merges, the final radius stays within 30.
  fill({-2, -2, -2}, {2, 2, 2}, "tnt:tnt");
  TntDefinition big{.radius = 10};
  EXPECT_EQ(tnt().boom({0, 0, 0}, big), 30);
  // The verb explodes the game's TNT, or a given base radius.
  EXPECT_EQ(ts.cmd("boom 0,0,0")["radius"], 3);
  EXPECT_EQ(ts.cmd("boom 0,0,0 1e300")["radius"], 10);
  EXPECT_FALSE(ts.cmd("boom 0,0")["ok"].get<bool>());
}

// A blast reaching unloaded map loads or generates it first, and never
// writes "ignore".
TEST_F(ExplosionTest, BlastIntoUnloadedMapGeneratesItFirst) {
  ASSERT_EQ(world().loaded_block({3, 0, 0}), nullptr);
  fill({44, -2, -2}, {47, 2, 2}, "default:stone");
  tnt().boom({46, 0, 0});
  ASSERT_NE(world().loaded_block({3, 0, 0}), nullptr);
  EXPECT_EQ(count_in({43, -3, -3}, {49, 3, 3}, "ignore"), 0);
  EXPECT_EQ(at({46, 0, 0}), "air");
  EXPECT_EQ(at({48, 0, 0}), "air");
}

// A server whose `tnt_radius` is not a number starts, warns, and its TNT
// explodes with radius 3.
class ExplosionBadSetting : public TntTest {
protected:
  ExplosionBadSetting() : TntTest(tnt_options({{"tnt_radius", "abc"}})) {}
};

TEST_F(ExplosionBadSetting, StartsWithTheDefaultRadius) {
  EXPECT_TRUE(ts.log.contains("tnt_radius = \"abc\""));
  EXPECT_EQ(*tnt().kinds["tnt:tnt"].radius, 3);
  EXPECT_EQ(boom({0, 0, 0}), 3);
}
