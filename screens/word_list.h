// The adjectives of the player-wins screen, embedded as one data block of
// quoted items, each followed by a comma.
#pragma once

#include <string_view>

/** The 80 words as the data block that data_attach takes (938 bytes). */
std::string_view word_list_block();
