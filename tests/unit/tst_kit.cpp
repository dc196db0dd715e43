#include "componentes/kit.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A point of a line edit over the character at `coluna` of its text.
QPoint PontoDaColuna(QLineEdit* caixa, int coluna) {
    for (int x = 0; x < caixa->width(); ++x) {
        const QPoint ponto(x, caixa->height() / 2);
        if (caixa->cursorPositionAt(ponto) > coluna)
            return ponto;
    }
    return {};
}

} // namespace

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

    // A number box reads what is typed by the program's rule, not by its locale, which took
    // "." as grouping anywhere ("0.15" was 15). A refused text is said on leaving the box and
    // the box keeps its value.
    void typingIntoANumberBox_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("keypad point") << "0.15" << 2 << 0.15 << "";
        QTest::newRow("keypad point, cents") << "900.50" << 2 << 900.5 << "";
        QTest::newRow("grouped") << "1.234,56" << 2 << 1234.56 << "";
        QTest::newRow("percent") << "2.5" << 2 << 2.5 << "";
        QTest::newRow("units with a point in a count")
            << "1.5" << 0 << 7.0 << "Valor inválido: 1.5";
        QTest::newRow("letters") << "18O,00" << 2 << 7.0 << "Valor inválido: 18O,00";
        QTest::newRow("emptied") << "" << 2 << 7.0 << "Valor inválido: ";
        QTest::newRow("negative quantity") << "-5" << 2 << 7.0 << "Valor inválido: -5";
    }
    void typingIntoANumberBox() {
        QFETCH(QString, texto);
        QFETCH(int, decimais);
        QFETCH(double, valor);
        QFETCH(QString, mensagem);
        Dialogs::setTestMode(true);
        Dialogs::takeShown();
        QWidget janela;
        auto* layout = new QVBoxLayout(&janela);
        auto* numero = NovoNumero(&janela, "edtQuantidade", decimais);
        numero->setMinimum(0);
        numero->setValue(7);
        auto* outra = NovaCaixa(&janela, "edtOutra");
        layout->addWidget(numero);
        layout->addWidget(outra);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        numero->setFocus();
        QTest::keyClick(numero, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(numero, Qt::Key_Backspace);
        QTest::keyClicks(numero, texto);
        QTest::keyClick(numero, Qt::Key_Tab); // leaves the box
        const QList<Dialogs::Shown> ditas = Dialogs::takeShown();
        QCOMPARE(ditas.value(0).text, mensagem);
        QCOMPARE(ditas.size(), mensagem.isEmpty() ? 0 : 1);
        QCOMPARE(numero->value(), valor);
    }

    // Digits typed into a date box are the whole date, read by the rule: a day that does not
    // exist is refused and said, never moved into the month (the 31st of February was the 28th).
    void typingIntoADateBox_data() {
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("a real date") << "05032027" << QDate(2027, 3, 5) << "";
        QTest::newRow("a leap day") << "29022028" << QDate(2028, 2, 29) << "";
        QTest::newRow("no 31 February")
            << "31022027" << QDate(2026, 5, 10) << "Data inválida: 31/02/2027";
        QTest::newRow("half typed") << "3102" << QDate(2026, 5, 10) << "Data inválida: 31/02";
    }
    void typingIntoADateBox() {
        QFETCH(QString, digitos);
        QFETCH(QDate, data);
        QFETCH(QString, mensagem);
        Dialogs::setTestMode(true);
        Dialogs::takeShown();
        QWidget janela;
        auto* layout = new QVBoxLayout(&janela);
        auto* caixa = NovaData(&janela, "data");
        caixa->setDate(QDate(2026, 5, 10));
        layout->addWidget(caixa);
        layout->addWidget(NovaCaixa(&janela, "edtOutra"));
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        caixa->setFocus();
        QTest::keyClicks(caixa, digitos);
        QTest::keyClick(caixa, Qt::Key_Tab); // leaves the box
        const QList<Dialogs::Shown> ditas = Dialogs::takeShown();
        QCOMPARE(ditas.value(0).text, mensagem);
        QCOMPARE(caixa->date(), data);
        QCOMPARE(caixa->text(), data.toString("dd/MM/yyyy"));
    }

    // The wall-clock box types like a clock. A step is a click on the section starting at a
    // column of the text ("@11": the hour), "Tab", "Shift+Tab", or text typed key by key.
    void typingIntoAClockBox_data() {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<QString>("focada");
        const auto horas = [](int d, int m, int a, int h, int min) {
            return QDateTime(QDate(a, m, d), QTime(h, min), Qt::UTC);
        };
        const QDateTime antes = horas(14, 12, 2026, 9, 30);
        QTest::newRow("click on the hour, 1700")
            << QStringList{"@11", "1700"} << horas(14, 12, 2026, 17, 0) << "dtHorario";
        QTest::newRow("17, Tab right after the move, 00")
            << QStringList{"@11", "17", "Tab", "00"} << horas(14, 12, 2026, 17, 0) << "dtHorario";
        QTest::newRow("Tab after the last section leaves")
            << QStringList{"@11", "17", "Tab", "00", "Tab"} << horas(14, 12, 2026, 17, 0)
            << "depois";
        QTest::newRow("click on the minute, 45, Tab leaves")
            << QStringList{"@14", "45", "Tab"} << horas(14, 12, 2026, 9, 45) << "depois";
        QTest::newRow("untouched box: one Tab leaves")
            << QStringList{"Tab", "Tab"} << antes << "depois";
        QTest::newRow("untouched box: one Shift+Tab leaves")
            << QStringList{"Tab", "Tab", "Shift+Tab", "Shift+Tab"} << antes << "antes";
        QTest::newRow("Tab walks once typing begun")
            << QStringList{"Tab", "15", "Tab", "01", "2027", "Tab", "08", "45"}
            << horas(15, 1, 2027, 8, 45) << "dtHorario";
        QTest::newRow("typed separators")
            << QStringList{"Tab", "5/1/2027 8:05"} << horas(5, 1, 2027, 8, 5) << "dtHorario";
        QTest::newRow("a separator on the last section stays")
            << QStringList{"@14", "5:"} << horas(14, 12, 2026, 9, 5) << "dtHorario";
        QTest::newRow("Shift+Tab walks back once typing begun")
            << QStringList{"@14", "15", "Shift+Tab", "10"} << horas(14, 12, 2026, 10, 15)
            << "dtHorario";
        QTest::newRow("Shift+Tab before the first section leaves")
            << QStringList{"@0", "20", "Shift+Tab", "Shift+Tab"} << horas(20, 12, 2026, 9, 30)
            << "antes";
    }
    void typingIntoAClockBox() {
        QFETCH(QStringList, passos);
        QFETCH(QDateTime, momento);
        QFETCH(QString, focada);
        QWidget janela;
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(NovaCaixa(&janela, "antes"));
        auto* caixa = NovoHorario(&janela, "dtHorario", "dd/MM/yyyy HH:mm");
        caixa->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC));
        layout->addWidget(caixa);
        layout->addWidget(NovaCaixa(&janela, "depois"));
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        janela.findChild<QLineEdit*>("antes")->setFocus();
        auto* texto = caixa->findChild<QLineEdit*>();
        for (const QString& passo : passos) {
            QWidget* foco = QApplication::focusWidget();
            if (passo == "Tab")
                QTest::keyClick(foco, Qt::Key_Tab);
            else if (passo == "Shift+Tab")
                QTest::keyClick(foco, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (passo.startsWith('@'))
                QTest::mouseClick(texto, Qt::LeftButton, {},
                                  PontoDaColuna(texto, passo.mid(1).toInt()));
            else
                QTest::keyClicks(foco, passo);
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), focada);
        QCOMPARE(QDateTime(caixa->date(), caixa->time(), Qt::UTC), momento);
    }

    // Where no window manager acts on the state, the window still covers the screen's free area.
    void aMaximisedWindowFillsTheScreen() {
        QWidget dono;
        QDialog janela(&dono);
        janela.resize(854, 421);
        Maximizar(&janela);
        QVERIFY(janela.windowState() & Qt::WindowMaximized);
        QCOMPARE(janela.geometry(), dono.screen()->availableGeometry());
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
