#include "support/wirefixture.h"

#include "core/runstate.h"
#include "support/recordingsignin.h"
#include "support/showntexts.h"

#include <QTest>

WireFixture::WireFixture(Transporte transporte) : RecordingServer(transporte) {
    ResetRunState();
    RecordingSignIn(*this);
}

WireFixture::~WireFixture() {
    const QStringList unread = UnreadNotices();
    EndRecordingSignIn();
    if (!unread.isEmpty() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable("message boxes the test did not expect: " + unread.join(" | ")),
                     __FILE__, __LINE__);
}

TDM& WireFixture::criarDM(const QByteArray& tipos, int status) {
    answer(status, tipos);
    return m_dm.criar();
}
