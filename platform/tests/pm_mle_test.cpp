// The multi-line entry field's messages: points and lines, import and
// export, searching, editing and what the owner hears of it.
#include "pm_mle_fixture.h"

#include <random>
#include <vector>

namespace {

struct Probe {
  LONG point;
  LONG line;        // MLM_LINEFROMCHAR, -1 past the end
  LONG lineLength;  // MLM_QUERYLINELENGTH, 0 past the end
};

// Points count stored characters, not bytes of the source text. With MLFIE_CFTEXT a CR LF is
// stored as one character, so the 8 bytes of "ab\r\ncd\r\n" have length 6 and lines starting at 0,
// 3 and 6.
struct ArithmeticCase {
  const char* name;
  ULONG format;
  const char* text;
  LONG length;
  std::vector<LONG> lineStarts;  // MLM_CHARFROMLINE of each line; the next line gives -1
  std::vector<Probe> probes;
};

// Line lengths include the line end, so "ab" with its line end counts 3. A text that closes with a
// line end has one more, empty line behind it, which starts at the text length and has length 0.
const ArithmeticCase kArithmetic[] = {
    {"empty", MLFIE_CFTEXT, "", 0, {0}, {{0, 0, 0}, {1, -1, 0}}},
    {"no final line end", MLFIE_CFTEXT, "abc", 3, {0}, {{0, 0, 3}, {2, 0, 3}, {3, 0, 3}, {4, -1, 0}}},
    {"CR LF line ends", MLFIE_CFTEXT, "ab\r\ncd\r\n", 6, {0, 3, 6},
     {{0, 0, 3}, {2, 0, 3}, {3, 1, 3}, {5, 1, 3}, {6, 2, 0}, {7, -1, 0}}},
    {"LF line ends", MLFIE_CFTEXT, "ab\ncd", 5, {0, 3}, {{2, 0, 3}, {3, 1, 2}, {5, 1, 2}, {6, -1, 0}}},
    {"empty lines", MLFIE_CFTEXT, "\r\n\r\nx", 3, {0, 1, 2}, {{0, 0, 1}, {1, 1, 1}, {2, 2, 1}, {3, 2, 1}}},
    // Without translation a CR is a character of its line.
    {"CR kept untranslated", MLFIE_NOTRANS, "ab\r\ncd", 6, {0, 4}, {{2, 0, 4}, {3, 0, 4}, {4, 1, 2}}},
    {"lone CR is a character", MLFIE_CFTEXT, "a\rb\n", 4, {0, 4}, {{1, 0, 4}, {4, 1, 0}}},
};

TEST_F(MleTest, PointsAndLinesFollowTheStoredText) {
  for (const ArithmeticCase& c : kArithmetic) {
    SCOPED_TRACE(c.name);
    HWND mle = CreateMle("");
    // The format has to be set before the insertion, because it decides whether a CR LF is stored
    // as one character or two.
    ASSERT_TRUE(Send(mle, MLM_FORMAT, static_cast<LONG>(c.format)));
    Insert(mle, c.text);
    EXPECT_EQ(Send(mle, MLM_QUERYTEXTLENGTH), c.length);
    EXPECT_EQ(Send(mle, MLM_QUERYLINECOUNT), static_cast<LONG>(c.lineStarts.size()));
    for (size_t line = 0; line < c.lineStarts.size(); ++line)
      EXPECT_EQ(Send(mle, MLM_CHARFROMLINE, static_cast<LONG>(line)), c.lineStarts[line]) << "line " << line;
    EXPECT_EQ(Send(mle, MLM_CHARFROMLINE, static_cast<LONG>(c.lineStarts.size())), -1);
    for (const Probe& p : c.probes) {
      EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, p.point), p.line) << "point " << p.point;
      EXPECT_EQ(Send(mle, MLM_QUERYLINELENGTH, p.point), p.lineLength) << "point " << p.point;
    }
    WinDestroyWindow(mle);
  }
}

TEST_F(MleTest, MinusOneStandsForTheCursor) {
  HWND mle = CreateMle("one\ntwo\nthree");
  Send(mle, MLM_SETSEL, 5, 5);
  EXPECT_EQ(Send(mle, MLM_LINEFROMCHAR, -1), 1);
  EXPECT_EQ(Send(mle, MLM_CHARFROMLINE, -1), 4);
  EXPECT_EQ(Send(mle, MLM_QUERYLINELENGTH, -1), 4);
}

