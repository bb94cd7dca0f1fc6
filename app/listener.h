#pragma once
// Console connections over TCP on a loopback address. One I/O thread serves
// every connection with poll(): lines go to the command queue one at a time
// per connection, and replies wait in a bounded output buffer that the I/O
// thread writes without blocking, so the game thread never waits on a socket.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/command_queue.h"

namespace vk {

struct ListenerOptions {
  std::string host;
  int port = 0;              // 0 lets the system pick a free port; port() tells which it took
  std::string token;         // a connection's first line must be "auth TOKEN"
  int max_connections = 16;  // authenticated ones; the next to authenticate is refused with one error line
  // Connections still owing their token have slots of their own, so that
  // clients without it cannot keep an operator out: a new connection beyond
  // these closes the one that has waited longest.
  int max_unauthenticated = 4;
  size_t max_output_bytes = 4 << 20; // a client that lets more pile up is disconnected
};

class Listener {
public:
  // The I/O thread shares the queue, so it outlives the listener.
  explicit Listener(std::shared_ptr<CommandQueue> queue);
  ~Listener();
  // Refuses any host that is not a loopback address.
  bool start(const ListenerOptions& options, std::string& error);
  int port() const { return port_; }
  void stop();
  // What happened to connections since the last call, for the game thread's log.
  std::vector<std::string> take_notices();

  struct Connection;

private:
  void io_loop();
  // One pending connection; false when none is left or accepting must pause.
  bool accept_one();
  // Closes the longest waiting unauthenticated connection when their slots are full.
  void make_room_for_unauthenticated();
  void read_input(Connection& c);
  void dispatch_lines(const std::shared_ptr<Connection>& c);
  void notice(std::string text);
  void wake();

  std::shared_ptr<CommandQueue> queue_;
  ListenerOptions options_;
  int server_fd_ = -1;
  int wake_fd_ = -1; // an eventfd: replies and stop wake the poll
  int port_ = 0;
  std::atomic<bool> running_{false};
  std::thread io_thread_;
  std::vector<std::shared_ptr<Connection>> connections_; // the I/O thread's alone
  double accept_pause_until_ = 0; // monotonic seconds; accept failures back off
  double accept_backoff_ = 0;
  int next_id_ = 0;
  std::mutex notices_mutex_;
  std::vector<std::string> notices_;
};

bool is_loopback_host(const std::string& host);

} // namespace vk
