/*
 * Starts the program under test as a child process, drives it through stdin or a loopback
 * connection, and hands back its output and exit status. start_child sends stdout and stderr to
 * files in a temporary folder, so output can be read while the child runs and cannot block it on a
 * full pipe. The run functions take a child through one whole life, ending in finish, which closes
 * stdin, waits for the exit and reads the files. ListeningProgram keeps its child running between
 * requests and kills it on destruction. Answers are JSON lines; out_lines and ask_connection pass
 * over those with an "event" key.
 */
#include "support/process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/core/files.h"
#include "engine/core/text.h"
#include "support/test_server.h"

namespace vk::test {

std::vector<Json> ProgramResult::out_lines() const {
  std::vector<Json> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a line that is not JSON comes back discarded and is left out.
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_discarded() && !j.contains("event")) lines.push_back(j);
  }
  return lines;
}

namespace {

// The folder holds the child's output files and goes away with this struct, so finish must read
// them first. A pid of -1 means there is no child.
struct Child {
  pid_t pid = -1;
  int stdin_fd = -1;
  TempDir dir;
};

std::string world_dir_of(const std::vector<std::string>& args);

// A new world folder would draw its map seed from the system: tests get a
// fixed one unless they name a seed.
std::vector<std::string> with_test_seed(std::vector<std::string> args) {
  const std::string world = world_dir_of(args);
  // Without a --world argument, or with a world that already has its world.mt, the arguments stay
  // as they are.
  if (world.empty() || std::filesystem::exists(join_path(world, "world.mt"))) return args;
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--set" && args[i + 1].rfind("seed=", 0) == 0) return args;
  args.insert(args.end(), {"--set", "seed=0"});
  return args;
}

void start_child(Child& c, const std::vector<std::string>& args) {
  int in_pipe[2];
  if (pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
  std::string out_path = c.dir.file("out"), err_path = c.dir.file("err");
  c.pid = fork();
  if (c.pid == 0) {
    dup2(in_pipe[0], 0);
    // Were the write end left open here, the child would hold its own stdin open and never see its
    // end.
    close(in_pipe[1]);
    // _exit leaves without running the test program's exit handlers or flushing its copied
    // buffers.
    if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv;
    std::string bin = VOXELKIT_BINARY;
    argv.push_back(bin.data());
    // argv only points into these strings, so they have to live until execv.
    std::vector<std::string> copy = with_test_seed(args);
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  c.stdin_fd = in_pipe[1];
}

// write may take only part of the bytes, so the loop goes on from where it stopped. On an error it
// gives up without a report.
void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

// Closing stdin first tells a child that reads commands that no more will come. A timeout of 0
// waits without limit.
ProgramResult finish(Child& c, double timeout_seconds = 0) {
  if (c.stdin_fd >= 0) close(c.stdin_fd);
  ProgramResult r;
  int status = 0;
  bool timed_out = false;
  if (timeout_seconds > 0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_seconds);
    while (waitpid(c.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(c.pid, SIGKILL);
        timed_out = true;
        // A killed child still has to be waited for, or it stays behind as a zombie.
        waitpid(c.pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  } else {
    waitpid(c.pid, &status, 0);
  }
  // An exit code is passed on as it is, a signal becomes 128 plus its number (SIGTERM, 15, gives
  // 143), and a timeout gives -1.
  r.status = timed_out ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_file(c.dir.file("out")).value_or("");
  r.err = read_file(c.dir.file("err")).value_or("");
  return r;
}

// Counts line ends, so a last line still being written does not count.
size_t count_lines(const std::string& s) {
  size_t n = 0;
  for (char ch : s) n += ch == '\n';
  return n;
}

// The port the program listens on, read from its log line; 0 when it exits
// first or says nothing within ten seconds.
int wait_for_listening_port(Child& c) {
  const std::string marker = "Console listening on 127.0.0.1:";
  // 400 tries of 25 ms make the ten seconds.
  for (int tries = 0; tries < 400; ++tries) {
    std::string err = read_file(c.dir.file("err")).value_or("");
    if (auto at = err.find(marker); at != std::string::npos) {
      size_t begin = at + marker.size(), end = begin;
      while (end < err.size() && err[end] >= '0' && err[end] <= '9') ++end;
      auto port = parse_int(err.substr(begin, end - begin));
      return port ? int(*port) : 0;
    }
    // Exited already (left for finish() to collect)?
    siginfo_t info{};
    // WNOWAIT only looks and leaves the exit status in place. With no exit to report the call also
    // returns 0, so si_pid, zero from the start, tells the two apart.
    if (waitid(P_PID, id_t(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == c.pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return 0;
}

std::string world_dir_of(const std::vector<std::string>& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--world") return args[i + 1];
  return "";
}

// The trim drops the line end of the file; a missing file gives an empty token.
std::string token_of(const std::string& world_dir) {
  return std::string(trim(read_file(join_path(world_dir, "console.token")).value_or("")));
}

// Returns a descriptor the caller must close, or -1.
int connect_to(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  close(fd);
  return -1;
}

} // namespace

ProgramResult run_voxelkit(const std::vector<std::string>& args, const std::string& input, double timeout_seconds) {
  Child c;
  start_child(c, args);
  write_all(c.stdin_fd, input);
  return finish(c, timeout_seconds);
}

ProgramResult run_voxelkit_with_connection(std::vector<std::string> args, const std::vector<std::string>& lines,
                                           bool authenticate) {
  const std::string world_dir = world_dir_of(args);
  // Port 0: the program takes a free port and names it in its log, so tests
  // running at the same time never meet each other's programs.
  args.push_back("--listen");
  args.push_back("127.0.0.1:0");
  Child c;
  start_child(c, args);
  const int port = wait_for_listening_port(c);
  const int fd = port ? connect_to(port) : -1;
  std::vector<Json> answers;
  if (fd >= 0 && authenticate) {
    auto answer = ask_connection(fd, "auth " + token_of(world_dir));
    // Only a failed login is recorded. After a good one the answers match the lines one to one.
    if (!answer || !answer->value("ok", false)) answers.push_back(answer.value_or(Json()));
  }
  if (fd >= 0) {
    std::string buffer;
    for (const auto& line : lines) {
      write_all(fd, line + "\n");
      char chunk[4096];
      // Bytes received past a line end stay in the buffer and begin the next answer. If the
      // connection closes first, no line end is found and the remaining lines are not sent.
      while (buffer.find('\n') == std::string::npos) {
        ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        buffer.append(chunk, size_t(n));
      }
      auto nl = buffer.find('\n');
      if (nl == std::string::npos) break;
      answers.push_back(Json::parse(buffer.substr(0, nl), nullptr, false));
      buffer.erase(0, nl + 1);
    }
    close(fd);
  }
  ProgramResult r = finish(c);
  r.connection_lines = std::move(answers);
  return r;
}

ProgramResult run_voxelkit_then_signal(const std::vector<std::string>& args, const std::string& input) {
  Child c;
  start_child(c, args);
  write_all(c.stdin_fd, input);
  // Waits until the output has as many lines as the input, for ten seconds at most, before it
  // signals.
  size_t want = count_lines(input);
  for (int tries = 0; tries < 400; ++tries) {
    if (count_lines(read_file(c.dir.file("out")).value_or("")) >= want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // Stdin is still open at this point, so the signal and not the end of input stops the program.
  kill(c.pid, SIGTERM);
  ProgramResult r = finish(c);
  return r;
}

ProgramResult run_voxelkit_then_kill(const std::vector<std::string>& args, const std::string& input,
                                     size_t answers, int kill_after_ms) {
  Child c;
  start_child(c, args);
  write_all(c.stdin_fd, input);
  // Counts output lines without an "event" key by plain text search.
  auto answered = [&] {
    size_t n = 0;
    std::istringstream out(read_file(c.dir.file("out")).value_or(""));
    for (std::string line; std::getline(out, line);) n += line.find("\"event\":") == std::string::npos;
    return n;
  };
  for (int tries = 0; tries < 800; ++tries) {
    if (answered() >= answers) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The delay begins once enough answers are there, or after 4 s of waiting, and lets a test
  // choose how far into the following work the kill falls.
  std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
  kill(c.pid, SIGKILL);
  return finish(c);
}

// Reads byte by byte because nothing is kept between calls: a byte taken past the line end would
// be lost to the next one. The deadline covers the whole line, so the time left is worked out anew
// for each byte.
std::optional<std::string> read_connection_line(int fd, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string line;
  for (;;) {
    int left = int(std::chrono::duration<double, std::milli>(deadline - std::chrono::steady_clock::now()).count());
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, left) <= 0) return std::nullopt;
    char ch;
    if (recv(fd, &ch, 1, 0) != 1) return std::nullopt;
    if (ch == '\n') return line;
    line += ch;
  }
}

std::optional<Json> ask_connection(int fd, const std::string& line, double seconds) {
  write_all(fd, line + "\n");
  for (;;) {
    // Each line read gets the full time again, so events in between extend the wait.
    auto printed = read_connection_line(fd, seconds);
    if (!printed) return std::nullopt;
    Json answer = Json::parse(*printed, nullptr, false);
    if (!answer.is_object() || !answer.contains("event")) return answer;
  }
}

struct ListeningProgram::State {
  Child child;
};

ListeningProgram::ListeningProgram(std::vector<std::string> args) : s_(std::make_unique<State>()) {
  world_dir_ = world_dir_of(args);
  args.push_back("--listen");
  args.push_back("127.0.0.1:0");
  start_child(s_->child, args);
  // The port stays 0 when the program did not come up; connect then returns -1.
  port_ = wait_for_listening_port(s_->child);
}

ListeningProgram::~ListeningProgram() {
  // finish sets the pid to -1, and kill with -1 would signal every process it may reach, hence the
  // check. The kill comes first because finish waits without limit.
  if (s_->child.pid > 0) {
    kill(s_->child.pid, SIGKILL);
    finish();
  }
}

std::string ListeningProgram::token() const { return token_of(world_dir_); }

int ListeningProgram::connect(bool authenticate) {
  int fd = port_ ? connect_to(port_) : -1;
  if (fd < 0 || !authenticate) return fd;
  auto answer = ask_connection(fd, "auth " + token());
  if (answer && answer->value("ok", false)) return fd;
  close(fd);
  return -1;
}

std::optional<Json> ListeningProgram::ask(const std::string& line, double seconds) {
  write_all(s_->child.stdin_fd, line + "\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    ProgramResult sofar;
    sofar.out = read_file(s_->child.dir.file("out")).value_or("");
    // Only whole lines count: the program may be halfway through writing one.
    sofar.out.erase(sofar.out.rfind('\n') == std::string::npos ? 0 : sofar.out.rfind('\n') + 1);
    std::vector<Json> answers = sofar.out_lines();
    // The file is read from the start each time, so answers_seen_ marks how many answers earlier
    // calls have handed out.
    if (answers.size() > answers_seen_) return answers[answers_seen_++];
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void ListeningProgram::signal(int number) { kill(s_->child.pid, number); }

ProgramResult ListeningProgram::finish() {
  // The full name is needed because the member function hides the free one.
  ProgramResult r = vk::test::finish(s_->child);
  s_->child.pid = -1;
  return r;
}

} // namespace vk::test
