/*
 * Passes the command line to RunGatelist, whose result becomes the exit status.
 */
#include "gatelist.h"

int main(int argc, char** argv) { return RunGatelist(argc, argv); }
