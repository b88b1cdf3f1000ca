/*
 * Works the installer's dialog by sending requests over the automation connection and reading the
 * JSON replies. Requests pass through Call, which sends nothing once error_ is set, so a sequence
 * of steps can run on after a failure and be checked once at its end. Controls are named by id and
 * looked up as window handles just before use. Clicks and typing end with Idle, so that the next
 * question sees their effect. Open must come first, as it makes the connection.
 */
#include "dialogdriver.h"

#include "dialogids.h"

#include <algorithm>
#include <thread>

bool DialogDriver::Open(const std::string& socket, int seconds) {
  // Connecting and waiting for the dialog each get the full time, so Open can take about twice the
  // given seconds.
  if (!connection_.Open(socket, std::chrono::steady_clock::now() + std::chrono::seconds(seconds), error_)) return false;
  // The channel serves before the dialog is made.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!Failed() && Call("find", {{"id", ID_INSTALL}}).value("hwnd", 0UL) == 0) {
    // Setting the error is what ends the loop, through Failed().
    if (std::chrono::steady_clock::now() >= deadline) error_ = "the installer's dialog did not appear";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Idle();
  return !Failed();
}

DialogDriver::Json DialogDriver::Call(const std::string& op, const Json& fields) {
  if (Failed()) return Json::object();
  nlohmann::ordered_json request = {{"op", op}};
  for (const auto& [name, value] : fields.items()) request[name] = value;
  // Every request is answered at once or within its own short wait: an
  // installer that stops answering must not hold the run for ever.
  constexpr auto kReplyLimit = std::chrono::seconds(60);
  std::optional<Json> reply = connection_.Call(request, error_, std::chrono::steady_clock::now() + kReplyLimit);
  if (!reply) return Json::object();
  // A reply without ok counts as a failure too. If it has no error text, the whole reply goes into
  // the message.
  if ((*reply)["ok"] != true) {
    error_ = op + ": " + reply->value("error", reply->dump());
    return Json::object();
  }
  return *reply;
}

unsigned long DialogDriver::Hwnd(unsigned long id) { return Call("find", {{"id", id}}).value("hwnd", 0UL); }

std::string DialogDriver::Text(unsigned long id) {
  return Call("content", {{"hwnd", Hwnd(id)}}).value("text", std::string());
}

namespace {

// The container's vertical scroll bar, and the size of its arrows.
constexpr unsigned long kVerticalScrollBar = 0x7FF0;
constexpr long kArrow = 16;

// Searches the window tree depth first. The pointer leads into the given JSON, which must outlive
// it; Enabled keeps the list in a local variable for that reason.
const nlohmann::json* Entry(const nlohmann::json& windows, unsigned long hwnd) {
  for (const nlohmann::json& w : windows) {
    if (w.value("hwnd", 0UL) == hwnd) return &w;
    if (w.contains("children"))
      if (const nlohmann::json* inside = Entry(w["children"], hwnd)) return inside;
  }
  return nullptr;
}

}  // namespace

bool DialogDriver::Enabled(unsigned long id) {
  unsigned long hwnd = Hwnd(id);
  Json windows = Call("windows").value("windows", Json::array());
  const Json* entry = Entry(windows, hwnd);
  return entry && entry->value("enabled", false);
}

DialogDriver::Json DialogDriver::Records() {
  return Call("content", {{"hwnd", Hwnd(ID_PRODUCTS)}}).value("records", Json::array());
}

void DialogDriver::Click(unsigned long hwnd, const Json& at) {
  Json fields = at;
  fields["hwnd"] = hwnd;
  Call("click", fields);
  Idle();
}

void DialogDriver::Idle() {
  // A failed Call gives an empty object, for which the default true applies, so the first error is
  // not overwritten here.
  if (Call("idle").value("idle", true) == false) error_ = "the installer did not become idle";
}

void DialogDriver::TypeInto(unsigned long id, const std::string& text) {
  Click(Hwnd(id));
  Call("key", {{"key", "end"}});
  // The cursor stands at the end after the key above, and one backspace is sent for each byte of
  // the text: six for "C:\APP".
  for (size_t i = Text(id).size(); i > 0 && !Failed(); --i) Call("key", {{"key", "backspace"}});
  Call("type", {{"text", text}});
  Idle();
}

bool DialogDriver::Select(const std::vector<std::string>& wanted, bool all, std::vector<std::string>& missing) {
  Json records = Records();
  for (const std::string& name : wanted)
    if (std::none_of(records.begin(), records.end(), [&](const Json& r) { return r["texts"][0] == name; }))
      missing.push_back(name);
  if (!missing.empty()) return false;
  unsigned long container = Hwnd(ID_PRODUCTS);
  auto isWanted = [&](const Json& record) {
    return all || std::find(wanted.begin(), wanted.end(), record["texts"][0].get<std::string>()) != wanted.end();
  };
  // Each record in view that is to change is clicked; the others are
  // brought into view with the scroll bar's down arrow, a line at a time.
  for (size_t line = 0; line <= records.size() && !Failed(); ++line) {
    bool pending = false;
    for (const Json& record : Records()) {
      if (record.value("selected", false) == isWanted(record)) continue;
      if (!record.contains("y")) {
        pending = true;
        continue;
      }
      // A record at y 32 with height 16 is clicked at 40, its middle.
      long middle = record["y"].get<long>() + record["cy"].get<long>() / 2;
      Click(container, {{"x", 40}, {"y", middle}});
    }
    unsigned long bar = Call("find", {{"id", kVerticalScrollBar}, {"under", container}}).value("hwnd", 0UL);
    if (!pending || !bar) break;
    Click(bar, {{"x", kArrow / 2}, {"y", kArrow / 2}});
  }
  // What the dialog shows now is what is installed.
  for (const Json& record : Records())
    if (!Failed() && record.value("selected", false) != isWanted(record))
      error_ = "the selection of " + record["texts"][0].get<std::string>() + " could not be changed";
  // A failure here leaves missing empty, which tells the caller that the names were known.
  return !Failed();
}