// Imports a raw text through a transfer buffer of a few bytes, then exports
// it the same way.
std::string RoundTrip(HWND mle, const std::string& raw, size_t bufferSize) {
  // The field reads imports from this memory and writes exports into it, so it has to stay alive
  // until the last transfer below.
  std::vector<char> buffer(bufferSize);
  WinSendMsg(mle, MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(bufferSize));
  // Each import takes the insertion point from here and moves it on, so the pieces join up without
  // the loop doing any arithmetic.
  IPT point = 0;
  // Pieces are cut without regard to line ends. Through 2 bytes, "first\r\n" arrives as "fi",
  // "rs", "t\r" and "\n" with the next letter, and the split CR LF must still become one stored
  // character.
  for (size_t at = 0; at < raw.size(); at += bufferSize) {
    size_t n = std::min(bufferSize, raw.size() - at);
    std::copy_n(raw.data() + at, n, buffer.data());
    WinSendMsg(mle, MLM_IMPORT, &point, MPFROMLONG(n));
  }
  EXPECT_EQ(point, LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr)));

  std::string out;
  IPT start = 0;
  // The count is in stored characters while MLM_EXPORT returns bytes, so the two differ wherever a
  // line end goes out as CR LF.
  ULONG count = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
  while (count > 0) {
    ULONG before = count;
    ULONG bytes = LONGFROMMR(WinSendMsg(mle, MLM_EXPORT, &start, &count));
    // Without this an export that stalls would loop forever. Leaving early still fails the test,
    // as the start and count checks below then do not hold.
    if (bytes == 0 || count >= before) break;  // no progress
    EXPECT_LE(bytes, bufferSize);
    out.append(buffer.data(), bytes);
  }
  EXPECT_EQ(start, point);
  EXPECT_EQ(count, 0u);
  return out;
}

TEST_F(MleTest, ImportAndExportRoundTripThroughASmallBuffer) {
  struct Case {
    ULONG format;
    std::string raw;
    std::string exported;
    // Stored characters, which can be fewer than the exported bytes: "a\nbb\nccc\n" is 9 long and
    // goes out as 12 bytes.
    LONG length;
  };
  const Case cases[] = {
      {MLFIE_CFTEXT, "first\r\nsecond\r\n\r\nlast", "first\r\nsecond\r\n\r\nlast", 18},
      // LF alone is a line end too, and goes out as CR LF.
      {MLFIE_CFTEXT, "a\nbb\nccc\n", "a\r\nbb\r\nccc\r\n", 9},
      {MLFIE_NOTRANS, "first\nsecond\n\nlast", "first\nsecond\n\nlast", 18},
      {MLFIE_NOTRANS, "keeps\r\nits CR", "keeps\r\nits CR", 13},
      {MLFIE_CFTEXT, "", "", 0},
  };
  for (const Case& c : cases)
    // Two bytes at least: a line end goes out as CR LF whole.
    for (size_t bufferSize : {2, 3, 4, 7}) {
      SCOPED_TRACE(c.raw + " through " + std::to_string(bufferSize) + " bytes");
      HWND mle = CreateMle("");
      Send(mle, MLM_FORMAT, static_cast<LONG>(c.format));
      std::string out = RoundTrip(mle, c.raw, bufferSize);
      EXPECT_EQ(Send(mle, MLM_QUERYTEXTLENGTH), c.length);
      EXPECT_EQ(out, c.exported);
      WinDestroyWindow(mle);
    }
}

TEST_F(MleTest, ExportOfALineAdvancesTheStartAndReducesTheCount) {
  HWND mle = CreateMle("ab\r\ncd\r\n");
  char buffer[16] = {};
  WinSendMsg(mle, MLM_SETIMPORTEXPORT, buffer, MPFROMLONG(sizeof buffer));
  // Switching the format changes only how the stored text goes out: points 3 to 6 export as 4
  // bytes, then as 3.
  for (ULONG format : {MLFIE_CFTEXT, MLFIE_NOTRANS}) {
    Send(mle, MLM_FORMAT, static_cast<LONG>(format));
    IPT start = Send(mle, MLM_CHARFROMLINE, 1);
    ULONG count = static_cast<ULONG>(Send(mle, MLM_QUERYLINELENGTH, start));
    ULONG bytes = LONGFROMMR(WinSendMsg(mle, MLM_EXPORT, &start, &count));
    EXPECT_EQ(std::string(buffer, bytes), format == MLFIE_CFTEXT ? "cd\r\n" : "cd\n");
    EXPECT_EQ(start, 6);
    EXPECT_EQ(count, 0u);
  }
  // Without a transfer buffer nothing moves.
  HWND other = CreateMle("text");
  IPT start = 0;
  ULONG count = 4;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(other, MLM_EXPORT, &start, &count)), 0u);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(count, 4u);
}

