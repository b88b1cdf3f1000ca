#pragma once
// Names of semaphores, "\SEM32\...", and of other named objects, compared
// without regard to case.
#include <platform/dos.h>

#include <string>
#include <string_view>

namespace dos {

// The upper-case form of a semaphore name, or ERROR_INVALID_NAME.
APIRET NormalSemName(PCSZ name, std::string& normal);
// The same for the names of other objects, below another prefix
// ("\QUEUES\").
APIRET NormalObjectName(PCSZ name, std::string_view prefix, std::string& normal);
// The name of a named semaphore's lock file in the semaphore directory:
// every byte but letters, digits, '.', '_' and '-' is written as %XX, so a
// name cannot leave the directory.
std::string SemLockFileName(const std::string& normal);

}  // namespace dos
