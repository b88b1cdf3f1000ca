#pragma once
// Everything the library exports.
#include <quorvane/connect.h>
#include <quorvane/fileutil.h>
#include <quorvane/ordinals.h>
#include <quorvane/smtpconnect.h>
