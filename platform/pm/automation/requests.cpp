// The operations of the automation channel, each on top of the test driver:
// what a person sees (windows, texts, controls' contents, message boxes, the
// task list, the screen) and does (mouse, keys), and waiting for the
// program to be idle.
#include "requests.h"

#include "controls/controls.h"
#include "controls/shownitems.h"
#include "menus.h"
#include "texts.h"
#include "threads.h"
#include "windowmanager.h"

#include <platform/pmtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <thread>

namespace pm::automation {

namespace {

using Json = nlohmann::ordered_json;

constexpr long long kMaxIdleWaitMs = 600000;
constexpr long long kCoordinateLimit = 1 << 20;

// One request being answered: its fields, read with checks, and the reply.
// A read that fails records why, and the call answers with that.
class Call {
 public:
  explicit Call(const Json& request) : request_(request) {}

  Json reply = Json::object();
  const std::string& Error() const { return error_; }

  bool Fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return false;
  }
  bool Has(const char* name) const { return request_.contains(name); }

  bool Integer(const char* name, long long min, long long max, long long& out) {
    if (!Has(name)) return Fail(Quoted("missing field ", name));
    return OptionalInteger(name, min, max, out);
  }

  // out keeps its value when the field is absent.
  bool OptionalInteger(const char* name, long long min, long long max, long long& out) {
    auto it = request_.find(name);
    if (it == request_.end()) return true;
    if (!it->is_number_integer()) return Fail(Quoted("field ", name) + " must be a whole number");
    const bool inRange = it->is_number_unsigned()
                             ? it->get<unsigned long long>() <= static_cast<unsigned long long>(max) &&
                                   (min <= 0 || it->get<unsigned long long>() >= static_cast<unsigned long long>(min))
                             : it->get<long long>() >= min && it->get<long long>() <= max;
    if (!inRange)
      return Fail(Quoted("field ", name) + " must be from " + std::to_string(min) + " to " + std::to_string(max));
    out = it->get<long long>();
    return true;
  }

  // A text as UTF-8, as the request has it (paths of the host).
  bool HostText(const char* name, std::string& out) {
    auto it = request_.find(name);
    if (it == request_.end()) return Fail(Quoted("missing field ", name));
    if (!it->is_string()) return Fail(Quoted("field ", name) + " must be a text");
    out = it->get<std::string>();
    return true;
  }

  // A text in the system code page.
  bool Text(const char* name, std::string& out) {
    std::string utf8;
    if (!HostText(name, utf8)) return false;
    std::optional<std::string> converted = FromUtf8(utf8);
    if (!converted) return Fail(Quoted("field ", name) + " holds a character the code page lacks");
    out = *converted;
    return true;
  }

  bool OptionalFlag(const char* name, bool& out) {
    auto it = request_.find(name);
    if (it == request_.end()) return true;
    if (!it->is_boolean()) return Fail(Quoted("field ", name) + " must be true or false");
    out = it->get<bool>();
    return true;
  }

  bool Window(const char* name, HWND& out) {
    if (!Has(name)) return Fail(Quoted("missing field ", name));
    return OptionalWindow(name, out);
  }

  // out keeps its value when the field is absent.
  bool OptionalWindow(const char* name, HWND& out) {
    if (!Has(name)) return true;
    long long handle = 0;
    if (!OptionalInteger(name, 0, LONG_MAX, handle)) return false;
    if (!WinIsWindow(NULLHANDLE, static_cast<HWND>(handle)))
      return Fail("no window " + std::to_string(handle));
    out = static_cast<HWND>(handle);
    return true;
  }

  // "mods": a list of "shift", "ctrl" and "alt".
  bool Modifiers(USHORT& out) {
    out = 0;
    auto it = request_.find("mods");
    if (it == request_.end()) return true;
    if (!it->is_array()) return Fail("field \"mods\" must be a list");
    for (const Json& mod : *it) {
      const std::string name = mod.is_string() ? mod.get<std::string>() : "";
      if (name == "shift") out |= KC_SHIFT;
      else if (name == "ctrl") out |= KC_CTRL;
      else if (name == "alt") out |= KC_ALT;
      else return Fail("field \"mods\" must list \"shift\", \"ctrl\" or \"alt\"");
    }
    return true;
  }

