/* Ids of the worker example's resources, and the messages between its
 * threads. */
#define ID_WORKER 1 /* the frame and its menu */

#define IDM_WORK 10
#define IDM_START 11
#define IDM_EXIT 12

#define STR_TITLE 1
#define STR_READY 2
#define STR_WORKING 3
#define STR_DONE 4
#define STR_NOTHREAD 5

/* To the object window: mp1 the number of steps to work. */
#define WMU_WORK (WM_USER + 1)
/* To the main window: mp1 the steps done, mp2 the steps in all. */
#define WMU_PROGRESS (WM_USER + 2)
