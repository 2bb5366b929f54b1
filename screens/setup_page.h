// The setup page: full screen, colour scheme and the shooters' colour, chosen
// with the pointer and Space, kept with Enter, saved with S, dropped with Esc.
#pragma once

/** Runs the setup page until Enter, S or Esc. */
void INIT_SETUP();
