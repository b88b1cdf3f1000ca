// A message reaching its handler through vistrel's tables, next to the same
// message reaching a case of a switch in a plain window procedure: both
// sent with WinSendMsg on the window's own thread, both answered by the
// last of eight messages (and of ten commands for WM_COMMAND).
#include <vistrel/vistrel.h>

#include <benchmark/benchmark.h>

namespace {

constexpr ULONG kFirst = WM_USER + 10;  // messages kFirst .. kFirst + 6
constexpr ULONG kLast = kFirst + 6;
constexpr USHORT kFirstCommand = 100;  // commands 100 .. 109
constexpr USHORT kLastCommand = kFirstCommand + 9;

MRESULT SwitchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT:
    case kFirst:
    case kFirst + 1:
    case kFirst + 2:
    case kFirst + 3:
    case kFirst + 4:
    case kFirst + 5: return nullptr;
    case kLast: return mp1;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kFirstCommand:
        case kFirstCommand + 1:
        case kFirstCommand + 2:
        case kFirstCommand + 3:
        case kFirstCommand + 4:
        case kFirstCommand + 5:
        case kFirstCommand + 6:
        case kFirstCommand + 7:
        case kFirstCommand + 8: return nullptr;
        case kLastCommand: return mp1;
        default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

class C_BENCH : public C_WINDOW {
 public:
  using C_WINDOW::C_WINDOW;
  MRESULT MsgOther(void*, void*) { return nullptr; }
  MRESULT MsgAnswer(void* mp1, void*) { return mp1; }
};

T_MSG_TABLE kMessages[] = {{WM_USER, MsgHandler(&C_BENCH::MsgOther)},   {WM_PAINT, MsgHandler(&C_BENCH::MsgOther)},
                           {kFirst, MsgHandler(&C_BENCH::MsgOther)},    {kFirst + 1, MsgHandler(&C_BENCH::MsgOther)},
                           {kFirst + 2, MsgHandler(&C_BENCH::MsgOther)}, {kFirst + 3, MsgHandler(&C_BENCH::MsgOther)},
                           {kFirst + 4, MsgHandler(&C_BENCH::MsgOther)}, {kLast, MsgHandler(&C_BENCH::MsgAnswer)},
                           {0, nullptr}};

T_MSG_TABLE kCommands[] = {
    {kFirstCommand, MsgHandler(&C_BENCH::MsgOther)},     {kFirstCommand + 1, MsgHandler(&C_BENCH::MsgOther)},
    {kFirstCommand + 2, MsgHandler(&C_BENCH::MsgOther)}, {kFirstCommand + 3, MsgHandler(&C_BENCH::MsgOther)},
    {kFirstCommand + 4, MsgHandler(&C_BENCH::MsgOther)}, {kFirstCommand + 5, MsgHandler(&C_BENCH::MsgOther)},
    {kFirstCommand + 6, MsgHandler(&C_BENCH::MsgOther)}, {kFirstCommand + 7, MsgHandler(&C_BENCH::MsgOther)},
    {kFirstCommand + 8, MsgHandler(&C_BENCH::MsgOther)}, {kLastCommand, MsgHandler(&C_BENCH::MsgAnswer)},
    {0, nullptr}};

HWND PlainWindow(PCSZ className) {
  return WinCreateWindow(HWND_DESKTOP, className, "", 0, 0, 0, 1, 1, NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
}

void Send(benchmark::State& state, HWND hwnd, ULONG msg, USHORT command) {
  ULONG i = 0;
  for (auto _ : state) {
    MPARAM mp1 = msg == WM_COMMAND ? MPFROM2SHORT(command, USHORT(++i)) : MPFROMLONG(++i);
    benchmark::DoNotOptimize(WinSendMsg(hwnd, msg, mp1, nullptr));
  }
}

void SwitchProcedure(benchmark::State& state, ULONG msg) {
  C_APPLICATION application;
  WinRegisterClass(NULLHANDLE, "BenchSwitch", SwitchProc, CS_SIZEREDRAW, sizeof(void*));
  HWND hwnd = PlainWindow("BenchSwitch");
  Send(state, hwnd, msg, kLastCommand);
  WinDestroyWindow(hwnd);
}

void TableDispatch(benchmark::State& state, ULONG msg) {
  C_APPLICATION application;
  C_BENCH object(kMessages);
  object.CommandTable(kCommands);
  object.Register("BenchTables");
  HWND hwnd = PlainWindow("BenchTables");
  object.Create(HWND_DESKTOP, hwnd);
  Send(state, hwnd, msg, kLastCommand);
  WinDestroyWindow(hwnd);
}

BENCHMARK_CAPTURE(SwitchProcedure, message, kLast);
BENCHMARK_CAPTURE(TableDispatch, message, kLast);
BENCHMARK_CAPTURE(SwitchProcedure, command, WM_COMMAND);
BENCHMARK_CAPTURE(TableDispatch, command, WM_COMMAND);

}  // namespace
