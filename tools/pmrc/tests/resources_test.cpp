// The resources of scripts/statements.rc and scripts/second.rc, which pmrc
// compiled into this program, as the window system's own calls find them:
// the windows a dialog template makes, the items of a menu, the keys of
// accelerator tables, strings and messages.
#include "ids.h"

#include <platform/pm.h>
#include <platform/pmtest.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Adds nothing to the default behaviour. That is enough for the classes registered with it,
// because the tests only read such a control's class, text, style and place and never ask it to
// act.
MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// What reaches a frame's client: WM_COMMAND and WM_HELP with the command.
std::vector<std::pair<ULONG, USHORT>> commands;

// Returning null without WinDefWindowProc ends the command's handling here, after its id is taken
// from the low 16 bits of mp1. Every other message takes the default path.
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND || msg == WM_HELP) {
    commands.push_back({msg, USHORT(SHORT1FROMMP(mp1))});
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The buffer starts as an empty string, so a window without text gives "". It holds 127 characters
// and a null; longer text is cut off, so expected texts must stay shorter.
std::string Text(HWND hwnd) {
  char text[128] = "";
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

// Predefined classes come back as "#" and a number, such as "#3" for a button, and registered ones
// under their own name. kControls spells its classes the same way.
std::string ClassOf(HWND hwnd) {
  char name[64] = "";
  WinQueryClassName(hwnd, sizeof name, name);
  return name;
}

// Gives each test its own anchor block and message queue, made before the body runs and given up
// after it. Classes are registered here because WinLoadDlg and WinCreateStdWindow look them up by
// name.
class CompiledResources : public ::testing::Test {
 protected:
  // The order matters: the queue is made with the anchor block, and a thread needs a queue before
  // it can create windows. A failed ASSERT in here keeps the test body from running.
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    // Classes the window system does not have: the script's own, and a
    // stand-in for the spin button.
    ASSERT_TRUE(WinRegisterClass(hab, "PmrcCustom", PlainProc, 0, 0));
    // DLG_CONTROLS contains a spin button, expected as class "#32". Without a class of that name
    // its window could not be made.
    ASSERT_TRUE(WinRegisterClass(hab, WC_SPINBUTTON, PlainProc, 0, 0));
    ASSERT_TRUE(WinRegisterClass(hab, "PmrcClient", ClientProc, 0, 0));
    // The vector outlives the fixture object, so commands left by an earlier test would be counted
    // in this one.
    commands.clear();
  }
  // Undoes SetUp in reverse: the queue goes while the anchor block it was made with is still
  // valid.
  void TearDown() override {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  // A frame of the script's id with these creation flags, shown and active.
  HWND Frame(ULONG flags, HWND* client) {
    // ID_MAIN is the id under which FCF_MENU and FCF_ACCELTABLE look for their resources, and
    // NULLHANDLE as the module means the program itself. The flags decide whether either is loaded
    // at all.
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "PmrcClient", "Frame", 0, NULLHANDLE, ID_MAIN,
                                    client);
    // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_NE(frame, NULLHANDLE);
    // The frame must be active, or the simulated keys would not go to it. Its place and size are
    // in pixels, unlike those in a dialog template.
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE | SWP_ZORDER);
    EXPECT_TRUE(pmtest::WaitIdle());
    return frame;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
};

// One expected child window of DLG_CONTROLS. The rows stand in the script's order, which the test
// also compares with the stacking order of the windows.
struct Control {
  ULONG id;
  const char* windowClass;  // as the window system names it
  const char* text;
  // Compared as a whole, so every bit has to be listed, including the WS_VISIBLE and WS_TABSTOP a
  // statement brings by itself.
  ULONG style;
  LONG x, y, cx, cy;  // dialog units
};

// Each statement's class and default style, with what the script added.
const Control kControls[] = {
    {ID_LTEXT, "#5", "Left", SS_TEXT | DT_LEFT | WS_GROUP | WS_VISIBLE, 4, 180, 60, 8},
    {ID_CTEXT, "#5", "Centre", SS_TEXT | DT_CENTER | WS_GROUP | WS_VISIBLE, 70, 180, 60, 8},
    {ID_RTEXT, "#5", "Right", SS_TEXT | DT_RIGHT | DT_VCENTER | WS_GROUP | WS_VISIBLE, 140, 180, 60, 8},
    {ID_GROUP, "#5", "Group", SS_GROUPBOX | WS_TABSTOP | WS_VISIBLE, 4, 120, 120, 50},
    {ID_PUSH, "#3", "~Push", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 4, 100, 40, 14},
    {DID_OK, "#3", "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE, 50, 100, 40, 14},
    {ID_CHECK, "#3", "Check", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 100, 100, 60, 10},
    {ID_RADIO, "#3", "Radio", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 170, 100, 60, 10},
    {ID_ENTRY, "#6", "typed", ES_AUTOSCROLL | WS_TABSTOP | WS_VISIBLE, 4, 80, 100, 9},
    {ID_MLE, "#10", "lines", MLS_BORDER | MLS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 110, 60, 100, 30},
    {ID_LIST, "#7", "", WS_TABSTOP | WS_VISIBLE, 220, 60, 70, 40},
    {ID_CNR, "#37", "", CCS_MULTIPLESEL | WS_TABSTOP | WS_VISIBLE, 4, 20, 100, 30},
    {ID_SLIDER, "#38", "", WS_TABSTOP | WS_VISIBLE, 110, 20, 100, 20},
    {ID_SPIN, "#32", "", WS_TABSTOP | WS_VISIBLE, 220, 20, 40, 12},
    {ID_ICON, "#5", "#7", SS_ICON | WS_VISIBLE, 270, 20, 16, 16},
    {ID_FRAME, "#1", "Inner", FS_BORDER | WS_VISIBLE, 220, 120, 70, 40},
    {ID_CUSTOM, "PmrcCustom", "Custom", WS_VISIBLE | 0x0007, 4, 4, 60, 10},
    {ID_BYCLASS, "#3", "By class", WS_VISIBLE | BS_AUTOCHECKBOX, 70, 4, 60, 10},
};

// Loads the template once and walks kControls, finding each control by its id. Dialog units depend
// on the system font, so expected places are converted by WinMapDlgPoints and not written as
// pixels.
TEST_F(CompiledResources, ADialogTemplateMakesEachControlWithItsClassTextStyleAndPlace) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_CONTROLS, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  // Controls count from the corner inside the border, which is as wide as
  // the frame is wider than its template.
  SWP frame;
  ASSERT_TRUE(WinQueryWindowPos(dlg, &frame));
  POINTL width = {300, 0};
  ASSERT_TRUE(WinMapDlgPoints(dlg, &width, 1, TRUE));
  // The border is on both sides, hence the half. If 300 units came to 600 pixels and the frame
  // were 608 wide, the border would be (608 - 600) / 2 = 4.
  LONG border = (frame.cx - width.x) / 2;
  ASSERT_GT(border, 0);
  HWND previous = NULLHANDLE;
  for (const Control& c : kControls) {
    SCOPED_TRACE(c.id);
    HWND hwnd = WinWindowFromID(dlg, c.id);
    ASSERT_NE(hwnd, NULLHANDLE);
    EXPECT_EQ(ClassOf(hwnd), c.windowClass);
    EXPECT_EQ(Text(hwnd), c.text);
    EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE), c.style);
    // The position and the size travel as two points, so one call converts both.
    POINTL place[2] = {{c.x, c.y}, {c.cx, c.cy}};
    ASSERT_TRUE(WinMapDlgPoints(dlg, place, 2, TRUE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(hwnd, &swp));
    // Only the position is moved by the border; the size is the converted one as it stands.
    EXPECT_EQ(swp.x, border + place[0].x);
    EXPECT_EQ(swp.y, border + place[0].y);
    EXPECT_EQ(swp.cx, place[1].x);
    EXPECT_EQ(swp.cy, place[1].y);
    // In the script's order, the first on top.
    if (previous) {
      // QW_NEXT gives the sibling just below, so each control must lie directly under the one
      // before it. The first row has no predecessor and skips this.
      EXPECT_EQ(WinQueryWindow(previous, QW_NEXT), hwnd);
    }
    previous = hwnd;
  }
  WinDestroyWindow(dlg);
}

