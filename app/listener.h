#pragma once
// Console connections over TCP on a loopback address: each connection sends
// command lines and receives their output lines.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_queue.h"

namespace vk {

class Listener {
public:
  // The connection threads share the queue, so it outlives the listener.
  explicit Listener(std::shared_ptr<CommandQueue> queue) : queue_(std::move(queue)) {}
  ~Listener();
  // Refuses any host that is not a loopback address.
  // Port 0 lets the system pick a free port; port() tells which it took.
  bool start(const std::string& host, int port, std::string& error);
  int port() const { return port_; }
  void stop();

private:
  void accept_loop();
  std::shared_ptr<CommandQueue> queue_;
  int server_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> running_{false};
  std::thread accept_thread_;
};

bool is_loopback_host(const std::string& host);

} // namespace vk
