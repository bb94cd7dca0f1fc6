/*
 * Builds an engine inside the test process from repeatable inputs: a given random seed, a manual
 * clock and a constant wall time. Log and event capture are hooked up before the modules start, so
 * events sent during loading are kept too.
 */
#include "support/test_server.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "mods/module_list.h"

namespace vk::test {

TestServer::TestServer(TestServerOptions options) {
  EngineOptions eo;
  eo.world_dir = options.world_dir;
  eo.overrides = options.settings;
  eo.emerge_around_players = options.world_around_players;
  eo.manual_clock = true;
  // Goes in front of the test's own settings, so an entry of the same name there comes later in
  // the list.
  if (!options.world_around_players) eo.overrides.insert(eo.overrides.begin(), {"static_spawnpoint", "0,0,0"});
  // A new world folder would draw its map seed from the system: tests get the
  // terrain of a world kept in memory (seed 0) unless they name a seed.
  if (!options.world_dir.empty() && !std::filesystem::exists(options.world_dir + "/world.mt"))
    eo.overrides.insert(eo.overrides.begin(), {"seed", "0"});
  eo.random_seed = options.seed;
  eo.mods_dir = options.mods_dir.empty() ? std::string(VOXELKIT_SOURCE_DIR "/mods") : options.mods_dir;
  eo.log_to_stderr = false;
  engine_ = std::make_unique<Engine>(eo);
  log.attach(engine_->log);
  engine_->clock.set_wall_source([] { return 1.8e9; });
  engine_->events.set_listener([this](const Json& e) { events.push_back(e); });
  if (options.start) {
    // An empty list is not nullopt: it goes through select_modules.
    auto list = options.modules ? select_modules(*options.modules) : all_modules();
    engine_->start(list, load_order_rules());
  }
}

// engine_ is declared last and so destroyed first, while the `events` its listener appends to
// still exists.
TestServer::~TestServer() = default;

Json TestServer::cmd(const std::string& line) {
  auto answer = engine_->console.execute(line);
  if (!answer) throw std::invalid_argument("empty console line");
  return *answer;
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "voxelkit-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl then holds the real name.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

const ItemDef& TestServer::def(const std::string& name) {
  const ItemDef* d = api().items().find(name);
  EXPECT_NE(d, nullptr) << name;
  // Static, so the returned reference outlives the call.
  static const ItemDef none;
  return d ? *d : none;
}

} // namespace vk::test
