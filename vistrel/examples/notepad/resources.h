#pragma once
// The notepad's resources: its menu, accelerators, icon, toolbar pictures
// and dialog templates, registered with the window system at start-up.
#include <platform/pm.h>

// The frame's id, also the id of its menu, accelerator table and icon.
constexpr int ID_NOTEPAD = 1;

// Windows inside the client.
constexpr int ID_EDITOR = 10, ID_TOOLBAR = 11, ID_PROGRESS = 12;

// Commands, from the menu, the accelerators and the toolbar.
constexpr USHORT CMD_OPEN = 100, CMD_SAVE = 101, CMD_SAVE_AS = 102, CMD_DEBUG_LOG = 103, CMD_EXIT = 104,
                 CMD_CUT = 110, CMD_COPY = 111, CMD_PASTE = 112, CMD_FIND = 113, CMD_FIND_NEXT = 114,
                 CMD_ABOUT = 120;

// Toolbar buttons and their pictures: up, down and disabled for each.
constexpr int BTN_OPEN = 200, BTN_SAVE = 201, BTN_FIND = 202;
constexpr int PTR_OPEN = 300, PTR_SAVE = 303, PTR_FIND = 306;

// Dialogs: a one-line question (a file name, a text to find) and About.
constexpr int DLG_ASK = 400, DLG_ABOUT = 401;
constexpr ULONG ID_ASK_LABEL = 410, ID_ASK_TEXT = 411;

void RegisterNotepadResources();