  // "x" and "y" in the window's coordinates, by default its centre.
  bool Point(HWND hwnd, LONG& x, LONG& y) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    long long px = r.xRight / 2, py = r.yTop / 2;
    if (!OptionalInteger("x", -kCoordinateLimit, kCoordinateLimit, px) ||
        !OptionalInteger("y", -kCoordinateLimit, kCoordinateLimit, py))
      return false;
    x = static_cast<LONG>(px);
    y = static_cast<LONG>(py);
    return true;
  }

 private:
  static std::string Quoted(const char* before, const char* name) { return before + ("\"" + std::string(name) + "\""); }

  const Json& request_;
  std::string error_;
};

std::string WindowText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, length + 1, text.data())));
  return text;
}

std::string ClassOf(HWND hwnd) {
  char name[256] = "";
  WinQueryClassName(hwnd, sizeof name, name);
  return ClassLabel(name);
}

// A title bar shows its frame's title, which the frame keeps.
std::string ShownText(HWND hwnd) {
  return WindowText(ClassOf(hwnd) == "WC_TITLEBAR" ? WinQueryWindow(hwnd, QW_PARENT) : hwnd);
}

Json DescribeTree(HWND hwnd, HWND focus) {
  SWP swp{};
  WinQueryWindowPos(hwnd, &swp);
  POINTL origin{0, 0};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1);
  Json children = Json::array();
  for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
    children.push_back(DescribeTree(child, focus));
  return {{"hwnd", hwnd},
          {"class", ToUtf8(ClassOf(hwnd))},
          {"id", WinQueryWindowUShort(hwnd, QWS_ID)},
          {"text", ToUtf8(ShownText(hwnd))},
          {"x", origin.x},
          {"y", origin.y},
          {"cx", swp.cx},
          {"cy", swp.cy},
          {"visible", WinIsWindowVisible(hwnd) != FALSE},
          {"enabled", WinIsWindowEnabled(hwnd) != FALSE},
          {"focus", hwnd == focus},
          {"children", std::move(children)}};
}

bool Windows(Call& call) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  Json windows = Json::array();
  for (HWND top = WinQueryWindow(HWND_DESKTOP, QW_TOP); top; top = WinQueryWindow(top, QW_NEXT))
    windows.push_back(DescribeTree(top, focus));
  call.reply["windows"] = std::move(windows);
  return true;
}

bool Find(Call& call) {
  HWND under = HWND_DESKTOP;
  if (!call.OptionalWindow("under", under)) return false;
  if (call.Has("id") + call.Has("class") + call.Has("text") != 1)
    return call.Fail("find takes one of \"id\", \"class\" and \"text\"");
  HWND found = NULLHANDLE;
  std::string text;
  long long id = 0;
  if (call.Has("id")) {
    if (!call.Integer("id", 0, 0xFFFF, id)) return false;
    found = pmtest::FindWindowById(under, static_cast<ULONG>(id));
  } else if (call.Has("class")) {
    if (!call.Text("class", text)) return false;
    found = pmtest::FindWindowByClass(under, ClassKeyOfLabel(text).c_str());
  } else {
    if (!call.Text("text", text)) return false;
    found = pmtest::FindWindowByText(under, text.c_str());
  }
  call.reply["hwnd"] = found;
  return true;
}

// click, press and release: hwnd, x, y, button, mods.
template <void (*Act)(HWND, LONG, LONG, int, USHORT)>
bool Mouse(Call& call) {
  HWND hwnd;
  LONG x, y;
  long long button = 1;
  USHORT mods;
  if (!call.Window("hwnd", hwnd) || !call.Point(hwnd, x, y) || !call.OptionalInteger("button", 1, 3, button) ||
      !call.Modifiers(mods))
    return false;
  Act(hwnd, x, y, static_cast<int>(button), mods);
  return true;
}

