#pragma once

namespace quorvane {

// The name this machine introduces itself by in HELO: its host name, fully
// qualified where the resolver knows it.
const char* HeloName();

}  // namespace quorvane
