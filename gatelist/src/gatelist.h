#pragma once
// The Gatelist command: parses the arguments, asks for what they left open,
// and adds, changes or removes one user of the FTP server's password file.
// Returns the exit code.
int RunGatelist(int argc, char** argv);
