/*
 * Loads the game's modules in list order and keeps the records that other code asks about.
 * load_all notes all the names first, so present() already answers for later modules while an
 * earlier one loads, then runs the load functions one at a time with current_ naming the running
 * one. It does not run the callbacks in on_loaded_; those wait for a separate call to
 * run_mods_loaded.
 */
#include "engine/modules/modules.h"

#include <ctime>
#include <set>

#include "engine/core/files.h"

namespace vk {

std::vector<std::string> check_load_order(const std::vector<std::string>& order,
                                          const std::vector<LoadOrderRule>& rules) {
  std::map<std::string, size_t> index;
  for (size_t i = 0; i < order.size(); ++i) index.emplace(order[i], i);
  std::vector<std::string> broken;
  for (const auto& r : rules) {
    auto a = index.find(r.first), b = index.find(r.then);
    if (a == index.end() || b == index.end()) continue;
    // With the order {b, a}, the rule "a before b" finds 1 > 0 and is reported.
    if (a->second > b->second) broken.push_back(r.first + " before " + r.then);
  }
  return broken;
}

bool Modules::present(const std::string& name) const {
  for (const auto& n : order_)
    if (n == name) return true;
  return false;
}

std::string Modules::folder(const std::string& name) const { return join_path(mods_dir_, name); }

double Modules::load_seconds(const std::string& name) const {
  auto it = load_seconds_.find(name);
  return it == load_seconds_.end() ? 0.0 : it->second;
}

void Modules::load_all(const std::vector<ModuleDef>& list, Api& api) {
  std::set<std::string> seen;
  order_.clear();
  for (const auto& m : list) {
    if (!seen.insert(m.name).second) throw ModuleLoadError("module listed twice: " + m.name);
    order_.push_back(m.name);
  }
  for (const auto& m : list) {
    current_ = m.name;
    std::clock_t start = std::clock();
    try {
      if (m.load) m.load(api);
    } catch (const std::exception& e) {
      // Registries refuse malformed records by throwing; name the module.
      current_.clear();
      throw ModuleLoadError("module " + m.name + " failed to load: " + e.what());
    }
    // loaded() tests for this entry, so it is written only after the load function has returned; a
    // module without one gets an entry too.
    load_seconds_[m.name] = double(std::clock() - start) / CLOCKS_PER_SEC;
    current_.clear();
  }
}

void Modules::run_mods_loaded() {
  for (auto& fn : on_loaded_) fn();
}

} // namespace vk
