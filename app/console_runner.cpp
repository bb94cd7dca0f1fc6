/*
 * The constructor installs an event listener that writes to the running command's output, or to
 * the idle output when none runs; the destructor removes it because it captures this.
 */
#include "app/console_runner.h"

namespace vk {

ConsoleRunner::ConsoleRunner(Engine& engine, Output idle_output)
    : engine_(engine), idle_output_(std::move(idle_output)) {
  engine_.events.set_listener([this](const Json& event) {
    const Output& out = current_ ? *current_ : idle_output_;
    if (out) out(serialize_table(event));
  });
}

ConsoleRunner::~ConsoleRunner() { engine_.events.set_listener(nullptr); }

std::optional<Json> ConsoleRunner::run(const std::string& line, const Output& out) {
  // Only a pointer is kept, so it is cleared again before the caller's output can go away.
  current_ = &out;
  auto answer = engine_.console.execute(line);
  current_ = nullptr;
  if (answer) out(serialize_table(*answer));
  return answer;
}

} // namespace vk
