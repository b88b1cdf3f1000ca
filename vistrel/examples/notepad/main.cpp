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
    if (argc > 1) notepad.Open(argv[1]);
    notepad.SetSizePosition(60, 60, 640, 480);
    notepad.Show();
    result = application.Run();
  }
  return result;
}
