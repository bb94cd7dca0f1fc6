/*
 * Takes the program from its arguments to its exit status: parse, start the engine, run a script
 * or the interactive loop, then shut down with a last save. The thread that calls run_program runs
 * the console lines and steps the engine; the input reader and the listener only pass it lines
 * through the shared queue. A stop signal merely sets a flag, so both ways of running still end in
 * the shutdown.
 */
#include "app/program.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <memory>
#include <thread>

#include "app/command_queue.h"
#include "app/console_token.h"
#include "app/line_splitter.h"
#include "app/console_runner.h"
#include "app/listener.h"
#include "app/options.h"
#include "mods/module_list.h"

namespace vk {

namespace {

std::atomic<bool> g_stop_signal{false};

// Sets a flag and nothing more, because few operations are allowed inside a signal handler.
void on_signal(int) { g_stop_signal = true; }

void install_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  // Writing to a closed pipe now returns an error instead of killing the process before its last
  // save.
  std::signal(SIGPIPE, SIG_IGN);
}

// The input reader prints here too, so the lock keeps a line and its newline together.
std::mutex g_stdout_mutex;
void print_line(const std::string& line) {
  std::lock_guard<std::mutex> l(g_stdout_mutex);
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

const char* const kLineTooLong = R"({"ok":false,"error":"line too long"})";

// Runs every line of the script file; stops at the first ok:false unless
// keep_going. A line past the limit of every console source is answered
// ok:false without running.
int run_script(Engine& engine, const ProgramOptions& o) {
  std::ifstream in(o.script, std::ios::binary);
  if (!in) {
    engine.log.error("Cannot read script " + o.script);
    return 2;
  }
  ConsoleRunner runner(engine, print_line);
  LineSplitter input;
  bool failed = false;
  char chunk[65536];
  while (!g_stop_signal && !engine.quit_requested() && (!failed || o.keep_going)) {
    std::optional<SplitLine> line = input.next_line();
    // Reads more only when no complete line is buffered. A short read at the end of the file makes
    // the stream false, so the next pass falls through to rest().
    if (!line && in) {
      in.read(chunk, sizeof chunk);
      input.feed(std::string_view(chunk, size_t(in.gcount())));
      continue;
    }
    if (!line) line = input.rest();
    if (!line) break;
    if (line->too_long) {
      print_line(kLineTooLong);
      failed = true;
    } else if (auto answer = runner.run(line->text, print_line); answer && !answer->value("ok", false)) {
      failed = true;
    }
  }
  // With keep_going, failed commands still give status 0.
  return failed && !o.keep_going ? 1 : 0;
}

// Reads standard input on its own thread; the game thread runs the lines.
// The thread keeps the queue alive: it may still wake at the end of input
// while the program is already on its way out.
void start_stdin_reader(std::shared_ptr<CommandQueue> queue) {
  // Detached because read may block for as long as the input stays open, and a join would then
  // hold up the exit.
  std::thread([queue] {
    LineSplitter input;
    auto pass_on = [&](const SplitLine& line) {
      // Answered at once from this thread, so the message can appear before the replies to earlier
      // lines still queued.
      if (line.too_long) print_line(kLineTooLong);
      else queue->push({line.text, print_line, nullptr});
    };
    char chunk[65536];
    for (;;) {
      ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      input.feed(std::string_view(chunk, size_t(n)));
      while (auto line = input.next_line()) pass_on(*line);
    }
    while (auto line = input.rest()) pass_on(*line);
    // Closed only after the last push, so whoever sees the input closed can still pop every line
    // read.
    queue->close_input();
  }).detach();
}

// Starts the loopback console with a fresh token in the world folder.
bool start_listener(Listener& listener, Engine& engine, const ProgramOptions& o) {
  std::string error;
  auto token = write_console_token(o.world_dir, error);
  ListenerOptions lo;
  if (token) {
    lo.host = o.listen_host;
    lo.port = *o.listen_port;
    lo.token = *token;
    // Clamped before narrowing to int: 0 becomes 1 and 1000 becomes 256.
    lo.max_connections = int(std::clamp<int64_t>(engine.settings.get_int("console_max_connections", 16), 1, 256));
  }
  if (!token || !listener.start(lo, error)) {
    engine.log.error(error);
    return false;
  }
  // The port is asked of the listener because option 0 lets the system choose one.
  engine.log.action("Console listening on " + o.listen_host + ":" + std::to_string(listener.port()) +
                    " (token in " + kConsoleTokenFile + ")");
  return true;
}

void log_notices(Engine& engine, Listener& listener) {
  for (const std::string& text : listener.take_notices()) engine.log.action(text);
}

// done comes after the replies; for a network connection it is what allows its next line to be
// queued.
void run_line(ConsoleRunner& runner, const QueuedLine& line) {
  runner.run(line.text, line.reply);
  if (line.done) line.done();
}

int run_interactive(Engine& engine, const ProgramOptions& o) {
  auto queue = std::make_shared<CommandQueue>();
  Listener listener(queue);
  if (o.listen_port && !start_listener(listener, engine, o)) return 2;
  start_stdin_reader(queue);
  ConsoleRunner runner(engine, print_line);
  using clock = std::chrono::steady_clock;
  const double step = engine.step_length();
  auto last_step = clock::now();
  while (!g_stop_signal && !engine.quit_requested()) {
    // Without a listener, the end of standard input ends the session.
    if (!o.listen_port && queue->input_closed()) {
      // Lines still queued run first, one per pass and without steps between them; the session
      // ends when the queue is empty.
      auto pending = queue->pop(0);
      if (!pending) break;
      run_line(runner, *pending);
      continue;
    }
    double wait = step;
    if (!o.manual_clock) {
      double since = std::chrono::duration<double>(clock::now() - last_step).count();
      // With a step of 0.05 s and 0.03 s gone, pop waits at most 0.02 s; an overdue step gives 0.
      wait = std::max(0.0, step - since);
    }
    log_notices(engine, listener);
    // Queued lines go before steps: after each line the loop starts over, and the clock is looked
    // at only when pop returns nothing.
    if (auto line = queue->pop(wait)) {
      run_line(runner, *line);
      continue;
    }
    if (!o.manual_clock) {
      double since = std::chrono::duration<double>(clock::now() - last_step).count();
      if (since >= step) {
        last_step = clock::now();
        // A late step covers all the time passed, up to one second: after a pause of 2.5 s the
        // engine gets 1.0 and the rest is dropped.
        engine.step(std::min(since, 1.0));
      }
    }
  }
  // stop joins the listener's thread, so the notices logged next include its last ones.
  listener.stop();
  log_notices(engine, listener);
  return 0;
}

} // namespace

int run_program(const std::vector<std::string>& args) {
  std::string error;
  auto parsed = parse_program_options(args, error);
  if (!parsed) {
    std::fprintf(stderr, "voxelkit: %s\n%s", error.c_str(), program_usage().c_str());
    return 2;
  }
  const ProgramOptions& o = *parsed;
  if (o.show_help) {
    std::fputs(program_usage().c_str(), stdout);
    return 0;
  }
  if (o.show_version) {
    std::printf("voxelkit %s\n", VOXELKIT_VERSION);
    return 0;
  }
  // Installed before the engine starts, so a signal during a long start is remembered and ends the
  // run at the loop's first check.
  install_signal_handlers();
  EngineOptions eo;
  eo.world_dir = o.world_dir;
  eo.config_file = o.config_file;
  eo.overrides = o.overrides;
  eo.mods_dir = VOXELKIT_MODS_DIR;
  eo.manual_clock = o.manual_clock;
  std::unique_ptr<Engine> engine;
  try {
    engine = std::make_unique<Engine>(eo);
    engine->start(all_modules(), load_order_rules());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "voxelkit: %s\n", e.what());
    return 2;
  }
  engine->set_stop_flag(&g_stop_signal);
  engine->log.action("Server ready: world " + o.world_dir + ", " + std::to_string(all_modules().size()) +
                     " modules, seed " + engine->settings.get_string("seed", "?"));
  int status = o.script.empty() ? run_interactive(*engine, o) : run_script(*engine, o);
  // Reached whatever the status, so a failed script or listener still gets the final save.
  SaveResult last = engine->shutdown();
  if (!last.ok()) {
    // The operator must learn that what was played since the last good round is not on disk.
    std::fprintf(stderr, "voxelkit: the last save failed: %s\n", last.message().c_str());
    engine->log.error("Server stopped without saving everything");
    // An earlier failure keeps its own status; only 0 turns into 1.
    return status == 0 ? 1 : status;
  }
  engine->log.action("Server stopped");
  return status;
}

} // namespace vk
