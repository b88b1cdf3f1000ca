// The automation channel's request parser and dispatcher on arbitrary lines,
// against a probe window tree: every line gets one reply, a JSON object with
// "ok" true, or false with an error text; nothing crashes or hangs.
//
// The tree is made once, so that handles in the seeds stay valid (the frame
// is 65536, then the entry field, push button, check box, list box, slider,
// MLE and container, 65541 to 65548, and last the frame's menu bar, 65549,
// with its pull-down, 65550); what the lines
// change is put back before the next input. Screenshots go to one file of a
// temporary directory, whatever path a line names.
#include <platform/pm.h>
#include <platform/pmtest.h>

#include <nlohmann/json.hpp>

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"

namespace {

using Json = nlohmann::json;

struct Entry {
  RECORDCORE core;
  PSZ name;
};

HWND frame, entry, check, list, mle, cnr, bar;

const MENUITEMDATA kFileItems[] = {{"~Save\tCtrl+S", 201, MIS_TEXT, 0, nullptr},
                                   {"", 0, MIS_SEPARATOR, 0, nullptr},
                                   {"~Locked", 202, MIS_TEXT, MIA_DISABLED, nullptr},
                                   {"~Wrap", 203, MIS_TEXT, MIA_CHECKED, nullptr}};
const MENUDATA kFile{4, kFileItems};
const MENUITEMDATA kBarItems[] = {{"~File", 200, MIS_TEXT | MIS_SUBMENU, 0, &kFile},
                                  {"~Help", 204, MIS_TEXT, 0, nullptr}};
const MENUDATA kBar{2, kBarItems};

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) return nullptr;  // Alt+F4 and the like leave the tree as it is
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND Control(HWND client, PCSZ cls, PCSZ text, ULONG style, LONG y, ULONG id, PVOID data = nullptr) {
  return WinCreateWindow(client, cls, text, WS_VISIBLE | style, 10, y, 200, 40, client, HWND_BOTTOM, id, data, nullptr);
}

void MakeTree() {
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "FuzzClient", ClientProc, 0, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST;
  HWND client;
  frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FuzzClient", "Fuzz probe", 0, NULLHANDLE, 1, &client);
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 400, 500, SWP_MOVE | SWP_SIZE);
  entry = Control(client, WC_ENTRYFIELD, "", ES_MARGIN, 420, 10);
  Control(client, WC_BUTTON, "~Push", BS_PUSHBUTTON, 370, 20);
  check = Control(client, WC_BUTTON, "Check", BS_AUTOCHECKBOX, 320, 30);
  list = Control(client, WC_LISTBOX, "", LS_MULTIPLESEL, 270, 40);
  for (const char* item : {"one", "two", "three", "four", "five"})
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_END)), MPFROMP(item));
  SLDCDATA slider{sizeof(SLDCDATA), 10, 0, 0, 0};
  Control(client, WC_SLIDER, "", 0, 220, 50, &slider);
  mle = Control(client, WC_MLE, "", 0, 170, 60);
  cnr = Control(client, WC_CONTAINER, "", CCS_EXTENDSEL, 20, 70);
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = CV_DETAIL | CA_DETAILSVIEWTITLES;
  WinSendMsg(cnr, CM_SETCNRINFO, &info, MPFROMLONG(CMA_FLWINDOWATTR));
  auto* field = static_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, MPFROMLONG(1), nullptr));
  field->flData = CFA_STRING;
  field->pTitleData = const_cast<char*>("Name");
  field->offStruct = offsetof(Entry, name);
  FIELDINFOINSERT fi{sizeof fi, reinterpret_cast<PFIELDINFO>(uintptr_t{CMA_FIRST}), TRUE, 1};
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, field, &fi);
  static char names[][8] = {"first", "second", "third", "fourth"};
  auto* first = static_cast<Entry*>(
      WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(sizeof(Entry) - sizeof(RECORDCORE)), MPFROM2SHORT(4, 0)));
  Entry* e = first;
  for (char* name : names) {
    e->name = name;
    e = reinterpret_cast<Entry*>(e->core.preccNextRecord);
  }
  RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(uintptr_t{CMA_END}), nullptr, TRUE, CMA_TOP, 4};
  WinSendMsg(cnr, CM_INSERTRECORD, first, &ri);
  bar = WinCreateMenu(frame, const_cast<MENUDATA*>(&kBar));
  WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
  FUZZ_CHECK(frame == 65536 && entry == 65541 && cnr == 65548 && bar == 65549);
}

// What one input may have changed, back as it was.
void Reset() {
  pmtest::StopRecording();
  for (int button = 1; button <= 3; ++button) pmtest::ReleaseMouseButton(frame, 0, 0, button);
  pmtest::WaitIdle(1000);
  WinSetWindowText(entry, "");
  WinSetWindowText(mle, "");
  WinSendMsg(check, BM_SETCHECK, MPFROMLONG(0), nullptr);
  WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(USHORT(LIT_NONE)), MPFROMLONG(FALSE));
  for (PRECORDCORE r = static_cast<PRECORDCORE>(WinSendMsg(cnr, CM_QUERYRECORD, nullptr, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
       r; r = static_cast<PRECORDCORE>(WinSendMsg(cnr, CM_QUERYRECORD, r, MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))))
    WinSendMsg(cnr, CM_SETRECORDEMPHASIS, r, MPFROM2SHORT(FALSE, CRA_SELECTED));
  WinSetFocus(HWND_DESKTOP, entry);
  pmtest::WaitIdle(1000);
}

std::string screenshotPath;

// The line as it is, but with the path of a screenshot made harmless.
std::string Harmless(std::string_view line) {
  Json request = Json::parse(line.begin(), line.end(), nullptr, false);
  if (!request.is_object() || request.value("op", Json()) != "screenshot") return std::string(line);
  auto path = request.find("path");
  if (path == request.end() || !path->is_string() || path->get<std::string>().empty()) return std::string(line);
  *path = screenshotPath;
  return request.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void CheckReply(const std::string& reply) {
  FUZZ_CHECK(reply.find('\n') == std::string::npos);
  Json parsed = Json::parse(reply, nullptr, false);
  FUZZ_CHECK(parsed.is_object() && parsed.contains("ok") && parsed["ok"].is_boolean());
  if (parsed["ok"] == false) {
    FUZZ_CHECK(parsed.size() == 2 && parsed.contains("error") && parsed["error"].is_string());
    FUZZ_CHECK(!parsed["error"].get<std::string>().empty());
  }
}

}  // namespace

// fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("OS2_DISPLAY", "headless", 1);
  unsetenv("OS2_AUTOMATION");
  char directory[] = "/tmp/automation_fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(directory));
  screenshotPath = std::string(directory) + "/screen.png";
  MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= input.size();) {
    size_t end = std::min(input.find('\n', start), input.size());
    std::string_view line = input.substr(start, end - start);
    if (!line.empty()) CheckReply(pmtest::AnswerAutomationRequest(Harmless(line)));
    start = end + 1;
  }
  Reset();
  return 0;
}
