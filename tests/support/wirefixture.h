#pragma once

#include "support/recordingserver.h"

// A wire test's window run: the run state reset, a recording server the sign-in points at, the
// dialog seam recording instead of showing. Made in init() and dropped in cleanup(), where a
// notice the test neither read (ShownTexts) nor took (Dialogs::takeShown) fails the test: a box
// nobody expected is a fault the recorded requests alone would not show.
class WireFixture : public RecordingServer {
public:
    WireFixture();
    ~WireFixture() override;
    WireFixture(const WireFixture&) = delete;
    WireFixture& operator=(const WireFixture&) = delete;
};
