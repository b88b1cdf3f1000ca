#pragma once
// File and text-line utilities. Paths are OS/2 paths.
#include <quorvane/export.h>

// Writes the attribute name of the file or directory as text (the EAT_ASCII
// form); an empty or null value removes the attribute. 1 if written, else 0.
QUORVANE_EXPORT int WriteEA(const char* path, const char* name, const char* value);

// Reads the text of the attribute into value (room for 252 bytes; a longer
// text is cut at 251 characters). 1 if the file system answered, else 0.
QUORVANE_EXPORT int ReadEA(const char* path, const char* name, char* value);

// The file's byte count and the sum of its bytes, both wrapping at 2^32; both
// 0 for a file that cannot be read. Returns 0.
QUORVANE_EXPORT int CheckSumFile(const char* file, int* size, int* sum);

// Ends the text before its first CR or LF. Returns the position of the CR that
// was cut, or null when the text held no CR.
QUORVANE_EXPORT char* ToastCR_LF(char* text);

// An eight-character file name made from the date and time, followed by
// extension (which carries its own dot). name has room for 9 bytes plus the
// extension.
QUORVANE_EXPORT void GetRandomFile(char* name, const char* extension);

// 1 if a long file name (ten characters, a dot, five) can be created in the
// directory, given without a trailing backslash.
QUORVANE_EXPORT int isHPFS(const char* directory);

// Deletes everything below the directory, given with a trailing backslash,
// and leaves the directory itself. Entries with a dot in the name are deleted
// as files, the others as directories with all they hold; a symbolic link is
// deleted as a link and never followed. 0, or the error of the first search.
QUORVANE_EXPORT int DeleteTree(const char* directory);
