#include "support/wirefixture.h"

#include "core/runstate.h"
#include "platform/dialogs.h"
#include "support/recordingsignin.h"

#include <QTest>

WireFixture::WireFixture() {
    ResetRunState();
    RecordingSignIn(*this);
}

WireFixture::~WireFixture() {
    QStringList abertas;
    for (const Dialogs::Shown& s : Dialogs::shown())
        abertas << s.text;
    EndRecordingSignIn();
    if (!abertas.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable("message boxes the test did not take: " + abertas.join(" | ")),
                     __FILE__, __LINE__);
}
