// Test helper: writes its arguments (without argv[0]), each followed by a NUL
// byte, to the file named by ARGDUMP_FILE, and exits with the number of
// arguments.
#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  const char* file = std::getenv("ARGDUMP_FILE");
  if (!file) return 255;
  FILE* out = std::fopen(file, "wb");
  if (!out) return 255;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::string_view(argv[i]).size() + 1, out);
  std::fclose(out);
  return argc - 1;
}
