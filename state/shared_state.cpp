// The one instance of the program-wide state.
#include "state/shared_state.h"

SharedState& shared() {
    static SharedState state;
    return state;
}
