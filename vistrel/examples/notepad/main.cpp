// Notepad: a small text editor built on the vistrel class library.
//
//   vistrel-notepad [FILE]
//
// FILE (an OS/2 path, such as C:\notes.txt or notes.txt) is opened at once.
#include "notepad.h"
#include "pictures.h"

int main(int argc, char** argv) {
  C_APPLICATION application;
  RegisterNotepadPictures();
  int result;
  {
    C_NOTEPAD notepad;
    notepad.Create();
    notepad.SetSizePosition(60, 60, 640, 480);
    notepad.Show();
    // Shown first, so that a box saying the file cannot be opened has its window.
    if (argc > 1) notepad.Open(argv[1]);
    result = application.Run();
  }
  return result;
}
