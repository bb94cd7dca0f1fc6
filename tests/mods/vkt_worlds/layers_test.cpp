/*
 * Checks how heights map to dimensions and layers, and which heights count as void, are deadly,
 * have weather or let compass and clock work. A layer is the height above the lowest node of its
 * dimension, so the two conversions are inverses within a band. The tests compare tables of
 * heights on both sides of each limit, in a normal world and partly in a classic superflat one,
 * where the overworld floor lies higher. Void is judged in two ways: the layer conversion takes a
 * band's boundary as inside, the void test takes it as outside.
 */
#include <gtest/gtest.h>

#include <memory>

#include "mods/vkt_worlds/vkt_worlds_table.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// A server with the two modules, in normal or classic flat mode.
struct Worlds {
  // Classic mode needs both settings, the flat map generator and the superflat switch; otherwise
  // the server keeps its defaults.
  explicit Worlds(bool classic = false)
      : ts({.modules = std::vector<std::string>{"vkt_init", "vkt_worlds"},
            .settings = classic ? std::vector<std::pair<std::string, std::string>>{{"mg_name", "flat"},
                                                                                   {"vkt_superflat_classic", "true"}}
                                : std::vector<std::pair<std::string, std::string>>{}}),
        worlds(*ts.api().modules().table<VktWorlds>("vkt_worlds")),
        vars(*ts.api().modules().table<VktVars>("vkt_vars")) {}
  // Has to come before the two references: members are initialised in the order of declaration,
  // and both are taken from this server.
  test::TestServer ts;
  VktWorlds& worlds;
  const VktVars& vars;
};

// A height with its expected layer and dimension; the layer is empty in the void.
struct LayerCase {
  double y;
  std::optional<double> layer;
  const char* dimension;
};

void expect_layers(const VktWorlds& worlds, const std::vector<LayerCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    WorldLayer got = worlds.y_to_layer(c.y);
    EXPECT_EQ(got.dimension, c.dimension);
    EXPECT_EQ(got.layer, c.layer);
    // x and z are arbitrary, since only the height decides the dimension.
    EXPECT_EQ(worlds.pos_to_dimension({3, c.y, -7}), c.dimension);
  }
}

} // namespace

