#pragma once
// A window's colours and font set from texts and read back as texts, so
// that a program can keep its users' choices as strings. A colour text is
// "RRR,GGG,BBB": red, green and blue in three decimal digits each; a font
// text is a point size, a dot and a face name ("8.Helv").
#include <quorvane/export.h>

// Set the foreground or background colour and repaint the window at once;
// the result of the repaint.
QUORVANE_EXPORT unsigned long SetWindowFColor(unsigned long window, const char* colour);
QUORVANE_EXPORT unsigned long SetWindowBColor(unsigned long window, const char* colour);
// Sets the font (the window repaints when it next paints); 0 for an empty
// text, which sets nothing.
QUORVANE_EXPORT unsigned long SetFont(unsigned long window, const char* font);

// Reads one of the window's own parameters back as text: type 1 the
// foreground colour into foreground, type 3 the background colour into
// background (each 12 bytes, the result 11), type 15 the font into font (256
// bytes, the result the bytes delivered). The other outputs are left alone;
// so is the one asked for, with the result 0, when the window does not hold
// that parameter itself. Any other type writes nothing and gives 0.
QUORVANE_EXPORT long ChangePresParam(unsigned long window, long type, char* background, char* foreground,
                                     char* font);
