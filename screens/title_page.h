// The title page: credits, caption, icon and full-screen choice, then the
// framed page with both banners and the menu on its key line.
#pragma once

/** Shows the title page and its menu; returns on Enter, ends the program on Esc. */
void STARTSCHERM();
