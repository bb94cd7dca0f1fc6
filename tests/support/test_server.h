#pragma once
// A server built in memory for tests: a chosen set of modules (all by
// default), a fixed random seed, and a clock that only the test advances.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/server/engine.h"

namespace vk::test {

struct TestServerOptions {
  // Module names to load; nullopt loads the whole list.
  std::optional<std::vector<std::string>> modules;
  std::vector<std::pair<std::string, std::string>> settings;
  uint64_t seed = 1;
  std::string world_dir; // empty: in memory
  std::string mods_dir;  // empty: the source tree's module folders
  bool start = true;     // false: build the engine without loading modules
};

class TestServer {
public:
  explicit TestServer(TestServerOptions options = {});
  ~TestServer();

  Engine& engine() { return *engine_; }
  Api& api() { return engine_->api(); }
  // Runs a console command; events it caused are kept in `events`.
  Json cmd(const std::string& line);
  void step(double seconds, double dtime = 0.1) { engine_->run_for(seconds, dtime); }
  // A registered item's definition; a missing one fails the test and reads
  // as an empty definition, so the test goes on to report what else differs.
  const ItemDef& def(const std::string& name);

  std::vector<Json> events;
  LogCapture log;

private:
  std::unique_ptr<Engine> engine_;
};

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempDir {
public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

} // namespace vk::test
