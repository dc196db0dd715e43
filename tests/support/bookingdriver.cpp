#include "support/bookingdriver.h"
#include "support/controle.h"

#include "views/consultas/frmmarcarconsulta.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

void tryAgain(std::function<void(TfrmMarcarConsulta*)> action, int attemptsLeft) {
    QTimer::singleShot(10, [action, attemptsLeft] {
        auto* dialog = qobject_cast<TfrmMarcarConsulta*>(QApplication::activeModalWidget());
        if (!dialog && attemptsLeft > 0) {
            // Not up yet (its first read may still be on the way).
            tryAgain(action, attemptsLeft - 1);
            return;
        }
        QVERIFY2(dialog, "the booking dialog did not open");
        action(dialog);
        if (dialog->isVisible())
            QTest::mouseClick(Controle<QPushButton>(dialog, "btnFechar"), Qt::LeftButton);
        // Typing left unsaved keeps it open on the question's "Não": the test has failed, and
        // must not wait on it.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
}

} // namespace

void OnNextBookingDialog(std::function<void(TfrmMarcarConsulta*)> action) {
    tryAgain(std::move(action), 1000);
}
