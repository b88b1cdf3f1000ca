// Desktop objects: stored by object id, created again without copies, and
// shown in the host desktop's menu through valid freedesktop files.
#include "dos/hostfiles.h"

#include <platform/pm.h>
#include <testing/process.h>
#include <testing/tempdrives.h>

#include <png.h>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void WriteHost(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  WriteHostFile(path, bytes);
}

std::vector<std::string> Listing(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(directory, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A line of a desktop entry ("Exec=..."), empty when it is not there.
std::string Line(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

class DesktopObjects : public ::testing::Test {
 protected:
  DesktopObjects() {
    drives.SetEnv("OS2_DESKTOP", drives.Host('D', "desktop"));
    drives.SetEnv("XDG_DATA_HOME", drives.Host('D', "data"));
    drives.SetEnv("XDG_CONFIG_HOME", drives.Host('D', "config"));
  }

  std::string Data(const std::string& below) const { return drives.Host('D', "data/" + below); }
  // A host program at the place of C:, for the objects that start it.
  std::string Program(const std::string& below) {
    std::string path = drives.Host('C', below);
    WriteHost(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }
  std::string Entry(const std::string& name) const { return ReadHostFile(Data("applications/" + name)); }

  // The objects an installation run makes for target and one application,
  // with the installer's own strings.
  void CreateInstallerObjects(const std::string& target, const std::string& app) {
    char setup[512];
    std::snprintf(setup, sizeof setup, "OBJECTID=<OR_MAIN>;ICONFILE=%s\\INSTALL.ICO", target.c_str());
    EXPECT_NE(WinCreateObject("WPFolder", "Quorvane Orbitane\nSuite for OS/2", setup, "<WP_DESKTOP>",
                              CO_UPDATEIFEXISTS), 0u);
    std::snprintf(setup, sizeof setup,
                  "OBJECTID=<OR_INFO>;PROGTYPE=PM;EXENAME=e.exe;STARTUPDIR=%s;PARAMETERS=%s\\read.me;",
                  target.c_str(), target.c_str());
    EXPECT_NE(WinCreateObject("WPProgram", "Quorvane Orbitane\nSuite Information", setup, "<OR_MAIN>",
                              CO_UPDATEIFEXISTS), 0u);
    std::snprintf(setup, sizeof setup,
                  "OBJECTID=<OR_HELP>;PROGTYPE=PM;EXENAME=view.exe;STARTUPDIR=%s;PARAMETERS=%s\\orbitane.inf;",
                  target.c_str(), target.c_str());
    EXPECT_NE(WinCreateObject("WPProgram", "On-line Documentation", setup, "<OR_MAIN>", CO_UPDATEIFEXISTS), 0u);
    std::snprintf(setup, sizeof setup, "OBJECTID=<OR_PING>;PROGTYPE=PM;EXENAME=%s\\tools\\ping.exe;STARTUPDIR=%s\\tools;",
                  target.c_str(), target.c_str());
    EXPECT_NE(WinCreateObject("WPProgram", "Quorvane Ping", setup, "<OR_MAIN>", CO_UPDATEIFEXISTS), 0u);
    const char* t = target.c_str();
    const char* n = app.c_str();
    std::snprintf(setup, sizeof setup,
                  "ICONFILE=%s\\%s\\%s.ICO;OBJECTID=<OR_%s>;PROGTYPE=PM;EXENAME=%s\\%s\\%s.exe;STARTUPDIR=%s\\%s;",
                  t, n, n, n, t, n, n, t, n);
    EXPECT_NE(WinCreateObject("WPProgram", ("Quorvane " + app).c_str(), setup, "<OR_MAIN>", CO_UPDATEIFEXISTS), 0u);
  }

  // desktop-file-validate's verdict: empty when the file passes without an
  // error or a warning, else what it said. Hints stay allowed: our own
  // categories are not among the registered main ones.
  static std::string Validate(const std::string& path) {
    auto result = testing_support::RunProgram("/usr/bin/desktop-file-validate", {path});
    bool complaint = result.output.find("error:") != std::string::npos ||
                     result.output.find("warning:") != std::string::npos;
    return result.exitCode == 0 && !complaint ? std::string() : result.output;
  }

  testing_support::TempDrives drives;
};

// Destroying takes an object out of the store and the menu; a folder goes
// only once nothing lies in it, and other objects stay.
TEST_F(DesktopObjects, DestroyedObjectsLeaveStoreAndMenu) {
  Program("Orbitane/News/News.exe");
  Program("Orbitane/tools/ping.exe");
  CreateInstallerObjects("C:\\Orbitane", "News");
  ASSERT_NE(WinCreateObject("WPProgram", "Other", "OBJECTID=<XY_OTHER>;EXENAME=C:\\Orbitane\\tools\\ping.exe;",
                            "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u);
  EXPECT_EQ(WinQueryObject("<OR_NONE>"), 0u);
  char setup[512];
  ASSERT_EQ(PlatQueryObjectSetup("<OR_PING>", setup, sizeof setup), TRUE);
  EXPECT_STREQ(setup, "EXENAME=C:\\Orbitane\\tools\\ping.exe;PROGTYPE=PM;STARTUPDIR=C:\\Orbitane\\tools;");
  EXPECT_EQ(PlatQueryObjectSetup("<OR_PING>", setup, 10), FALSE) << "too small a buffer";
  EXPECT_EQ(WinDestroyObject(0), FALSE);
  HOBJECT folder = WinQueryObject("<OR_MAIN>");
  ASSERT_NE(folder, 0u);
  EXPECT_EQ(WinDestroyObject(folder), FALSE) << "the folder still holds objects";
  for (const char* id : {"<OR_News>", "<OR_PING>", "<OR_HELP>", "<OR_INFO>"}) EXPECT_EQ(WinDestroyObject(WinQueryObject(id)), TRUE) << id;
  EXPECT_EQ(WinDestroyObject(folder), TRUE);
  EXPECT_EQ(WinQueryObject("<OR_MAIN>"), 0u);
  EXPECT_EQ(Listing(drives.Host('D', "desktop")), (std::vector<std::string>{"XY_OTHER.object"}));
  EXPECT_EQ(Listing(Data("applications")), (std::vector<std::string>{"orbitane-XY_OTHER.desktop"}));
  EXPECT_EQ(Listing(Data("desktop-directories")), std::vector<std::string>{});
  EXPECT_EQ(Listing(drives.Host('D', "config/menus/applications-merged")), std::vector<std::string>{});
}

TEST_F(DesktopObjects, InstallerObjectsCreatedTwiceStayOneEachAndValidate) {
  Program("Orbitane/News/News.exe");
  Program("Orbitane/tools/ping.exe");
  // view.exe is the suite's viewer, found along the host's PATH; e.exe has
  // no host program.
  std::string viewer = Program("hostbin/orbitane-view");
  drives.SetEnv("PATH", drives.Host('C', "hostbin"));
  CreateInstallerObjects("C:\\Orbitane", "News");
  CreateInstallerObjects("C:\\Orbitane", "News");

  EXPECT_EQ(Listing(drives.Host('D', "desktop")),
            (std::vector<std::string>{"OR_HELP.object", "OR_INFO.object", "OR_MAIN.object", "OR_News.object",
                                      "OR_PING.object"}));
  std::vector<std::string> entries = {"orbitane-OR_HELP.desktop", "orbitane-OR_News.desktop",
                                      "orbitane-OR_PING.desktop"};
  EXPECT_EQ(Listing(Data("applications")), entries);
  EXPECT_EQ(Listing(Data("desktop-directories")), (std::vector<std::string>{"orbitane-OR_MAIN.directory"}));
  EXPECT_EQ(Listing(drives.Host('D', "config/menus/applications-merged")),
            (std::vector<std::string>{"orbitane-OR_MAIN.menu"}));
  for (const std::string& entry : entries) EXPECT_EQ(Validate(Data("applications/" + entry)), "");
  EXPECT_EQ(Validate(Data("desktop-directories/orbitane-OR_MAIN.directory")), "");

  std::string target = drives.Host('C', "Orbitane");
  std::string folder = ReadHostFile(Data("desktop-directories/orbitane-OR_MAIN.directory"));
  EXPECT_EQ(Line(folder, "Name"), "Quorvane Orbitane Suite for OS/2");
  std::string help = Entry("orbitane-OR_HELP.desktop");
  EXPECT_EQ(Line(help, "Name"), "On-line Documentation");
  EXPECT_EQ(Line(help, "Exec"), viewer + " " + target + "/orbitane.inf");
  EXPECT_EQ(Line(help, "TryExec"), viewer);
  EXPECT_EQ(Line(help, "Path"), target);
  EXPECT_EQ(Line(help, "Categories"), "X-Orbitane-OR_MAIN;");
  std::string ping = Entry("orbitane-OR_PING.desktop");
  EXPECT_EQ(Line(ping, "Exec"), target + "/tools/ping.exe");
  EXPECT_EQ(Line(ping, "Path"), target + "/tools");
  std::string news = Entry("orbitane-OR_News.desktop");
  EXPECT_EQ(Line(news, "Name"), "Quorvane News");
  EXPECT_EQ(Line(news, "Exec"), target + "/News/News.exe");
  EXPECT_EQ(Line(news, "Terminal"), "false");
  EXPECT_EQ(Line(news, "Icon"), "");  // the icon file is not there
  std::string menu = ReadHostFile(drives.Host('D', "config/menus/applications-merged/orbitane-OR_MAIN.menu"));
  EXPECT_NE(menu.find("<Directory>orbitane-OR_MAIN.directory</Directory>"), std::string::npos) << menu;
  EXPECT_NE(menu.find("<Category>X-Orbitane-OR_MAIN</Category>"), std::string::npos) << menu;
}

// A target whose path needs quoting in an Exec line.
TEST_F(DesktopObjects, ReservedCharactersInPathsAreQuoted) {
  Program("My Suite/run.exe");
  ASSERT_NE(WinCreateObject("WPFolder", "Suite", "OBJECTID=<OR_MAIN>", "<WP_DESKTOP>", CO_FAILIFEXISTS), 0u);
  ASSERT_NE(WinCreateObject("WPProgram", "Odd", "OBJECTID=<OR_ODD>;EXENAME=C:\\My Suite\\run.exe;"
                            "PARAMETERS=\"C:\\My Suite\\a $b.txt\" 100% -x \"say \"\"hi\"\"\";PROGTYPE=WINDOWABLEVIO",
                            "<OR_MAIN>", CO_FAILIFEXISTS), 0u);
  std::string entry = Entry("orbitane-OR_ODD.desktop");
  std::string suite = drives.Host('C', "My Suite");
  // The parameters are split as the command processor splits them ("" in
  // quotes is a quote); in the file every backslash of the Exec line is
  // doubled once more.
  EXPECT_EQ(Line(entry, "Exec"),
            "\"" + suite + "/run.exe\" \"" + suite + "/a \\\\$b.txt\" 100%% -x \"say \\\\\"hi\\\\\"\"");
  EXPECT_EQ(Line(entry, "Terminal"), "true");
  EXPECT_EQ(Validate(Data("applications/orbitane-OR_ODD.desktop")), "");
}

TEST_F(DesktopObjects, CreationOptionsOnAnExistingId) {
  const std::string a = Program("bin/a.exe"), b = Program("bin/b.exe"), c = Program("bin/c.exe");
  ASSERT_NE(WinCreateObject("WPFolder", "Suite", "OBJECTID=<OR_MAIN>", "<WP_DESKTOP>", CO_FAILIFEXISTS), 0u);
  ASSERT_NE(WinCreateObject("WPFolder", "Other", "OBJECTID=<OR_OTHER>", "<WP_DESKTOP>", CO_FAILIFEXISTS), 0u);
  ASSERT_NE(WinCreateObject("WPProgram", "First", "OBJECTID=<OR_P>;EXENAME=C:\\bin\\a.exe;PARAMETERS=one", "<OR_MAIN>",
                            CO_FAILIFEXISTS), 0u);
  auto exec = [&] { return Line(Entry("orbitane-OR_P.desktop"), "Exec"); };
  auto name = [&] { return Line(Entry("orbitane-OR_P.desktop"), "Name"); };

  EXPECT_EQ(WinCreateObject("WPProgram", "Second", "OBJECTID=<OR_P>;EXENAME=C:\\bin\\b.exe", "<OR_MAIN>", CO_FAILIFEXISTS), 0u);
  EXPECT_EQ(exec(), a + " one");
  // Update: new title and keys, the keys not given kept, the place kept.
  EXPECT_NE(WinCreateObject("WPProgram", "Second", "OBJECTID=<OR_P>;EXENAME=C:\\bin\\b.exe", "<OR_OTHER>", CO_UPDATEIFEXISTS), 0u);
  EXPECT_EQ(exec(), b + " one");
  EXPECT_EQ(name(), "Second");
  EXPECT_EQ(Line(Entry("orbitane-OR_P.desktop"), "Categories"), "X-Orbitane-OR_MAIN;");
  EXPECT_EQ(WinCreateObject("WPFolder", "Second", "OBJECTID=<OR_P>", "<OR_MAIN>", CO_UPDATEIFEXISTS), 0u);
  // Replace: a new object in the new place.
  EXPECT_NE(WinCreateObject("WPProgram", "Third", "OBJECTID=<OR_P>;EXENAME=C:\\bin\\c.exe", "<OR_OTHER>", CO_REPLACEIFEXISTS), 0u);
  EXPECT_EQ(exec(), c);
  EXPECT_EQ(Line(Entry("orbitane-OR_P.desktop"), "Categories"), "X-Orbitane-OR_OTHER;");
  // Replaced by a folder, its program entry goes.
  EXPECT_NE(WinCreateObject("WPFolder", "Now a folder", "OBJECTID=<OR_P>", "<OR_MAIN>", CO_REPLACEIFEXISTS), 0u);
  EXPECT_FALSE(fs::exists(Data("applications/orbitane-OR_P.desktop")));
  EXPECT_EQ(Validate(Data("desktop-directories/orbitane-OR_P.directory")), "");
  // The nested folder's menu sits inside its folder's menu.
  std::string menu = ReadHostFile(drives.Host('D', "config/menus/applications-merged/orbitane-OR_P.menu"));
  size_t outer = menu.find("<Name>orbitane-OR_MAIN</Name>");
  size_t inner = menu.find("<Name>orbitane-OR_P</Name>");
  EXPECT_TRUE(outer != std::string::npos && inner != std::string::npos && outer < inner) << menu;
}

TEST_F(DesktopObjects, InvalidRequestsFailAndWriteNothing) {
  Program("x.exe");
  ASSERT_NE(WinCreateObject("WPProgram", "Program", "OBJECTID=<OR_PROG>;EXENAME=C:\\x.exe", "<WP_DESKTOP>",
                            CO_FAILIFEXISTS), 0u);
  struct Case {
    const char* className;
    const char* setup;
    const char* location;
    ULONG flags;
  } cases[] = {
      {"WPProgram", "OBJECTID=<OR_A>", "<OR_NOWHERE>", CO_UPDATEIFEXISTS},  // no such folder
      {"WPProgram", "OBJECTID=<OR_A>", "<OR_PROG>", CO_UPDATEIFEXISTS},     // not a folder
      {"WPProgram", "OBJECTID=<OR_A>", "C:\\somewhere", CO_UPDATEIFEXISTS},
      {"WPShadow", "OBJECTID=<OR_A>", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},
      {"WPProgram", "OBJECTID=<OR_A>;EXENAME", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},
      {"WPProgram", "OBJECTID=OR_A", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},
      {"WPProgram", "OBJECTID=<OR_A>", "<WP_DESKTOP>", 7},
      {"WPFolder", "OBJECTID=<OR_A>", "<OR_A>", CO_UPDATEIFEXISTS},  // inside itself
      {nullptr, "OBJECTID=<OR_A>", "<WP_DESKTOP>", CO_UPDATEIFEXISTS},
      {"WPProgram", "OBJECTID=<OR_A>", nullptr, CO_UPDATEIFEXISTS},
  };
  for (const Case& c : cases) EXPECT_EQ(WinCreateObject(c.className, "A", c.setup, c.location, c.flags), 0u) << c.setup;
  EXPECT_EQ(Listing(drives.Host('D', "desktop")), (std::vector<std::string>{"OR_PROG.object"}));
  EXPECT_EQ(Listing(Data("applications")), (std::vector<std::string>{"orbitane-OR_PROG.desktop"}));
}

// The menu offers only what the host can start: an object whose program
// is not there is kept without an entry, and one that loses its program
// loses its entry.
TEST_F(DesktopObjects, NoMenuEntryForAProgramTheHostLacks) {
  Program("bin/tool.exe");
  WriteHost(drives.Host('C', "data/notes.exe"), "plain text\n");
  const std::string entry = Data("applications/orbitane-OR_P.desktop");
  for (const char* exeName : {"e.exe", "C:\\missing\\tool.exe", "C:\\data\\notes.exe", ""}) {
    ASSERT_NE(WinCreateObject("WPProgram", "P", "OBJECTID=<OR_P>;EXENAME=C:\\bin\\tool.exe", "<WP_DESKTOP>",
                              CO_REPLACEIFEXISTS), 0u);
    ASSERT_TRUE(fs::exists(entry));
    std::string setup = std::string("OBJECTID=<OR_P>;EXENAME=") + exeName;
    EXPECT_NE(WinCreateObject("WPProgram", "P", setup.c_str(), "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u) << exeName;
    EXPECT_FALSE(fs::exists(entry)) << exeName;
    EXPECT_EQ(Listing(drives.Host('D', "desktop")), (std::vector<std::string>{"OR_P.object"}));
  }
}

// A menu file that cannot be written fails the call and keeps the object,
// so that updating it once the way is clear writes the file. A link where
// the file goes is replaced, never written through.
TEST_F(DesktopObjects, AMenuFileThatCannotBeWrittenFailsTheCall) {
  const std::string tool = Program("bin/tool.exe");
  const std::string entry = Data("applications/orbitane-OR_P.desktop");
  const std::string folderEntry = Data("desktop-directories/orbitane-OR_F.directory");
  fs::create_directories(Data("applications"));
  fs::create_directories(Data("desktop-directories"));
  ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(folderEntry.c_str(), 0600), 0);
  const char* setup = "OBJECTID=<OR_P>;EXENAME=C:\\bin\\tool.exe";
  EXPECT_EQ(WinCreateObject("WPProgram", "P", setup, "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u);
  EXPECT_EQ(WinCreateObject("WPFolder", "F", "OBJECTID=<OR_F>", "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u);
  EXPECT_EQ(Listing(drives.Host('D', "desktop")), (std::vector<std::string>{"OR_F.object", "OR_P.object"}));
  EXPECT_TRUE(fs::is_fifo(entry));

  fs::remove(entry);
  const std::string elsewhere = drives.Host('D', "elsewhere");
  WriteHost(elsewhere, "mine");
  fs::create_symlink(elsewhere, entry);
  EXPECT_NE(WinCreateObject("WPProgram", "P", setup, "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u);
  EXPECT_FALSE(fs::is_symlink(entry));
  EXPECT_EQ(Line(Entry("orbitane-OR_P.desktop"), "Exec"), tool);
  EXPECT_EQ(ReadHostFile(elsewhere), "mine");
}

// An OS/2 icon of 2 x 2 pixels with the top left one transparent. In colour
// ("CI") the others are red (bottom left), green (bottom right) and blue
// (top right); in black and white ("IC") the XOR mask makes the bottom right
// one white and the others black.
std::string Os2Icon(bool color) {
  auto u16 = [](std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8); };
  auto u32 = [&](std::string& s, unsigned v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
  auto header = [&](std::string& s, unsigned offBits, unsigned cy, unsigned bits) {
    s += color ? "CI" : "IC";
    u32(s, 26);
    u16(s, 0), u16(s, 0);
    u32(s, offBits);
    u32(s, 12), u16(s, 2), u16(s, cy), u16(s, 1), u16(s, bits);
  };
  const unsigned maskHeader = 26 + 6, colorHeader = color ? 26 : 0;
  const unsigned maskBits = maskHeader + colorHeader, colorBits = maskBits + 4 * 4;
  std::string file;
  header(file, maskBits, 4, 1);
  file += std::string("\0\0\0\xFF\xFF\xFF", 6);  // black, white
  if (color) header(file, colorBits, 2, 24);
  // XOR rows (bottom, top), then AND rows (bottom, top); bits from the left.
  file += std::string("\x40\0\0\0" "\0\0\0\0" "\0\0\0\0" "\x80\0\0\0", 16);
  if (color) {
    // Colour rows, blue green red per pixel, each row padded to 8 bytes.
    file += std::string("\0\0\xFF" "\0\xFF\0" "\0\0", 8);
    file += std::string("\0\0\0" "\xFF\0\0" "\0\0", 8);
  }
  return file;
}

// The PNG's pixels as RGBA bytes, top row first.
std::vector<uint8_t> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (image.width != 2 || image.height != 2 || !png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
    return {};
  return rgba;
}

TEST_F(DesktopObjects, IconFileBecomesAPngIcon) {
  struct Case {
    bool color;
    std::vector<uint8_t> rgba;
  } cases[] = {
      {true, {0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
      {false, {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    WriteHost(drives.Host('C', "Orbitane/INSTALL.ICO"), Os2Icon(c.color));
    ASSERT_NE(WinCreateObject("WPFolder", "Suite", "OBJECTID=<OR_MAIN>;ICONFILE=C:\\orbitane\\install.ico",
                              "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u);
    std::string folder = ReadHostFile(Data("desktop-directories/orbitane-OR_MAIN.directory"));
    std::string icon = Line(folder, "Icon");
    ASSERT_FALSE(icon.empty()) << folder;
    EXPECT_EQ(Validate(Data("desktop-directories/orbitane-OR_MAIN.directory")), "");
    EXPECT_EQ(ReadPng(icon), c.rgba) << (c.color ? "colour" : "black and white");
  }

  // A file that is no icon leaves the entry without one.
  WriteHost(drives.Host('C', "Orbitane/INSTALL.ICO"), "not an icon");
  ASSERT_NE(WinCreateObject("WPFolder", "Suite", "OBJECTID=<OR_MAIN>", "<WP_DESKTOP>", CO_UPDATEIFEXISTS), 0u);
  EXPECT_EQ(Line(ReadHostFile(Data("desktop-directories/orbitane-OR_MAIN.directory")), "Icon"), "");
}

}  // namespace
