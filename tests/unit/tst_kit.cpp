#include "componentes/dica.h"
#include "componentes/kit.h"
#include "support/cliques.h"
#include "support/programadetestes.h"

#include "platform/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTest>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

Q_DECLARE_METATYPE(TColunaGravada)

namespace tst_kit {

namespace {

// Shows `numero` in `janela` above another box, types `texto` over its number and leaves it
// with Tab: what was said.
QList<Dialogs::Shown> DigitarESair(QWidget& janela, TCaixaDeNumero* numero, const QString& texto) {
    Dialogs::setTestMode(true);
    Dialogs::takeShown();
    auto* layout = new QVBoxLayout(&janela);
    layout->addWidget(numero);
    layout->addWidget(NovaCaixa(&janela, "edtOutra"));
    janela.show();
    if (!QTest::qWaitForWindowActive(&janela))
        return {{Dialogs::Kind::Error, "the window never became active", {}}};
    numero->setFocus();
    QTest::keyClick(numero, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(numero, Qt::Key_Backspace);
    QTest::keyClicks(numero, texto);
    QTest::keyClick(numero, Qt::Key_Tab);
    return Dialogs::takeShown();
}

} // namespace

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
    // the box keeps its value. The unit the box shows around the number (" ml") is not read:
    // "1" typed over the number of "7,00 ml" was refused as "1 ml". Ctrl+A selects the number
    // alone, as in the consumption window; `tudo` types over the whole text, after which the box
    // puts its unit back.
    void typingIntoANumberBox_data() {
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<QString>("sufixo");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<bool>("tudo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("setas"); // Up arrow presses after the typing
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensagem");
        const auto linha = [](const char* nome, const char* prefixo, const char* sufixo,
                              int decimais, bool tudo, const char* texto, int setas, double valor,
                              const char* mensagem) {
            QTest::newRow(nome) << QString(prefixo) << QString(sufixo) << decimais << tudo
                                << QString(texto) << setas << valor << QString(mensagem);
        };
        linha("keypad point", "", "", 2, false, "0.15", 0, 0.15, "");
        linha("keypad point, cents", "", "", 2, false, "900.50", 0, 900.5, "");
        linha("grouped", "", "", 2, false, "1.234,56", 0, 1234.56, "");
        linha("percent", "", "", 2, false, "2.5", 0, 2.5, "");
        linha("units with a point in a count", "", "", 0, false, "1.5", 0, 7.0,
              "Valor inválido: 1.5");
        linha("letters", "", "", 2, false, "18O,00", 0, 7.0, "Valor inválido: 18O,00");
        linha("emptied", "", "", 2, false, "", 0, 7.0, "Valor inválido: ");
        linha("negative quantity", "", "", 2, false, "-5", 0, 7.0, "Valor inválido: -5");
        linha("ml, one", "", " ml", 2, false, "1", 0, 1.0, "");
        linha("ml, a half", "", " ml", 2, false, "1,5", 0, 1.5, "");
        // Typed over, the unit comes back after what was typed: typed again, it is no number.
        linha("ml, the unit typed again", "", " ml", 2, true, "1,00 ml", 0, 7.0,
              "Valor inválido: 1,00 ml");
        linha("ml, the unit left out", "", " ml", 2, true, " 2 ", 0, 2.0, "");
        linha("ml, Up arrow after typing", "", " ml", 2, false, "1", 1, 2.0, "");
        linha("ml, letters", "", " ml", 2, false, "abc", 0, 7.0, "Valor inválido: abc");
        linha("ml, another unit", "", " ml", 2, true, "1 un", 0, 7.0, "Valor inválido: 1 un");
        linha("units, one", "", " unidade(s)", 0, false, "1", 0, 1.0, "");
        linha("units, Up arrow twice", "", " unidade(s)", 0, false, "3", 2, 5.0, "");
        linha("units, a half", "", " unidade(s)", 0, false, "1,5", 0, 7.0, "Valor inválido: 1,5");
        linha("money, with prefix", "R$ ", "", 2, false, "1.234,56", 0, 1234.56, "");
        linha("money, prefix typed again", "R$ ", "", 2, true, "R$ 12,30", 0, 7.0,
              "Valor inválido: R$ 12,30");
        linha("money, letters", "R$ ", "", 2, false, "abc", 0, 7.0, "Valor inválido: abc");
    }
    void typingIntoANumberBox() {
        QFETCH(QString, prefixo);
        QFETCH(QString, sufixo);
        QFETCH(int, decimais);
        QFETCH(bool, tudo);
        QFETCH(QString, texto);
        QFETCH(int, setas);
        QFETCH(double, valor);
        QFETCH(QString, mensagem);
        Dialogs::setTestMode(true);
        Dialogs::takeShown();
        QWidget janela;
        auto* layout = new QVBoxLayout(&janela);
        auto* numero =
            NovoNumero(&janela, "edtQuantidade",
                       decimais == 0 ? TTipoDeColuna::Inteiro : TTipoDeColuna::Quantidade);
        numero->setMinimum(0);
        numero->setPrefix(prefixo);
        numero->setSuffix(sufixo);
        numero->setValue(7);
        auto* outra = NovaCaixa(&janela, "edtOutra");
        layout->addWidget(numero);
        layout->addWidget(outra);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        numero->setFocus();
        if (tudo) {
            QTest::keyClick(numero, Qt::Key_End);
            for (int i = int(numero->text().size()); i > 0; --i)
                QTest::keyClick(numero, Qt::Key_Backspace);
        } else {
            QTest::keyClick(numero, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(numero, Qt::Key_Backspace);
        }
        QTest::keyClicks(numero, texto);
        for (int i = 0; i < setas; ++i)
            QTest::keyClick(numero, Qt::Key_Up);
        QTest::keyClick(numero, Qt::Key_Tab); // leaves the box
        const QList<Dialogs::Shown> ditas = Dialogs::takeShown();
        QCOMPARE(ditas.value(0).text, mensagem);
        QCOMPARE(ditas.size(), mensagem.isEmpty() ? 0 : 1);
        QCOMPARE(numero->value(), valor);
    }

    // A box over a declared column takes what the column stores and refuses the rest on screen,
    // where the back end would have answered with a refusal or clipped the value: beyond the
    // limits, a sign where the column takes none, a fraction in a whole number. A box of a kind
    // (one that writes no column) has the kind's own limits.
    void typingIntoAColumnsBox_data() {
        QTest::addColumn<TColunaGravada>("coluna");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensagem");
        const TColunaGravada deducao{
            .membro = "deducao", .rotulo = "Dedução", .tipo = TTipoDeColuna::Dinheiro, .minimo = 0};
        const TColunaGravada valor{
            .membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro};
        const TColunaGravada parcelas{
            .membro = "qdade_minima", .rotulo = "Qdade mínima", .tipo = TTipoDeColuna::Inteiro};
        const TColunaGravada imposto{.membro = "imposto_percentual",
                                     .rotulo = "Imposto (%)",
                                     .tipo = TTipoDeColuna::Percentual};
        const auto linha = [](const char* nome, const TColunaGravada& coluna, const char* texto,
                              double valor, const char* mensagem) {
            QTest::newRow(nome) << coluna << QString(texto) << valor << QString(mensagem);
        };
        linha("money, the greatest", deducao, "9999999999,99", 9999999999.99, "");
        linha("money, beyond", deducao, "99999999999", 7, "Valor fora do limite: 99999999999");
        linha("money, a cent beyond", valor, "-10.000.000.000,00", 7,
              "Valor fora do limite: -10.000.000.000,00");
        linha("money, three decimals", deducao, "1,234", 7, "Valor inválido: 1,234");
        linha("deduction, negative", deducao, "-5", 7, "Valor inválido: -5");
        linha("payment, negative", valor, "-5", -5, "");
        linha("money, NaN", valor, "NaN", 7, "Valor inválido: NaN");
        linha("whole, a fraction", parcelas, "1.5", 7, "Valor inválido: 1.5");
        linha("whole, a fraction with comma", parcelas, "1,5", 7, "Valor inválido: 1,5");
        linha("whole, the greatest", parcelas, "2147483647", 2147483647, "");
        linha("whole, beyond", parcelas, "2147483648", 7, "Valor fora do limite: 2147483648");
        linha("percent, 100", imposto, "100", 100, "");
        linha("percent, 150", imposto, "150", 7, "Valor fora do limite: 150");
        linha("percent, negative", imposto, "-5", 7, "Valor inválido: -5");
        linha("percent, a fraction", imposto, "12,5", 12.5, "");
    }
    void typingIntoAColumnsBox() {
        QFETCH(TColunaGravada, coluna);
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QFETCH(QString, mensagem);
        QWidget janela;
        auto* numero = NovoNumero(&janela, "edtValor", coluna);
        numero->setValue(7);
        const QList<Dialogs::Shown> ditas = DigitarESair(janela, numero, texto);
        QCOMPARE(ditas.value(0).text, mensagem);
        QCOMPARE(ditas.size(), mensagem.isEmpty() ? 0 : 1);
        QCOMPARE(numero->value(), valor);
    }

    // A box of a kind writes no column: the instalments of a receipt are a whole number within
    // the window's own narrower range, refused beyond it rather than brought to it.
    void aWindowNarrowsAKindsBox() {
        QWidget janela;
        auto* parcelas = NovoNumero(&janela, "edtNumeroParcelas", TTipoDeColuna::Inteiro);
        parcelas->setRange(0, 360);
        parcelas->setValue(1);
        const QList<Dialogs::Shown> ditas = DigitarESair(janela, parcelas, "361");
        QCOMPARE(ditas.size(), 1);
        QCOMPARE(ditas.value(0).text, "Valor fora do limite: 361");
        QCOMPARE(parcelas->value(), 1.0);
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
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QTRY_COMPARE(janela.frameGeometry(), dono.screen()->availableGeometry());
    }

    // Restored, a maximised window comes back at its own size in the middle of the free area,
    // never below the least size of its controls (built after its size was set, as the main
    // window's pages are), its frame (title bar and buttons at the bottom) whole on the screen.
    void aRestoredWindowFitsTheScreen_data() {
        QTest::addColumn<QSize>("controles");
        QTest::newRow("its own size") << QSize(100, 100);
        QTest::newRow("its controls ask more") << QSize(760, 540);
    }
    void aRestoredWindowFitsTheScreen() {
        QFETCH(QSize, controles);
        QWidget dono;
        QDialog janela(&dono);
        TamanhoNaTela(&janela, 700, 500);
        const QSize propria = janela.size().expandedTo(controles);
        auto* painel = new QWidget(&janela);
        painel->setMinimumSize(controles);
        (new QVBoxLayout(&janela))->addWidget(painel);
        Maximizar(&janela);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const QRect livre = janela.screen()->availableGeometry();
        QTRY_COMPARE(janela.frameGeometry(), livre);
        janela.showNormal();
        QTRY_COMPARE(janela.size(), propria.expandedTo(janela.minimumSizeHint()));
        QVERIFY2(livre.contains(janela.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(janela.frameGeometry().x())
                                .arg(janela.frameGeometry().y())
                                .arg(janela.frameGeometry().width())
                                .arg(janela.frameGeometry().height())));
    }

    // A stored text of 20 letters and one of 300 ask one least width, alone and in a window:
    // a long name never widens its window. The tooltip holds the whole text, tags as typed.
    void aStoredTextKeepsItsWidth_data() {
        QTest::addColumn<int>("forma");
        QTest::newRow("nome do paciente") << int(TTextoGuardado::Forma::Quebra);
        QTest::newRow("outro texto") << int(TTextoGuardado::Forma::Reticencias);
    }
    void aStoredTextKeepsItsWidth() {
        QFETCH(int, forma);
        QList<int> rotulo;
        QList<int> janela;
        for (int letras : {20, 300}) {
            QString texto = "<b>Maria</b>";
            while (texto.size() < letras)
                texto += " Aparecida dos Santos";
            texto.truncate(letras);
            QWidget dono;
            auto* campo = new QLineEdit(&dono);
            auto* nome = NovoTextoGuardado(&dono, "lblNome", TTextoGuardado::Forma(forma));
            nome->setText(texto);
            auto* layout = new QHBoxLayout(&dono);
            layout->addWidget(nome);
            layout->addWidget(campo);
            QCOMPARE(nome->textFormat(), Qt::PlainText);
            QCOMPARE(nome->text(), texto);
            QCOMPARE(QTextDocumentFragment::fromHtml(nome->toolTip()).toPlainText(), texto);
            rotulo << nome->minimumSizeHint().width();
            janela << dono.minimumSizeHint().width();
        }
        QCOMPARE(rotulo[0], rotulo[1]);
        QCOMPARE(janela[0], janela[1]);
    }

    void aListStartsWithNoChoice() {
        QWidget janela;
        auto* lista = NovaLista(&janela, "cbSexo", {"Masculino", "Feminino"});
        QCOMPARE(lista->objectName(), "cbSexo");
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->currentIndex(), -1);
    }
};

VESMA_TEST_MAIN(TestKit)

} // namespace tst_kit

#include "tst_kit.moc"
