// pmctl [--socket PATH] [--wait SECONDS] OP [name=value ...]
//
// Sends one request to the automation channel of a PM program (the socket
// OS2_AUTOMATION names unless --socket says otherwise) and prints the
// reply. --wait waits that long for the socket to take connections, for a
// program just started. Exits 0 on an "ok" reply, 1 on an error reply and 2
// on a usage error or when there is no connection or no reply.
#include "connection.h"
#include "request.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 2;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pmctl: %s\nusage: pmctl [--socket PATH] [--wait SECONDS] OP [name=value ...]\n",
               problem.c_str());
  return kUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const char* fromEnvironment = std::getenv("OS2_AUTOMATION");
  std::string socketPath = fromEnvironment ? fromEnvironment : "";
  double waitSeconds = 0;
  int at = 1;
  for (; at < argc && std::strncmp(argv[at], "--", 2) == 0; ++at) {
    std::string option = argv[at];
    if (at + 1 >= argc) return Usage(option + " needs a value");
    std::string value = argv[++at];
    if (option == "--socket") {
      socketPath = value;
    } else if (option == "--wait") {
      char* end = nullptr;
      waitSeconds = std::strtod(value.c_str(), &end);
      if (value.empty() || *end || !(waitSeconds >= 0 && waitSeconds <= 86400))
        return Usage("--wait takes seconds, not \"" + value + "\"");
    } else {
      return Usage("unknown option " + option);
    }
  }
  if (at >= argc) return Usage("no operation given");
  if (socketPath.empty()) return Usage("no socket: set OS2_AUTOMATION or give --socket");
  std::string error;
  std::optional<nlohmann::ordered_json> request =
      pmctl::MakeRequest(argv[at], std::vector<std::string>(argv + at + 1, argv + argc), error);
  if (!request) return Usage(error);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                         std::chrono::duration<double>(waitSeconds));
  pmctl::Connection connection;
  if (!connection.Open(socketPath, deadline, error)) {
    std::fprintf(stderr, "pmctl: cannot connect: %s\n", error.c_str());
    return kUsage;
  }
  std::optional<std::string> answered = connection.CallRaw(*request, error);
  if (!answered) {
    std::fprintf(stderr, "pmctl: %s\n", error.c_str());
    return kUsage;
  }
  const std::string& reply = *answered;
  std::printf("%s\n", reply.c_str());
  nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
  bool ok = parsed.is_object() && parsed.contains("ok") && parsed["ok"] == true;
  return ok ? 0 : 1;
}