TEST_F(CompiledResources, TheDialogFrameHasTheTitleStyleAndFrameControlsOfItsStatement) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_CONTROLS, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  // The template is loaded by its resource id, DLG_CONTROLS (10), but the window made from it
  // carries the id in its DIALOG statement, ID_CONTROLS (100).
  EXPECT_EQ(WinQueryWindowUShort(dlg, QWS_ID), ID_CONTROLS);
  EXPECT_EQ(Text(dlg), "Every control");
  // WS_VISIBLE shows it at once; FS_DLGBORDER is in its style.
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  // Masked, because the style holds other bits besides the border, WS_VISIBLE among them.
  EXPECT_EQ(WinQueryWindowULong(dlg, QWL_STYLE) & FS_DLGBORDER, FS_DLGBORDER);
  EXPECT_NE(WinWindowFromID(dlg, FID_TITLEBAR), NULLHANDLE);
  EXPECT_NE(WinWindowFromID(dlg, FID_SYSMENU), NULLHANDLE);
  uint32_t rgb = 0;
  // The call returns the length of the value it found, so 4 bytes mean the colour was really set
  // on the dialog; 0 would mean there was none.
  EXPECT_EQ(WinQueryPresParam(dlg, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof rgb, &rgb, 0), sizeof rgb);
  EXPECT_EQ(rgb, 0xC0C0C0u);
  WinDestroyWindow(dlg);
}

