#pragma once

#include <memory>

class TfrmMain;

// The start of a run, up to the event loop: the sign-in, then the objects that live for the
// whole run, in this order: the main window (into frmmain::frmMain), the data module dm::DM and the
// history module maindm::Main_DM, both owned by the application. Returns the main window, or null
// when the sign-in did not succeed (nothing else is created then) or the back end stopped answering
// while the main window loaded (its message is shown in the error box).
std::unique_ptr<TfrmMain> StartRun();
