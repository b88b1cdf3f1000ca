// The catalogue's lines: the tab rule, the line ends and the lines that are
// left out.
#include "catalogue.h"

#include <gtest/gtest.h>

namespace {

// A row whose split is false leaves fields empty, because they are compared only after a
// successful split.
struct SplitCase {
  std::string line;
  bool split;
  CatalogueFields fields;
};

TEST(CatalogueLine, SplitsOnTabsAsTokens) {
  const SplitCase cases[] = {
      {"Orbinews\tNews reader\t1.2 MB\t1", true, {"Orbinews", "News reader", "1.2 MB", "1"}},
      // Leading tabs skipped, a run of tabs one separator, a fifth field ignored.
      {"\t\tOrbinews\t\t\tNews\t1 MB\t\t2\textra\tmore", true, {"Orbinews", "News", "1 MB", "2"}},
      // Blanks inside and at the ends of a field are the field's.
      {" Orb ftp \t a client \t 300 KB \t 2 ", true, {" Orb ftp ", " a client ", " 300 KB ", " 2 "}},
      {"a\tb\tc", false, {}},
      {"a\tb\tc\t", false, {}},
      {"", false, {}},
      {"\t\t\t\t", false, {}},
  };
  for (const SplitCase& c : cases) {
    CatalogueFields fields;
    // The line has to be the failure message, as the loop gives no other sign of which row was
    // wrong.
    ASSERT_EQ(SplitCatalogueLine(c.line, fields), c.split) << c.line;
    if (!c.split) continue;
    EXPECT_EQ(fields.application, c.fields.application) << c.line;
    EXPECT_EQ(fields.description, c.fields.description) << c.line;
    EXPECT_EQ(fields.size, c.fields.size) << c.line;
    EXPECT_EQ(fields.disk, c.fields.disk) << c.line;
  }
}

TEST(CatalogueLine, NamesThatCannotNameADirectoryBelowTheTarget) {
  // PINGER and MAI sit close to the refused PING and main, so a reserved name must match as a
  // whole and not as a prefix. The accented name holds bytes above 0x7F, which must not count as
  // control characters.
  for (const char* good : {"Orbinews", "Orb Ftp", "news-2", "a.b", "x_y~", "Ünïcödé", "PINGER", "MAI"})
    EXPECT_EQ(BadApplicationName(good), nullptr) << good;
  // The second string is only a fragment looked for in the reason, so the wording around it may
  // change. main and Help are refused in mixed case too, and a..b shows that two dots are refused
  // anywhere in a name.
  const std::pair<const char*, const char*> bad[] = {
      {"..\\evil", "path separator"}, {"a/b", "path separator"}, {"\\root", "path separator"},
      {"C:evil", "drive colon"},      {"..", "\"..\""},           {".", "\"..\""},
      {"a..b", "\"..\""},             {"x*y", "cannot hold"},     {"a\"b", "cannot hold"},
      {"a|b", "cannot hold"},         {"a\x01", "cannot hold"},   {"a;EXENAME=x", "';'"},
      {"-rf", "\"-\""},               {"PING", "suite's own"},    {"main", "suite's own"},
      {"Help", "suite's own"},        {"INFO", "suite's own"},
  };
  for (const auto& [name, why] : bad) {
    const char* reason = BadApplicationName(name);
    // Must end the test on null, since the next line builds a std::string from the pointer.
    ASSERT_NE(reason, nullptr) << name;
    EXPECT_NE(std::string(reason).find(why), std::string::npos) << name << ": " << reason;
  }
}

TEST(CatalogueFile, LineEndsDoNotMatterAndBadLinesAreLeftOut) {
  // The fourth line has all four fields, so only its name can get it left out. The last line has
  // no line end and must still be read.
  const std::string lf =
      "Orbinews\tNews reader\t1.2 MB\t1\n"
      "short\tline\n"
      "\n"
      "..\\..\\OS2\tEscapes\t1 KB\t1\n"
      "Orbiftp\tFTP client\t800 KB\t2";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The end added in the last two texts closes the final line and must not count as a further
  // empty one: skipped stays at three.
  for (const std::string& text : {lf, crlf, lf + "\n", crlf + "\r\n"}) {
    Catalogue catalogue = ReadCatalogue(text);
    EXPECT_EQ(catalogue.lines, (std::vector<std::string>{"Orbinews\tNews reader\t1.2 MB\t1", "Orbiftp\tFTP client\t800 KB\t2"}));
    ASSERT_EQ(catalogue.skipped.size(), 3u);
    // Numbers count from 1 over every line of the text, the empty third one included.
    EXPECT_EQ(catalogue.skipped[0].number, 2);
    EXPECT_EQ(catalogue.skipped[0].reason, "fewer than four fields");
    EXPECT_EQ(catalogue.skipped[1].number, 3);
    EXPECT_EQ(catalogue.skipped[2].number, 4);
    EXPECT_EQ(catalogue.skipped[2].reason, "the application name holds a path separator");
  }
}

// Two lines for one name would share one object id, whatever the case.
TEST(CatalogueFile, ALaterLineForTheSameNameIsLeftOut) {
  Catalogue catalogue = ReadCatalogue("Orbinews\ta\t1 KB\t1\nORBINEWS\tb\t1 KB\t1\nOrbiftp\tc\t1 KB\t2\n");
  EXPECT_EQ(catalogue.lines, (std::vector<std::string>{"Orbinews\ta\t1 KB\t1", "Orbiftp\tc\t1 KB\t2"}));
  ASSERT_EQ(catalogue.skipped.size(), 1u);
  // The spelling that came first stays, and the number is that of the later line.
  EXPECT_EQ(catalogue.skipped[0].number, 2);
  EXPECT_EQ(catalogue.skipped[0].reason, "the application name is that of an earlier line");
}

TEST(CatalogueFile, ALineEndsAtItsFirstCrOrNul) {
  using namespace std::string_literals;
  // The s suffix keeps the text behind each NUL, where a plain literal would end. The third line
  // is cut to x and y, two fields, though it would have four if read past the NUL. A lone CR
  // starts no new line, or that number would not be 3.
  Catalogue catalogue = ReadCatalogue("a\tb\tc\td\rjunk\tafter\n"s + "e\tf\tg\th\0\ti\n"s + "x\ty\0\tz\tw\n"s);
  EXPECT_EQ(catalogue.lines, (std::vector<std::string>{"a\tb\tc\td", "e\tf\tg\th"}));
  ASSERT_EQ(catalogue.skipped.size(), 1u);
  EXPECT_EQ(catalogue.skipped[0].number, 3);
}

TEST(CatalogueFile, LongLinesStayWhole) {
  std::string description(5000, 'd');
  Catalogue catalogue = ReadCatalogue("app\t" + description + "\t1 MB\t1\n");
  ASSERT_EQ(catalogue.lines.size(), 1u);
  CatalogueFields fields;
  ASSERT_TRUE(SplitCatalogueLine(catalogue.lines[0], fields));
  EXPECT_EQ(fields.description, description);
  // The disk stands behind the 5000 characters, so it is lost if the line is cut anywhere.
  EXPECT_EQ(fields.disk, "1");
}

}  // namespace
