#include "app/listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "app/console_token.h"
#include "app/line_splitter.h"

namespace vk {

namespace {

double now_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best effort, for a socket about to be closed: never waits.
void send_now(int fd, const std::string& line) { (void)::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT); }

const char* const kAuthRefused =
    R"json({"ok":false,"error":"the first line must be auth TOKEN (the token is in the world folder's console.token)"})json";
const char* const kLineTooLong = R"({"ok":false,"error":"line too long"})";
const char* const kAuthTooSlow = R"({"ok":false,"error":"no auth line within 5 seconds"})";
// A connection that has not sent its token by then gives its slot back.
constexpr double kAuthSeconds = 5;

} // namespace

// One client. The input side is the I/O thread's alone; the output buffer
// is shared with the game thread, which appends replies to it.
struct Listener::Connection {
  int fd = -1;
  int id = 0;
  LineSplitter input;
  bool authenticated = false;
  bool refusing = false; // answered with a refusal: nothing more is read or run
  double opened_at = 0;  // monotonic seconds
  bool input_ended = false;
  std::atomic<bool> line_running{false}; // a line of this connection waits in the queue or runs

  std::mutex out_mutex;
  std::string output;       // replies not yet written
  bool close_when_written = false;
  bool overflowed = false;  // the client let too much pile up: drop it
  bool closed = false;      // later replies are dropped

