#pragma once
// The vistrel class library: an application object with its message loop,
// window objects whose messages are dispatched through tables, frame,
// child and dialog windows.
#include <vistrel/application.h>
#include <vistrel/dialog.h>
#include <vistrel/msgtable.h>
#include <vistrel/window.h>
#include <vistrel/windowchild.h>
#include <vistrel/windowstd.h>
