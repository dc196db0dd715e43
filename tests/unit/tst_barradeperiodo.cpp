#include "componentes/barradeperiodo.h"
#include "support/programadetestes.h"

#include "componentes/dica.h"
#include "componentes/kit.h"
#include "core/relogio.h"
#include "platform/fusohorario.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace tst_barradeperiodo {

namespace {

// The clinic's last evening of 2024, a Tuesday: already 2025 in UTC and in India, so a bar
// that took "today" from the computer's zone would set the next year's dates.
const QDateTime NoiteDeAnoNovo(QDate(2024, 12, 31), QTime(22, 30), fusohorario::Zona());

TDescritorDaBarraDePeriodo Descritor() {
    return {.botoes = {{"btnHoje", "Hoje", TPeriodo::Hoje},
                       {"btnSemana", "Semana", TPeriodo::Semana},
                       {"btnMesAnterior", "Mês anterior", TPeriodo::MesAnterior},
                       {"btnMesAtual", "Mês atual", TPeriodo::MesAtual},
                       {"btnTrim1", "1 Trim", TPeriodo::Trim1},
                       {"btnTrim4", "4 Trim", TPeriodo::Trim4}}};
}

} // namespace

class TestBarraDePeriodo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { relogio::Fixar(NoiteDeAnoNovo); }
    void cleanup() { relogio::Fixar({}); }

    // A click sets both dates from the clinic's today without the boxes' own signals, and
    // says Escolhido once, with the dates already set: the window loads the period once.
    void umCliqueDefineAsDuasDatas_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::newRow("hoje") << "btnHoje" << QDate(2024, 12, 31) << QDate(2024, 12, 31);
        QTest::newRow("semana que passa do ano")
            << "btnSemana" << QDate(2024, 12, 30) << QDate(2025, 1, 5);
        QTest::newRow("mês anterior")
            << "btnMesAnterior" << QDate(2024, 11, 1) << QDate(2024, 11, 30);
        QTest::newRow("mês atual") << "btnMesAtual" << QDate(2024, 12, 1) << QDate(2024, 12, 31);
        QTest::newRow("1 trim") << "btnTrim1" << QDate(2024, 1, 1) << QDate(2024, 3, 31);
        QTest::newRow("4 trim") << "btnTrim4" << QDate(2024, 10, 1) << QDate(2024, 12, 31);
    }
    void umCliqueDefineAsDuasDatas() {
        QFETCH(QString, botao);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QWidget janela;
        auto* barra = new TBarraDePeriodo(&janela, relogio::Agora, Descritor());
        barra->Dispor(new QHBoxLayout(&janela));
        barra->inicio->setDate(QDate(2020, 6, 15));
        barra->fim->setDate(QDate(2020, 6, 15));
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QSignalSpy inicioMudou(barra->inicio, &QDateEdit::dateChanged);
        QSignalSpy fimMudou(barra->fim, &QDateEdit::dateChanged);
        QList<std::pair<QDate, QDate>> aoEscolher;
        connect(barra, &TBarraDePeriodo::Escolhido, this, [&] {
            aoEscolher << std::pair{barra->inicio->date(), barra->fim->date()};
        });

        auto* clicado = janela.findChild<QPushButton*>(botao);
        QVERIFY(clicado);
        QTest::mouseClick(clicado, Qt::LeftButton);

        QCOMPARE(aoEscolher, (QList<std::pair<QDate, QDate>>{{inicio, fim}}));
        QCOMPARE(inicioMudou.count(), 0);
        QCOMPARE(fimMudou.count(), 0);
    }

    // The period a window opens on is set without Escolhido: the window loads it itself.
    void definirNaoDizEscolhido() {
        QWidget janela;
        auto* barra = new TBarraDePeriodo(&janela, relogio::Agora, Descritor());
        QSignalSpy escolhido(barra, &TBarraDePeriodo::Escolhido);
        barra->Definir(TPeriodo::MesAtual);
        QCOMPARE(barra->inicio->date(), QDate(2024, 12, 1));
        QCOMPARE(barra->fim->date(), QDate(2024, 12, 31));
        QCOMPARE(escolhido.count(), 0);
    }

    // Each part is made when the window asks for it, so Tab walks the window as it always has:
    // the dates, a box the window made next, the apply button, then the periods.
    void aOrdemDoTabSegueAJanela() {
        QWidget janela;
        auto* barra = new TBarraDePeriodo(&janela, relogio::Agora, Descritor());
        auto* caixa = NovaCaixa(&janela, "edtFiltro");
        auto* aplicar = barra->Aplicar("BitBtn1", QStyle::SP_BrowserReload, "Aplicar as datas");
        auto* grade = new QGridLayout(&janela);
        barra->Dispor(grade, 0, 4);
        grade->addWidget(caixa, 3, 0);
        QCOMPARE(aplicar->toolTip(), TextoDaDica("Aplicar as datas"));
        QVERIFY(aplicar->text().isEmpty());

        QList<QWidget*> ordem{barra->inicio};
        for (QWidget* w = barra->inicio->nextInFocusChain(); w != barra->inicio;
             w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->parentWidget() == &janela)
                ordem << w;
        QStringList nomes;
        for (QWidget* w : ordem)
            nomes << w->objectName();
        QCOMPARE(nomes,
                 (QStringList{"dtInicio", "dtFinal", "edtFiltro", "BitBtn1", "btnHoje", "btnSemana",
                              "btnMesAnterior", "btnMesAtual", "btnTrim1", "btnTrim4"}));
        // Four periods to a row under the dates.
        QCOMPARE(grade->itemAtPosition(1, 3)->widget()->objectName(), QString("btnMesAtual"));
        QCOMPARE(grade->itemAtPosition(2, 1)->widget()->objectName(), QString("btnTrim4"));
    }
};

VESMA_TEST_MAIN(TestBarraDePeriodo)

} // namespace tst_barradeperiodo

#include "tst_barradeperiodo.moc"
