#pragma once
// The installer's dialog as a person works it, through the automation
// channel: fields typed into, records and buttons clicked, message boxes
// read and answered. The first request that fails is kept as the error,
// and every later one gives an empty answer.
#include <connection.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class DialogDriver {
 public:
  using Json = nlohmann::json;

  // Connects to the channel, waiting up to the given seconds for the
  // program to serve it, and waits until the dialog is up.
  bool Open(const std::string& socket, int seconds);

  Json Call(const std::string& op, const Json& fields = Json::object());
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  unsigned long Hwnd(unsigned long id);
  // What a control shows (entry field, MLE, static).
  std::string Text(unsigned long id);
  bool Enabled(unsigned long id);
  // The product container's records: texts, selected and the row in view.
  Json Records();
  void Click(unsigned long hwnd, const Json& at = Json::object());
  void Idle();
  // Types into the entry field in place of what it shows.
  void TypeInto(unsigned long id, const std::string& text);
  // Clicks the records whose selection is to change; false with the names
  // in missing when some of the wanted are not in the catalogue (nothing is
  // clicked then), and false when the selection could not be made.
  bool Select(const std::vector<std::string>& wanted, bool all, std::vector<std::string>& missing);

 private:
  pmctl::Connection connection_;
  std::string error_;
};
