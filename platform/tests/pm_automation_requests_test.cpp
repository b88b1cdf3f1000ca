// The automation channel's requests answered on another thread than the one
// of the windows, as the channel's listener answers them: controls are read
// on their own thread, texts cross in UTF-8, and what the reading sends is
// not recorded.
#include "pm_fixture.h"

#include <nlohmann/json.hpp>

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>

namespace {

using Json = nlohmann::json;
using CrossThreadAutomation = PmTest;

// The replies go into variables of this thread, written by the listener and looked at once Finish
// has returned, so they need no lock.
TEST_F(CrossThreadAutomation, ControlsAreReadOnTheirOwnThreadAndNothingIsRecorded) {
  HWND list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 200, 100, NULLHANDLE, HWND_TOP, 5,
                              nullptr, nullptr);
  // The literal is split before the "e" because that is a hex digit too: unsplit, the escape would
  // read as \xe1e. 0x81 and 0xe1 are ü and ß in code page 850.
  HWND entry = WinCreateWindow(HWND_DESKTOP, WC_ENTRYFIELD, "Gr\x81\xe1" "e", WS_VISIBLE, 10, 120, 200, 24, NULLHANDLE,
                               HWND_TOP, 6, nullptr, nullptr);
  for (const char* item : {"\x8e" "pfel", "Birnen"})  // "Äpfel" in code page 850
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_END)), MPFROMP(item));
  WinSendMsg(list, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
  // Creating and filling the controls leaves painting to do; it has to be over before the
  // recording starts, or its messages would be counted as the channel's.
  ASSERT_TRUE(pmtest::WaitIdle()) << "painted";

  QueueThread listener;
  Json content, text, windows;
  // Recording covers the three requests from before the listener starts until after it has
  // finished, so a message sent by any of them would show.
  pmtest::StartRecording();
  listener.Start([&] {
    content = Json::parse(pmtest::AnswerAutomationRequest(R"({"op":"content","hwnd":)" + std::to_string(list) + "}"));
    text = Json::parse(pmtest::AnswerAutomationRequest(R"({"op":"content","hwnd":)" + std::to_string(entry) + "}"));
    windows = Json::parse(pmtest::AnswerAutomationRequest(R"({"op":"windows"})"));
  });
  listener.Finish();  // runs this thread's queue, where the controls are read
  std::vector<pmtest::RecordedMessage> recorded = pmtest::StopRecording();

  ASSERT_EQ(content["ok"], true) << content;
  // Asserted rather than expected, since the lines below index both items.
  ASSERT_EQ(content["items"].size(), 2u);
  EXPECT_EQ(content["items"][0]["text"], "Äpfel");
  EXPECT_EQ(content["items"][1]["text"], "Birnen");
  EXPECT_EQ(content["selected"], Json::array({1}));
  // Window coordinates grow upwards from the bottom left, so the upper row starts where the lower
  // one ends: a second row at y 60 that is 16 high puts the first at y 76.
  EXPECT_EQ(content["items"][0]["y"].get<long>(), content["items"][1]["y"].get<long>() + content["items"][1]["cy"].get<long>())
      << "the second row right under the first";
  EXPECT_EQ(text["text"], "Grüße");
  ASSERT_EQ(windows["ok"], true);
  // The list of windows starts at the top of the z-order. The entry field was made after the list
  // box, also with HWND_TOP, so it comes first.
  EXPECT_EQ(windows["windows"][0]["text"], "Grüße") << "the entry field, on top";
  EXPECT_TRUE(recorded.empty()) << recorded.size() << " messages recorded, the first 0x" << std::hex
                                << (recorded.empty() ? 0 : recorded[0].msg);
}

}  // namespace

