#include "gatelist.h"

#include <platform/dos.h>
#include <ravelkit/hpath.h>

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "directoryaccess.h"
#include "drivemap.h"
#include "homecheck.h"
#include "hostfilename.h"
#include "lock.h"
#include "passwordfile.h"
#include "passwordhash.h"
#include "record.h"
#include "tempfile.h"
#include "trustedlink.h"
#include "userlisting.h"

namespace {

enum ExitCode { Done = 0, NoOrftpd = 1, NoSemaphore = 2, NotRemoved = 3, NotAdded = 4, NotListed = 5 };

constexpr size_t UserLimit = 255;
constexpr size_t PasswordLimit = 255;
constexpr size_t HomeLimit = 271;
constexpr size_t MapLimit = 31;

const char* const Banner = "Quorvane FTPD Password Utility";
const char* const VersionLine = "Gatelist.exe  Version 1.0  7.13.95";

const char* const HelpLines[] = {
    "Usage: (1) Gatelist.exe",
    "       (2) Gatelist.exe -r username [-quiet]",
    "       (3) Gatelist.exe [-a username] [-p password] [-h homedirectory]",
    "                        [-readmap map] [-writemap map] [-quiet]",
    "       (4) Gatelist.exe [-?]",
    "",
    "(1) The program will prompt for all parameters. Interactive mode.",
    "(2) -r will remove the user specified. [-quiet] will produce no output.",
    "(3) This form can be used for interactive or non-interactive. If",
    "    [-a], [-p], & [-h] are given, non-interactive mode is assumed and the",
    "    program will not prompt for further parameters.",
    "(4) [-?] will produce this output and exit.",
    "",
    "Parameter summary:",
    "  -r        -- Remove the user specified. The username must be specified.",
    "  -q        -- Produce no output. Useful for non-interactive sessions.",
    "               Ignored for interactive sessions.",
    "  -a        -- Add the user specified. The username must be specified.",
    "  -p        -- Use this password. The password must be specified.",
    "  -h        -- Use this directory for the user's home directory.",
    "  -readmap  -- Grant full read privileges to the drives specified in map.",
    "  -writemap -- Grant full write privileges to the drives specified in map.",
    "  -?        -- Print help and exit.",
};

struct Command {
  int remove = 0;
  int quiet = 0;
  int addGiven = 0;
  int passwordGiven = 0;
  int homeGiven = 0;
  int readMapGiven = 0;
  int writeMapGiven = 0;
  // -list or -show (the later one counts): only read, whatever else is given.
  int list = 0;
  int show = 0;
  int json = 0;
  int hashGiven = 0;
  HString user;
  HString password;
  HPath home;
  std::string readMap;
  std::string writeMap;
  HString shown;
  std::string hashMethod;
  HPath passwordFile;
  std::string missingValue;  // the option that came last without its value
};

const char* const UserNameRule = "The user name must not be empty or contain \"|\", CR or LF.";

bool IsUserName(const HString& user) { return *user != '\0' && IsRecordField(static_cast<const char*>(user)); }

// Adding with a name, password or home directory still to be asked for.
bool IsInteractive(const Command& command) {
  return !command.remove && !(command.addGiven && command.passwordGiven && command.homeGiven);
}

void PrintHelp() {
  std::cout << Banner << '\n' << VersionLine << '\n';
  for (const char* line : HelpLines) std::cout << line << '\n';
}

// Walks the arguments; false when -? asked for the help, which is then printed.
bool Parse(int argc, char** argv, Command& command) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* const valued[] = {"-r", "-a", "-p", "-h", "-readmap", "-writemap", "-show", "-hash"};
    bool takesValue = false;
    for (const char* option : valued) takesValue = takesValue || strcasecmp(arg, option) == 0;
    if (takesValue && i + 1 == argc) {
      command.missingValue = arg;
      // A removal without a name is still a removal, refused later.
      if (strcasecmp(arg, "-r") == 0) {
        command.remove = 1;
        command.user = "";
      }
      if (strcasecmp(arg, "-show") == 0) {
        command.show = 1;
        command.list = 0;
        command.shown = "";
      }
      continue;
    }
    if (strcasecmp(arg, "-r") == 0) {
      command.remove = 1;
      command.user = argv[++i];
    } else if (strcasecmp(arg, "-q") == 0) {
      command.quiet = 1;
    } else if (strcasecmp(arg, "-a") == 0) {
      command.addGiven = 1;
      command.user = argv[++i];
    } else if (strcasecmp(arg, "-p") == 0) {
      command.passwordGiven = 1;
      command.password = argv[++i];
    } else if (strcasecmp(arg, "-h") == 0) {
      command.homeGiven = 1;
      command.home = argv[++i];
    } else if (strcasecmp(arg, "-readmap") == 0) {
      command.readMapGiven = 1;
      command.readMap = argv[++i];
    } else if (strcasecmp(arg, "-writemap") == 0) {
      command.writeMapGiven = 1;
      command.writeMap = argv[++i];
    } else if (strcasecmp(arg, "-list") == 0) {
      command.list = 1;
      command.show = 0;
    } else if (strcasecmp(arg, "-show") == 0) {
      command.show = 1;
      command.list = 0;
      command.shown = argv[++i];
    } else if (strcasecmp(arg, "-json") == 0) {
      command.json = 1;
    } else if (strcasecmp(arg, "-hash") == 0) {
      command.hashGiven = 1;
      command.hashMethod = argv[++i];
    } else if (std::strcmp(arg, "-?") == 0) {
      PrintHelp();
      return false;
    } else {
      std::cout << "Unknown argument " << arg << " ignored.\n";
    }
  }
  return true;
}

