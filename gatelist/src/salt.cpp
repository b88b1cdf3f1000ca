/*
 * Maps two successive draws to letters by remainder: a draw of 27 gives 'B'.
 */
#include "salt.h"

#include <platform/dos.h>

std::string MakeSalt() {
  DATETIME now{};
  DosGetDateTime(&now);
  ExampleRandom random(now.hundredths);
  std::string salt;
  salt += static_cast<char>('A' + random.Next() % 26);
  salt += static_cast<char>('A' + random.Next() % 26);
  return salt;
}