void ClickAt(HWND hwnd, LONG x, LONG y, int button, USHORT mods) {
  pmtest::PressMouseButton(hwnd, x, y, button, mods);
  pmtest::ReleaseMouseButton(hwnd, x, y, button, mods);
}

bool Move(Call& call) {
  HWND hwnd;
  LONG x, y;
  if (!call.Window("hwnd", hwnd) || !call.Point(hwnd, x, y)) return false;
  pmtest::MoveMouse(hwnd, x, y);
  return true;
}

bool Type(Call& call) {
  std::string text;
  if (!call.Text("text", text)) return false;
  pmtest::TypeText(text.c_str());
  return true;
}

struct KeyName {
  const char* name;
  USHORT virtualKey;
};

constexpr KeyName kKeys[] = {
    {"enter", VK_ENTER},   {"tab", VK_TAB},       {"esc", VK_ESC},       {"space", VK_SPACE},
    {"backspace", VK_BACKSPACE}, {"delete", VK_DELETE}, {"insert", VK_INSERT}, {"home", VK_HOME},
    {"end", VK_END},       {"up", VK_UP},         {"down", VK_DOWN},     {"left", VK_LEFT},
    {"right", VK_RIGHT},   {"pageup", VK_PAGEUP}, {"pagedown", VK_PAGEDOWN},
};

// "f1" to "f12" follow one another from VK_F1.
std::optional<USHORT> VirtualKeyOf(const std::string& name) {
  for (const KeyName& k : kKeys)
    if (name == k.name) return k.virtualKey;
  for (int n = 1; n <= 12; ++n)
    if (name == "f" + std::to_string(n)) return static_cast<USHORT>(VK_F1 + n - 1);
  return std::nullopt;
}

bool Key(Call& call) {
  std::string name;
  USHORT mods;
  if (!call.HostText("key", name) || !call.Modifiers(mods)) return false;
  // One printable character: that key, as Ctrl+O is pressed for a command.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 0x7F) {
    pmtest::PressCharWith(name[0], mods);
    return true;
  }
  std::optional<USHORT> key = VirtualKeyOf(name);
  if (!key) return call.Fail("unknown key \"" + name + "\"");
  pmtest::PressKeyWith(*key, mods);
  return true;
}

// A program whose first message queue is still to come is starting, not idle.
bool ProgramHasQueue() {
  WindowManager& wm = Wm();
  std::lock_guard<std::mutex> guard(wm.lock);
  bool any = false;
  wm.queues.ForEach([&](Queue& q) { any |= !q.automation; });
  return any;
}

// The threads without a message queue that run at this moment: workers,
// which idle does not wait for.
Json RunningWithoutQueue() {
  std::vector<pid_t> queued;
  {
    WindowManager& wm = Wm();
    std::lock_guard<std::mutex> guard(wm.lock);
    wm.queues.ForEach([&](Queue& q) { queued.push_back(q.thread); });
  }
  Json threads = Json::array();
  for (pid_t tid : OtherThreadsRunning(queued)) threads.push_back({{"thread", tid}, {"name", ThreadName(tid)}});
  return threads;
}

