#pragma once
// The vistrel class library: an application object with its message loop,
// window objects whose messages are dispatched through tables, frame,
// child and dialog windows, control wrappers, a container wrapper, a status line, a percent
// bar, a toolbar and a log with a debug console.
#include <vistrel/application.h>
#include <vistrel/buttontable.h>
#include <vistrel/buttontbar.h>
#include <vistrel/container.h>
#include <vistrel/dialog.h>
#include <vistrel/edit.h>
#include <vistrel/listbox.h>
#include <vistrel/log.h>
#include <vistrel/mle.h>
#include <vistrel/msgtable.h>
#include <vistrel/percent.h>
#include <vistrel/status.h>
#include <vistrel/toolbar.h>
#include <vistrel/window.h>
#include <vistrel/windowchild.h>
#include <vistrel/windowdebug.h>
#include <vistrel/windowstd.h>
