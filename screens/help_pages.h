// The help page (keys and rules, with both banners) and the information page
// (credits, a short history and where to read more); each waits for any key.
#pragma once

/** Draws the help page, waits for any key and returns. */
void START_HELP();
/** Draws the information page, waits for any key and returns. */
void START_INFO();