TEST_F(CompiledResources, ADialogWithoutStyleHasADialogBorderAndStaysHidden) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_BARE, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_EQ(Text(dlg), "Bare");
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  // An exact comparison: the border is the only style bit, so neither WS_VISIBLE nor anything else
  // has been added.
  EXPECT_EQ(WinQueryWindowULong(dlg, QWL_STYLE), FS_DLGBORDER);
  EXPECT_EQ(WinQueryWindow(dlg, QW_TOP), NULLHANDLE) << "no controls, no frame controls";
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(dlg, &swp));
  POINTL size = {100, 40};
  ASSERT_TRUE(WinMapDlgPoints(dlg, &size, 1, TRUE));
  EXPECT_GT(swp.cx, size.x) << "the size is inside a border";
  WinDestroyWindow(dlg);
}

// Presentation parameters and control data follow a control's fixed fields in the template. They
// are checked by what the finished windows report, not by reading the template's bytes.
TEST_F(CompiledResources, ControlsGetTheirPresentationParametersAndControlData) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_CONTROLS, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  HWND button = WinWindowFromID(dlg, ID_BYCLASS);
  uint32_t rgb = 0;
  EXPECT_EQ(WinQueryPresParam(button, PP_FOREGROUNDCOLOR, 0, nullptr, sizeof rgb, &rgb, 0), sizeof rgb);
  EXPECT_EQ(rgb, 0xFF0000u);
  char font[32] = "";
  EXPECT_GT(WinQueryPresParam(button, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0), 0u);
  EXPECT_STREQ(font, "8.Helv");
  // The slider exists only with its data: five increments, the last 4.
  HWND slider = WinWindowFromID(dlg, ID_SLIDER);
  ASSERT_NE(slider, NULLHANDLE);
  // Five increments are numbered 0 to 4. Asking for 9 goes past the end, and the arm stopping at 4
  // shows that the count came from the script's data.
  WinSendMsg(slider, SLM_SETSLIDERINFO, MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), MPFROMSHORT(9));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(slider, SLM_QUERYSLIDERINFO,
                                  MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), nullptr)),
            4);
  // The frame control's data are its creation flags, FS_BORDER's border
  // among them.
  HWND frame = WinWindowFromID(dlg, ID_FRAME);
  // A title bar inside the inner frame can only come from the creation flags in its data, as the
  // style in kControls lists just FS_BORDER and WS_VISIBLE.
  EXPECT_NE(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
  WinDestroyWindow(dlg);
}

