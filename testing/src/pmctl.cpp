#include <testing/pmctl.h>

#include <testing/process.h>

#include <sys/wait.h>

#include <chrono>
#include <thread>

namespace testing_support {

nlohmann::json PmctlCall(const std::string& pmctl, const std::string& socket, const std::string& op,
                         const std::vector<std::string>& fields, const std::string& wait) {
  std::vector<std::string> args{"--socket", socket, "--wait", wait, op};
  args.insert(args.end(), fields.begin(), fields.end());
  ProgramResult r = RunProgram(pmctl, args);
  nlohmann::json reply = nlohmann::json::parse(r.output, nullptr, false);
  EXPECT_TRUE(r.exitCode == 0 && reply.is_object() && reply["ok"] == true) << op << ": " << r.output;
  return reply.is_object() ? reply : nlohmann::json::object();
}

nlohmann::json WindowEntry(const nlohmann::json& windows, unsigned long hwnd) {
  for (const nlohmann::json& w : windows) {
    if (w["hwnd"] == hwnd) return w;
    nlohmann::json inside = WindowEntry(w["children"], hwnd);
    if (!inside.is_null()) return inside;
  }
  return nullptr;
}

bool Eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

int WaitProgramEnd(pid_t& pid) {
  int status = 0;
  pid_t ended = 0;
  Eventually([&] { return (ended = waitpid(pid, &status, WNOHANG)) != 0; });
  if (ended != pid) return -1;
  pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testing_support