TEST(VktWorlds, YToLayerAtEveryBandBoundary) {
  Worlds w;
  // The layer is y + 62 in the overworld, y + 27073 in the end and y + 29067 in the nether: -2062
  // + 27073 = 25011 and -28939 + 29067 = 128. Heights are not rounded first, so -61.5 is layer 0.5
  // while -62.5 is already void.
  expect_layers(w.worlds, {
                              {1e9, 1e9 + 62, "overworld"}, // no upper bound
                              {31001, 31063, "overworld"},
                              {100, 162, "overworld"},
                              {-62, 0, "overworld"},
                              {-61.5, 0.5, "overworld"},
                              {-62.5, std::nullopt, "void"},
                              {-63, std::nullopt, "void"},
                              {-2061, std::nullopt, "void"},
                              {-2062, 25'011, "end"},
                              {-27073, 0, "end"},
                              {-27074, std::nullopt, "void"},
                              {-28938, std::nullopt, "void"},
                              {-28939, 128, "nether"},
                              {-29067, 0, "nether"},
                              {-29068, std::nullopt, "void"},
                              {-1e9, std::nullopt, "void"},
                          });
}

TEST(VktWorlds, YToLayerInClassicSuperflat) {
  Worlds w(true);
  // The overworld starts at 5 here, so height 5 is layer 0. The end reaches up to -1995, giving
  // -1995 + 27073 = 25078, while its floor and the nether stay where they were.
  expect_layers(w.worlds, {
                              {5, 0, "overworld"},
                              {4, std::nullopt, "void"},
                              {-1995, 25'078, "end"},
                              {-1994, std::nullopt, "void"},
                              {-27073, 0, "end"},
                              {-28939, 128, "nether"},
                              {-29067, 0, "nether"},
                          });
}

TEST(VktWorlds, LayerToY) {
  Worlds w;
  // Without a dimension the overworld is meant: 127 - 62 = 65.
  EXPECT_EQ(w.worlds.layer_to_y(127), 65);
  EXPECT_EQ(w.worlds.layer_to_y(127, "overworld"), 65);
  EXPECT_EQ(w.worlds.layer_to_y(0, "nether"), w.vars.mg_nether_min);
  EXPECT_EQ(w.worlds.layer_to_y(128, "nether"), -28939);
  EXPECT_EQ(w.worlds.layer_to_y(74, "end"), -26999);
  // The void has no layers, so it gives nothing, just like an unknown or empty name.
  EXPECT_EQ(w.worlds.layer_to_y(5, "void"), std::nullopt);
  EXPECT_EQ(w.worlds.layer_to_y(5, "moon"), std::nullopt);
  EXPECT_EQ(w.worlds.layer_to_y(5, ""), std::nullopt);
  Worlds classic(true);
  // The same layer counted from the higher floor: 127 + 5 = 132.
  EXPECT_EQ(classic.worlds.layer_to_y(127), 132);
}

TEST(VktWorlds, VoidAndDeadlyHeights) {
  Worlds w;
  struct Case {
    double y;
    bool in_void, deadly;
  };
  const double end_min = w.vars.mg_end_min, nether_max = w.vars.mg_nether_max, nether_min = w.vars.mg_nether_min;
  // Void turns deadly more than 64 below the overworld or the end, and more than 64 outside the
  // nether on either side. For the overworld, -62 - 64 = -126 is still harmless and -127 is
  // deadly. Above the overworld it is void from 31000 on but not deadly, even at 1e7.
  for (Case c : {
           Case{0, false, false},
           Case{-62, true, false}, // a band's boundary height counts as void here
           Case{-61, false, false},
           Case{-126, true, false},
           Case{-127, true, true},
           Case{-2062, true, false},
           Case{-2063, false, false},
           Case{end_min, true, false},
           Case{end_min - 64, true, false},
           Case{end_min - 65, true, true},
           Case{nether_max + 64, true, false},
           Case{nether_max + 65, true, true},
           Case{nether_max, true, false},
           Case{nether_max - 1, false, false},
           Case{nether_min + 1, false, false},
           Case{nether_min, true, false},
           Case{nether_min - 64, true, false},
           Case{nether_min - 65, true, true},
           Case{30999, false, false},
           Case{31000, true, false},
           Case{1e7, true, false},
       }) {
    SCOPED_TRACE(c.y);
    VoidTest got = w.worlds.is_in_void({0, c.y, 0});
    EXPECT_EQ(got.in_void, c.in_void);
    EXPECT_EQ(got.deadly, c.deadly);
  }
}

TEST(VktWorlds, WeatherCompassAndClock) {
  Worlds w;
  struct Case {
    double y;
    bool weather, compass;
  };
  // Weather reaches from 64 below the overworld floor, -62 - 64 = -126, up to 31000. Compass and
  // clock share the lower limit but have no upper one, so at 31001 they still work without
  // weather.
  for (Case c : {
           Case{-126, true, true},
           Case{-100, true, true},
           Case{-127, false, false},
           Case{31000, true, true},
           Case{31001, false, true},
           Case{-2062, false, false},
           Case{-27073, false, false},
           Case{-29000, false, false},
           Case{-29068, false, false},
       }) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(w.worlds.has_weather({0, c.y, 0}), c.weather);
    EXPECT_EQ(w.worlds.compass_works({0, c.y, 0}), c.compass);
    EXPECT_EQ(w.worlds.clock_works({0, c.y, 0}), c.compass);
  }
  Worlds classic(true);
  // The lower limit moves with the floor: 5 - 64 = -59.
  EXPECT_TRUE(classic.worlds.has_weather({0, -59, 0}));
  EXPECT_FALSE(classic.worlds.has_weather({0, -60, 0}));
}

TEST(VktWorlds, NeedsVktVars) {
  // vkt_worlds cannot load without vkt_init, and the error already comes from constructing the
  // server.
  EXPECT_THROW(test::TestServer({.modules = std::vector<std::string>{"vkt_worlds"}}), ModuleLoadError);
}