// Says why the password file could not be changed when it is no file at all
// (a directory, a FIFO) or a link not to follow; it is then left alone.
void ExplainPasswordFile(const Command& command) {
  if (command.quiet) return;
  std::string host = HostFileName(command.passwordFile);
  struct stat info;
  if (host.empty() || lstat(host.c_str(), &info) != 0) return;
  if (S_ISLNK(info.st_mode) && TrustedTarget(host).empty())
    std::cout << "The password file " << command.passwordFile
              << " is a link that the owner of the file it names does not own.\n";
  else if (stat(host.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    std::cout << "The password file " << command.passwordFile << " is not a regular file.\n";
}

// Explains why the command stopped; nothing has been changed.
int Refuse(const Command& command, const std::string& reason) {
  if (!command.quiet) std::cout << reason << " Nothing was changed.\n";
  return NotAdded;
}

enum class Unlisted { NotListed, Revoked, Failed };

// Takes the user out of the home's read list, so that neither a later account
// of the same name nor the user, once moved to another home, keeps the grant.
// A home that is gone or unreadable has no list to keep, nor has the
// directory a link there leads to.
Unlisted Unlist(const Command& command, const std::string& home) {
  HPath directory(home.c_str());
  if (!IsDirectory(directory) || !HomeLinkProblem(directory).empty()) return Unlisted::NotListed;
  DirectoryAccess access(directory, command.user, 0, 0);
  int count = 0;
  HString* names = access.ReadList(count);
  if (std::find(names, names + count, command.user) == names + count) return Unlisted::NotListed;
  if (access.RevokeRead()) return Unlisted::Revoked;
  if (!command.quiet)
    std::cout << "Error, cannot remove " << command.user << " from the read list of " << home << ".\n";
  return Unlisted::Failed;
}

// Whether two OS/2 paths name the same host directory, as two spellings of
// one home do.
bool SameDirectory(const std::string& one, const char* other) {
  std::string host = HostFileName(one.c_str());
  return !host.empty() && host == HostFileName(other);
}

int Remove(Command& command) {
  if (!IsUserName(command.user)) return Refuse(command, UserNameRule);
  PasswordLock lock;
  if (!lock.Take()) {
    if (!command.quiet) std::cout << "Error, cannot open or create password file semaphore.\n";
    return NoSemaphore;
  }
  RemoveStaleTemporaries(command.passwordFile);
  PasswordFile file(command.passwordFile);
  // Unlisted before the record goes, so that a removal ended half-way leaves
  // no grant without its record.
  bool unlisted = true;
  int removed = file.RemoveUser(
      command.user, [&](std::string_view home) { unlisted = Unlist(command, std::string(home)) != Unlisted::Failed; });
  lock.Release();
  if (!removed) ExplainPasswordFile(command);
  if (!command.quiet)
    std::cout << "User " << command.user << (removed ? " successfully removed." : " not removed.") << '\n';
  return !removed ? NotRemoved : unlisted ? Done : NotListed;
}

int Refuse(const Command& command, InputResult result, const char* what, size_t limit) {
  if (result == InputResult::Ended) return Refuse(command, "The input ended before the " + std::string(what) + " was given.");
  return Refuse(command, "The " + std::string(what) + " is longer than " + std::to_string(limit) + " characters.");
}

// Asks for everything the command line left open. NotAdded when the input
// ended or was refused, else Done.
int Ask(Command& command) {
  DialogueKeys keys;
  std::string text;
  InputResult result;
  if (!command.addGiven) {
    std::cout << "Please enter the username: ";
    if ((result = ReadWord(text, UserLimit)) != InputResult::Ok) return Refuse(command, result, "user name", UserLimit);
    command.user = text.c_str();
  }
  if (!command.passwordGiven) {
    if ((result = ReadKeys("Please enter the password: ", text, PasswordLimit, true)) != InputResult::Ok)
      return Refuse(command, result, "password", PasswordLimit);
    command.password = text.c_str();
  }
  if (!command.homeGiven) {
    std::cout << "Please enter the full path user's home directory including drive letter:\n";
    if ((result = ReadWord(text, HomeLimit)) != InputResult::Ok)
      return Refuse(command, result, "home directory", HomeLimit);
    command.home = text.c_str();
  }
  if (!command.readMapGiven) {
    if ((result = ReadKeys("Please enter the drive letters to add read permission to:\n", command.readMap, MapLimit,
                           false)) != InputResult::Ok)
      return Refuse(command, result, "read map", MapLimit);
  }
  if (!command.writeMapGiven) {
    if ((result = ReadKeys("Please enter the drive letters to add write permission to:\n", command.writeMap,
                           MapLimit, false)) != InputResult::Ok)
      return Refuse(command, result, "write map", MapLimit);
  }
  return Done;
}

// The method -hash names, else ORFTPD_HASH; none when neither is set. False,
// with the reason, for a name that is no method.
bool ChooseHashMethod(const Command& command, std::optional<HashMethod>& method) {
  std::string name = command.hashMethod;
  std::string source = "-hash";
  PCSZ variable = nullptr;
  if (!command.hashGiven) {
    if (DosScanEnv("ORFTPD_HASH", &variable) != NO_ERROR) return true;
    name = variable;
    source = "ORFTPD_HASH";
  }
  method = ParseHashMethod(name);
  if (!method)
    Refuse(command, "Unknown hash method \"" + name + "\" for " + source + "; use des, sha512 or yescrypt.");
  return method.has_value();
}

int Add(Command& command) {
  bool interactive = IsInteractive(command);
  if (interactive) command.quiet = 0;
  for (const std::string* map : {&command.readMap, &command.writeMap})
    if (map->size() > MapLimit)
      return Refuse(command, "A drive map is longer than " + std::to_string(MapLimit) + " characters.");
  std::optional<HashMethod> method;
  if (!ChooseHashMethod(command, method)) return NotAdded;
  if (interactive && Ask(command) != Done) return NotAdded;

  if (!IsUserName(command.user)) return Refuse(command, UserNameRule);
  if (!IsRecordField(static_cast<char*>(command.home)))
    return Refuse(command, "The home directory must not contain \"|\", CR or LF.");
  // Accepted all the same: the directory may be made or mapped later.
  std::string problem = HomeProblem(command.home);
  if (!command.quiet && !problem.empty())
    std::cout << "Warning: the home directory " << command.home << ' ' << problem << ".\n";

  if (!command.quiet) std::cout << "Adding information, please wait ...\n";
  char readMap[MapLimit + 1], writeMap[MapLimit + 1];
  std::strcpy(readMap, command.readMap.c_str());
  std::strcpy(writeMap, command.writeMap.c_str());
  int readMask = ParseDriveMap(readMap, 1, command.quiet);
  int writeMask = ParseDriveMap(writeMap, 0, command.quiet);

  PasswordLock lock;
  if (!lock.Take()) {
    if (!command.quiet) std::cout << "Error, cannot open or create password file semaphore.\n";
    return NoSemaphore;
  }
  RemoveStaleTemporaries(command.passwordFile);
  // A change that moves the home takes the user out of the old home's read
  // list before the record moves, as a removal does, and puts the name back
  // when the record could not be written after all.
  std::string oldHome;
  Unlisted unlisted = Unlisted::NotListed;
  PasswordFile file(command.passwordFile);
  if (method) file.HashNewPasswordsWith(*method);
  int added =
      file.SetUser(command.user, command.password, command.home, readMask, writeMask, [&](std::string_view home) {
        oldHome = home;
        if (!SameDirectory(oldHome, command.home)) unlisted = Unlist(command, oldHome);
      });
  if (!added && unlisted == Unlisted::Revoked) DirectoryAccess(oldHome.c_str(), command.user, 0, 0).GrantRead();
  // The grant follows the record it is for, under the same mutex: other
  // writers of the list cannot overwrite it, and one ended in between leaves
  // a record without its grant rather than a grant without its record. A
  // home that is not there yet has been warned about; one that is there and
  // cannot take the name leaves the user unable to log in by the list. A
  // home that is not where its path says has been warned about too, and the
  // directory a link leads to is not written.
  bool listed = !added || !HomeLinkProblem(command.home).empty() ||
                DirectoryAccess(command.home, command.user, 0, 0).GrantRead() || !IsDirectory(command.home);
  lock.Release();

  if (!listed && !command.quiet)
    std::cout << "Error, cannot add " << command.user << " to the read list of " << command.home << ".\n";
  if (!added) ExplainPasswordFile(command);

  if (!command.quiet) {
    if (added)
      std::cout << "User " << command.user << " added successfully.\n";
    else
      std::cout << "Error adding user " << command.user << ".\n";
  }
  return !added ? NotAdded : listed && unlisted != Unlisted::Failed ? Done : NotListed;
}

// Prints the user lines of -list, or of -show the one user's, read under
// the mutex so that no change is seen half-way.
int PrintUsers(const Command& command) {
  if (command.show && !IsUserName(command.shown)) return Refuse(command, UserNameRule);
  PasswordLock lock;
  if (!lock.Take()) {
    if (!command.quiet) std::cout << "Error, cannot open or create password file semaphore.\n";
    return NoSemaphore;
  }
  const std::string_view shown = static_cast<char*>(command.shown);
  bool found = false;
  // Written out in few large blocks, as the list may be long.
  constexpr size_t OutputBlock = 64 * 1024;
  std::string pending;
  pending.reserve(OutputBlock);
  int readable = PasswordFile(command.passwordFile).VisitUsers([&](const PasswordRecord& record) {
    if (command.show && record.user != shown) return true;
    found = true;
    if (command.json)
      AppendUserJsonLine(pending, record);
    else
      AppendUserLine(pending, record);
    pending += '\n';
    if (pending.size() >= OutputBlock) {
      std::cout.write(pending.data(), std::streamsize(pending.size()));
      pending.clear();
    }
    return !command.show;
  });
  lock.Release();
  std::cout.write(pending.data(), std::streamsize(pending.size()));
  if (readable < 0) {
    ExplainPasswordFile(command);
    if (!command.quiet) std::cout << "Error, cannot read the password file " << command.passwordFile << ".\n";
    return NotRemoved;
  }
  if (command.show && !found) {
    if (!command.quiet) std::cout << "User " << command.shown << " does not exist.\n";
    return NotRemoved;
  }
  return Done;
}

}  // namespace

int RunGatelist(int argc, char** argv) {
  std::cout << std::unitbuf;
  Command command;
  if (!Parse(argc, argv, command)) return Done;
  // Like the banner, the note is left out under -q even when a dialogue follows.
  if (!command.missingValue.empty() && !command.quiet)
    std::cout << "Missing value for " << command.missingValue << ".\n";

  if (!command.quiet) std::cout << Banner << '\n' << VersionLine << "\n\n";
  PCSZ orftpd = nullptr;
  if (DosScanEnv("ORFTPD", &orftpd) != NO_ERROR) {
    if (!command.quiet) std::cout << "Error locating ORFTPD environment variable.\n";
    return NoOrftpd;
  }
  command.passwordFile = orftpd;
  command.passwordFile.AddComp("Ftpd.pas");

  if (command.list || command.show) return PrintUsers(command);
  return command.remove ? Remove(command) : Add(command);
}