// picture.png: red above, blue below, 16 by 16.
TEST_F(CompiledResources, TheIconControlShowsTheScriptsIcon) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_CONTROLS, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  // The icon has to be painted before its pixels can be read.
  ASSERT_TRUE(pmtest::WaitIdle());
  HWND icon = WinWindowFromID(dlg, ID_ICON);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(icon, &swp));
  // Window coordinates rise from the bottom, so 4 above the centre is in the red half and 4 below
  // it in the blue one.
  EXPECT_EQ(pmtest::WindowPixel(icon, swp.cx / 2, swp.cy / 2 + 4), 0xFF0000u);
  EXPECT_EQ(pmtest::WindowPixel(icon, swp.cx / 2, swp.cy / 2 - 4), 0x0000FFu);
  WinDestroyWindow(dlg);
}

// pointer.png: green on the left, transparent on the right, 32 by 32.
TEST_F(CompiledResources, WinLoadPointerGivesTheScriptsPointer) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(FCF_TITLEBAR, &client);
  // The module is NULLHANDLE, so PTR_HAND is looked up among the program's own resources.
  HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, PTR_HAND);
  ASSERT_NE(pointer, NULLHANDLE);
  // Read before drawing: the transparent half must leave this colour as it was. Drawn at 0, 0, the
  // pointer covers columns 0 to 31, so column 24 is in its right half and column 8 in its left.
  uint32_t under = pmtest::WindowPixel(client, 24, 16);
  HPS hps = WinGetPS(client);
  EXPECT_TRUE(WinDrawPointer(hps, 0, 0, pointer, DP_NORMAL));
  WinReleasePS(hps);
  EXPECT_EQ(pmtest::WindowPixel(client, 8, 16), 0x00A000u);
  EXPECT_EQ(pmtest::WindowPixel(client, 24, 16), under);
  WinDestroyPointer(pointer);
  WinDestroyWindow(frame);
}

// picture.png again, as a bitmap.
TEST_F(CompiledResources, GpiLoadBitmapGivesTheScriptsBitmap) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(FCF_TITLEBAR, &client);
  HPS hps = WinGetPS(client);
  // A width and height of 0 keep the bitmap's own size, on which the pixel checks below rely.
  HBITMAP bitmap = GpiLoadBitmap(hps, NULLHANDLE, BMP_PICTURE, 0, 0);
  ASSERT_NE(bitmap, NULLHANDLE);
  POINTL at = {10, 10};
  EXPECT_TRUE(WinDrawBitmap(hps, bitmap, nullptr, &at, 0, 0, DBM_NORMAL));
  WinReleasePS(hps);
  // Drawn at 10, 10, the bitmap covers 10 to 25 both ways. Row 22 is 12 above its lower edge, in
  // the red half; row 12 is 2 above it, in the blue half; row 27 lies outside.
  EXPECT_EQ(pmtest::WindowPixel(client, 18, 22), 0xFF0000u);
  EXPECT_EQ(pmtest::WindowPixel(client, 18, 12), 0x0000FFu);
  EXPECT_NE(pmtest::WindowPixel(client, 18, 27), 0xFF0000u) << "16 pixels high";
  GpiDeleteBitmap(bitmap);
  WinDestroyWindow(frame);
}

// One expected menu item, compared field by field with the MENUITEM the menu returns for its id.
struct Item {
  USHORT id;
  const char* text;
  USHORT style;
  USHORT attributes;
  bool submenu;
};

const Item kItems[] = {
    {IDM_FILE, "~File", MIS_TEXT | MIS_SUBMENU, 0, true},
    {IDM_OPEN, "~Open...\tCtrl+O", MIS_TEXT, 0, false},
    {IDM_CHECKED, "~Checked", MIS_TEXT, MIA_CHECKED, false},
    {IDM_DISABLED, "~Disabled", MIS_TEXT, MIA_DISABLED, false},
    {IDM_HELP, "~Help", MIS_TEXT | MIS_HELP, 0, false},
};

