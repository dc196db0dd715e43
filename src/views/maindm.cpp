#include "views/maindm.h"

#include "core/runstate.h"

TMain_DM* maindm::Main_DM = nullptr;

namespace {

// The data module belongs to the application object; a reset only forgets it.
void clear() {
    maindm::Main_DM = nullptr;
}

const bool registered = runstate::Register(&clear);

} // namespace

TMain_DM::TMain_DM(QObject* parent) : QObject(parent) {}
