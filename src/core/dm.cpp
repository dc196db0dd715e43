#include "core/dm.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent) : QObject(parent) {}
