/* Ids of the hello example's resources. */
#define ID_HELLO 1 /* the frame and its resources */

#define STR_TITLE 1
#define STR_GREETING 2
