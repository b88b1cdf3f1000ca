#include "notepad.h"

#include "dialogs.h"
#include "resources.h"

#include <platform/dos.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kToolbarHeight = 40, kStatusHeight = 24, kBarWidth = 120;

T_MSG_TABLE kMessages[] = {{WM_USER, MsgHandler(&C_NOTEPAD::MsgCreate)},
                           {WM_SIZE, MsgHandler(&C_NOTEPAD::MsgSize)},
                           {WM_SETFOCUS, MsgHandler(&C_NOTEPAD::MsgSetFocus)},
                           {WM_CONTROL, MsgHandler(&C_NOTEPAD::MsgControl)},
                           {WM_CLOSE, MsgHandler(&C_NOTEPAD::MsgClose)},
                           {WM_PAINT, MsgHandler(&C_WINDOW_STD::MsgPaint)},
                           {0, nullptr}};

T_MSG_TABLE kCommands[] = {{CMD_OPEN, MsgHandler(&C_NOTEPAD::CmdOpen)},
                           {CMD_SAVE, MsgHandler(&C_NOTEPAD::CmdSave)},
                           {CMD_SAVE_AS, MsgHandler(&C_NOTEPAD::CmdSaveAs)},
                           {CMD_DEBUG_LOG, MsgHandler(&C_NOTEPAD::CmdDebugLog)},
                           {CMD_EXIT, MsgHandler(&C_NOTEPAD::CmdExit)},
                           {CMD_CUT, MsgHandler(&C_NOTEPAD::CmdCut)},
                           {CMD_COPY, MsgHandler(&C_NOTEPAD::CmdCopy)},
                           {CMD_PASTE, MsgHandler(&C_NOTEPAD::CmdPaste)},
                           {CMD_FIND, MsgHandler(&C_NOTEPAD::CmdFind)},
                           {CMD_FIND_NEXT, MsgHandler(&C_NOTEPAD::CmdFindNext)},
                           {CMD_ABOUT, MsgHandler(&C_NOTEPAD::CmdAbout)},
                           {0, nullptr}};

T_BUTTON_TABLE kButtons[] = {{BTN_OPEN, PTR_OPEN, PTR_OPEN + 1, PTR_OPEN + 2, "Open a text file", 4, 4},
                             {BTN_SAVE, PTR_SAVE, PTR_SAVE + 1, PTR_SAVE + 2, "Save the text", 40, 4},
                             {BTN_FIND, PTR_FIND, PTR_FIND + 1, PTR_FIND + 2, "Find a text", 76, 4},
                             {0, 0, 0, 0, nullptr, 0, 0}};

T_BUTTON_CMD_TABLE kButtonCommands[] = {{BTN_OPEN, CMD_OPEN}, {BTN_SAVE, CMD_SAVE}, {BTN_FIND, CMD_FIND}, {0, 0}};

// While a file loads, the editor's MLM_INSERT messages tell how far it got.
C_NOTEPAD* loadingNotepad = nullptr;
PFNWP editorProcedure = nullptr;

MRESULT WatchLoading(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == MLM_INSERT && mp1 && loadingNotepad) loadingNotepad->Loaded(long(std::strlen(static_cast<const char*>(mp1))));
  return editorProcedure(hwnd, msg, mp1, mp2);
}

// Closing the debug console turns the log off rather than ending the
// program, as a console window's default would.
PFNWP consoleProcedure = nullptr;
HWND consoleOwner = NULLHANDLE;

MRESULT WatchConsole(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_CLOSE) return consoleProcedure(hwnd, msg, mp1, mp2);
  WinPostMsg(consoleOwner, WM_COMMAND, MPFROMLONG(CMD_DEBUG_LOG), nullptr);
  return nullptr;
}

// The bar reckons done × 100 in 32 bits: a large file is counted in units
// of several characters.
void ShowProgress(C_PERCENT& bar, long done, long total) {
  constexpr long kMostCounted = 20000000;
  long unit = total / kMostCounted + 1;
  bar.Value(done / unit, total / unit);
}

long FileSize(const char* file) {
  FILESTATUS3 info{};
  return DosQueryPathInfo(file, FIL_STANDARD, &info, sizeof info) == NO_ERROR ? long(info.cbFile) : 0;
}

}  // namespace

