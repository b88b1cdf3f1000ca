#include "preregistered.h"

#include "controlstate.h"

namespace pm {

const PreregisteredClass kPreregisteredClasses[] = {
    {WC_ENTRYFIELD, EntryFieldProc, 0, kControlWords},
    {WC_LISTBOX, ListBoxProc, 0, kControlWords},
    {WC_SCROLLBAR, ScrollBarProc, 0, kControlWords},
};

const size_t kPreregisteredClassCount = sizeof kPreregisteredClasses / sizeof kPreregisteredClasses[0];

}  // namespace pm
