/*
 * Starts a test server whose default module registers only the catalogue, with hooks supplied by
 * the test, and looks up definitions by name, throwing when one is missing.
 */
#pragma once
// A server holding vkt_init and a stand-in `default` module that registers
// the base catalogue.
#include <functional>
#include <string>

#include "engine/content/registry.h"
#include "mods/default/catalogue.h"
#include "mods/vkt_init/vkt_init.h"
#include "support/test_server.h"

namespace vk::test {

class Catalogue {
public:
  // after runs last in the loading of the default module, so a test can register more once the
  // catalogue items exist.
  explicit Catalogue(base_catalogue::CatalogueHooks hooks = {},
                     std::function<void(Api&)> after = nullptr) {
    ts.engine().start({
        {"vkt_init", load_vkt_init},
        {"default",
         [hooks, after](Api& api) {
           base_catalogue::register_terrain_nodes(api, hooks);
           base_catalogue::register_plant_nodes(api, hooks);
           base_catalogue::register_sign_and_shelf_nodes(api, hooks);
           base_catalogue::register_liquid_nodes(api, hooks);
           base_catalogue::register_craftitems(api);
           if (after) after(api);
         }},
    });
  }
  const ItemDef& def(const std::string& name) {
    const ItemDef* d = ts.api().items().find(name);
    if (!d) throw std::runtime_error("not registered: " + name);
    return *d;
  }

  // Left unstarted because the constructor starts the engine with its own module list.
  TestServer ts{{.start = false}};
};

} // namespace vk::test
