#include "app/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace vk {

bool is_loopback_host(const std::string& host) {
  if (host == "localhost") return true;
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
  return (ntohl(a.s_addr) >> 24) == 127;
}

Listener::~Listener() { stop(); }

bool Listener::start(const std::string& host, int port, std::string& error) {
  if (!is_loopback_host(host)) {
    error = "--listen accepts loopback addresses only (127.x.x.x or localhost), got " + host;
    return false;
  }
  server_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server_fd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int one = 1;
  ::setsockopt(server_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &addr.sin_addr);
  if (::bind(server_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(server_fd_, 8) != 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
    ::close(server_fd_);
    server_fd_ = -1;
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(server_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  running_ = true;
  accept_thread_ = std::thread([this] { accept_loop(); });
  return true;
}

void Listener::stop() {
  if (!running_.exchange(false)) return;
  ::shutdown(server_fd_, SHUT_RDWR);
  ::close(server_fd_);
  if (accept_thread_.joinable()) accept_thread_.join();
}

namespace {

// A connection's socket, closed when the reader and every pending reply are done.
struct Connection {
  int fd;
  std::mutex write_mutex;
  ~Connection() { ::close(fd); }
  void write_line(const std::string& line) {
    std::lock_guard<std::mutex> l(write_mutex);
    std::string out = line + "\n";
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += size_t(n);
    }
  }
};

constexpr size_t kMaxLineBytes = 1 << 20;

} // namespace

void Listener::accept_loop() {
  while (running_) {
    int fd = ::accept4(server_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (!running_) return;
      continue;
    }
    auto conn = std::make_shared<Connection>();
    conn->fd = fd;
    std::thread([queue = queue_, conn] {
      std::string buffer;
      char chunk[4096];
      for (;;) {
        ssize_t n = ::recv(conn->fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, size_t(n));
        size_t nl;
        while ((nl = buffer.find('\n')) != std::string::npos) {
          std::string line = buffer.substr(0, nl);
          buffer.erase(0, nl + 1);
          if (!line.empty() && line.back() == '\r') line.pop_back();
          queue->push({line, [conn](const std::string& out) { conn->write_line(out); }});
        }
        if (buffer.size() > kMaxLineBytes) {
          conn->write_line(R"({"ok":false,"error":"line too long"})");
          return;
        }
      }
    }).detach();
  }
}

} // namespace vk
