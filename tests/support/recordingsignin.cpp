#include "support/recordingsignin.h"

#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/recordingserver.h"

void RecordingSignIn(const RecordingServer& server) {
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server.url();
    signinstate::API_KEY = "anon";
    signinstate::TOKEN = "jwt";
    SetReloginHandler([] {});
}

void EndRecordingSignIn() {
    SetReloginHandler({});
    Dialogs::takeShown();
    Dialogs::setTestMode(false);
}