C_NOTEPAD::C_NOTEPAD() : C_WINDOW_STD(kMessages) { CommandTable(kCommands); }

C_NOTEPAD::~C_NOTEPAD() {
  if (log) log->Close();
}

void C_NOTEPAD::Create() {
  Register("VistrelNotepad");
  WCF_Standard();
  C_WINDOW_STD::Create(ID_NOTEPAD, "Notepad");
}

MRESULT C_NOTEPAD::MsgCreate(void*, void*) {
  toolbar.emplace(this, ID_TOOLBAR, kToolbarHeight);
  status.emplace(this);
  toolbar->Status(&*status);
  toolbar->CreateButtons(kButtons);
  editor.emplace(this, ID_EDITOR);
  progress.emplace(this, ID_PROGRESS);
  status->Text("Ready");
  ShowTitle();
  // The frame may already have its size: lay the windows out now.
  MsgSize(nullptr, nullptr);
  return nullptr;
}

MRESULT C_NOTEPAD::MsgSize(void*, void*) {
  int cx = 0, cy = 0;
  QuerySize(&cx, &cy);
  toolbar->SetSizePosition(0, cy - kToolbarHeight, cx, kToolbarHeight);
  editor->SetSizePosition(0, kStatusHeight, cx, std::max(cy - kToolbarHeight - kStatusHeight, 0));
  status->SetSizePosition(0, 0, std::max(cx - kBarWidth, 0), kStatusHeight);
  progress->SetSizePosition(std::max(cx - kBarWidth, 0) + 4, 4, kBarWidth - 8, kStatusHeight - 8);
  return nullptr;
}

MRESULT C_NOTEPAD::MsgSetFocus(void*, void* mp2) {
  // The keys go to the editor whenever the window has the focus.
  if (LONGFROMMP(mp2)) WinSetFocus(HWND_DESKTOP, editor->Window());
  return nullptr;
}

MRESULT C_NOTEPAD::MsgControl(void* mp1, void*) {
  USHORT id = USHORT(SHORT1FROMMP(mp1));
  if (id == ID_TOOLBAR) toolbar->Control(LONGFROMMP(mp1), kButtonCommands);
  else if (id == ID_EDITOR && USHORT(SHORT2FROMMP(mp1)) == MLN_CHANGE && loading < 0) modified = true;
  return nullptr;
}

MRESULT C_NOTEPAD::MsgClose(void*, void*) {
  if (MayDiscard()) WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
  return nullptr;
}

void C_NOTEPAD::Open(const char* file) {
  // A name cut to fit would be another file's.
  if (std::strlen(file) >= sizeof fileName) {
    status->Text("Cannot open %s: the name is too long", file);
    ShowError();
    return;
  }
  loading = 0;
  loadTotal = FileSize(file);
  ShowProgress(*progress, 0, loadTotal);
  loadingNotepad = this;
  editorProcedure = WinSubclassWindow(editor->Window(), WatchLoading);
  bool loaded = editor->Load(&*status, file);
  WinSubclassWindow(editor->Window(), editorProcedure);
  loadingNotepad = nullptr;
  loading = -1;
  // The text on the screen stays with the file it came from.
  if (!loaded) {
    ShowError();
    Log("Could not open", file);
    return;
  }
  std::snprintf(fileName, sizeof fileName, "%s", file);
  ShowProgress(*progress, loadTotal, loadTotal);
  modified = false;
  ShowTitle();
  Log("Opened", fileName);
}

void C_NOTEPAD::ShowError() {
  char text[320];
  status->GetText(text, sizeof text);
  WinMessageBox(HWND_DESKTOP, window, text, "Notepad", 0, MB_OK | MB_ERROR);
}

void C_NOTEPAD::Loaded(long characters) {
  loading += characters;
  // Line ends may grow from LF to CR LF on the way in.
  ShowProgress(*progress, std::min(loading, loadTotal), loadTotal);
  WinUpdateWindow(progress->Window());
}