// The frame is made without FCF_MENU, so the menu it ends up with is the one WinLoadMenu attaches.
TEST_F(CompiledResources, WinLoadMenuMakesTheItemsOfTheMenuAndItsPullDowns) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(FCF_TITLEBAR, &client);
  HWND menu = WinLoadMenu(frame, NULLHANDLE, ID_MAIN);
  ASSERT_NE(menu, NULLHANDLE);
  EXPECT_EQ(WinQueryWindow(menu, QW_PARENT), frame);
  EXPECT_EQ(WinQueryWindow(menu, QW_OWNER), frame);
  EXPECT_EQ(WinQueryWindowUShort(menu, QWS_ID), FID_MENU);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 2);
  for (const Item& item : kItems) {
    SCOPED_TRACE(item.id);
    MENUITEM mi{};
    // TRUE in the high half makes the search go down into pull-downs; without it Open, Checked and
    // Disabled would not be found from the menu bar.
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(item.id, TRUE), &mi));
    EXPECT_EQ(mi.afStyle, item.style);
    EXPECT_EQ(mi.afAttribute, item.attributes);
    EXPECT_EQ(mi.hwndSubMenu != NULLHANDLE, item.submenu);
    char text[64] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(item.id, sizeof text), text);
    EXPECT_STREQ(text, item.text);
  }
  // The separator sits between Open and Checked.
  MENUITEM file{};
  WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(IDM_FILE, FALSE), &file);
  // The separator counts as an item too, although it has no row in kItems.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(file.hwndSubMenu, MM_QUERYITEMCOUNT, nullptr, nullptr)), 4);
  EXPECT_EQ(WinLoadMenu(frame, NULLHANDLE, 999), NULLHANDLE);
  WinDestroyWindow(frame);
}

// One key press and the single message it must become. If virtualKey is 0 the character is
// pressed, otherwise the virtual key.
struct Key {
  const char* what;
  USHORT virtualKey;  // 0 for a character
  char character;
  USHORT modifiers;
  ULONG msg;
  USHORT command;
};

const Key kKeys[] = {
    {"a character with CONTROL", 0, 'o', KC_CTRL, WM_COMMAND, IDM_OPEN},
    {"^D is Ctrl+D", 0, 'd', KC_CTRL, WM_COMMAND, IDM_DISABLED},
    {"a virtual key", VK_F3, 0, 0, WM_COMMAND, IDM_FIND},
    {"ALT and SHIFT together", 0, 'k', KC_ALT | KC_SHIFT, WM_COMMAND, IDM_CHECKED},
    {"HELP makes WM_HELP", VK_F2, 0, 0, WM_HELP, IDM_HELP},
};

TEST_F(CompiledResources, TheFramesAcceleratorTableTurnsKeysIntoCommands) {
  HWND client = NULLHANDLE;
  // Both the menu and the accelerator table are loaded with the frame, by the id that Frame
  // passes.
  HWND frame = Frame(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE, &client);
  EXPECT_NE(WinWindowFromID(frame, FID_MENU), NULLHANDLE) << "FCF_MENU found the script's menu";
  WinSetFocus(HWND_DESKTOP, client);
  for (const Key& key : kKeys) {
    SCOPED_TRACE(key.what);
    // Emptied for each key, so the count below belongs to this press alone.
    commands.clear();
    if (key.virtualKey) pmtest::PressKeyWith(key.virtualKey, key.modifiers);
    else pmtest::PressCharWith(key.character, key.modifiers);
    ASSERT_TRUE(pmtest::WaitIdle());
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].first, key.msg);
    EXPECT_EQ(commands[0].second, key.command);
  }
  // A scan code is no character, though its number is that of 'q'.
  commands.clear();
  pmtest::PressCharWith('q', KC_CTRL);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(commands.empty());
  // SYSCOMMAND goes to the frame as WM_SYSCOMMAND.
  pmtest::StartRecording();
  pmtest::PressCharWith('y', KC_CTRL);
  ASSERT_TRUE(pmtest::WaitIdle());
  // The flags limit the comparison to the window and mp1, and an empty result means the recorded
  // messages match.
  EXPECT_EQ(pmtest::CompareMessages(pmtest::StopRecording(),
                                    {{WM_SYSCOMMAND, pmtest::MF_HWND | pmtest::MF_MP1, frame, MPFROMSHORT(IDM_SYSTEM)}}),
            "");
  WinDestroyWindow(frame);
}