bool Idle(Call& call) {
  long long timeout = 5000;
  if (!call.OptionalInteger("timeout_ms", 0, kMaxIdleWaitMs, timeout)) return false;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
  while (!ProgramHasQueue() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  call.reply["idle"] = ProgramHasQueue() && pmtest::WaitQueuesIdle(static_cast<int>(std::max<long long>(left, 0)));
  call.reply["running"] = RunningWithoutQueue();
  return true;
}

// Lists of thousands of entries are built in place: with room made first,
// fields appended (our keys are unique) rather than looked up, and nothing
// copied out of initializer lists.
Json Object(size_t fields) {
  Json object(Json::value_t::object);
  object.get_ref<Json::object_t&>().reserve(fields);
  return object;
}

Json List(size_t entries) {
  Json list(Json::value_t::array);
  list.get_ref<Json::array_t&>().reserve(entries);
  return list;
}

void Put(Json& object, const char* key, Json value) { object.get_ref<Json::object_t&>().emplace_back(key, std::move(value)); }
void Append(Json& list, Json value) { list.get_ref<Json::array_t&>().push_back(std::move(value)); }

void PutRectangle(Json& out, const ShownItem& item) {
  if (!item.inView) return;
  Put(out, "x", item.rect.xLeft);
  Put(out, "y", item.rect.yBottom);
  Put(out, "cx", item.rect.xRight - item.rect.xLeft);
  Put(out, "cy", item.rect.yTop - item.rect.yBottom);
}

Json Texts(const std::vector<std::string>& texts) {
  Json out = List(texts.size());
  for (const std::string& t : texts) Append(out, ToUtf8(t));
  return out;
}

// List boxes and containers are read on their own thread, all at once.
bool ReadItems(Call& call, HWND hwnd, bool (*read)(HWND, ShownItems&), ShownItems& shown) {
  bool read_ok = false;
  if (!RunOnWindowThread(hwnd, [&] { read_ok = read(hwnd, shown); }) || !read_ok)
    return call.Fail("no window " + std::to_string(hwnd));
  return true;
}

bool ListBoxContent(Call& call, HWND hwnd) {
  ShownItems shown;
  if (!ReadItems(call, hwnd, ListBoxItems, shown)) return false;
  Json items = List(shown.items.size()), selected = Json::array();
  for (size_t i = 0; i < shown.items.size(); ++i) {
    const ShownItem& item = shown.items[i];
    Json entry = Object(5);
    Put(entry, "text", ToUtf8(item.texts.front()));
    PutRectangle(entry, item);
    Append(items, std::move(entry));
    if (item.selected) Append(selected, i);
  }
  call.reply["items"] = std::move(items);
  call.reply["selected"] = std::move(selected);
  return true;
}

bool ContainerContent(Call& call, HWND hwnd) {
  ShownItems shown;
  if (!ReadItems(call, hwnd, ContainerItems, shown)) return false;
  Json records = List(shown.items.size());
  for (const ShownItem& item : shown.items) {
    Json record = Object(7);
    Put(record, "texts", Texts(item.texts));
    Put(record, "selected", item.selected);
    Put(record, "cursored", item.cursored);
    PutRectangle(record, item);
    Append(records, std::move(record));
  }
  call.reply["columns"] = Texts(shown.columns);
  call.reply["records"] = std::move(records);
  return true;
}

bool IsCheckable(HWND hwnd) {
  switch (WinQueryWindowULong(hwnd, QWL_STYLE) & 0xFF) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
  }
}

bool Content(Call& call) {
  HWND hwnd;
  if (!call.Window("hwnd", hwnd)) return false;
  const std::string cls = ClassOf(hwnd);
  if (cls == "WC_LISTBOX") return ListBoxContent(call, hwnd);
  if (cls == "WC_CONTAINER") return ContainerContent(call, hwnd);
  if (cls == "WC_SLIDER") {
    MRESULT arm = WinSendMsg(hwnd, SLM_QUERYSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr);
    call.reply["position"] = USHORT(SHORT1FROMMR(arm));
  } else if (cls == "WC_SCROLLBAR") {
    MRESULT range = WinSendMsg(hwnd, SBM_QUERYRANGE, nullptr, nullptr);
    call.reply["position"] = SHORT(SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, nullptr, nullptr)));
    call.reply["first"] = SHORT(SHORT1FROMMR(range));
    call.reply["last"] = SHORT(SHORT2FROMMR(range));
  } else if (cls == "WC_BUTTON" && IsCheckable(hwnd)) {
    call.reply["checked"] = LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, nullptr, nullptr)) != 0;
  } else if (cls == "WC_MENU") {
    call.reply["items"] = MenuContent(hwnd);
  } else {
    call.reply["text"] = ToUtf8(ShownText(hwnd));
  }
  return true;
}

