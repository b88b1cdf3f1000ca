// pmrc run on scripts as a person writes them: what it says about a bad one
// (the file, the line, what it expected), that it then writes nothing, and
// the dependency file it writes for a good one.
#include <testing/process.h>
#include <testing/tempdir.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::RunProgram;

// The temporary stream is closed at the end of the statement, so the file is complete before a
// program reads it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The test framework builds a new fixture for each test, so every test starts in a directory of
// its own and cannot see another's app.c. Within one test, repeated calls of Compile share the
// directory.
class Pmrc : public ::testing::Test {
 protected:
  // pmrc on app.rc, the script given, into app.c.
  testing_support::ProgramResult Compile(const std::string& script, std::vector<std::string> extra = {}) {
    // Replaces the script of an earlier call but leaves app.c alone, which the test of a failure
    // after a good run depends on.
    Write(Script(), script);
    std::vector<std::string> args = {Script().string(), "-o", Output().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(PMRC, args);
  }
  fs::path Script() const { return dir.path() / "app.rc"; }
  fs::path Output() const { return dir.path() / "app.c"; }
  // The message as pmrc starts it: the script's path and the line.
  std::string At(int line) const { return Script().string() + ":" + std::to_string(line) + ": "; }

  testing_support::TemporaryDirectory dir;
};

// One script and the message it must get. The first {} in message stands for the path of the
// script, which is known only when the test runs.
struct BadScript {
  const char* what;
  const char* script;
  int line;
  const char* message;
};

const BadScript kBadScripts[] = {
    {"an unknown keyword", "STRINGTABLE { 1, \"a\" }\nPICTURE 1 a.png\n", 2,
     "unknown keyword PICTURE, expected a resource statement"},
    {"an unknown control", "DLGTEMPLATE 1\nBEGIN\n DIALOG \"d\", 1, 0, 0, 9, 9\n BEGIN\n  BUTTON \"b\", 2, 0, 0, 9, 9\n END\nEND\n",
     5, "unknown keyword BUTTON, expected a control or END"},
    {"an unknown menu statement", "MENU 1\nBEGIN\n  ITEM \"a\", 1\nEND\n", 3,
     "unknown keyword ITEM, expected MENUITEM, SUBMENU or END"},
    {"a block that does not end", "MENU 1\nBEGIN\n  MENUITEM \"a\", 1\n", 4,
     "expected END of the block that begins at {}:2"},
    {"a missing comma", "DLGTEMPLATE 1 {\n DIALOG \"d\", 1, 0, 0, 9, 9 {\n  PUSHBUTTON \"OK\", 1 10, 10, 40, 14\n }\n}\n",
     3, "expected \",\" after the control's id"},
    {"an id above 16 bits", "STRINGTABLE\nBEGIN\n  70000, \"a\"\nEND\n", 3,
     "the text's id 70000 is out of range (0 to 65535)"},
    {"a negative id", "MENU -2 { }\n", 1, "the menu's id -2 is out of range (0 to 65535)"},
    {"an operand missing", "STRINGTABLE { (1 +), \"a\" }\n", 1, "expected a number, found \")\""},
    {"a parenthesis missing", "STRINGTABLE { (1 + 2, \"a\" }\n", 1, "expected \")\" in the expression"},
    {"a name nobody defined", "#define IDM_FILE 1\nMENU IDM_FLIE { }\n", 2, "IDM_FLIE is not defined"},
    {"a division by zero", "MENU 4 / (2 - 2) { }\n", 1, "division by zero"},
    {"a bad number", "MENU 09 { }\n", 1, "bad number 09"},
    {"a stray character", "MENU 1 @ { }\n", 1, "unexpected character '@'"},
    {"a string that does not end", "STRINGTABLE\nBEGIN\n  1, \"no end\nEND\n", 3, "the string does not end on its line"},
    {"a text without quotes", "STRINGTABLE { 1, 2 }\n", 1, "expected the text in quotes, found 2"},
    {"an id given twice", "STRINGTABLE { 1, \"a\" }\nSTRINGTABLE { 1, \"b\" }\n", 2,
     "a second string with id 1 (the first is at {}:1)"},
    {"a class that is no class", "DLGTEMPLATE 1 { DIALOG \"d\", 1, 0, 0, 9, 9 {\n CONTROL \"c\", 2, 0, 0, 9, 9, 5, 0\n} }\n", 2,
     "expected the control's class: a WC_ name or a class name in quotes"},
    {"a number beyond 32 bits", "MENU 0x100000000 { }\n", 1, "bad number 0x100000000"},
    {"a style beyond 32 bits", "DLGTEMPLATE 1 { DIALOG \"d\", 1, 0, 0, 9, 9, 1 << 32 }\n", 1,
     "the dialog's style 4294967296 does not fit in 32 bits"},
    {"a key of two characters", "ACCELTABLE 1 { \"ab\", 1 }\n", 1,
     "expected one character as the accelerator's key, found \"ab\""},
    {"an unknown accelerator option", "ACCELTABLE 1 { \"a\", 1, CTRL }\n", 1,
     "expected an accelerator option (CHAR, VIRTUALKEY, SCANCODE, SHIFT, CONTROL, ALT, HELP, SYSCOMMAND), found \"CTRL\""},
    {"a presentation parameter with two values", "DLGTEMPLATE 1 { DIALOG \"d\", 1, 0, 0, 9, 9\n PRESPARAMS 15, \"8.Helv\", 1 }\n",
     2, "a presentation parameter takes one value"},
    {"an icon without its file", "ICON 2\nPOINTER 3 pointer.png\n", 1, "expected the file of the icon after its id"},
    {"a missing image", "STRINGTABLE { 1, \"a\" }\nPOINTER 1 nothere.ptr\n", 2,
     "cannot find nothere.ptr (beside {} or in an -I directory)"},
    {"a file that is no image", "POINTER 1 app.rc\n", 1,
     "{}: not an image file: it starts with none of \"BM\", \"BA\", \"IC\", \"CI\", \"PT\", \"CP\" and PNG's signature"},
    {"a missing rcinclude", "rcinclude nothere.rc\n", 1, "cannot find nothere.rc (beside {} or in an -I directory)"},
    {"an rcinclude of itself", "rcinclude app.rc\n", 1, "app.rc includes itself"},
};

// Runs the whole table in one directory. None of the scripts may produce app.c, so finding one
// after any case is a failure of that case.
TEST_F(Pmrc, ABadScriptGetsItsFileLineAndWhatWasExpectedAndNoOutput) {
  for (const BadScript& bad : kBadScripts) {
    SCOPED_TRACE(bad.what);
    std::string message = bad.message;
    if (size_t at = message.find("{}"); at != std::string::npos) message.replace(at, 2, Script().string());
    auto result = Compile(bad.script);
    // A bad script gives 1; wrong usage gives 2, as the last test here checks.
    EXPECT_EQ(result.exitCode, 1);
    // Only the preprocessor's warning may come before (of a quote without
    // its end).
    std::string expected = At(bad.line) + message + "\n";
    // The message must be the last thing printed. The check after it allows something before the
    // message only if the output has a warning in it.
    EXPECT_TRUE(result.output.ends_with(expected)) << result.output;
    EXPECT_TRUE(result.output == expected || result.output.find(": warning: ") != std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(Output()));
  }
  // Nothing else was left in the directory either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_F(Pmrc, AMissingHeaderGetsThePreprocessorsMessage) {
  auto result = Compile("STRINGTABLE { 1, \"a\" }\n#include \"nothere.h\"\n");
  EXPECT_EQ(result.exitCode, 1);
  // At(2) ends in a colon and a space, which are cut off so that the column can follow the line
  // number. Column 10 is where the quoted name begins, after the eight characters of #include and
  // a space.
  EXPECT_NE(result.output.find(At(2).substr(0, At(2).size() - 2) + ":10: fatal error: nothere.h"), std::string::npos)
      << result.output;
  // Both messages must appear: the preprocessor's own, which tells what is wrong, and pmrc's,
  // which names the script.
  EXPECT_NE(result.output.find("pmrc: the preprocessor failed on " + Script().string()), std::string::npos);
  EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(Pmrc, AFailureLeavesTheFileOfTheLastGoodRunAsItWas) {
  ASSERT_EQ(Compile("STRINGTABLE { 1, \"good\" }\n").exitCode, 0);
  std::string good = FileBytes(Output());
  // Makes sure that the first run really wrote its text; otherwise the comparison at the end could
  // hold between two useless files.
  ASSERT_NE(good.find("\"good\""), std::string::npos);
  // The string lacks its closing quote, so this run fails after app.c already exists.
  EXPECT_EQ(Compile("STRINGTABLE { 1, \"bad }\n").exitCode, 1);
  EXPECT_EQ(FileBytes(Output()), good);
}

TEST_F(Pmrc, TheDependencyFileNamesTheScriptsAndHeadersItWasMadeFrom) {
  fs::create_directory(dir.path() / "include");
  Write(dir.path() / "include" / "ids.h", "#define STR_ONE 1\n");
  // STR_ONE + 1 gives id 2, because id 1 is taken by the main script and a second string with it
  // would be refused.
  Write(dir.path() / "more.rc", "#include <ids.h>\nSTRINGTABLE { STR_ONE + 1, \"two\" }\n");
  fs::path deps = dir.path() / "app.d";
  // rcinclude is no preprocessor directive, so more.rc has to reach the dependency file by another
  // way than the headers do. The include directory is given by option because ids.h is not beside
  // the scripts.
  auto result = Compile("#include <ids.h>\nSTRINGTABLE { STR_ONE, \"one\" }\nrcinclude more.rc\n",
                        {"-I", (dir.path() / "include").string(), "--depfile", deps.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::string rule = FileBytes(deps);
  // Searching backwards from position 0 can match only at the start, so this checks that the rule
  // begins with the output file and a colon.
  EXPECT_EQ(rule.rfind(Output().string() + ":", 0), 0u) << rule;
  for (const fs::path& source : {Script(), dir.path() / "include" / "ids.h", dir.path() / "more.rc"})
    EXPECT_NE(rule.find("  " + source.string()), std::string::npos) << source << " in " << rule;
}

TEST_F(Pmrc, DefinesFromTheCommandLineReachTheScript) {
  // Covers -D both as a separate argument and joined to its value. The quotes around seven are
  // part of the value, so TEXT expands to a string the script can use. The table stands inside
  // #ifdef RC_INVOKED, so it also vanishes if that name is not defined.
  auto result = Compile("#ifdef RC_INVOKED\nSTRINGTABLE { ID, TEXT }\n#endif\n", {"-D", "ID=7", "-DTEXT=\"seven\""});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(FileBytes(Output()).find("{RT_STRING, 7, string7}"), std::string::npos);
}

TEST_F(Pmrc, AUsageErrorSaysHowToCallIt) {
  // In turn: no arguments, no output option, an output option without its value, and an unknown
  // option beside otherwise complete arguments.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"app.rc"}, {"-o"}, {"--frobnicate", "app.rc", "-o", "app.c"}}) {
    auto result = RunProgram(PMRC, args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("usage: pmrc [-I DIR]"), std::string::npos) << result.output;
  }
}

}  // namespace
