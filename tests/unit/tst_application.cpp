// The application object speaks Portuguese, the toolkit's own texts included.
#include "core/application.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

class TestApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolkitTextsInPortuguese();
};

void TestApplication::toolkitTextsInPortuguese() {
    // The error box's button for the detail, and the standard buttons.
    const QString detalhes = QCoreApplication::translate("QMessageBox", "Show Details...");
    QVERIFY2(detalhes != "Show Details..." && !detalhes.isEmpty(), qPrintable(detalhes));
    QMessageBox caixa;
    caixa.setStandardButtons(QMessageBox::Cancel);
    QVERIFY(caixa.button(QMessageBox::Cancel)->text() != "&Cancel");
}

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
