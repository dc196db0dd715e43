#include "app/startup.h"

#include "core/application.h"
#include "core/dm.h"
#include "core/fusodaclinica.h"
#include "core/signin.h"
#include "shell/frmmain.h"
#include "views/acesso/resourcelessloginform.h"
#include "views/maindm.h"

#include <QCoreApplication>
#include <exception>

std::unique_ptr<TfrmMain> StartRun() {
    // The "Login" button and the re-login of GetRestError open the same dialog as the start.
    SetLoginDialog(&LoginIsCorrectDlg);
    for (;;) {
        if (!LoginIsCorrectDlg())
            return nullptr;
        try {
            // The data module is there before the main window, whose first reads bring its
            // appointment types with the user and the agendas. The main window is the first
            // window, so closing it ends the program.
            dm::DM = new TDM(QCoreApplication::instance());
            auto window = std::make_unique<TfrmMain>();
            frmmain::frmMain = window.get();
            maindm::Main_DM = new TMain_DM(QCoreApplication::instance());
            window->MostrarAbrindoAoAtivar();
            return window;
        } catch (const TFusoNaoLido&) {
            // Said already: the user signs in again, and the run starts only in the clinic's
            // zone.
            delete dm::DM;
            dm::DM = nullptr;
        } catch (const std::exception& error) {
            // No event loop runs yet to catch it: a back end that stops answering right after
            // the sign-in must not take the program down without a word.
            frmmain::frmMain = nullptr;
            // Nor leave a data module behind for a run that did not start.
            delete dm::DM;
            dm::DM = nullptr;
            TApplication::ShowError(error);
            return nullptr;
        }
    }
}
