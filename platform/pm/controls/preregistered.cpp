#include "preregistered.h"

#include "controlstate.h"
#include "mle.h"

namespace pm {

const PreregisteredClass kPreregisteredClasses[] = {
    {WC_SCROLLBAR, ScrollBarProc, 0, kControlWords},
    {WC_MLE, MleWindowProc, CS_SIZEREDRAW, kControlWords},
};

const size_t kPreregisteredClassCount = sizeof kPreregisteredClasses / sizeof kPreregisteredClasses[0];

}  // namespace pm
