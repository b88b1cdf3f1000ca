/*
 * Turns the argument list into an UnattendedOptions in one pass from left to right and stops at
 * the first mistake, with its reason in error. What one argument shows by itself is checked in the
 * loop; what depends on several, a missing source or --select beside --all, waits until the loop
 * is over. Only the text is judged here: no directory is opened and no application name is looked
 * up.
 */
#include "options.h"

#include <set>

const char* const kUsage =
    "usage: orbitane-install-unattended --source DIR [--target PATH] [--select NAME,... | --all]\n"
    "                                   [--config-sys yes|no] [--disk N=DIR ...] [--log FILE]\n"
    "       orbitane-install-unattended --help\n"
    "Starts the installer of the medium in DIR without a display and installs as a person\n"
    "would in its dialog: PATH typed as the target directory (the installer's default\n"
    "otherwise), the applications NAME,... (or --all, or none) selected, the question about\n"
    "CONFIG.SYS answered (no unless told), disk N taken from DIR when it is asked for,\n"
    "the installer's log put into FILE. Prints each status line as it appears.\n"
    "Exit status: 0 installation complete, 1 incomplete, 2 bad arguments or medium.\n";

namespace {

std::vector<std::string> SplitNames(const std::string& list) {
  // Empty pieces are kept: "A,,B" gives three names, the middle one empty, and an empty list gives
  // one empty name, so the caller drops them. At the last piece comma is npos, and npos - start
  // still exceeds what is left, so substr takes the rest.
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    size_t comma = list.find(',', start);
    names.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) return names;
    start = comma + 1;
  }
}

}  // namespace

std::optional<UnattendedOptions> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  UnattendedOptions options;
  // Holds the options already seen, to refuse a second one. --disk stays out because it may be
  // repeated with other labels; a repeated --all is harmless.
  std::set<std::string> given;
  for (size_t at = 0; at < args.size(); ++at) {
    const std::string& option = args[at];
    // Returns before the checks after the loop, so --help needs no --source.
    if (option == "--help") {
      options.help = true;
      return options;
    }
    if (option == "--all") {
      options.all = true;
      given.insert(option);
      continue;
    }
    static const std::set<std::string> kWithValue = {"--source", "--target", "--select",
                                                     "--config-sys", "--disk", "--log"};
    if (!kWithValue.count(option)) {
      error = option.rfind("-", 0) == 0 ? "unknown option " + option : "unexpected argument \"" + option + "\"";
      return std::nullopt;
    }
    if (at + 1 >= args.size()) {
      error = option + " needs a value";
      return std::nullopt;
    }
    const std::string& value = args[++at];
    if (option != "--disk" && !given.insert(option).second) {
      error = option + " is given twice";
      return std::nullopt;
    }
    // An empty --select is let through: it selects no application.
    if (value.empty() && option != "--select") {
      error = option + " needs a value";
      return std::nullopt;
    }
    if (option == "--source") {
      options.source = value;
    } else if (option == "--target") {
      options.target = value;
    } else if (option == "--select") {
      for (const std::string& name : SplitNames(value))
        if (!name.empty()) options.select.push_back(name);
    } else if (option == "--config-sys") {
      if (value != "yes" && value != "no") {
        error = "--config-sys takes yes or no, not \"" + value + "\"";
        return std::nullopt;
      }
      options.changeConfigSys = value == "yes";
    } else if (option == "--disk") {
      // The first equals sign splits, so "2=/a=b" is disk 2 in "/a=b". The npos test has to come
      // first, since npos + 1 would wrap to 0.
      size_t equals = value.find('=');
      std::string label = value.substr(0, equals);
      if (equals == std::string::npos || label.empty() || equals + 1 == value.size()) {
        error = "--disk takes N=DIR, not \"" + value + "\"";
        return std::nullopt;
      }
      if (label == "1") {
        error = "disk 1 is the --source directory";
        return std::nullopt;
      }
      if (!options.disks.emplace(label, value.substr(equals + 1)).second) {
        error = "disk " + label + " is given twice";
        return std::nullopt;
      }
    } else {
      options.log = value;
    }
  }
  if (options.source.empty()) {
    error = "--source DIR is needed";
    return std::nullopt;
  }
  // Asks given, not options.select, so that an empty --select conflicts with --all too.
  if (options.all && given.count("--select")) {
    error = "--select and --all exclude each other";
    return std::nullopt;
  }
  // Label 1 was refused above, so this entry is new, and a prompt for disk 1 is looked up like one
  // for another disk.
  options.disks.emplace("1", options.source);
  return options;
}
