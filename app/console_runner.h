#pragma once
// Runs console lines on the engine, routing the events a command causes to
// the same output as its answer, before the answer.
#include <functional>
#include <optional>
#include <string>

#include "engine/server/engine.h"

namespace vk {

class ConsoleRunner {
public:
  using Output = std::function<void(const std::string&)>;
  // Events raised outside any command go to `idle_output`.
  ConsoleRunner(Engine& engine, Output idle_output);
  ~ConsoleRunner();
  // The answer, or nullopt for an empty or comment line.
  std::optional<Json> run(const std::string& line, const Output& out);

private:
  Engine& engine_;
  Output idle_output_;
  const Output* current_ = nullptr;
};

} // namespace vk
