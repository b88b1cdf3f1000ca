#pragma once
// Turns a typed drive map ("ac", "A, C:") into a drive mask: bit n for drive
// letter A + n. The map is lower-cased in place; unless quiet, the drives
// found are announced on one line.
int ParseDriveMap(char* map, int kind, int quiet);
