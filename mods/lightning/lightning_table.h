#pragma once
// The global table "lightning": a strike is a white flash of the sky layer
// "lightning" for a quarter of a second. No fire, no damage, no sound.
namespace vk {

class Api;

class Lightning {
public:
  explicit Lightning(Api& api) : api_(api) {}

  static constexpr const char* kLayer = "lightning";
  static constexpr double kFlashSeconds = 0.25;

  // Strikes of its own; the weather switches them off and strikes itself.
  bool auto_ = true;
  // One flash: pushes the layer (no transition) and removes it afterwards.
  void strike();

private:
  Api& api_;
};

} // namespace vk
