// The application object speaks Portuguese, the toolkit's own texts included.
#include "core/application.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tst_application {

class TestApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolkitTextsInPortuguese();
    void boxesCarryTheProgramsName_data();
    void boxesCarryTheProgramsName();
    void noTitleRepeatsTheProgramsName();
};

void TestApplication::toolkitTextsInPortuguese() {
    // The error box's button for the detail, and the standard buttons.
    const QString detalhes = QCoreApplication::translate("QMessageBox", "Show Details...");
    QVERIFY2(detalhes != "Show Details..." && !detalhes.isEmpty(), qPrintable(detalhes));
    QMessageBox caixa;
    caixa.setStandardButtons(QMessageBox::Cancel);
    QVERIFY(caixa.button(QMessageBox::Cancel)->text() != "&Cancel");
}

void TestApplication::boxesCarryTheProgramsName_data() {
    QTest::addColumn<std::function<void()>>("mostrar");
    QTest::newRow("message") << std::function<void()>([] { Dialogs::Message("Salvo."); });
    QTest::newRow("warning") << std::function<void()>([] { Dialogs::Warning("Sem acesso."); });
    QTest::newRow("error") << std::function<void()>([] { Dialogs::Error("Falhou.", "d"); });
    QTest::newRow("question") << std::function<void()>([] { Dialogs::Question("Apagar?"); });
}

// A box the user sees names the program, whole, never the executable's file name.
void TestApplication::boxesCarryTheProgramsName() {
    QFETCH(std::function<void()>, mostrar);
    Dialogs::setTestMode(false);
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        titulo = caixa->windowTitle();
        caixa->done(QMessageBox::No);
    });
    mostrar();
    QCOMPARE(titulo, QString("Vesmarundalo"));
}

// The system writes the application's display name after every window's title: the main
// window's "Vesmarundalo 0.1.0.0" read "Vesmarundalo 0.1.0.0 — Vesmarundalo", and the login's
// " Vesmarundalo - Login " the same. The program's name is in the titles that carry it only.
void TestApplication::noTitleRepeatsTheProgramsName() {
    QVERIFY2(!QGuiApplication::applicationDisplayName().contains("Vesmarundalo"),
             qPrintable(QGuiApplication::applicationDisplayName()));
}

VESMA_TEST_MAIN_WITH(TestApplication, TApplication)

} // namespace tst_application

#include "tst_application.moc"
