// Test helper: opens (or else creates) a named mutex as the programs do, then
// obeys "request", "release" and "exit" lines on standard input, answering
// each with a line that carries the call's result code, and closes it at the
// end with a last such line.
#include <platform/dos.h>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  HMTX mutex = 0;
  APIRET rc = DosOpenMutexSem(argv[1], &mutex);
  if (rc != NO_ERROR) rc = DosCreateMutexSem(argv[1], &mutex, DC_SEM_SHARED, FALSE);
  std::cout << "ready " << rc << std::endl;
  std::string command;
  while (std::getline(std::cin, command)) {
    if (command == "request")
      std::cout << "got " << DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT) << std::endl;
    else if (command == "release")
      std::cout << "released " << DosReleaseMutexSem(mutex) << std::endl;
    else if (command == "exit")
      break;
  }
  std::cout << "closed " << DosCloseMutexSem(mutex) << std::endl;
  return 0;
}
