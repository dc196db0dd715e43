#include "componentes/dica.h"
#include "componentes/kit.h"

#include "platform/dialogs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

class TestKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Stored text set on a kit label or tooltip (a patient's name typed as markup) shows its
    // tags: it is never drawn as a red bold warning.
    void rotulosMostramOTextoComoDigitado() {
        const QString nome = R"(<b><font color="red">X</font></b> Maria)";
        QWidget janela;
        const QList<QLabel*> rotulos = {NovoRotulo(&janela, "lblRotulo"),
                                        NovoTitulo(&janela, "lblTitulo", {}),
                                        NovoCabecalho(&janela, "lblCabecalho", {})};
        for (QLabel* rotulo : rotulos) {
            rotulo->setText(nome);
            QCOMPARE(rotulo->textFormat(), Qt::PlainText);
            // As wide as the whole text: the tags are drawn, not read.
            QVERIFY2(rotulo->sizeHint().width() >=
                         QFontMetrics(rotulo->font()).horizontalAdvance(nome),
                     qPrintable(rotulo->objectName()));
        }
        auto* botao = NovoBotao(&janela, "btnDica", "Dica");
        Dica(botao, nome);
        QCOMPARE(QTextDocumentFragment::fromHtml(botao->toolTip()).toPlainText(), nome);
        QTableWidgetItem celula;
        Dica(&celula, nome);
        QCOMPARE(QTextDocumentFragment::fromHtml(celula.toolTip()).toPlainText(), nome);
    }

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
