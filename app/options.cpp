/*
 * Turns the arguments into ProgramOptions in one pass from left to right, stopping with a message
 * at the first bad one. A repeated option keeps its last value, except --set, whose pairs add up
 * in order. Rules that depend on several options are applied after the loop.
 */
#include "app/options.h"

#include "engine/core/settings.h"
#include "engine/core/text.h"

namespace vk {

std::string program_usage() {
  return "usage: voxelkit --world DIR [options]\n"
         "  --world DIR          world folder (created when it does not exist)\n"
         "  --config FILE        server configuration file (key = value lines)\n"
         "  --set KEY=VALUE      override a setting (repeatable)\n"
         "  --script FILE        run the console commands of FILE, then exit\n"
         "                       (status 1 at the first command answering ok:false)\n"
         "  --keep-going         with --script: run every command whatever it answers\n"
         "  --manual-clock       game time advances only through the step command\n"
         "  --listen HOST:PORT   accept console connections (loopback addresses only; port 0 picks\n"
         "                       a free port, named in the log)\n"
         "  --help, --version\n"
         "Console commands are read from standard input, one per line; \"help\" lists them.\n";
}

std::optional<ProgramOptions> parse_program_options(const std::vector<std::string>& args, std::string& error) {
  ProgramOptions o;
  // Moves i onto the value, so the loop does not read it as an option. The next argument is taken
  // whatever it looks like: "--world --help" names a folder "--help".
  auto value = [&](size_t& i) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.show_help = true;
    } else if (a == "--version") {
      o.show_version = true;
    } else if (a == "--keep-going") {
      o.keep_going = true;
    } else if (a == "--manual-clock") {
      o.manual_clock = true;
    } else if (a == "--world" || a == "--config" || a == "--script" || a == "--set" || a == "--listen") {
      auto v = value(i);
      if (!v) return std::nullopt;
      if (a == "--world") o.world_dir = *v;
      else if (a == "--config") o.config_file = *v;
      else if (a == "--script") o.script = *v;
      else if (a == "--set") {
        auto kv = parse_setting_assignment(*v);
        if (!kv) {
          error = "--set needs KEY=VALUE, got \"" + *v + "\"";
          return std::nullopt;
        }
        o.overrides.push_back(*kv);
      } else {
        auto colon = v->rfind(':');
        auto port = colon == std::string::npos ? std::nullopt : parse_int(v->substr(colon + 1));
        if (!port || *port < 0 || *port > 65535) {
          error = "--listen needs HOST:PORT, got \"" + *v + "\"";
          return std::nullopt;
        }
        o.listen_host = v->substr(0, colon);
        o.listen_port = int(*port);
      }
    } else {
      error = "unknown argument \"" + a + "\"";
      return std::nullopt;
    }
  }
  // Help and version need no world folder. A bad argument still wins over them, because the loop
  // has already returned by then.
  if (o.show_help || o.show_version) return o;
  if (o.world_dir.empty()) {
    error = "--world DIR is required";
    return std::nullopt;
  }
  // run_script does not step the engine by itself, so a script's game time moves only through its
  // own commands.
  if (!o.script.empty()) o.manual_clock = true;
  return o;
}

} // namespace vk
