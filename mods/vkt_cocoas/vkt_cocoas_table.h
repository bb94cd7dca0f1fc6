#pragma once
// The global table "vkt_cocoas": planting a young pod from an item (the
// cocoa beans) and advancing a pod by one stage (the growth rule, bone meal).
#include <optional>
#include <string>

#include "engine/content/item_stack.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/translate.h"
#include "engine/core/vec.h"

namespace vk {

class Api;
class ObjectRef;

class VktCocoas {
public:
  explicit VktCocoas(Api& api) : api_(api) {}

  // Plants `plantname` on the side face of an extended jungle trunk, facing
  // the trunk. The stack (one fewer outside creative mode), or what the
  // pointed node's right-click gave; nothing when it planted nothing.
  std::optional<ItemStack> place(ItemStack stack, ObjectRef* placer, const PointedThing& pointed,
                                 const std::string& plantname);
  // The pod at `pos` one stage on, keeping its facing; false for any other node.
  bool grow(const Pos& pos);

  Api& api() const { return api_; }
  Translator S{"vkt_cocoas"};

private:
  Api& api_;
};

} // namespace vk
