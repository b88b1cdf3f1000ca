#pragma once
// The help window: a frame with the panel's title, the panel's text in a
// read-only MLE that fills it. Closing the frame destroys it (and nothing
// else: the program's message loop goes on).
#include "helplibrary.h"

#include <platform/pm.h>

namespace pm::help {

// Shows the panel in the window, or in a new one when the window is gone;
// returns the frame.
HWND ShowHelpWindow(HWND frame, const std::string& title, const HelpPanel& panel);

}  // namespace pm::help
