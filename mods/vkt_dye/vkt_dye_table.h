#pragma once
// The global table "vkt_dye": the colour word lists other modules loop
// over, the lookup from a unicolor group to its dye, and bone meal applied
// to a pointed node.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/item_stack.h"
#include "engine/content/node.h"
#include "engine/content/pointed_thing.h"
#include "engine/core/translate.h"

namespace vk {

class Api;
class ObjectRef;

// One extended dye: "vkt_dye:<name>" with its three colour groups.
struct VktDyeRow {
  const char* name;
  const char* image; // ".png" is added
  const char* description;
  const char* basecolor, *excolor, *unicolor; // group names, each rated 1
};
const std::vector<VktDyeRow>& vkt_dye_rows();

// The custom operation "_on_dispense" of bone meal: (stack, dispenser
// position, drop position, drop node, drop direction) -> the stack left.
using DispenseFn =
    std::function<ItemStack(ItemStack, const Pos& pos, const Pos& droppos, const Node& dropnode, const Pos& dropdir)>;

class VktDye {
public:
  explicit VktDye(Api& api);

  const std::vector<std::string> basecolors{"white", "grey", "black", "red", "yellow", "green", "cyan", "blue",
                                            "magenta"};
  const std::vector<std::string> excolors{"white", "lightgrey", "grey",     "darkgrey", "black",  "red",
                                          "orange", "yellow",   "lime",     "green",    "aqua",   "cyan",
                                          "sky_blue", "blue",   "violet",   "magenta",  "red_violet"};

  // "vkt_dye:<row>" of the row whose unicolor group is `group`; nothing when
  // no row has it.
  std::optional<std::string> unicolor_to_dye(const std::string& group) const;

  // Bone meal on the pointed node, for `user` (protection is asked for the
  // empty name without one): true when the bone meal counts as used.
  bool apply_bone_meal(const PointedThing& pointed, ObjectRef* user = nullptr);

  Api& api() const { return api_; }
  Translator S{"vkt_dye"};

private:
  bool fertilise_grass(const Pos& centre, const std::string& player);
  bool double_plant(const Pos& pos, const Node& node, const std::string& bottom, const std::string& player);

  Api& api_;
  std::map<std::string, std::string> unicolor_rows_; // unicolor group -> row name
};

} // namespace vk
