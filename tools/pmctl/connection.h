#pragma once
// A connection to a PM program's automation channel: requests and their
// replies, one JSON line each, over one Unix socket.
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace pmctl {

class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  // Connects to the socket, trying again until the deadline while it does
  // not exist yet or nobody listens; false (and why in error) when there is
  // no connection or another user serves the socket.
  bool Open(const std::string& path, std::chrono::steady_clock::time_point deadline, std::string& error);
  // Sends the request and reads its reply line; nothing (and why in error)
  // when the program closes the connection first, does not answer by the
  // deadline or the reply is no JSON.
  std::optional<nlohmann::json> Call(const nlohmann::ordered_json& request, std::string& error,
                                     std::chrono::steady_clock::time_point deadline = Forever());
  // The reply line as the program sent it, without its line end.
  std::optional<std::string> CallRaw(const nlohmann::ordered_json& request, std::string& error,
                                     std::chrono::steady_clock::time_point deadline = Forever());

  static std::chrono::steady_clock::time_point Forever() { return std::chrono::steady_clock::time_point::max(); }

 private:
  int fd_ = -1;
  std::string pending_;  // what came after the last reply line
};

}  // namespace pmctl
