#pragma once

#include <functional>

class TfrmMarcarConsulta;

// Drives the next booking dialog that opens modally (a double click on the board waits in it):
// once it is up, the action runs on it. A dialog still open when the action returns is closed
// with "Fechar", which writes nothing (and, when typing left there keeps it open, for good).
void OnNextBookingDialog(std::function<void(TfrmMarcarConsulta*)> action);