// The table is set by hand on a frame created without FCF_ACCELTABLE, so whatever Ctrl+L does
// comes from this table. Clearing and destroying it then show when it stops working.
TEST_F(CompiledResources, ALoadedAcceleratorTableServesTheFrameItIsSetOn) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(FCF_TITLEBAR, &client);
  WinSetFocus(HWND_DESKTOP, client);
  HACCEL table = WinLoadAccelTable(hab, NULLHANDLE, ACC_LOADED);
  ASSERT_NE(table, NULLHANDLE);
  ASSERT_TRUE(WinSetAccelTable(hab, table, frame));
  pmtest::PressCharWith('l', KC_CTRL);
  ASSERT_TRUE(pmtest::WaitIdle());
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].second, IDM_OPEN);
  // Taken away again, the key does nothing.
  ASSERT_TRUE(WinSetAccelTable(hab, NULLHANDLE, frame));
  commands.clear();
  pmtest::PressCharWith('l', KC_CTRL);
  ASSERT_TRUE(pmtest::WaitIdle());
  EXPECT_TRUE(commands.empty());
  // The table is taken off the frame first and then destroyed. The handle is dead from here on, so
  // destroying or setting it again must fail.
  EXPECT_TRUE(WinDestroyAccelTable(table));
  EXPECT_FALSE(WinDestroyAccelTable(table));
  EXPECT_FALSE(WinSetAccelTable(hab, table, frame)) << "a destroyed handle";
  EXPECT_FALSE(WinSetAccelTable(hab, NULLHANDLE, client)) << "not a frame";
  EXPECT_EQ(WinLoadAccelTable(hab, NULLHANDLE, 999), NULLHANDLE);
  WinDestroyWindow(frame);
}

struct Loaded {
  ULONG id;
  const char* text;
};

// Escapes as C has them, "" for a quote; bytes of the code page as they are.
const Loaded kStrings[] = {
    {STR_PLAIN, "Plain text"},
    {STR_QUOTES, "Say \"cheese\""},
    {STR_ESCAPES, "Tab\there, back\\slash, ABC, bell\a."},
    {STR_CODEPAGE, "caf\202"},
    {STR_EMPTY, ""},
    {STR_NOCOMMA, "No comma"},
    {STR_INCLUDED, "From the included script"},
    {STR_SECOND, "From the second script"},
};

TEST_F(CompiledResources, WinLoadStringFindsTheTextsOfEveryScriptOfTheProgram) {
  for (const Loaded& s : kStrings) {
    SCOPED_TRACE(s.id);
    // Starts as "x" so that the empty string is really tested: the call has to write a null over
    // it, not just return 0.
    char text[64] = "x";
    EXPECT_EQ(WinLoadString(hab, NULLHANDLE, s.id, sizeof text, text), LONG(std::string(s.text).size()));
    EXPECT_STREQ(text, s.text);
  }
  char text[64];
  // 17 is the length without the terminating null. MSG_FIRST and STR_PLAIN are both 1 yet give
  // different texts, so messages and strings are numbered apart.
  EXPECT_EQ(WinLoadMessage(hab, NULLHANDLE, MSG_FIRST, sizeof text, text), 17);
  EXPECT_STREQ(text, "The first message");
  EXPECT_EQ(WinLoadString(hab, NULLHANDLE, MSG_FIRST + 100, sizeof text, text), 0) << "a message is no string";
}

TEST_F(CompiledResources, TheSecondScriptsDialogLoadsBesideTheFirstsResources) {
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, NULLHANDLE, DLG_SECOND, nullptr);
  ASSERT_NE(dlg, NULLHANDLE);
  // DID_CANCEL is not among the controls of the first script's dialog, so this text comes from the
  // second.
  EXPECT_EQ(Text(WinWindowFromID(dlg, DID_CANCEL)), "Close");
  WinDestroyWindow(dlg);
}

// The resources registered as this program loaded, long before main; the
// window system started only when the program asked for it, with the
// environment as the program had set it by then.
TEST(CompiledResourcesAtLoad, LeaveStartingTheWindowSystemToWinInitialize) {
  // Has to come before WinInitialize. A plain TEST is used because the fixture's SetUp would
  // already have started the window system.
  setenv("OS2_SCREEN", "640x480", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 640);
  char text[64];
  EXPECT_GT(WinLoadString(hab, NULLHANDLE, STR_PLAIN, sizeof text, text), 0);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
