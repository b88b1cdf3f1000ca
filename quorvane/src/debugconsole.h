#pragma once
// The log's console: a "Quorvane Debugger" frame on the desktop whose client
// ("DebugConsole") shows the log's lines in a multi-line editor.
#include <platform/pm.h>

class C_LOG;

namespace quorvane {

// Sent to the client: the C_LOG in mp1, when the console is to be bound to
// it; a text in mp1, to be shown at the editor's cursor.
constexpr ULONG DC_ATTACH = WM_USER;
constexpr ULONG DC_TEXT = WM_USER + 1;

// Registers the class on the log's anchor block, shows the frame and binds
// the client to the log; the client window, or 0.
HWND OpenDebugConsole(C_LOG* log);

}  // namespace quorvane
