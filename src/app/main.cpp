#include "core/application.h"
#include "core/dm.h"
#include "core/resourceless_login_form.h"
#include "shell/frmmain.h"
#include "views/main_dm.h"

#include <memory>

int main(int argc, char* argv[]) {
    // Qt scales every window to the screen's pixel density by itself; nothing runs before the
    // application object exists.
    TApplication app(argc, argv);
    if (!LoginIsCorrectDlg())
        return 0;
    // The main window comes first, so closing it ends the program; the data modules belong to
    // the application.
    const auto window = std::make_unique<TfrmMain>();
    frmMain = window.get();
    DM = new TDM(&app);
    Main_DM = new TMain_DM(&app);
    frmMain->show();
    const int result = app.exec();
    frmMain = nullptr;
    return result;
}
