#pragma once
// The controls' classes, registered for every program under the name "#n"
// that the class value 0xFFFF0000 + n stands for.
#include "windowmanager.h"

#include <vector>

namespace pm {

std::vector<WindowClass> PreregisteredClasses();

}  // namespace pm
