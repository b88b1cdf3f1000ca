/* Ids of the test scripts' resources, shared by the scripts and the tests. */
#define DLG_CONTROLS 10
/* Window id of the dialog made from DLG_CONTROLS; the controls in it follow from 101. */
#define ID_CONTROLS 100
#define ID_LTEXT 101
#define ID_CTEXT 102
#define ID_RTEXT 103
#define ID_GROUP 104
#define ID_PUSH 105
#define ID_CHECK 106
#define ID_RADIO 107
#define ID_ENTRY 108
#define ID_MLE 109
#define ID_LIST 110
#define ID_CNR 111
#define ID_SLIDER 112
#define ID_SPIN 113
#define ID_ICON 114
#define ID_FRAME 115
#define ID_CUSTOM 116
#define ID_BYCLASS 117
/* kControls expects the icon control's text to be "#7", which is this number, so change both
   together. */
#define ICO_PICTURE 7
#define PTR_HAND 8
#define BMP_PICTURE 9

#define DLG_BARE 11
#define ID_BARE 120

/* Shared by the menu and the accelerator table, since a frame loads both by one id. */
#define ID_MAIN 1
#define IDM_FILE 200
#define IDM_OPEN 201
#define IDM_CHECKED 202
#define IDM_DISABLED 203
#define IDM_HELP 204
#define IDM_FIND 205
#define IDM_SYSTEM 0x9000

#define ACC_LOADED 2

#define STR_PLAIN 1
#define STR_QUOTES 2
#define STR_ESCAPES 3
#define STR_CODEPAGE 4
#define STR_EMPTY 5
#define STR_NOCOMMA 6
#define STR_INCLUDED 7
#define STR_SECOND 8
#define MSG_FIRST 1

#define DLG_SECOND 12
#define ID_SECOND 130
