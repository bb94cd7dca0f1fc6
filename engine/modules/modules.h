#pragma once
// Game modules: a name, a load function and an optional global table that
// other modules look up by name (and may find absent).
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vk {

class Api;

struct ModuleDef {
  std::string name;
  std::function<void(Api&)> load;
};

// Raised by a module that cannot load; start-up stops with its message.
struct ModuleLoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An ordering that the load list must respect: `first` loads before `then`.
struct LoadOrderRule {
  std::string first, then;
};

// The names of rules broken by `order`, as "first before then" texts. Rules
// naming a module that is not in the list are not checked.
std::vector<std::string> check_load_order(const std::vector<std::string>& order,
                                          const std::vector<LoadOrderRule>& rules);

class Modules {
public:
  explicit Modules(std::string mods_dir) : mods_dir_(std::move(mods_dir)) {}

  // True for a module in this server's load list (loaded or still to load).
  bool present(const std::string& name) const;
  bool loaded(const std::string& name) const { return load_seconds_.count(name) != 0; }
  // The module's folder, for its assets (schematics, meta files).
  std::string folder(const std::string& name) const;
  // The module whose load function is running ("" outside loading).
  const std::string& current() const { return current_; }
  bool loading() const { return !current_.empty(); }
  // Processor seconds the module's load function took.
  double load_seconds(const std::string& name) const;

  template <class T>
  T* table(const std::string& name) const {
    auto it = tables_.find(name);
    if (it == tables_.end()) return nullptr;
    auto* p = std::any_cast<std::shared_ptr<T>>(&it->second);
    return p ? p->get() : nullptr;
  }
  template <class T>
  T& set_table(const std::string& name, std::shared_ptr<T> table) {
    T& ref = *table;
    tables_[name] = std::move(table);
    return ref;
  }

  [[noreturn]] void fatal(const std::string& message) const { throw ModuleLoadError(message); }

  // Runs once every module has loaded, in registration order.
  void register_on_mods_loaded(std::function<void()> fn) { on_loaded_.push_back(std::move(fn)); }

  // Loads each module in order; throws ModuleLoadError with the module named.
  void load_all(const std::vector<ModuleDef>& list, Api& api);
  void run_mods_loaded();

private:
  std::string mods_dir_;
  std::vector<std::string> order_;
  std::string current_;
  std::map<std::string, double> load_seconds_;
  std::map<std::string, std::any> tables_;
  std::vector<std::function<void()>> on_loaded_;
};

} // namespace vk