TEST_F(MleTest, SearchFindsFromTheStartAndFromTheCursorAndSelects) {
  HWND mle = CreateMle("Alpha beta\nALPHA gamma\nalp");
  char find[] = "alpha";
  MLE_SEARCHDATA search{28, find, nullptr, 5, 0, 0, -1, 0};
  struct Step {
    const char* what;
    ULONG options;
    IPT start;
    IPT stop;
    bool found;
    LONG anchor, cursor;  // the selection afterwards
  };
  // The steps share one field and depend on their order: the second goes on from cursor 5, left by
  // the first, and the third from 16. A failed search leaves the selection alone, hence the
  // repeated 11 and 16.
  const Step steps[] = {
      {"from the start", MLFSEARCH_SELECTMATCH, 0, -1, true, 0, 5},
      {"on from the cursor", MLFSEARCH_SELECTMATCH, -1, -1, true, 11, 16},
      {"past the last match", MLFSEARCH_SELECTMATCH, -1, -1, false, 11, 16},
      {"case-sensitive", MLFSEARCH_SELECTMATCH | MLFSEARCH_CASESENSITIVE, 0, -1, false, 11, 16},
      {"stop before the match ends", MLFSEARCH_SELECTMATCH, 1, 15, false, 11, 16},
      {"stop just behind it", MLFSEARCH_SELECTMATCH, 1, 16, true, 11, 16},
      {"without selecting", 0, 0, -1, true, 11, 16},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // A search writes its results into the same structure, with the match position in iptStart, so
    // these fields are set afresh for each step.
    search.iptStart = s.start;
    search.iptStop = s.stop;
    search.cchFound = 0;
    BOOL found = LONGFROMMR(WinSendMsg(mle, MLM_SEARCH, MPFROMLONG(s.options), &search));
    EXPECT_EQ(found != 0, s.found);
    EXPECT_EQ(search.cchFound, s.found ? 5 : 0);
    EXPECT_EQ(Selection(mle), std::make_pair(s.anchor, s.cursor));
  }
  char upper[] = "ALPHA";
  MLE_SEARCHDATA exact{28, upper, nullptr, 5, 0, 0, -1, 0};
  ASSERT_TRUE(LONGFROMMR(WinSendMsg(mle, MLM_SEARCH, MPFROMLONG(MLFSEARCH_CASESENSITIVE), &exact)));
  EXPECT_EQ(exact.iptStart, 11);
  // The length decides what is searched for, not the terminator: "ALPHA" with length 0 finds
  // nothing.
  MLE_SEARCHDATA empty{28, upper, nullptr, 0, 0, 0, -1, 0};
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(mle, MLM_SEARCH, MPFROMLONG(MLFSEARCH_SELECTMATCH), &empty)));
}

TEST_F(MleTest, InsertReplacesTheSelectionAndTheOwnerHearsOfChanges) {
  HWND owner = Create(HWND_DESKTOP, 0, 0, 10, 10, 0);
  int changes = 0;
  Handle(owner, [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    // The first parameter holds the window id in its low half and the notification code in its
    // high half; 42 is the default id in CreateMle.
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == 42 && SHORT2FROMMP(mp1) == MLN_CHANGE) ++changes;
    return nullptr;
  });
  HWND mle = CreateMle("hello world", WS_VISIBLE, owner);
  // The anchor is set behind the cursor to show that the minimum and maximum come back in order
  // whichever way the selection runs.
  Send(mle, MLM_SETSEL, 11, 6);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MLFQS_MINSEL), 6);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MLFQS_MAXSEL), 11);
  EXPECT_EQ(Send(mle, MLM_QUERYSEL, MLFQS_MINMAXSEL), 6 | (11 << 16));
  EXPECT_EQ(changes, 0);

  EXPECT_EQ(Insert(mle, "there"), 5);
  EXPECT_EQ(Text(mle), "hello there");
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{11}, LONG{11}));
  EXPECT_GT(changes, 0);

  changes = 0;
  EXPECT_EQ(Send(mle, MLM_DELETE, 0, 6), 6);
  EXPECT_EQ(Text(mle), "there");
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{5}, LONG{5}));  // the cursor moved with its text
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Send(mle, MLM_DELETE, 9, 1), 0);  // past the end
  // The count is cut at the end of the text: only 2 characters follow point 3 in "there".
  EXPECT_EQ(Send(mle, MLM_DELETE, 3, 100), 2);
  EXPECT_EQ(Text(mle), "the");

  Send(mle, MLM_SETSEL, 1, 2);
  EXPECT_EQ(Send(mle, MLM_CLEAR), 1);
  EXPECT_EQ(Text(mle), "te");
  Send(mle, MLM_SETSEL, 0, 99);
  EXPECT_EQ(Selection(mle), std::make_pair(LONG{0}, LONG{2}));  // points beyond the text are its end
}

