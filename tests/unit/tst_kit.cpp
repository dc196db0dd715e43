#include "componentes/kit.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Enter in a box of a dialog presses no button the user did not choose.
    void enterInABoxPressesNoButton() {
        QDialog dialogo;
        auto* layout = new QVBoxLayout(&dialogo);
        auto* caixa = NovaCaixa(&dialogo, "edtNome");
        auto* apagar = NovoBotao(&dialogo, "btnApagar", "Apagar");
        layout->addWidget(caixa);
        layout->addWidget(apagar);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        caixa->setFocus();
        QSignalSpy clicado(apagar, &QPushButton::clicked);
        QSignalSpy rejeitado(&dialogo, &QDialog::rejected);
        QTest::keyClick(caixa, Qt::Key_Return);
        QCOMPARE(clicado.count(), 0);
        QVERIFY(dialogo.isVisible());
        QCOMPARE(dialogo.findChild<QPushButton*>("btnApagar"), apagar);
    }

    void aDoubleClickClicksOnce() {
        QWidget janela;
        auto* botao = NovoBotao(&janela, "btnSalvar", "Salvar");
        botao->resize(80, 24);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QSignalSpy clicado(botao, &QPushButton::clicked);
        QTest::mouseClick(botao, Qt::LeftButton);
        QTest::mouseDClick(botao, Qt::LeftButton);
        QTest::mouseRelease(botao, Qt::LeftButton);
        QCOMPARE(clicado.count(), 1);
        QTest::mouseClick(botao, Qt::LeftButton);
        QCOMPARE(clicado.count(), 2);
    }

    void aListStartsWithNoChoice() {
        QWidget janela;
        auto* lista = NovaLista(&janela, "cbSexo", {"Masculino", "Feminino"});
        QCOMPARE(lista->objectName(), "cbSexo");
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->currentIndex(), -1);
    }
};

QTEST_MAIN(TestKit)
#include "tst_kit.moc"
