/* Ids of the clock example's resources, menu items and timer. */
#define ID_CLOCK 1 /* the frame and its icon */

#define IDM_CLOCK 10
#define IDM_12HOUR 11
#define IDM_24HOUR 12
#define IDM_EXIT 13

#define ID_TIMER 1

#define STR_TITLE 1
#define STR_CLOCK 2
#define STR_12HOUR 3
#define STR_24HOUR 4
#define STR_EXIT 5
#define STR_AM 6
#define STR_PM 7
