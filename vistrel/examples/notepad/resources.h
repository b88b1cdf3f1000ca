#pragma once
/* The notepad's ids, for its C++ and for its resource script (notepad.rc):
   its menu, accelerators and dialog templates are there; its icon and
   toolbar pictures are drawn (pictures.h). */

/* The frame's id, also the id of its menu, accelerator table and icon. */
#define ID_NOTEPAD 1

/* Windows inside the client. */
#define ID_EDITOR 10
#define ID_TOOLBAR 11
#define ID_PROGRESS 12

/* The menu's pull-downs. */
#define MENU_FILE 1000
#define MENU_EDIT 1001
#define MENU_HELP 1002

/* Commands, from the menu, the accelerators and the toolbar. */
#define CMD_OPEN 100
#define CMD_SAVE 101
#define CMD_SAVE_AS 102
#define CMD_DEBUG_LOG 103
#define CMD_EXIT 104
#define CMD_CUT 110
#define CMD_COPY 111
#define CMD_PASTE 112
#define CMD_FIND 113
#define CMD_FIND_NEXT 114
#define CMD_ABOUT 120

/* Toolbar buttons and their pictures: up, down and disabled for each. */
#define BTN_OPEN 200
#define BTN_SAVE 201
#define BTN_FIND 202
#define PTR_OPEN 300
#define PTR_SAVE 303
#define PTR_FIND 306

/* Dialogs: a one-line question (a file name, a text to find) and About. */
#define DLG_ASK 400
#define DLG_ABOUT 401
#define ID_ASK_LABEL 410
#define ID_ASK_TEXT 411
#define ID_ABOUT_TITLE 420
#define ID_ABOUT_LINE1 421
#define ID_ABOUT_LINE2 422