namespace {

// One thread owns both controls and is then kept busy. Each request has to come back with the
// error after its wait, and the same requests have to work again once the thread is free.
TEST_F(CrossThreadAutomation, AThreadThatDoesNotAnswerGivesAnErrorNotAHang) {
  QueueThread busy;
  HWND entry = NULLHANDLE, list = NULLHANDLE;
  // The windows are made on the busy thread, so reading them depends on that thread.
  busy.Run([&] {
    entry = WinCreateWindow(HWND_DESKTOP, WC_ENTRYFIELD, "text", WS_VISIBLE, 0, 0, 100, 20, NULLHANDLE, HWND_TOP, 1,
                            nullptr, nullptr);
    list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 0, 30, 100, 60, NULLHANDLE, HWND_TOP, 2, nullptr,
                           nullptr);
  });
  // started shows that the loop already holds the thread when the requests go out; release ends
  // the loop.
  std::atomic<bool> started{false}, release{false};
  busy.Start([&] {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Both ways of reading at once: a message (the text), a task (the list).
  const std::string readText = R"({"op":"content","hwnd":)" + std::to_string(entry) + "}";
  const std::string readList = R"({"op":"content","hwnd":)" + std::to_string(list) + "}";
  const std::string stuck = R"({"ok":false,"error":"a thread of the program has not answered for 5 s"})";
  // The list is read from a second thread while this one reads the text, so the two waits overlap
  // and the test lasts about 5 s instead of 10.
  QueueThread reader;
  std::string listReply;
  reader.Start([&] { listReply = pmtest::AnswerAutomationRequest(readList); });
  EXPECT_EQ(pmtest::AnswerAutomationRequest(readText), stuck);
  reader.Finish();
  EXPECT_EQ(listReply, stuck);
  // The loop must be let go before Finish, which would otherwise wait for a task that never ends.
  release = true;
  busy.Finish();
  EXPECT_EQ(pmtest::AnswerAutomationRequest(readText), R"({"ok":true,"text":"text"})");
  Json items = Json::parse(pmtest::AnswerAutomationRequest(readList));
  // A list box without items gives an empty array, not null or a missing field.
  EXPECT_EQ(items["items"], Json::array());
  // The windows are destroyed on the thread that made them.
  busy.Run([&] {
    WinDestroyWindow(entry);
    WinDestroyWindow(list);
  });
}

}  // namespace

namespace {

// Rows scrolled out of view have no rectangle; the others are where a
// click selects them.
TEST_F(PmTest, AutomationContentGivesTheRowsInViewOfAListBox) {
  // Twenty rows do not fit into a height of 80, so the last ones start out of view.
  HWND list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 150, 80, NULLHANDLE, HWND_TOP, 5,
                              nullptr, nullptr);
  for (int i = 0; i < 20; ++i) {
    const std::string item = "item " + std::to_string(i);
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(USHORT(LIT_END)), MPFROMP(item.c_str()));
  }
  const std::string request = R"({"op":"content","hwnd":)" + std::to_string(list) + "}";
  Json items = Json::parse(pmtest::AnswerAutomationRequest(request))["items"];
  ASSERT_EQ(items.size(), 20u);
  EXPECT_TRUE(items[0].contains("y"));
  EXPECT_FALSE(items[19].contains("y")) << items[19];
  WinSendMsg(list, LM_SETTOPINDEX, MPFROMLONG(19), nullptr);
  items = Json::parse(pmtest::AnswerAutomationRequest(request))["items"];
  EXPECT_FALSE(items[0].contains("y")) << items[0];
  ASSERT_TRUE(items[19].contains("y"));
  // The row's place is in the list box's own coordinates, as Click takes them. Half the height is
  // added to hit the middle: y 30 and cy 16 give 38.
  pmtest::Click(list, items[19]["x"].get<long>() + 5, items[19]["y"].get<long>() + items[19]["cy"].get<long>() / 2);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_EQ(Json::parse(pmtest::AnswerAutomationRequest(request))["selected"], Json::array({19}));
}

}  // namespace

namespace {

TEST_F(PmTest, AutomationContentGivesTheRecordsInViewOfAContainer) {
  HWND cnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", WS_VISIBLE, 10, 10, 150, 100, NULLHANDLE, HWND_TOP, 5,
                             nullptr, nullptr);
  // The records hold pointers to these texts rather than copies, so the array is static and
  // outlives the container's use of them.
  static char names[30][24];
  // One call allocates 30 records with no extra bytes, chained through preccNextRecord; the loop
  // below follows that chain to its null end.
  auto* first = static_cast<PRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, MPFROMLONG(0), MPFROM2SHORT(30, 0)));
  int i = 0;
  for (PRECORDCORE r = first; r; r = r->preccNextRecord, ++i) {
    std::snprintf(names[i], sizeof names[i], "record %d", i);
    r->pszIcon = names[i];
  }
  // The null parent puts the records at the top level, and CMA_END appends them. The count of 30
  // must match the chain handed over.
  RECORDINSERT ri{sizeof ri, reinterpret_cast<PRECORDCORE>(uintptr_t{CMA_END}), nullptr, TRUE, CMA_TOP, 30};
  WinSendMsg(cnr, CM_INSERTRECORD, first, &ri);
  const std::string request = R"({"op":"content","hwnd":)" + std::to_string(cnr) + "}";
  Json content = Json::parse(pmtest::AnswerAutomationRequest(request));
  ASSERT_EQ(content["records"].size(), 30u) << content;
  EXPECT_EQ(content["columns"], Json::array());
  // With no columns set up, a record's texts hold just its one name.
  EXPECT_EQ(content["records"][29]["texts"], Json::array({"record 29"}));
  EXPECT_TRUE(content["records"][0].contains("y"));
  EXPECT_FALSE(content["records"][29].contains("y"));
  // The End key goes to the window with the focus; there it moves the cursor to the last record
  // and scrolls that into view.
  WinSetFocus(HWND_DESKTOP, cnr);
  pmtest::PressKey(VK_END);
  ASSERT_TRUE(pmtest::WaitIdle());
  content = Json::parse(pmtest::AnswerAutomationRequest(request));
  EXPECT_FALSE(content["records"][0].contains("y"));
  EXPECT_TRUE(content["records"][29].contains("y"));
  EXPECT_EQ(content["records"][29]["cursored"], true);
}

}  // namespace