TEST_F(MleTest, WindowTextIsTheContent) {
  HWND mle = CreateMle("Loading message...");
  EXPECT_EQ(Send(mle, MLM_QUERYTEXTLENGTH), 18);
  ASSERT_TRUE(WinSetWindowText(mle, "one\r\ntwo"));
  EXPECT_EQ(Send(mle, MLM_QUERYLINECOUNT), 2);
  EXPECT_EQ(Text(mle), "one\r\ntwo");
  // The window text length is that of the exported form: 8 with CR LF, though only 7 characters
  // are stored.
  EXPECT_EQ(WinQueryWindowTextLength(mle), 8);
  Send(mle, MLM_FORMAT, MLFIE_NOTRANS);
  EXPECT_EQ(Text(mle), "one\ntwo");
  // An unknown format is refused and the former one stays in force.
  EXPECT_FALSE(Send(mle, MLM_FORMAT, 7));
  EXPECT_EQ(Text(mle), "one\ntwo");
}

// A field that never held text has no buffer: reading it gives an empty
// text, also to the test driver's search by text.
TEST_F(MleTest, EmptyFieldReadsAsEmptyText) {
  HWND mle = CreateMle("");
  EXPECT_EQ(Text(mle), "");
  // Filled beforehand, so that the empty result proves a terminator was written.
  char buffer[4] = "xyz";
  EXPECT_EQ(WinQueryWindowText(mle, sizeof buffer, buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(pmtest::FindWindowByText(HWND_DESKTOP, "nothing here"), NULLHANDLE);
}

// Random edits against a plain string: the line index must agree with the
// text after every kind of insertion and deletion, wherever the gap is.
TEST_F(MleTest, LineIndexAgreesWithTheTextAfterRandomEdits) {
  HWND mle = CreateMle("");
  // Untranslated, each character of the model is one stored character, so indexes into the string
  // serve directly as points.
  Send(mle, MLM_FORMAT, MLFIE_NOTRANS);
  std::string model;
  // The fixed seed makes every run perform the same edits.
  std::mt19937 random(7);
  const char* pieces[] = {"x", "\n", "ab\ncd", "\n\n", "long line without end", "z\n"};
  for (int step = 0; step < 400; ++step) {
    // The remainder can equal the size, so insertions also happen at the very end.
    LONG point = static_cast<LONG>(random() % (model.size() + 1));
    if (random() % 3 == 0 && !model.empty()) {
      LONG count = static_cast<LONG>(random() % 6 + 1);
      Send(mle, MLM_DELETE, point, count);
      // The string cuts the count at its end just as MLM_DELETE does, so both stay equal when
      // fewer characters remain.
      model.erase(static_cast<size_t>(point), static_cast<size_t>(count));
    } else {
      const char* piece = pieces[random() % std::size(pieces)];
      // An empty selection places the cursor; otherwise the insertion could replace selected text,
      // which the model does not do.
      Send(mle, MLM_SETSEL, point, point);
      Insert(mle, piece);
      model.insert(static_cast<size_t>(point), piece);
    }
    // The full comparison runs after every 40th edit, ten times in all.
    if (step % 40 != 39) continue;
    ASSERT_EQ(Text(mle), model);
    std::vector<LONG> starts{0};
    for (size_t i = 0; i < model.size(); ++i)
      if (model[i] == '\n') starts.push_back(static_cast<LONG>(i + 1));
    ASSERT_EQ(Send(mle, MLM_QUERYLINECOUNT), static_cast<LONG>(starts.size()));
    for (size_t line = 0; line < starts.size(); ++line) {
      ASSERT_EQ(Send(mle, MLM_CHARFROMLINE, static_cast<LONG>(line)), starts[line]);
      LONG end = line + 1 < starts.size() ? starts[line + 1] : static_cast<LONG>(model.size());
      ASSERT_EQ(Send(mle, MLM_QUERYLINELENGTH, starts[line]), end - starts[line]);
      // Probes the last character of the line, its line end if it has one. Only the last line can
      // be empty, and then its start is the one point to ask about.
      ASSERT_EQ(Send(mle, MLM_LINEFROMCHAR, end == starts[line] ? end : end - 1), static_cast<LONG>(line));
    }
  }
}

}  // namespace
