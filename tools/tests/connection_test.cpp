/*
 * Checks that a call to a program that accepts the connection but never replies fails once its
 * deadline has passed, with an error that says so.
 */
#include <connection.h>

#include <testing/tempdir.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// A listening socket that takes connections and reads, but never answers.
class SilentProgram {
 public:
  explicit SilentProgram(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Nothing here calls accept: the kernel completes connections into the backlog, so Open
    // succeeds while no reply can ever come.
    EXPECT_EQ(listen(fd_, 4), 0);
  }
  ~SilentProgram() { close(fd_); }

 private:
  int fd_ = -1;
};

TEST(PmctlConnection, AProgramThatNeverAnswersEndsTheCallAtItsDeadline) {
  testing_support::TemporaryDirectory dir;
  std::string path = (dir.path() / "silent.socket").string();
  SilentProgram program(path);
  pmctl::Connection connection;
  std::string error;
  ASSERT_TRUE(connection.Open(path, std::chrono::steady_clock::now() + std::chrono::seconds(5), error)) << error;
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(connection.Call({{"op", "echo"}}, error, started + std::chrono::milliseconds(200)));
  EXPECT_EQ(error, "the program did not answer in time");
  // The lower bound shows that the call waited its full 200 ms and did not fail early for another
  // reason.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
}

}  // namespace
