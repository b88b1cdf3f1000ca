#pragma once
// Unpacking an archive in the installer itself, from the one reading of it
// that its check made (see checkedarchive.h). Every file and directory is
// made beneath the directory it is unpacked in without following a link;
// each file is written to a temporary beside it and renamed into place once
// its check sum agrees, so a bad member leaves no partial file and the file
// it would have replaced stays as it was. No program is run to unpack.
#include "checkedarchive.h"
#include "manifest.h"

// Why the archive (an OS/2 path) must not be unpacked; ok when it may.
UnpackResult CheckArchive(const char* archive);

// Unpacks the archive (an OS/2 path) into the directory below the target
// (an OS/2 directory; below is one name, or empty for the target itself).
// A link where below or a member's directory goes is refused, not followed.
// Each file written and each directory made goes into the record, when
// there is one, with the path below the target.
UnpackResult Unpack(const char* archive, const char* target, const char* below, Manifest* record = nullptr);
