// The adjectives of the player-wins screen, embedded as one data block of
// quoted items, each followed by a comma.
#include "screens/word_list.h"

namespace {

// Spelling kept exactly as the game has always shown it; "UNBEARABLE" stands twice.
// clang-format off
constexpr char kWordBlock[] =
    "\"DISGUSTING\",\"STUPID\",\"RIDICULOUS\",\"IDIOTIC\",\"GROTESQUE\","
    "\"ABSURD\",\"NONSENSICAL\",\"FARCICIAL\",\"PREPOSTEROUS\",\"SILLY\","
    "\"SENSELESS\",\"IRRATIONAL\",\"FANTASTIC\",\"ODD\",\"RUDE\","
    "\"BRUTISH\",\"BARBARIC\",\"PLEBEIAN\",\"UNCIVIL\",\"DISCOURTEOUS\","
    "\"VULGAR\",\"COARSE\",\"GROSS\",\"MONSTROUS\",\"HORRID\","
    "\"SHOCKING\",\"CHEAP\",\"INCONSIQUENTIAL\",\"BULBOUS\",\"DASTERDLY\","
    "\"MORONIC\",\"IMMATURE\",\"IMPOSSIBLE\",\"ILLOGICAL\",\"ELEPHANTINE\","
    "\"IRRESPONSIBLE\",\"HUMANISTIC\",\"DUMB-DUMB\",\"RECKLESS\",\"NEGLIGENT\","
    "\"UNFEASIBLE\",\"UNBEARABLE\",\"INTOLERABLE\",\"INSUFFERABLE\",\"AWKWARD\","
    "\"OFFENSIVE\",\"NAUGHTY\",\"IMPROPER\",\"UNCOUTH\",\"ILL-MANNERED\","
    "\"LOUTISH\",\"BOORISH\",\"BRASH\",\"OUTLANDISH\",\"TASTELESS\","
    "\"UNBEARABLE\",\"INSUPPORTABLE\",\"UNENDURABLE\",\"UNSPEAKABLE\",\"NEGLECTFUL\","
    "\"CARELESS\",\"INATTENTIVE\",\"SLIPSHOD\",\"LAX\",\"FORGETFUL\","
    "\"UNINTELLIGENT\",\"DIM-WITTED\",\"BRAINLESS\",\"OBTUSE\",\"FOOLISH\","
    "\"IMPRUDENT\",\"INJUDICIOUS\",\"LAUGHABLE\",\"TRADGIC\",\"DISASTROUS\","
    "\"CATASTROPHIC\",\"HEARTBREAKING\",\"DREADFUL\",\"APPALLING\",\"WRETCHED\",";
// clang-format on

}  // namespace

std::string_view word_list_block() { return {kWordBlock, sizeof kWordBlock - 1}; }
