// A small entry routine that exercises the platform (print, keys, delays,
// window operations, a failure) so that the runner can be tested on its own.
#pragma once

void demo_entry();
