/*
 * Checks how eating an item turns one stack into another and changes the eater's health.
 * item_eat() makes a handler; calling it with a stack runs the registered callbacks, then the
 * current routine, unless a callback answers first. The handler's return value is the stack left
 * after the meal.
 */
#include <gtest/gtest.h>

#include "engine/players/eating.h"
#include "engine/players/player_manager.h"
#include "support/test_server.h"

using namespace vk;

namespace {

// Members are built in declaration order: `eating` and `ann` both use `s`, so it must stay first.
struct EatingFixture : ::testing::Test {
  test::TestServer s{{.modules = std::vector<std::string>{}}};
  Eating& eating = s.engine().eating;
  PlayerPtr ann = s.engine().players.join("ann");
};

} // namespace

TEST_F(EatingFixture, EngineRoutineHealsAndTakesOneItem) {
  s.engine().players.set_hp(*ann, 10);
  EatHandler handler = eating.item_eat(4, "test:bowl");
  // One soup of two is eaten, so one is left and health goes from 10 to 14. When the last one is
  // eaten the bowl takes its place, and without an eater the stack comes back unchanged.
  EXPECT_EQ(handler(ItemStack("test:soup", 2), ann.get(), PointedThing::nothing()), ItemStack("test:soup"));
  EXPECT_EQ(ann->hp(), 14);
  EXPECT_EQ(handler(ItemStack("test:soup"), ann.get(), PointedThing::nothing()), ItemStack("test:bowl"));
  EXPECT_EQ(handler(ItemStack("test:soup"), nullptr, PointedThing::nothing()), ItemStack("test:soup"));
}

TEST_F(EatingFixture, HandlersMadeEarlierReachARoutineSetLater) {
  // Made before set_routine(), so the handler must look up the routine when called, not when
  // created.
  EatHandler handler = eating.item_eat(3);
  std::vector<std::string> calls;
  eating.set_routine([&](std::optional<double> hp, const std::string&, ItemStack stack, ObjectRef*, const PointedThing&) {
    calls.push_back(stack.name() + " " + std::to_string(int(hp.value_or(-1))));
    return ItemStack("test:crumbs");
  });
  EXPECT_EQ(handler(ItemStack("test:bread"), ann.get(), PointedThing::nothing()), ItemStack("test:crumbs"));
  EXPECT_EQ(eating.item_eat(std::nullopt)(ItemStack("test:odd"), ann.get(), PointedThing::nothing()),
            ItemStack("test:crumbs"));
  EXPECT_EQ(calls, (std::vector<std::string>{"test:bread 3", "test:odd -1"}));
}

TEST_F(EatingFixture, CallbacksRunInOrderUntilOneAnswers) {
  std::vector<int> order;
  auto callback = [&](int n, std::optional<ItemStack> answer) {
    // `n` and `answer` are copied because the returned lambda outlives the call that made it;
    // `order` is shared by reference.
    return [&order, n, answer](std::optional<double>, const std::string&, const ItemStack&, ObjectRef*,
                               const PointedThing&) {
      order.push_back(n);
      return answer;
    };
  };
  eating.register_on_item_eat(callback(1, std::nullopt));
  eating.register_on_item_eat(callback(2, ItemStack("test:other")));
  eating.register_on_item_eat(callback(3, std::nullopt));
  s.engine().players.set_hp(*ann, 10);
  EXPECT_EQ(eating.item_eat(2)(ItemStack("test:bread"), ann.get(), PointedThing::nothing()), ItemStack("test:other"));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(ann->hp(), 10); // the answer ended the meal
}