void C_NOTEPAD::SaveTo(const char* file) {
  bool saved = editor->Save(&*status, file);
  // The text stays with its file until another has taken it.
  if (saved) {
    if (file != fileName) std::snprintf(fileName, sizeof fileName, "%s", file);
    modified = false;
  }
  ShowTitle();
  Log(saved ? "Saved" : "Could not save", file);
}

bool C_NOTEPAD::MayDiscard() {
  if (!modified) return true;
  char question[320];
  std::snprintf(question, sizeof question, "Save the changes to %s?", *fileName ? fileName : "the new text");
  ULONG answer = WinMessageBox(HWND_DESKTOP, window, question, "Notepad", 0, MB_YESNOCANCEL | MB_QUERY);
  if (answer == MBID_YES) CmdSave(nullptr, nullptr);
  return answer == MBID_NO || (answer == MBID_YES && !modified);
}

void C_NOTEPAD::ShowTitle() {
  char title[300];
  std::snprintf(title, sizeof title, "Notepad - %s", *fileName ? fileName : "(new text)");
  WinSetWindowText(parentWindow, title);
}

void C_NOTEPAD::Log(const char* what, const char* text) {
  if (log) log->Write("%s %s", what, text);
}

MRESULT C_NOTEPAD::CmdOpen(void*, void*) {
  if (!MayDiscard()) return nullptr;
  char file[256];
  std::snprintf(file, sizeof file, "%s", fileName);
  if (C_ASK(this, "Open", "Name of the file to open:").Ask(file, sizeof file)) Open(file);
  return nullptr;
}

MRESULT C_NOTEPAD::CmdSave(void* mp1, void* mp2) {
  if (!*fileName) return CmdSaveAs(mp1, mp2);
  SaveTo(fileName);
  return nullptr;
}

MRESULT C_NOTEPAD::CmdSaveAs(void*, void*) {
  char file[256];
  std::snprintf(file, sizeof file, "%s", fileName);
  if (C_ASK(this, "Save as", "Name of the file to save to:").Ask(file, sizeof file) && *file) SaveTo(file);
  return nullptr;
}

MRESULT C_NOTEPAD::CmdDebugLog(void*, void*) {
  HWND menu = WinWindowFromID(parentWindow, FID_MENU);
  if (log) {
    log->Close();
    log.reset();
  } else {
    log.emplace("NOTEPAD.LOG", 2);
    log->Open();
    if (HWND console = log->Console()) {
      consoleOwner = window;
      consoleProcedure = WinSubclassWindow(console, WatchConsole);
    }
    // The console comes up beside the editor, which keeps the keyboard.
    Show();
    Log("Editing", *fileName ? fileName : "a new text");
  }
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(CMD_DEBUG_LOG, TRUE), MPFROM2SHORT(MIA_CHECKED, log ? MIA_CHECKED : 0));
  return nullptr;
}

MRESULT C_NOTEPAD::CmdExit(void*, void*) {
  WinPostMsg(parentWindow, WM_CLOSE, nullptr, nullptr);
  return nullptr;
}

MRESULT C_NOTEPAD::CmdCut(void*, void*) {
  editor->Cut();
  return nullptr;
}

MRESULT C_NOTEPAD::CmdCopy(void*, void*) {
  editor->Copy();
  return nullptr;
}

MRESULT C_NOTEPAD::CmdPaste(void*, void*) {
  editor->Paste();
  return nullptr;
}

MRESULT C_NOTEPAD::CmdFind(void*, void*) {
  if (!C_ASK(this, "Find", "Text to find:").Ask(findText, sizeof findText) || !*findText) return nullptr;
  bool found = editor->FindFirst(findText);
  status->Text(found ? "Found \"%s\"" : "\"%s\" not found", findText);
  Log(found ? "Found" : "Did not find", findText);
  return nullptr;
}

MRESULT C_NOTEPAD::CmdFindNext(void* mp1, void* mp2) {
  if (!*findText) return CmdFind(mp1, mp2);
  bool found = editor->FindNext();
  status->Text(found ? "Found \"%s\" again" : "No more \"%s\"", findText);
  Log(found ? "Found again" : "No more", findText);
  return nullptr;
}

MRESULT C_NOTEPAD::CmdAbout(void*, void*) {
  C_ABOUT(this).Run();
  return nullptr;
}