// The item of a menu bar (or of a frame's), by its id or by its texts from
// the bar down ("File/Save").
bool Menu(Call& call) {
  HWND hwnd;
  if (!call.Window("hwnd", hwnd)) return false;
  if (ClassOf(hwnd) == "WC_FRAME") hwnd = WinWindowFromID(hwnd, FID_MENU);
  if (!hwnd || ClassOf(hwnd) != "WC_MENU") return call.Fail("the window is no menu and no frame with one");
  if (call.Has("id") == call.Has("item")) return call.Fail("menu takes one of \"id\" and \"item\"");
  long long id = 0;
  std::string item, error;
  if (call.Has("id")) {
    if (!call.Integer("id", 0, 0xFFFF, id)) return false;
    error = ChooseMenuItemById(hwnd, static_cast<USHORT>(id));
  } else {
    if (!call.Text("item", item)) return false;
    error = ChooseMenuItemByName(hwnd, item);
  }
  return error.empty() || call.Fail(error);
}

bool MessageBoxes(Call& call) {
  Json boxes = Json::array();
  for (const pmtest::MessageBoxInfo& box : pmtest::OpenMessageBoxes())
    boxes.push_back({{"hwnd", box.hwnd},
                     {"title", ToUtf8(box.title)},
                     {"text", ToUtf8(box.text)},
                     {"buttons", Texts(box.buttons)}});
  call.reply["msgboxes"] = std::move(boxes);
  return true;
}

bool AnswerBox(Call& call) {
  HWND hwnd;
  std::string button;
  if (!call.Window("hwnd", hwnd) || !call.Text("button", button)) return false;
  bool open = false;
  for (const pmtest::MessageBoxInfo& box : pmtest::OpenMessageBoxes()) open |= box.hwnd == hwnd;
  if (!open) return call.Fail("window " + std::to_string(hwnd) + " is no open message box");
  if (!pmtest::PressMessageBoxButton(hwnd, button))
    return call.Fail("the message box has no button \"" + ToUtf8(button) + "\"");
  return true;
}

bool Tasks(Call& call) {
  Json tasks = Json::array();
  for (const pmtest::TaskListEntry& task : pmtest::TaskList())
    tasks.push_back({{"frame", task.frame},
                     {"title", ToUtf8(task.title)},
                     {"minimized", (WinQueryWindowULong(task.frame, QWL_STYLE) & WS_MINIMIZED) != 0}});
  call.reply["tasks"] = std::move(tasks);
  return true;
}

bool SwitchTo(Call& call) {
  HWND frame;
  if (!call.Window("frame", frame)) return false;
  if (!pmtest::SwitchToTask(frame)) return call.Fail("window " + std::to_string(frame) + " is not in the task list");
  return true;
}

bool Screenshot(Call& call) {
  std::string path;
  HWND hwnd = NULLHANDLE;
  if (!call.HostText("path", path) || !call.OptionalWindow("hwnd", hwnd)) return false;
  if (path.empty() || path.find('\0') != std::string::npos) return call.Fail("field \"path\" must name a file");
  bool saved = hwnd ? pmtest::SaveWindowPng(hwnd, path) : pmtest::SaveScreenPng(path);
  if (!saved) return call.Fail("cannot save " + path);
  return true;
}

bool Messages(Call& call) {
  bool start = false, stop = false;
  if (!call.OptionalFlag("start", start) || !call.OptionalFlag("stop", stop)) return false;
  if (start == stop) return call.Fail("messages takes \"start\": true or \"stop\": true");
  if (start) {
    pmtest::StartRecording();
    return true;
  }
  Json messages = Json::array();
  for (const pmtest::RecordedMessage& m : pmtest::StopRecording())
    messages.push_back({{"hwnd", m.hwnd},
                        {"msg", m.msg},
                        {"mp1", reinterpret_cast<uintptr_t>(m.mp1)},
                        {"mp2", reinterpret_cast<uintptr_t>(m.mp2)},
                        {"posted", m.posted},
                        {"depth", m.depth}});
  call.reply["messages"] = std::move(messages);
  return true;
}

