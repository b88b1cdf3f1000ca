// Stands in for a program the launchers start: waits until the file
// "<itself>.go" exists, then writes its parameters to "<itself>.args", each
// followed by a NUL, so a test sees exactly what the program was given.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

int main(int argc, char** argv) {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(self.string() + ".go") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::ofstream out(self.string() + ".part", std::ios::binary);
  for (int i = 1; i < argc; ++i) out << argv[i] << '\0';
  out.close();
  std::filesystem::rename(self.string() + ".part", self.string() + ".args");
  return 0;
}
