#pragma once
// The C library's console, stream and command-execution facilities as the
// programs expect them, on OS/2 paths.
#include <platform/types.h>

#include <cstdio>

extern "C" {

// One keystroke from the controlling terminal, without echo: Enter gives
// '\r', and the terminal's erase character (what its Backspace key sends,
// DEL on Linux) the Backspace character 0x08. When the process has no
// terminal, one character of standard input, a line end (LF or CR LF) giving
// '\r'. EOF at the end of input.
PLATFORM_EXPORT int getch(void);
// One character to the controlling terminal, else to standard output.
PLATFORM_EXPORT int putch(int c);

// Holds the controlling terminal in key mode (no echo, no line editing) from
// here to PlatKeysEnd, so that keys typed between two getch calls are not
// echoed either. The terminal's own settings come back with PlatKeysEnd, at
// exit, and when SIGINT, SIGTERM, SIGHUP or SIGQUIT ends the process (a
// signal the program ignores or handles itself is left to it). FALSE when
// the process has no terminal: getch then reads standard input.
// Ctrl-Z (SIGTSTP) while the terminal is held puts its settings back before
// the process stops, and sets the key mode again when it is continued.
PLATFORM_EXPORT BOOL32 PlatKeysBegin(void);
PLATFORM_EXPORT void PlatKeysEnd(void);
// Called when the process is continued after such a stop, once the key mode
// is set again, to show the screen as it was (a shell has written over it).
// It runs in the signal handler: async-signal-safe calls only. Null for none.
PLATFORM_EXPORT void PlatKeysOnResume(void (*resumed)(void));

// fopen on an OS/2 path. mode is "r", "w" or "a", optionally with "+"; "w"
// with "x" fails when the name exists, even as a symbolic link; with
// "b" the stream is binary, otherwise text mode: LF is written as CR LF and
// CR LF is read as LF. fseek takes byte offsets of the file; in a text
// stream being read, ftell counts the bytes delivered, not those of the file.
// NULL with errno set on failure.
PLATFORM_EXPORT FILE* PlatFopen(PCSZ os2Path, PCSZ mode);

// The command processor (what the programs reach through system()): runs a
// command line and returns the program's exit code (128 + the signal when it
// was killed). The line is parsed here and never handed to a host shell:
//   words are separated by blanks; "..." groups a word, "" inside quotes is
//   a quote; no other character has a special meaning;
//   cmd.exe /c LINE (also cmd, or the name in COMSPEC) runs LINE;
//   start ["title"] [/options] PROGRAM ARGS starts the program in a session
//   of its own and returns 0 at once (with /WAIT it waits); as with the
//   original command, a first quoted word followed by others is the title
//   unless /PGM comes before the program;
//   otherwise the first word is the program and the rest its arguments.
// The program is an OS/2 path or a name: a name is looked for in the current
// directory, then in the program map, then along the host PATH; ".exe" is
// tried when the name has no extension. A file that is not a host program
// (ELF or "#!") is run through the program map: OS2_EXEMAP
// ("name.exe=hostprogram;...") and the built-in unzip.exe = unzip.
// Program names and arguments are passed on in UTF-8, converted from the
// code page. A line that names no program that can be run gets a message on standard
// error and the result 1.
PLATFORM_EXPORT int PlatSystem(PCSZ commandLine);

// Runs program (resolved as in PlatSystem) with the argument vector argv
// (argv[0] first, ending with NULL; the program's name when argv is NULL).
// With wait, returns the exit code as PlatSystem does; without, 0 once it has
// started in a session of its own. -1 when it cannot be started.
PLATFORM_EXPORT int PlatSpawnv(PCSZ program, PCSZ const argv[], BOOL32 wait);

}  // extern "C"
