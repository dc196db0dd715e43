#pragma once

#include "support/dmdoteste.h"
#include "support/recordingserver.h"

#include <QByteArray>

class TDM;

// A wire test's window run: the run state reset, a recording server the sign-in points at, the
// dialog seam recording instead of showing, and on request the run's data module. Made in init()
// and dropped in cleanup(), where a notice the test neither read (ShownTexts) nor took
// (Dialogs::takeShown) fails the test: a box nobody expected is a fault the recorded requests
// alone would not show.
class WireFixture : public RecordingServer {
public:
    explicit WireFixture(Transporte transporte = Transporte::Http);
    ~WireFixture() override;
    WireFixture(const WireFixture&) = delete;
    WireFixture& operator=(const WireFixture&) = delete;

    // The run's data module (dm::DM), kept until the fixture goes or the next call. The request
    // it sends on creation, for the appointment types, is answered with `status` and `tipos`
    // and stays among the recorded ones.
    TDM& criarDM(const QByteArray& tipos = "[]", int status = 200);

private:
    DMDoTeste m_dm;
};