// Does nothing: a client's measure of the channel's own round trip.
bool Echo(Call&) { return true; }

struct Operation {
  const char* name;
  bool (*run)(Call&);
  const char* fields;  // the fields it takes besides "op", separated by blanks
};

constexpr const char* kMouseFields = "hwnd x y button mods";

constexpr Operation kOperations[] = {
    {"windows", Windows, ""},
    {"find", Find, "under id class text"},
    {"click", Mouse<ClickAt>, kMouseFields},
    {"press", Mouse<pmtest::PressMouseButton>, kMouseFields},
    {"release", Mouse<pmtest::ReleaseMouseButton>, kMouseFields},
    {"move", Move, "hwnd x y"},
    {"type", Type, "text"},
    {"key", Key, "key mods"},
    {"idle", Idle, "timeout_ms"},
    {"content", Content, "hwnd"},
    {"menu", Menu, "hwnd id item"},
    {"msgboxes", MessageBoxes, ""},
    {"answer", AnswerBox, "hwnd button"},
    {"tasks", Tasks, ""},
    {"switch", SwitchTo, "frame"},
    {"screenshot", Screenshot, "path hwnd"},
    {"messages", Messages, "start stop"},
    {"echo", Echo, ""},
};

Json Failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

// A misspelt field would otherwise be left out unseen and the request done
// without it.
std::optional<std::string> UnknownField(const Json& request, const Operation& operation) {
  const std::string fields = " " + std::string(operation.fields) + " ";
  for (auto it = request.begin(); it != request.end(); ++it) {
    if (it.key() == "op" || fields.find(" " + it.key() + " ") != std::string::npos) continue;
    std::string error = std::string(operation.name) + " takes no field \"" + it.key() + "\"";
    if (operation.fields[0]) error += " (it takes " + std::string(operation.fields) + ")";
    return error;
  }
  return std::nullopt;
}

// The request, or nothing and error saying where it goes wrong. The parser
// ends its input at a NUL, so one is looked for first: what follows it
// would go unseen.
std::optional<Json> Parse(std::string_view line, std::string& error) {
  if (size_t nul = line.find('\0'); nul != std::string_view::npos) {
    error = "byte " + std::to_string(nul + 1) + " of the request is a NUL";
    return std::nullopt;
  }
  try {
    return Json::parse(line.begin(), line.end());
  } catch (const Json::parse_error& e) {
    error = "malformed JSON at byte " + std::to_string(e.byte);
    const unsigned char byte = e.byte >= 1 && e.byte <= line.size() ? line[e.byte - 1] : 0;
    if (byte > ' ' && byte < 0x7F) error += std::string(" ('") + char(byte) + "')";
    return std::nullopt;
  }
}

Json Dispatch(const Json& request) {
  if (!request.is_object()) return Failure("a request is a JSON object");
  auto op = request.find("op");
  if (op == request.end()) return Failure("missing field \"op\"");
  if (!op->is_string()) return Failure("field \"op\" must be a text");
  const std::string name = op->get<std::string>();
  for (const Operation& o : kOperations) {
    if (name != o.name) continue;
    if (std::optional<std::string> unknown = UnknownField(request, o)) return Failure(*unknown);
    Call call(request);
    if (!o.run(call)) return Failure(call.Error());
    Json reply = {{"ok", true}};
    for (auto it = call.reply.begin(); it != call.reply.end(); ++it) reply[it.key()] = std::move(*it);
    return reply;
  }
  return Failure("unknown operation \"" + name + "\"");
}

}  // namespace

std::string Answer(std::string_view line) {
  AutomationScope scope;
  std::string error;
  std::optional<Json> request = Parse(line, error);
  Json reply = request ? Dispatch(*request) : Failure(error);
  // What was read from a thread that does not answer is incomplete.
  if (AutomationScope::Unanswered())
    reply = Failure("a thread of the program has not answered for " + std::to_string(kAutomationWaitMs / 1000) + " s");
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace pm::automation

std::string pmtest::AnswerAutomationRequest(const std::string& line) { return pm::automation::Answer(line); }
