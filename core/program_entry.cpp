// The game's entry routine: the main module, on whichever backend runs it.
#include "core/program_entry.h"

#include "core/main_module.h"

void program_entry() { MAIN_MODULE(); }
