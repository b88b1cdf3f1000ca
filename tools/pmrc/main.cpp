// pmrc [-I DIR]... [-D NAME[=VALUE]]... [--depfile FILE] FILE.rc -o FILE.c
//
// Compiles a PM resource script into a C file that registers its resources
// with the window system when the program is loaded. The script goes
// through the C preprocessor first. On any fault the message names the file
// and line, nothing is written and the exit status is 1; a usage error
// exits 2.
#include "compiler.h"
#include "cwriter.h"

#include <platform/filereplacement.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int kFault = 1;
constexpr int kUsage = 2;
constexpr char kUsageText[] =
    "usage: pmrc [-I DIR]... [-D NAME[=VALUE]]... [--depfile FILE] FILE.rc -o FILE.c\n";

int Usage(const std::string& problem) {
  std::fprintf(stderr, "pmrc: %s\n%s", problem.c_str(), kUsageText);
  return kUsage;
}

// A make rule: the C file depends on every file the script was made from.
std::string DepRule(const std::string& output, const std::set<std::string>& sources) {
  auto escaped = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#' || c == '\\') out += '\\';
      if (c == '$') out += '$';
      out += c;
    }
    return out;
  };
  std::string rule = escaped(output) + ":";
  for (const std::string& source : sources) rule += " \\\n  " + escaped(source);
  return rule + "\n";
}

bool Replace(const std::string& path, const std::string& content) {
  if (platform::ReplaceFile(path, content)) return true;
  std::fprintf(stderr, "pmrc: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  PreprocessorOptions options;
  std::string input, output, depfile;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view option, std::string& into) {
      if (arg.size() > option.size() && arg.starts_with(option) && option.size() == 2) {
        into = arg.substr(option.size());
        return true;
      }
      if (arg != option) return false;
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help") {
      std::fputs(kUsageText, stdout);
      return 0;
    }
    if (value("-I", text)) {
      options.includeDirs.push_back(text);
    } else if (value("-D", text)) {
      options.defines.push_back(text);
    } else if (value("-o", output) || value("--depfile", depfile)) {
    } else if (arg == "-I" || arg == "-D" || arg == "-o" || arg == "--depfile") {
      return Usage(std::string(arg) + " needs a value");
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return Usage("unknown option " + std::string(arg));
    } else if (!input.empty()) {
      return Usage("one script at a time");
    } else {
      input = arg;
    }
  }
  if (input.empty()) return Usage("no script given");
  if (output.empty()) return Usage("no output file given (-o FILE.c)");

  Compiler compiler(options);
  Script script;
  if (!compiler.Read(input, script)) {
    std::fprintf(stderr, "%s\n", compiler.Error().c_str());
    return kFault;
  }
  if (!depfile.empty() && !Replace(depfile, DepRule(output, compiler.Sources()))) return kFault;
  return Replace(output, WriteC(script, input)) ? 0 : kFault;
}
