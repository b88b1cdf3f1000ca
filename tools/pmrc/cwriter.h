#pragma once
// The C file of a script's resources: static const data of the window
// system's structures, with positional initialisers so that it compiles as
// C++ too, and a constructor that registers all of it for the program
// (module NULLHANDLE) when it is loaded, before main.
#include "script.h"

#include <string>

// source names the script in the file's first comment.
std::string WriteC(const Script& script, const std::string& source);
