// The sixteen dye items: fourteen plain dyes, bone meal with its place and
// dispense operations, and cocoa beans that plant a young cocoa pod.
#include <string>

#include "engine/content/registry.h"
#include "engine/core/settings.h"
#include "engine/modules/modules.h"
#include "engine/server/api.h"
#include "mods/vkt_cocoas/vkt_cocoas_table.h"
#include "mods/vkt_dye/vkt_dye_items.h"
#include "mods/vkt_dye/vkt_dye_table.h"
#include "mods/vkt_util/vkt_util_table.h"

namespace vk {

namespace {

// Holds untranslated literals; the text goes through the translator only when the item is
// registered.
struct HelpTexts {
  const char* longdesc;
  const char* usagehelp;
};

const HelpTexts kPlainDyeHelp{
    "A dye colours blocks and items in the crafting grid.",
    "Craft it together with the thing to colour. A sheep right-clicked with it takes its colour.",
};
const HelpTexts kBoneMealHelp{
    "Bone meal is the white dye and a fertiliser that speeds up the growth of many plants.",
    "Right-click a plant to make it grow faster (not every plant takes it), or a grass block to grow tall grass "
    "and flowers around it. A sheep right-clicked with it turns white.",
};
const HelpTexts kCocoaBeansHelp{
    "Cocoa beans are the brown dye; planted on jungle trunks they grow into cocoa pods.",
    "Right-click the side of a jungle tree trunk to plant a young cocoa pod. A sheep right-clicked with it turns "
    "brown.",
};

// Returns the stack the placer is left with. The clicked node gets the first chance: if the
// forwarded right-click yields a stack, that one is returned and no fertilising happens.
ItemStack place_bone_meal(VktDye& dye, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  if (pointed.type != PointedThing::Type::node) return stack;
  if (auto clicked = forward_rightclick(dye.api(), stack, placer, pointed)) return *clicked;
  // The order of the two tests matters: bone meal is applied first, so it also works in creative
  // mode, where only the cost is skipped. One item is spent on a true result, which a grass block
  // gives even when no plant came up around it.
  if (dye.apply_bone_meal(pointed, placer) && !dye.api().settings().get_bool("creative_mode", false)) stack.take(1);
  return stack;
}

// Bone meal at the drop position, or on the node under it when that cell is air.
ItemStack dispense_bone_meal(VktDye& dye, ItemStack stack, const Pos& droppos, const Node& dropnode) {
  // With air at (10, 5, 3) the target is (10, 4, 3) and the cell above it is (10, 5, 3). With a
  // plant at (10, 5, 3) the plant itself is the target and the cell above is (10, 6, 3). That
  // upper cell counts for grass blocks, as the 5 by 5 growth area is centred on it.
  const Pos under = dropnode.name == "air" ? droppos - Pos{0, 1, 0} : droppos;
  if (dye.apply_bone_meal(PointedThing::node(under, under + Pos{0, 1, 0}))) stack.take(1);
  return stack;
}

// The cocoa module is looked up at each use, so it need not be loaded when the dyes are
// registered. Without it, or when `place` returns no stack, the placer keeps the stack as it was.
ItemStack plant_cocoa(Api& api, ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
  VktCocoas* cocoas = api.modules().table<VktCocoas>("vkt_cocoas");
  if (!cocoas) return stack;
  return cocoas->place(stack, placer, pointed, "vkt_cocoas:cocoa_1").value_or(stack);
}

} // namespace

// Builds one craft item per row of the dye table; white and brown differ only in help texts and
// operations. The closures refer to `dye` and `api`, so both must live as long as the item
// definitions.
void register_vkt_dye_items(VktDye& dye) {
  Api& api = dye.api();
  for (const VktDyeRow& row : vkt_dye_rows()) {
    const std::string name = std::string("vkt_dye:") + row.name;
    ItemDef def;
    def.name = name;
    def.description = dye.S(row.description);
    def.inventory_image = std::string(row.image) + ".png";
    def.stack_max = 64;
    // Three of the groups come from the row: "lightblue" gets basecolor_blue, excolor_blue and
    // unicolor_light_blue.
    def.groups = {{"dye", 1}, {"craftitem", 1}, {row.basecolor, 1}, {row.excolor, 1}, {row.unicolor, 1}};
    HelpTexts help = kPlainDyeHelp;
    if (name == "vkt_dye:white") {
      help = kBoneMealHelp;
      def.on_place = [&dye](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
        return place_bone_meal(dye, std::move(stack), placer, pointed);
      };
      // Converted to `DispenseFn` before it is stored, so the entry holds that type and not the
      // closure's own.
      def.custom_ops["_on_dispense"] = DispenseFn(
          [&dye](ItemStack stack, const Pos&, const Pos& droppos, const Node& dropnode, const Pos&) {
            return dispense_bone_meal(dye, std::move(stack), droppos, dropnode);
          });
    } else if (name == "vkt_dye:brown") {
      help = kCocoaBeansHelp;
      def.on_place = [&api](ItemStack stack, ObjectRef* placer, const PointedThing& pointed) {
        return plant_cocoa(api, std::move(stack), placer, pointed);
      };
    }
    def.custom["_doc_items_longdesc"] = dye.S(help.longdesc);
    def.custom["_doc_items_usagehelp"] = dye.S(help.usagehelp);
    api.items().register_craftitem(std::move(def));
  }
}

} // namespace vk