  // From any thread. False when the buffer overflowed.
  bool append(const std::string& line, size_t limit) {
    std::lock_guard<std::mutex> l(out_mutex);
    if (closed || overflowed) return true;
    if (output.size() + line.size() + 1 > limit) {
      overflowed = true;
      output.clear();
      return false;
    }
    output += line;
    output += '\n';
    return true;
  }
};

bool is_loopback_host(const std::string& host) {
  if (host == "localhost") return true;
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
  return (ntohl(a.s_addr) >> 24) == 127;
}

Listener::Listener(std::shared_ptr<CommandQueue> queue) : queue_(std::move(queue)) {}

Listener::~Listener() { stop(); }

bool Listener::start(const ListenerOptions& options, std::string& error) {
  options_ = options;
  const std::string& host = options.host;
  if (!is_loopback_host(host)) {
    error = "--listen accepts loopback addresses only (127.x.x.x or localhost), got " + host;
    return false;
  }
  server_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (server_fd_ < 0 || wake_fd_ < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  int one = 1;
  ::setsockopt(server_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(options.port));
  inet_pton(AF_INET, host == "localhost" ? "127.0.0.1" : host.c_str(), &addr.sin_addr);
  if (::bind(server_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(server_fd_, 64) != 0) {
    error = "cannot listen on " + host + ":" + std::to_string(options.port) + ": " + std::strerror(errno);
    return false;
  }
  socklen_t len = sizeof addr;
  ::getsockname(server_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  running_ = true;
  io_thread_ = std::thread([this] { io_loop(); });
  return true;
}

void Listener::stop() {
  if (running_.exchange(false)) {
    wake();
    io_thread_.join();
  }
  // The answers of the last lines (a quit's own) go out if the socket takes
  // them at once; nothing waits for a client.
  for (auto& c : connections_) {
    std::lock_guard<std::mutex> l(c->out_mutex);
    if (!c->closed && !c->overflowed) send_now(c->fd, c->output);
    c->closed = true;
    ::close(c->fd);
  }
  connections_.clear();
  if (server_fd_ >= 0) ::close(server_fd_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
  server_fd_ = wake_fd_ = -1;
}

std::vector<std::string> Listener::take_notices() {
  std::lock_guard<std::mutex> l(notices_mutex_);
  return std::exchange(notices_, {});
}

void Listener::notice(std::string text) {
  std::lock_guard<std::mutex> l(notices_mutex_);
  notices_.push_back(std::move(text));
}

void Listener::wake() {
  uint64_t one = 1;
  (void)::write(wake_fd_, &one, sizeof one);
}

bool Listener::accept_one() {
  int fd = ::accept4(server_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) {
    if (errno == EINTR || errno == ECONNABORTED) return true;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
    // Out of descriptors or memory: wait before trying again instead of
    // spinning, from 10 ms up to a second.
    accept_backoff_ = std::clamp(accept_backoff_ * 2, 0.01, 1.0);
    accept_pause_until_ = now_seconds() + accept_backoff_;
    notice(std::string("Console: accept failed (") + std::strerror(errno) + "), pausing");
    return false;
  }
  accept_backoff_ = 0;
  make_room_for_unauthenticated();
  auto c = std::make_shared<Connection>();
  c->fd = fd;
  c->id = ++next_id_;
  c->opened_at = now_seconds();
  connections_.push_back(c);
  // A client that sends its token as it connects is authenticated here,
  // before later connections could take its slot.
  read_input(*c);
  dispatch_lines(c);
  return true;
}

void Listener::make_room_for_unauthenticated() {
  std::shared_ptr<Connection> oldest;
  int waiting = 0;
  for (auto& c : connections_) {
    if (c->authenticated || c->refusing || c->closed) continue;
    ++waiting;
    if (!oldest || c->opened_at < oldest->opened_at) oldest = c;
  }
  if (waiting < options_.max_unauthenticated) return;
  send_now(oldest->fd, "{\"ok\":false,\"error\":\"closed for a newer connection: at most " +
                           std::to_string(options_.max_unauthenticated) + " may wait for their auth line\"}\n");
  std::lock_guard<std::mutex> l(oldest->out_mutex);
  oldest->closed = true;
}

void Listener::read_input(Connection& c) {
  char chunk[65536];
  ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n > 0) c.input.feed(std::string_view(chunk, size_t(n)));
  else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) c.input_ended = true;
}

// Hands the connection's next line to the game thread once its previous line
// has run, so that one client cannot fill the queue ahead of the others.
void Listener::dispatch_lines(const std::shared_ptr<Connection>& self) {
  Connection& c = *self;
  auto refuse = [&](const std::string& answer) {
    c.append(answer, options_.max_output_bytes);
    c.refusing = true;
    std::lock_guard<std::mutex> l(c.out_mutex);
    c.close_when_written = true;
  };
  if (!c.authenticated && !c.refusing && now_seconds() - c.opened_at > kAuthSeconds) refuse(kAuthTooSlow);
  while (!c.line_running && !c.refusing) {
    std::optional<SplitLine> line = c.input.next_line();
    if (!line && c.input_ended) line = c.input.rest();
    if (!line) return;
    if (line->too_long) return refuse(kLineTooLong);
    if (!c.authenticated) {
      if (line->text.rfind("auth ", 0) != 0 || !same_secret(line->text.substr(5), options_.token))
        return refuse(kAuthRefused);
      const auto signed_in = std::count_if(connections_.begin(), connections_.end(),
                                           [](const std::shared_ptr<Connection>& o) { return o->authenticated; });
      if (signed_in >= options_.max_connections)
        return refuse("{\"ok\":false,\"error\":\"too many console connections (at most " +
                      std::to_string(options_.max_connections) + ")\"}");
      c.append(R"({"ok":true})", options_.max_output_bytes);
      c.authenticated = true;
      continue;
    }
    c.line_running = true;
    const size_t limit = options_.max_output_bytes;
    queue_->push({std::move(line->text),
                  [this, self, limit](const std::string& out) {
                    if (!self->append(out, limit))
                      notice("Console connection " + std::to_string(self->id) + " dropped: more than " +
                             std::to_string(limit) + " bytes of replies unread");
                    wake();
                  },
                  [this, self] {
                    self->line_running = false;
                    wake();
                  }});
  }
}

void Listener::io_loop() {
  std::vector<pollfd> fds;
  while (running_) {
    for (auto& c : connections_) dispatch_lines(c);
    fds.clear();
    const double now = now_seconds();
    const bool accepting = now >= accept_pause_until_;
    fds.push_back({wake_fd_, POLLIN, 0});
    fds.push_back({accepting ? server_fd_ : -1, POLLIN, 0});
    for (auto& c : connections_) {
      short events = 0;
      // Read only while no complete line waits, so a fast sender meets the
      // socket's own flow control instead of growing our buffers.
      if (!c->input_ended && !c->refusing && !c->input.has_line()) events |= POLLIN;
      {
        std::lock_guard<std::mutex> l(c->out_mutex);
        if (!c->output.empty()) events |= POLLOUT;
      }
      // Nothing to wait for (a client that hung up while its line runs): a
      // negative descriptor keeps poll from reporting the hang-up again and again.
      fds.push_back({events ? c->fd : -1, events, 0});
    }
    // Wake at least once a second while a connection still owes its token.
    int timeout_ms = accepting ? -1 : std::max(1, int((accept_pause_until_ - now) * 1000));
    for (auto& c : connections_)
      if (!c->authenticated && !c->refusing) timeout_ms = timeout_ms < 0 ? 1000 : std::min(timeout_ms, 1000);
    if (::poll(fds.data(), fds.size(), timeout_ms) < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      uint64_t n;
      (void)::read(wake_fd_, &n, sizeof n);
    }
    if (fds[1].revents & POLLIN)
      for (int i = 0; i < 64 && accept_one(); ++i) {
      }
    // Connections accepted just now have no entry in `fds` yet.
    for (size_t i = 0; i + 2 < fds.size(); ++i) {
      Connection& c = *connections_[i];
      const short rev = fds[i + 2].revents;
      if (rev & POLLIN) read_input(c);
      std::lock_guard<std::mutex> l(c.out_mutex);
      if ((rev & POLLOUT) && !c.output.empty()) {
        ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) c.output.erase(0, size_t(n));
        else if (n < 0 && errno != EAGAIN && errno != EINTR) c.closed = true;
      }
      if (rev & (POLLERR | POLLNVAL)) c.closed = true;
      // A client that hung up still gets the answers of the lines it sent.
      if (c.input_ended && !c.line_running && c.input.empty() && c.output.empty()) c.closed = true;
      if (c.close_when_written && c.output.empty()) c.closed = true;
      if (c.overflowed) c.closed = true;
    }
    auto gone = std::remove_if(connections_.begin(), connections_.end(), [](const std::shared_ptr<Connection>& c) {
      std::lock_guard<std::mutex> l(c->out_mutex);
      if (c->closed) ::close(c->fd);
      return c->closed;
    });
    connections_.erase(gone, connections_.end());
  }
}

} // namespace vk
