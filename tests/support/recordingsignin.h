#pragma once

class RecordingServer;

// A wire test signed in against its recording server: the sign-in state points at it, the
// dialog seam records instead of showing, and a refused token re-logs in without a dialog.
// Called in init(); EndRecordingSignIn() in cleanup() undoes the seams.
void RecordingSignIn(const RecordingServer& server);
void EndRecordingSignIn();
