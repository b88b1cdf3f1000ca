#pragma once
// Everything the library exports.
#include <quorvane/button.h>
#include <quorvane/connect.h>
#include <quorvane/container.h>
#include <quorvane/editor.h>
#include <quorvane/fileutil.h>
#include <quorvane/ini.h>
#include <quorvane/launchers.h>
#include <quorvane/log.h>
#include <quorvane/ordinals.h>
#include <quorvane/percent.h>
#include <quorvane/presparam.h>
#include <quorvane/smtpconnect.h>
#include <quorvane/smtpsubmit.h>
#include <quorvane/status.h>
#include <quorvane/toolbar.h>
