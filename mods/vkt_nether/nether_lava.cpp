// Nether lava: copies of the core lava as registered now, flowing 7 nodes.
#include <string>

#include "engine/content/registry.h"
#include "engine/core/translate.h"
#include "engine/server/api.h"
#include "mods/doc/doc.h"
#include "mods/vkt_nether/vkt_nether_files.h"

namespace vk {

namespace {

constexpr const char* kSource = "vkt_nether:nether_lava_source";
constexpr const char* kFlowing = "vkt_nether:nether_lava_flowing";

// Whatever is not changed below follows the core lava, so the core nodes must be registered before
// this runs.
void register_copy(Api& api, const std::string& core, const std::string& name, const std::string& description) {
  const ItemDef* original = api.items().find(core);
  // With no core node to copy, the Nether form is left out without a message.
  if (!original) return;
  // A full copy, so the edits leave the core lava as it was.
  ItemDef def = *original;
  def.name = name;
  def.description = description;
  def.liquid_range = 7;
  // The source and the flowing copy both name this same pair, so Nether lava turns into its own
  // forms and not into the core ones.
  def.liquid_alternative_source = kSource;
  def.liquid_alternative_flowing = kFlowing;
  // Its help is the core lava's entry, reached through an alias.
  def.custom["_doc_items_create_entry"] = false;
  for (const char* key : {"_doc_items_entry_name", "_doc_items_longdesc", "_doc_items_usagehelp"})
    def.custom.erase(key);
  api.items().register_node(std::move(def));
}

} // namespace

void load_nether_lava(Api& api) {
  const Translator S{"vkt_nether"};
  register_copy(api, "vkt_core:lava_source", kSource, S("Nether Lava Source"));
  register_copy(api, "vkt_core:lava_flowing", kFlowing, S("Flowing Nether Lava"));
  if (Doc* doc = find_doc(api))
    for (const char* name : {kSource, kFlowing}) doc->add_entry_alias("nodes", "vkt_core:lava_source", "nodes", name);
}

} // namespace vk
