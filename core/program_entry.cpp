// The game's entry routine. For now it runs the platform demo; the main module
// takes its place.
#include "core/program_entry.h"

#include "tools/demo_entry.h"

void program_entry() { demo_entry(); }
