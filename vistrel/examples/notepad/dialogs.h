#pragma once
// The notepad's two dialogs: a one-line question (a file name, a text to
// find) and About.
#include <vistrel/vistrel.h>

// Asks for one line of text; Ask gives true with the answer on OK.
class C_ASK : public C_DIALOG {
 public:
  C_ASK(C_WINDOW* owner, const char* title, const char* label);
  bool Ask(char* answer, int size);

  MRESULT MsgCreate(void* mp1, void* mp2);
  MRESULT CmdOk(void* mp1, void* mp2);
  MRESULT CmdCancel(void* mp1, void* mp2);

 private:
  const char* title;
  const char* label;
  char* answer = nullptr;
  int size = 0;
};

class C_ABOUT : public C_DIALOG {
 public:
  explicit C_ABOUT(C_WINDOW* owner);
  void Run();

  MRESULT MsgCreate(void* mp1, void* mp2);
  MRESULT CmdOk(void* mp1, void* mp2);
};
