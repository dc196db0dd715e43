#include "core/runstate.h"

#include <vector>

namespace {

// Filled from namespace-scope initialisers of other files, so it must exist before the first
// of them runs.
std::vector<runstate::Reset>& resets() {
    static std::vector<runstate::Reset> list;
    return list;
}

} // namespace

bool runstate::Register(Reset reset) {
    resets().push_back(reset);
    return true;
}

void ResetRunState() {
    for (const runstate::Reset reset : resets())
        reset();
}
