#pragma once
// The automation channel: when OS2_AUTOMATION names a path, one listener
// thread serves the requests of requests.h on a Unix stream socket there,
// to clients of the same user only, one line at a time.
namespace pm::automation {

// Starts the channel the first time it is called in the process (from
// WinInitialize); without the variable, nothing listens.
void StartChannel();

}  // namespace pm::automation
