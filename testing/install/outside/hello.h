/* The id and text of the greeting, for the program and its resource script. */
#define STR_GREETING 1
#define GREETING "Hello"
