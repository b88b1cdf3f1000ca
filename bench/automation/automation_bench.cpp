// Round trips over the automation channel of a separate PM program (the
// tests' probe, with 1,000 records in its container): `content` of the
// container, and `click` on a push button followed by `idle`, each next to
// a bare `echo` over the same socket, which only the channel answers.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

// Starts one child process and times requests sent to it over a Unix stream socket, one JSON line
// out and one back. The first benchmark to run creates the shared Probe, and later ones reuse its
// connection. Usable must pass before a benchmark sends anything; Find then turns a control's id
// into the window handle that the timed requests carry. Ask handles one exchange at a time, and
// its result lives in a buffer that the next call overwrites.
extern char** environ;

namespace {

using Json = nlohmann::json;

// The probe, started once for all the benchmarks, and one connection to it.
class Probe {
 public:
  Probe() {
    char pattern[] = "/tmp/automation_bench-XXXXXX";
    if (!mkdtemp(pattern)) return;
    directory_ = pattern;
    const std::string socketPath = directory_ + "/probe.socket";
    // Both variables must be set before the spawn, because the child receives a copy of environ as
    // it stands at that moment.
    setenv("OS2_AUTOMATION", socketPath.c_str(), 1);
    setenv("OS2_DISPLAY", "headless", 1);
    char* argv[] = {const_cast<char*>(PM_AUTOMATION_PROBE), const_cast<char*>("--records"),
                    const_cast<char*>("1000"), nullptr};
    if (posix_spawn(&pid_, PM_AUTOMATION_PROBE, nullptr, nullptr, argv, environ) != 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // The child needs time to create its socket, so a refused connection is retried with a fresh
    // descriptor: 500 attempts 10 ms apart, about 5 seconds of waiting, after which fd_ stays -1
    // and Ready reports false.
    for (int attempt = 0; attempt < 500 && fd_ < 0; ++attempt) {
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) fd_ = fd;
      else close(fd);
      if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Ask(R"({"op":"idle"})");
  }
  ~Probe() {
    if (fd_ >= 0) close(fd_);
    // The check matters because kill with a pid of -1 would signal every process the user may
    // signal. Waiting for the child comes before its directory is removed.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
  }

  bool Ready() const { return fd_ >= 0; }

  // One request and its reply line.
  const std::string& Ask(const std::string& request) {
    std::string line = request + "\n";
    for (size_t at = 0; at < line.size();) {
      // send may take only part of the line, so the loop advances by what was sent. MSG_NOSIGNAL
      // turns a closed peer into an error return instead of a SIGPIPE that would end the
      // benchmark.
      ssize_t sent = send(fd_, line.data() + at, line.size() - at, MSG_NOSIGNAL);
      if (sent <= 0) return Failed();
      at += size_t(sent);
    }
    reply_.clear();
    for (;;) {
      ssize_t got = recv(fd_, buffer_, sizeof buffer_, 0);
      if (got <= 0) return Failed();
      reply_.append(buffer_, size_t(got));
      // A newline as the last byte received marks the end of the reply; a longer reply arrives in
      // several pieces and is joined here.
      if (reply_.back() == '\n') return reply_;
    }
  }

  // The field is spliced in as raw JSON, such as "id":50, and the reply must hold a numeric hwnd.
  std::string Find(const std::string& field) { return std::to_string(Json::parse(Ask(R"({"op":"find",)" + field + "}"))["hwnd"].get<unsigned long>()); }

 private:
  const std::string& Failed() {
    reply_ = R"({"ok":false})";
    return reply_;
  }

  std::string directory_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string reply_;
  char buffer_[1 << 16];
};

Probe& TheProbe() {
  static Probe probe;
  return probe;
}

bool Usable(benchmark::State& state) {
  if (TheProbe().Ready()) return true;
  state.SkipWithError("the probe program does not serve its socket");
  return false;
}

void Echo(benchmark::State& state) {
  if (!Usable(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(TheProbe().Ask(R"({"op":"echo"})"));
}
BENCHMARK(Echo)->Unit(benchmark::kMicrosecond);

void ContentOf1000Records(benchmark::State& state) {
  if (!Usable(state)) return;
  const std::string request = R"({"op":"content","hwnd":)" + TheProbe().Find(R"("id":50)") + "}";
  size_t bytes = 0;
  for (auto _ : state) bytes = TheProbe().Ask(request).size();
  // The count is checked after the loop so that parsing the reply is not part of the measured
  // time.
  if (Json::parse(TheProbe().Ask(request))["records"].size() != 1000) state.SkipWithError("not 1,000 records");
  state.counters["reply bytes"] = double(bytes);
}
BENCHMARK(ContentOf1000Records)->Unit(benchmark::kMicrosecond);

void ClickThenIdle(benchmark::State& state) {
  if (!Usable(state)) return;
  const std::string click = R"({"op":"click","hwnd":)" + TheProbe().Find(R"("id":20)") + "}";
  for (auto _ : state) {
    TheProbe().Ask(click);
    if (Json::parse(TheProbe().Ask(R"({"op":"idle"})"))["idle"] != true) state.SkipWithError("not idle");
  }
}
BENCHMARK(ClickThenIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
