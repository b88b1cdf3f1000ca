// The whole road: users added with Gatelist log in to a real pure-ftpd,
// started by tools/ftpd-run on a free loopback port, with curl as the client.
#include <testing/process.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "ftpdfixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::ProgramResult;
using testing_support::RunProgram;
using testing_support::StartProgram;

namespace {

// curl's exit code when the server refuses the login.
constexpr int LoginDenied = 67;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port the kernel just handed out, so nothing listens on it.
int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  bool ok = bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  close(s);
  return ok ? ntohs(address.sin_port) : -1;
}

bool Accepts(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(port);
  bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

// True when the process ended before the deadline; it is reaped.
bool Ended(pid_t pid, std::chrono::milliseconds timeout) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

class FtpServer : public ServedUsers {
 protected:
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "needs root: pure-ftpd locks each session into its home directory with chroot";
    ServedUsers::SetUp();
    fs::create_directories(Host("ftp/bob"));
    fs::create_directories(Host("ftp/carol"));
    std::ofstream(Host("ftp/bob/hello.txt")) << "hello from bob\n";
    std::ofstream(Host("ftp/carol/secret.txt")) << "carol's\n";
    AddUser("bob", "secret", "c:\\ftp\\bob");
    AddUser("carol", "pw", "c:\\ftp\\carol");
    ClearReadList("ftp/carol");

    port = FreeLoopbackPort();
    ASSERT_GT(port, 0);
    std::vector<std::string> env = Environment();
    env.push_back("PATH=/usr/sbin:/usr/bin:/sbin:/bin");
    server = StartProgram(FTPD_RUN, {"--port", std::to_string(port), "--account", "nobody", "--auth", FTPD_AUTH},
                          env);
    ASSERT_GT(server, 0);
    for (auto deadline = std::chrono::steady_clock::now() + 10s; !Accepts(port);) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "pure-ftpd is not listening on port " << port;
      ASSERT_EQ(waitpid(server, nullptr, WNOHANG), 0) << "ftpd-run ended early (is pure-ftpd installed?)";
      std::this_thread::sleep_for(20ms);
    }
  }

  void TearDown() override {
    if (server > 0) {
      // Ctrl-C reaches the whole process group, as it does at a terminal.
      kill(-server, SIGINT);
      bool stopped = Ended(server, 10s);
      if (!stopped) {
        kill(-server, SIGKILL);
        waitpid(server, nullptr, 0);
      }
      EXPECT_TRUE(stopped) << "ftpd-run did not stop on SIGINT";
      EXPECT_FALSE(Accepts(port)) << "pure-ftpd still listens after ftpd-run stopped";
    }
    if (!root.empty()) ServedUsers::TearDown();
  }

  ProgramResult Curl(const std::string& user, const std::string& password, const std::string& path) const {
    return RunProgram("/usr/bin/curl", {"-s", "--max-time", "20", "--path-as-is", "--user", user + ":" + password,
                                        "ftp://127.0.0.1:" + std::to_string(port) + path});
  }

  int port = -1;
  pid_t server = -1;
};

}  // namespace

TEST_F(FtpServer, UserListsAndDownloadsFromHomeOnly) {
  ProgramResult list = Curl("bob", "secret", "/");
  EXPECT_EQ(list.exitCode, 0) << list.output;
  EXPECT_NE(list.output.find("hello.txt"), std::string::npos) << list.output;

  ProgramResult file = Curl("bob", "secret", "/hello.txt");
  EXPECT_EQ(file.exitCode, 0);
  EXPECT_EQ(file.output, "hello from bob\n");

  // The home directory is the session's root: nothing above it is reachable.
  ProgramResult above = Curl("bob", "secret", "/../carol/secret.txt");
  EXPECT_NE(above.exitCode, 0);
  EXPECT_EQ(above.output.find("carol's"), std::string::npos);
}

TEST_F(FtpServer, RefusesWrongPasswordUnknownUserAndUserWithoutRead) {
  struct Case {
    std::string user, password;
  } cases[] = {
      {"bob", "wrong"},
      {"mallory", "secret"},
      {"carol", "pw"},  // neither the read list of her home nor a drive mask
  };
  // The server waits seconds before each refusal; ask all at once.
  std::vector<std::future<ProgramResult>> refusals;
  for (const Case& c : cases)
    refusals.push_back(std::async(std::launch::async, [&] { return Curl(c.user, c.password, "/"); }));
  for (size_t i = 0; i < refusals.size(); ++i) {
    ProgramResult r = refusals[i].get();
    EXPECT_EQ(r.exitCode, LoginDenied) << cases[i].user << ": " << r.output;
  }
}

TEST_F(FtpServer, RemovedUserIsRefused) {
  ASSERT_EQ(Curl("bob", "secret", "/hello.txt").exitCode, 0);
  RemoveUser("bob");
  ProgramResult r = Curl("bob", "secret", "/hello.txt");
  EXPECT_EQ(r.exitCode, LoginDenied) << r.output;
  EXPECT_EQ(r.output.find("hello from bob"), std::string::npos);
}

TEST_F(FtpServer, UsersWithSha512AndYescryptHashesLogIn) {
  AddUser("sam", "sha-512 passphrase", "c:\\ftp\\bob", {"-hash", "sha512"});
  AddUser("yves", "yescrypt passphrase", "c:\\ftp\\bob", {"-hash", "yescrypt"});
  for (const auto& [user, password] : {std::pair{"sam", "sha-512 passphrase"}, {"yves", "yescrypt passphrase"}}) {
    ProgramResult file = Curl(user, password, "/hello.txt");
    EXPECT_EQ(file.exitCode, 0) << user << ": " << file.output;
    EXPECT_EQ(file.output, "hello from bob\n") << user;
  }
  ProgramResult wrong = Curl("yves", "yescrypt passphras", "/hello.txt");
  EXPECT_EQ(wrong.exitCode, LoginDenied) << wrong.output;
}

namespace {

// ftpd-run itself, told to serve where it cannot. It must give up by itself
// within seconds; one that serves all the same is stopped with Ctrl-C after
// 20 seconds instead of hanging the test.
class FtpRun : public ServedUsers {
 protected:
  ProgramResult RunFtpdRun(const std::vector<std::string>& args) const {
    std::vector<std::string> env = Environment();
    env.push_back("PATH=/usr/sbin:/usr/bin:/sbin:/bin");
    std::vector<std::string> all = {"-s", "INT", "20", FTPD_RUN, "--auth", FTPD_AUTH};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/timeout", all, env);
  }
};

}  // namespace

TEST_F(FtpRun, ABusyPortIsAFailure) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: ftpd-run starts pure-ftpd with chroot";
  // Another program already listens on the port.
  int busy = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(busy, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(listen(busy, 1), 0);
  ASSERT_EQ(getsockname(busy, reinterpret_cast<sockaddr*>(&address), &size), 0);
  std::string port = std::to_string(ntohs(address.sin_port));

  ProgramResult r = RunFtpdRun({"--port", port});
  close(busy);
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_EQ(r.output.find("serving"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ftpd-run: pure-ftpd could not listen on 127.0.0.1:" + port), std::string::npos)
      << r.output;
}

TEST_F(FtpRun, SessionsAsRootAreRefusedUpFront) {
  for (const char* account : {"root", "0"}) {
    ProgramResult r = RunFtpdRun({"--port", std::to_string(FreeLoopbackPort()), "--account", account});
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_EQ(r.output, "ftpd-run: --account " + std::string(account) +
                            " has uid or gid 0; sessions must run as an unprivileged account\n");
  }
}
