#pragma once
// A stand-in player object for tests of the object side of player actions.
#include <string>

#include "engine/objects/object_ref.h"

namespace vk::test {

class FakePlayer : public ObjectRef {
public:
  explicit FakePlayer(std::string name) : name_(std::move(name)) { hp_ = 20; }
  bool is_player() const override { return true; }
  const std::string& player_name() const override { return name_; }

private:
  std::string name_;
};

} // namespace vk::test
