/* Ids of the dialog example's resources and windows. */
#define ID_DIALOG 1 /* the frame, its menu and accelerators */

#define IDM_FILE 10
#define IDM_ORDER 11
#define IDM_EXIT 12

#define DLG_ORDER 100
#define DID_NAME 101
#define DID_SMALL 102
#define DID_MEDIUM 103
#define DID_LARGE 104
#define DID_DRINKS 105
#define DID_MILK 106

#define STR_TITLE 1
#define STR_NOORDER 2
#define STR_NONAME 3
#define STR_WITHMILK 4
#define STR_SMALL 10 /* the sizes in the order of their buttons */
#define STR_DRINK 20 /* the drinks in the order of the list */
#define DRINK_COUNT 4
