#pragma once
// The automation channel's protocol: one JSON object per line in, one per
// line out. Every reply has "ok": true and the operation's fields, or
// "ok": false and "error" saying what went wrong. Texts are UTF-8 here and
// in the system code page inside the window system.
//
// A request is answered on the calling thread, which needs a message queue
// (the channel's listener makes one for each request); messages sent to
// read the screen are not recorded.
#include <string>
#include <string_view>

namespace pm::automation {

std::string Answer(std::string_view line);

}  // namespace pm::automation
