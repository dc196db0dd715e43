#pragma once

#include <QObject>

// The history data module: builds the rich-text boxes of a patient's past visits inside the
// main window. It loads nothing when it is created.
class TMain_DM : public QObject {
    Q_OBJECT
public:
    explicit TMain_DM(QObject* parent = nullptr);
};

namespace maindm {
extern TMain_DM* Main_DM;
} // namespace maindm
