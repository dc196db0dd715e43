#pragma once

#include <QObject>

// The data module of reference lists that every area reads (appointment types, price tables,
// surgery types, payment types, accounts, doctors). Created once after sign-in.
class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
};

extern TDM* DM;