namespace {

// The slider's place as the owner set it, and the range it moves in.
TEST_F(PmTest, AutomationContentGivesTheScrollBarsPositionAndRange) {
  HWND bar = WinCreateWindow(HWND_DESKTOP, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 10, 10, 20, 200, NULLHANDLE,
                             HWND_TOP, 5, nullptr, nullptr);
  // The values travel as 16-bit halves of a message parameter, so the negative ones show whether
  // the sign survives: -5 read as unsigned would be 65531.
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(12), MPFROM2SHORT(-5, 40));
  const std::string request = R"({"op":"content","hwnd":)" + std::to_string(bar) + "}";
  Json content = Json::parse(pmtest::AnswerAutomationRequest(request));
  EXPECT_EQ(content["position"], 12) << content;
  EXPECT_EQ(content["first"], -5);
  EXPECT_EQ(content["last"], 40);
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(-2), nullptr);
  EXPECT_EQ(Json::parse(pmtest::AnswerAutomationRequest(request))["position"], -2);
}

}  // namespace

namespace {

// A key of one character with Ctrl held, as a person presses Ctrl+O for a
// command.
TEST_F(PmTest, AutomationKeyPressesACharacterWithTheKeysHeld) {
  HWND hwnd = Create(HWND_DESKTOP, 10, 10, 100, 100);
  std::vector<CHRMSG> chars;
  Handle(hwnd, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // Releases are left out, so chars holds one entry for each press.
    if (msg == WM_CHAR && !(CHARMSG(&msg)->fs & KC_KEYUP)) chars.push_back(*CHARMSG(&msg));
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  WinSetFocus(HWND_DESKTOP, hwnd);
  Json reply = Json::parse(pmtest::AnswerAutomationRequest(R"({"op":"key","key":"o","mods":["ctrl"]})"));
  ASSERT_EQ(reply["ok"], true) << reply;
  ASSERT_TRUE(pmtest::WaitIdle());
  // Ctrl shows as a flag on the "o" and makes no WM_CHAR press of its own.
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].chr, 'o');
  // The mask leaves other flags out of the comparison but still demands that Alt and Shift are
  // clear.
  EXPECT_EQ(chars[0].fs & (KC_CHAR | KC_CTRL | KC_ALT | KC_SHIFT), KC_CHAR | KC_CTRL);
}

}  // namespace

namespace {

// A worker without a message queue (an installation's copying) keeps
// running while the windows wait for input: idle is the queues', and says
// which thread was still at work.
TEST_F(PmTest, AutomationIdleWaitsForTheQueuesOnlyAndNamesTheThreadsStillRunning) {
  std::atomic<bool> named{false}, stop{false};
  std::thread worker([&] {
    pthread_setname_np(pthread_self(), "busy-worker");
    // Set after the name, so the request below cannot list the thread under its earlier name.
    named = true;
    // The loop spins without sleeping, so the thread is at work whenever the channel looks.
    while (!stop) {
    }
  });
  while (!named) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto started = std::chrono::steady_clock::now();
  Json reply = Json::parse(pmtest::AnswerAutomationRequest(R"({"op":"idle","timeout_ms":4000})"));
  const auto took = std::chrono::steady_clock::now() - started;
  // The worker is joined before the first assertion: a failed ASSERT returns, and destroying a
  // thread still joinable would end the whole test program.
  stop = true;
  worker.join();
  ASSERT_EQ(reply["ok"], true) << reply;
  EXPECT_EQ(reply["idle"], true) << reply;
  // Half the request's 4 s limit: an answer this early came from idle queues and not from the time
  // running out.
  EXPECT_LT(took, std::chrono::seconds(2));
  bool listed = false;
  for (const Json& thread : reply["running"]) listed |= thread["name"] == "busy-worker";
  EXPECT_TRUE(listed) << reply;
}

}  // namespace
