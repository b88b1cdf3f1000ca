#include "preregistered.h"

#include "controlstate.h"

namespace pm {

const PreregisteredClass kPreregisteredClasses[] = {
    {WC_SCROLLBAR, ScrollBarProc, 0, kControlWords},
};

const size_t kPreregisteredClassCount = sizeof kPreregisteredClasses / sizeof kPreregisteredClasses[0];

}  // namespace pm
