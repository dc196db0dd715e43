#include "views/maindm.h"

TMain_DM* Main_DM = nullptr;

TMain_DM::TMain_DM(QObject* parent) : QObject(parent) {}
