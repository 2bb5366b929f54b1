// The game: its entry routine run in the real window.
#include "core/program_entry.h"
#include "platform/sdl/sdl_backend.h"

int main() { return run_in_window(program_entry); }
