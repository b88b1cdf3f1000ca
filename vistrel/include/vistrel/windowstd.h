#pragma once
// C_WINDOW_STD: a top-level window, i.e. a PM frame with a client of a
// class registered through Register. The object is bound to the client;
// the frame is its parentWindow.
//
// Usual order: construct, Register(class name), the WCF_ operations,
// Create(id, title), then SetSizePosition or Show (the frame is created
// hidden).
#include <vistrel/window.h>

class VISTREL_EXPORT C_WINDOW_STD : public C_WINDOW {
 public:
  // Frame flags FCF_SHELLPOSITION.
  C_WINDOW_STD();
  // Frame flags 0.
  C_WINDOW_STD(T_MSG_TABLE* table);

  // The id is the frame's window id and the resource id of its menu, icon
  // and accelerator table.
  void Create(int id, const char* title);
  // Act on the frame, in desktop pixels.
  void SetSizePosition(int x, int y, int cx, int cy);
  void SetPosition(int x, int y);
  void SetSize(int cx, int cy);

  // Each adds frame-creation flags; none removes any. Before Create.
  void WCF_Standard();
  void WCF_Icon();
  void WCF_SysMenu();
  void WCF_Menu();  // the menu and the accelerator table
  void WCF_MinButton();
  void WCF_MaxButton();
  void WCF_TitleBar();
  void WCF_Border();
  void WCF_DialogBorder();
  void WCF_SizingBorder();
  void WCF_TaskList();
  void WCF_ShellPosition();

  // Fills the client with the application workspace colour. Not in any
  // table of its own: a class maps WM_PAINT to it.
  virtual MRESULT MsgPaint(void* mp1, void* mp2);
  virtual ~C_WINDOW_STD() {}

 protected:
  ULONG frameFlags;
};
