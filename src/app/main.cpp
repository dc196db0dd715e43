#include "app/startup.h"
#include "core/application.h"
#include "shell/frmmain.h"

int main(int argc, char* argv[]) {
    // Qt scales every window to the screen's pixel density by itself; nothing runs before the
    // application object exists.
    TApplication app(argc, argv);
    const std::unique_ptr<TfrmMain> window = StartRun();
    if (!window)
        return 0;
    window->show();
    const int result = app.exec();
    frmmain::frmMain = nullptr;
    return result;
}
