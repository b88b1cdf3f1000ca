#pragma once
// What the library's tests share: each test runs with a C_APPLICATION of
// its own (its queue, and the windows left on it, go at the end), and a
// probe window class that logs which of its handlers ran.
#include <vistrel/vistrel.h>

#include <platform/pmtest.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The colour scheme's SYSCLR_APPWORKSPACE, SYSCLR_MENU, SYSCLR_BUTTONDARK and
// SYSCLR_BUTTONLIGHT, as they reach the screen.
constexpr uint32_t kWorkspaceColor = 0xE6E3DC, kMenuColor = 0xD6D3CC, kButtonDark = 0x6E6B66, kButtonLight = 0xFFFFFF;

class VistrelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::optional<C_APPLICATION> app;
};

// Handlers that note their name and answer a value of their own, so that a
// test sees which ran and that its result became the window procedure's.
class C_PROBE : public C_WINDOW_STD {
 public:
  using C_WINDOW_STD::C_WINDOW_STD;

  MRESULT MsgCreate(void*, void*) { return Note("create", 1); }
  MRESULT MsgCreateMessage(void*, void*) { return Note("WM_CREATE", 2); }
  MRESULT MsgCommand(void*, void*) { return Note("WM_COMMAND entry", 3); }
  MRESULT CommandOpen(void*, void*) { return Note("open", 4); }
  MRESULT CommandSave(void*, void*) { return Note("save", 5); }
  MRESULT MsgFirst(void*, void*) { return Note("first", 6); }
  MRESULT MsgSecond(void*, void*) { return Note("second", 7); }
  MRESULT MsgPaint(void* mp1, void* mp2) override {
    Note("paint override", 8);
    return C_WINDOW_STD::MsgPaint(mp1, mp2);
  }

  ULONG FrameFlags() const { return frameFlags; }

  std::vector<std::string> log;

 private:
  MRESULT Note(const char* what, ULONG result) {
    log.push_back(what);
    return MRFROMLONG(result);
  }
};

// A child window that counts its binding messages.
class C_CHILD_PROBE : public C_WINDOW_CHILD {
 public:
  using C_WINDOW_CHILD::C_WINDOW_CHILD;
  MRESULT MsgCreate(void*, void*) {
    ++created;
    return nullptr;
  }
  int created = 0;
};

// A standard window of the probe class ("VistrelProbe") with the given
// tables, created hidden with the frame flags the table constructor gives.
void CreateProbe(C_PROBE& probe, T_MSG_TABLE* commands = nullptr);

// The texts a window is given, in order: the text of each MLM_INSERT and
// each window text set (WM_SETWINDOWPARAMS), seen by subclassing it.
class TextSpy {
 public:
  explicit TextSpy(HWND hwnd);
  ~TextSpy();
  TextSpy(const TextSpy&) = delete;
  TextSpy& operator=(const TextSpy&) = delete;

  std::vector<std::string> texts;

 private:
  static MRESULT Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
  static std::map<HWND, TextSpy*> spies;
  HWND hwnd_;
  PFNWP previous_;
};

// A frame with a visible client of 400 × 300 that controls live in.
class ControlTest : public VistrelTest {
 protected:
  void SetUp() override;
  C_PROBE parent{kParentTable};

 private:
  static T_MSG_TABLE kParentTable[];
};
