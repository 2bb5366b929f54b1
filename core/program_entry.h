// The game's entry routine, which both executables run on their backend.
#pragma once

void program_entry();
