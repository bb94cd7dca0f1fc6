#include "support/process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
    Json j = Json::parse(line, nullptr, false);
    if (!j.is_discarded() && !j.contains("event")) lines.push_back(j);
  }
  return lines;
}

namespace {

struct Child {
  pid_t pid = -1;
  int stdin_fd = -1;
  TempDir dir;
};

void start_child(Child& c, const std::vector<std::string>& args) {
  int in_pipe[2];
  if (pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");
  std::string out_path = c.dir.file("out"), err_path = c.dir.file("err");
  c.pid = fork();
  if (c.pid == 0) {
    dup2(in_pipe[0], 0);
    close(in_pipe[1]);
    if (!freopen(out_path.c_str(), "w", stdout) || !freopen(err_path.c_str(), "w", stderr)) _exit(127);
    std::vector<char*> argv;
    std::string bin = VOXELKIT_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  c.stdin_fd = in_pipe[1];
}

void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

ProgramResult finish(Child& c) {
  if (c.stdin_fd >= 0) close(c.stdin_fd);
  ProgramResult r;
  int status = 0;
  waitpid(c.pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read_file(c.dir.file("out")).value_or("");
  r.err = read_file(c.dir.file("err")).value_or("");
  return r;
}

size_t count_lines(const std::string& s) {
  size_t n = 0;
  for (char ch : s) n += ch == '\n';
  return n;
}

// The port the program listens on, read from its log line; 0 when it exits
// first or says nothing within ten seconds.
int wait_for_listening_port(Child& c) {
  const std::string marker = "Console listening on 127.0.0.1:";
  for (int tries = 0; tries < 400; ++tries) {
    std::string err = read_file(c.dir.file("err")).value_or("");
    if (auto at = err.find(marker); at != std::string::npos) {
      auto port = parse_int(err.substr(at + marker.size(), err.find('\n', at) - at - marker.size()));
      return port ? int(*port) : 0;
    }
    // Exited already (left for finish() to collect)?
    siginfo_t info{};
    if (waitid(P_PID, id_t(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == c.pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return 0;
}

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

ProgramResult run_voxelkit(const std::vector<std::string>& args, const std::string& input) {
  Child c;
  start_child(c, args);
  write_all(c.stdin_fd, input);
  return finish(c);
}

ProgramResult run_voxelkit_with_connection(std::vector<std::string> args, const std::vector<std::string>& lines) {
  // Port 0: the program takes a free port and names it in its log, so tests
  // running at the same time never meet each other's programs.
  args.push_back("--listen");
  args.push_back("127.0.0.1:0");
  Child c;
  start_child(c, args);
  const int port = wait_for_listening_port(c);
  const int fd = port ? connect_to(port) : -1;
  std::vector<Json> answers;
  if (fd >= 0) {
    std::string buffer;
    for (const auto& line : lines) {
      write_all(fd, line + "\n");
      char chunk[4096];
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
  size_t want = count_lines(input);
  for (int tries = 0; tries < 400; ++tries) {
    if (count_lines(read_file(c.dir.file("out")).value_or("")) >= want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  kill(c.pid, SIGTERM);
  ProgramResult r = finish(c);
  return r;
}

ProgramResult run_voxelkit_then_kill(const std::vector<std::string>& args, const std::string& input,
                                     size_t answers, int kill_after_ms) {
  Child c;
  start_child(c, args);
  write_all(c.stdin_fd, input);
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
  std::this_thread::sleep_for(std::chrono::milliseconds(kill_after_ms));
  kill(c.pid, SIGKILL);
  return finish(c);
}

} // namespace vk::test
