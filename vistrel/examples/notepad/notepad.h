#pragma once
// The notepad's main window: a toolbar, the editor, a status line and a
// percent bar in a frame with menu and accelerators. Its messages and
// commands go through tables to the handlers below.
#include <vistrel/vistrel.h>

#include <optional>

// The debug log, with a way to its console's client window.
class C_NOTEPAD_LOG : public C_LOG {
 public:
  using C_LOG::C_LOG;
  HWND Console() { return debugWindow ? debugWindow->Window() : NULLHANDLE; }
};

class C_NOTEPAD : public C_WINDOW_STD {
 public:
  C_NOTEPAD();
  ~C_NOTEPAD() override;

  // Creates the frame (hidden) and the windows inside it.
  void Create();
  void Open(const char* file);

  MRESULT MsgCreate(void* mp1, void* mp2);
  MRESULT MsgSize(void* mp1, void* mp2);
  MRESULT MsgSetFocus(void* mp1, void* mp2);
  MRESULT MsgControl(void* mp1, void* mp2);
  MRESULT MsgClose(void* mp1, void* mp2);

  MRESULT CmdOpen(void* mp1, void* mp2);
  MRESULT CmdSave(void* mp1, void* mp2);
  MRESULT CmdSaveAs(void* mp1, void* mp2);
  MRESULT CmdDebugLog(void* mp1, void* mp2);
  MRESULT CmdExit(void* mp1, void* mp2);
  MRESULT CmdCut(void* mp1, void* mp2);
  MRESULT CmdCopy(void* mp1, void* mp2);
  MRESULT CmdPaste(void* mp1, void* mp2);
  MRESULT CmdFind(void* mp1, void* mp2);
  MRESULT CmdFindNext(void* mp1, void* mp2);
  MRESULT CmdAbout(void* mp1, void* mp2);

  // Counts what the editor takes in while a file loads, for the bar.
  void Loaded(long characters);

 private:
  void SaveTo(const char* file);
  // A box with what the status line says went wrong.
  void ShowError();
  // True when there is nothing unsaved or the person let it go (or saved).
  bool MayDiscard();
  void ShowTitle();
  void Log(const char* what, const char* text);

  std::optional<C_TOOLBAR> toolbar;
  std::optional<C_MLE> editor;
  std::optional<C_STATUS> status;
  std::optional<C_PERCENT> progress;
  std::optional<C_NOTEPAD_LOG> log;  // while the debug log is on
  char fileName[256] = "";
  char findText[256] = "";  // kept: the editor searches on with it
  bool modified = false;
  long loading = -1;  // characters taken in while a file loads, else -1
  long loadTotal = 0;
};
