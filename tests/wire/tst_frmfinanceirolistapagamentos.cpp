// The surgery payments list against a recording back end: the period it asks for, the local
// filters, the correction it sends, and the receipt it opens.
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmfinanceirolistapagamentos {

namespace {

// Type and account lists for the filter boxes, given out of description order. Index 0 of a box
// lifts its filter, so "Cartão" at index 1 shows that the names are listed by description.
const QByteArray Tipos = R"([{"id":2,"descricao":"Pix"},{"id":1,"descricao":"Cartão"}])";
const QByteArray Contas = R"([{"id":2,"descricao":"Itaú"},{"id":1,"descricao":"Banco do Brasil"}])";

// Three payments, returned for every period asked. Payment 7 carries a deduction, the four rates
// and version 2; 8 is confirmed with version 1; 9 has a null confirmation. Their dates (14 Dec, 1
// Dec, 20 Nov) run against their ids, so the grid order 9, 8, 7 shows that rows are kept by
// payment date, not in reply order.
const QByteArray Pagamentos =
    R"([{"id":7,"cirurgia_id":31,"tipo_pagamento":"Pix","data_pagamento":"2026-12-14",)"
    R"("valor":1000,"deducao":200,"conta":"Itaú","pagamento_confirmado":false,)"
    R"("imposto_percentual":6,"taxa01_percentual":2.5,"taxa02_valor":1.5,"taxa03_valor":0.5,)"
    R"("versao":2},)"
    R"({"id":8,"cirurgia_id":32,"tipo_pagamento":"Cartão","data_pagamento":"2026-12-01",)"
    R"("valor":50,"conta":"Itaú","pagamento_confirmado":true,"versao":1},)"
    R"({"id":9,"cirurgia_id":33,"tipo_pagamento":"Pix","data_pagamento":"2026-11-20",)"
    R"("valor":70,"conta":"Banco do Brasil","pagamento_confirmado":null}])";

// Builds the expected target of a period read. Both bounds are inclusive inside one and=(...)
// group, and `filtro` brings its own leading comma so it joins that group. For example,
// Periodo("2026-12-14", "2026-12-14") is the read sent for the opening day.
QString Periodo(const char* de, const char* ate, const char* filtro = "") {
    return QString(
               "/rest/v1/"
               "cirurgia_pagamento?and=(data_pagamento.gte.%1,data_pagamento.lte.%2%3)&order=id")
        .arg(de, ate, filtro);
}

// The window's memory table, found by object name; row ids and stored values are read here, while
// displayed text comes from the grid's model.
TMemoryTable* Tabela(const QObject* janela) {
    return Controle<TMemoryTable>(janela, "rxMemFinanceiroListaPagamentos");
}

// The model behind the payments grid, where formatted text, editable flags and action cells are
// checked.
TMemoryTableModel* Modelo(const QObject* janela) {
    return ModeloDaGrade(Controle<QTableView>(janela, "dgbFinanceiroDetalhesPagamento"));
}

// Ids in the table's record order; rows hidden by the local filters are absent, and the filter
// checks rely on that.
QList<qint64> Ids(const QObject* janela) {
    QList<qint64> ids;
    for (int r = 0; r < Tabela(janela)->recordCount(); ++r)
        ids << Tabela(janela)->value(r, "id").toLongLong();
    return ids;
}

// The messages shown since the last look.
QList<QString> Lidas() {
    // Reads the shown messages and then clears the record, so the next call sees only what was
    // shown after this one.
    const QList<QString> textos = ShownTexts(Dialogs::Kind::Message);
    Dialogs::takeShown();
    return textos;
}

} // namespace

class TestFrmFinanceiroListaPagamentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void periods();
    void filtersAreLocalAndOutliveALoad();
    void correctionAndItsRefusals();
    void editarOpensTheReceiptOfTheSurgery();
    void theNetIsTheConferences();

private:
    std::unique_ptr<TfrmFinanceiroListaPagamentos> abrir();
    // A fresh recording server for each test function: replies queued or held on it serve the
    // window's requests, and `requests` keeps every one sent.
    std::unique_ptr<WireFixture> server;
};

void TestFrmFinanceiroListaPagamentos::init() {
    server = std::make_unique<WireFixture>();
    // The clock is pinned to 14 Dec 2026 10:00 in the clinic's zone, so "today", the current month
    // and the overdue range in the expected targets are fixed dates.
    relogio::Fixar(QDateTime(QDate(2026, 12, 14), QTime(10, 0), fusohorario::Zona()));
}

void TestFrmFinanceiroListaPagamentos::cleanup() {
    server.reset();
}

std::unique_ptr<TfrmFinanceiroListaPagamentos> TestFrmFinanceiroListaPagamentos::abrir() {
    // The window's three reads go together, in no fixed order.
    server->answerPath("tipo_pagamento", 200, Tipos);
    server->answerPath("contas_recebimento", 200, Contas);
    server->answerPath("cirurgia_pagamento", 200, Pagamentos);
    // answerPath gives the same reply to any request on that path, in whatever order requests
    // arrive. holdUntil(3) keeps all replies back until three requests are in, so a window that
    // waited on one read before sending the next would let the hold expire.
    server->holdUntil(3);
    auto janela = std::make_unique<TfrmFinanceiroListaPagamentos>();
    janela->show();
    return janela;
}

void TestFrmFinanceiroListaPagamentos::periods() {
    auto janela = abrir();
    // The hold was met, so all three reads left before any was answered.
    QVERIFY(!server->holdExpired());
    QCOMPARE(server->requests.size(), 3);
    QStringList leituras;
    for (qsizetype i = 0; i < 3; ++i)
        leituras << QString::fromUtf8(server->request(i).target);
    // Sorted, because the three reads reach the server in no fixed order.
    leituras.sort();
    QCOMPARE(leituras, QStringList({Periodo("2026-12-14", "2026-12-14"),
                                    "/rest/v1/contas_recebimento?select=*&order=id",
                                    "/rest/v1/tipo_pagamento?select=*&order=id"}));
    // Rows come by payment date, earliest first, not by id.
    QCOMPARE(Ids(janela.get()), QList<qint64>({9, 8, 7}));
    QCOMPARE(Controle<QComboBox>(janela, "cbTipoPagamento")->itemText(1), "Cartão");

    // Shown again (as when the receipt closes over it): not opened again.
    janela->hide();
    janela->show();
    // Still three requests: a second showing does not read again.
    QCOMPARE(server->requests.size(), 3);

    // Each answer queues one reply for the next request. It must be queued before the click,
    // because the click sends the request and waits for the reply at once.
    server->answer(200, "[]");
    // "Vencidos" reads from 2025-12-01, the first day of the month a year before the pinned clock,
    // to 2026-12-31, the end of the current month. It also switches the confirmation box to "Não
    // confirmados", which adds the is.false term.
    Controle<QPushButton>(janela, "btnVencidos")->click();
    QCOMPARE(QString::fromUtf8(server->request(3).target),
             Periodo("2025-12-01", "2026-12-31", ",pagamento_confirmado.is.false"));
    QCOMPARE(Controle<QComboBox>(janela, "ckbPagamentoConfirmado")->currentText(),
             "Não confirmados");
    server->answer(200, "[]");
    // "Hoje" narrows the dates to the pinned day but keeps the confirmation term set before.
    Controle<QPushButton>(janela, "btnHoje")->click();
    QCOMPARE(QString::fromUtf8(server->request(4).target),
             Periodo("2026-12-14", "2026-12-14", ",pagamento_confirmado.is.false"));
    server->answer(200, "[]");
    // Changing the confirmation box reloads the period by itself and takes the reply queued just
    // before; the next reply serves "Mês atual".
    Controle<QComboBox>(janela, "ckbPagamentoConfirmado")->setCurrentText("Confirmados");
    server->answer(200, "[]");
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    QCOMPARE(QString::fromUtf8(server->request(6).target),
             Periodo("2026-12-01", "2026-12-31", ",pagamento_confirmado.is.true"));

    // The user's own dates: an end before the start is refused and nothing is sent.
    Controle<QDateEdit>(janela, "dtFinanceiroFim")->setDate(QDate(2026, 11, 30));
    // The end 2026-11-30 falls before the start 2026-12-01 left by "Mês atual". The message is
    // shown and the request count stays at seven.
    QCOMPARE(Lidas(), {"A data inicial deve ser menor que a final."});
    QCOMPARE(server->requests.size(), 7);
    server->answer(200, "[]");
    // Moving the start before the end makes the pair valid, and the read goes out with the
    // confirmation term still is.true.
    Controle<QDateEdit>(janela, "dtFinanceiroInicio")->setDate(QDate(2026, 11, 2));
    QCOMPARE(QString::fromUtf8(server->request(7).target),
             Periodo("2026-11-02", "2026-11-30", ",pagamento_confirmado.is.true"));

    // A failed load says so and leaves the rows of the last good one.
    server->answer(200, Pagamentos);
    Controle<QPushButton>(janela, "btnHoje")->click();
    server->answer(503, "fora");
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    // The failure is shown as the status, a dash and the reply's body.
    QCOMPARE(Lidas(), {"503-fora"});
    QCOMPARE(Ids(janela.get()), QList<qint64>({9, 8, 7}));
}

void TestFrmFinanceiroListaPagamentos::filtersAreLocalAndOutliveALoad() {
    auto janela = abrir();
    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Pix");
    // Type "Pix" keeps 9 and 7.
    QCOMPARE(Ids(janela.get()), QList<qint64>({9, 7}));
    Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú");
    // Both filters apply together: only 7 is a Pix payment into "Itaú".
    QCOMPARE(Ids(janela.get()), QList<qint64>({7}));
    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentIndex(0);
    // Index 0 lifts the type filter while "Itaú" stays, giving 8 and 7.
    QCOMPARE(Ids(janela.get()), QList<qint64>({8, 7}));
    // Still three requests: filtering never asks the server.
    QCOMPARE(server->requests.size(), 3);
    server->answer(200, Pagamentos);
    Controle<QPushButton>(janela, "btnHoje")->click();
    // After a fresh read, the "Itaú" filter still applies to the new rows.
    QCOMPARE(Ids(janela.get()), QList<qint64>({8, 7}));
}

// The net value follows an edit at once; the row reaches the back end on "Salvar" with the five
// members, and a refusal of any kind is said and brings the stored row back.
void TestFrmFinanceiroListaPagamentos::correctionAndItsRefusals() {
    auto janela = abrir();
    TMemoryTableModel* m = Modelo(janela.get());
    // The column is found by field name, not by a fixed index.
    const int liquido = m->columnOf("valor_liquido");
    // The deduction of 200 narrows the percentages' base: 1000 - 6 % and 2,5 % of 800 - 1,50 -
    // 0,50, as the conference shows it.
    QCOMPARE(m->index(2, liquido).data().toString(), "930,00");
    // Rates and fixed fees cannot be typed; only their effect on the net shows.
    for (const char* taxa : {"imposto_percentual", "taxa01_percentual", "taxa02_valor"})
        QVERIFY(!(m->flags(m->index(2, m->columnOf(taxa))) & Qt::ItemIsEditable));

    // Below its deduction the value is kept whole.
    QVERIFY(m->setData(m->index(2, m->columnOf("valor")), "150,00"));
    QCOMPARE(m->index(2, liquido).data().toString(), "150,00");
    // Confirming through the check-state role also only marks the row.
    QVERIFY(m->setData(m->index(2, m->columnOf("pagamento_confirmado")), Qt::Checked,
                       Qt::CheckStateRole));
    // No request has left yet: edits wait for "Salvar".
    QCOMPARE(server->requests.size(), 3);
    server->answer(200, R"([{"id":7}])");
    // The "salvar" column is an action cell, and triggering it sends the pending row.
    QVERIFY(m->triggerAction(m->index(2, m->columnOf("salvar"))));
    const RecordingServer::Request patch = server->request(3);
    QCOMPARE(patch.method, "PATCH");
    // The row's version 2 is part of the filter, so the update only matches the row as it was
    // read.
    QCOMPARE(patch.target, "/rest/v1/cirurgia_pagamento?id=eq.7&versao=eq.2");
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    // Only five members go out: type, the date at midnight with the -3 offset, the value with two
    // decimals, the account and the confirmation as 1. Rates and deduction are not sent.
    QCOMPARE(QString::fromUtf8(patch.body),
             R"({"tipo_pagamento" : "Pix","data_pagamento" : "2026-12-14 00:00-3","valor" : )"
             R"(150.00,"conta" : "Itaú","pagamento_confirmado" : 1})");
    // Exactly one request for the save.
    QCOMPARE(server->requests.size(), 4);

    // A refusal is said with the back end's reason (never its raw reply) and brings the stored
    // row back.
    for (const auto& [status, corpo, texto] :
         {std::tuple{409, QByteArray(R"({"message":"Valor inválido"})"),
                     QString("Erro ao marcar cirurgia.\nValor inválido")},
          std::tuple{
              500, QByteArray("falhou"),
              QString("Erro ao marcar cirurgia.\nO servidor respondeu com o código 500.")}}) {
        // Each round edits payment 7 to 99,00, then saves against a refusing reply.
        QVERIFY(m->setData(m->index(2, m->columnOf("valor")), "99,00"));
        server->answer(status, corpo);
        QVERIFY(m->triggerAction(m->index(2, m->columnOf("salvar"))));
        // A JSON reply contributes its message after the fixed first line; a plain-text body is
        // replaced by a sentence naming the status code.
        QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{texto});
        Dialogs::takeShown();
        // 15000 is the 150,00 that the successful save stored, kept in hundredths. The refused
        // 99,00 does not remain.
        QCOMPARE(Tabela(janela.get())->value(2, "valor").toLongLong(), 15000);
    }
}

// "Editar" saves the pending row, then opens the receipt of that row's surgery alone: a payment
// received there is attached to no procedure.
void TestFrmFinanceiroListaPagamentos::editarOpensTheReceiptOfTheSurgery() {
    auto janela = abrir();
    // The data module holds the payment types and accounts that fill the receipt dialog's boxes.
    // They are loaded into it from JSON here, not through the recording server.
    server->criarDM();
    dm::DM->Carregar_TiposDePagamentoNoDataSet(
        R"([{"id":2,"descricao":"Pix","impostos_percentual":0,"pode_dividir":false}])");
    dm::DM->Carregar_ContasRecebimentoNoDataSet(Contas);
    // Requests are counted from here, past anything sent while the data module was set up.
    const qsizetype antes = server->requests.size();

    TMemoryTableModel* m = Modelo(janela.get());
    // Row 1 is payment 8; its new value is left pending.
    QVERIFY(m->setData(m->index(1, m->columnOf("valor")), "60,00"));
    // Five replies, in the order of the five requests counted below: the save of payment 8, the
    // read of surgery 32's payments, the receipt's new payment (201), one more reply, and the
    // period read again.
    server->answer(200, R"([{"id":8}])");
    server->answer(200, "[]");
    server->answer(201, "[]");
    server->answer(200, "[]");
    server->answer(200, Pagamentos);
    // Runs when the receipt dialog opens as a modal: it picks Pix, a value of 10 and "Itaú", then
    // adds the payment.
    OnNextModal<TfrmReceberCirurgia>([](TfrmReceberCirurgia* receber) {
        Controle<QComboBox>(receber, "cbTipoPagamento")->setCurrentText("Pix");
        Controle<QDoubleSpinBox>(receber, "edtValor")->setValue(10);
        Controle<QComboBox>(receber, "cbContasRecebimento")->setCurrentText("Itaú");
        Controle<QPushButton>(receber, "btnAdicionarProcedimentos")->click();
    });
    // The PATCH comes before the dialog, so the pending edit of row 1 is stored before the receipt
    // can change that surgery's payments.
    QVERIFY(m->triggerAction(m->index(1, m->columnOf("editar"))));
    QCOMPARE(server->request(antes).method, "PATCH");
    // The update names payment 8 at its version 1.
    QCOMPARE(server->request(antes).target, "/rest/v1/cirurgia_pagamento?id=eq.8&versao=eq.1");
    // The receipt reads the payments of surgery 32 only.
    QCOMPARE(server->request(antes + 1).target,
             "/rest/v1/cirurgia_pagamento?cirurgia_id=eq.32&order=id");
    // The payment added names surgery 32 with a null procedure.
    QVERIFY(server->request(antes + 2).body.startsWith(
        R"([{"cirurgia_id" : 32,"cirurgia_autorizacoes_id" : null,)"));
    // The period is read again afterwards: the receipt may have added, corrected or deleted
    // payments of it.
    QCOMPARE(server->requests.size(), antes + 5);
    // The reread uses the same one-day period with no confirmation term, since none was set.
    QCOMPARE(QString::fromUtf8(server->request(antes + 4).target),
             Periodo("2026-12-14", "2026-12-14"));
}

// The list shows the net the billing conference and the payout statement show for the same
// payment: the deduction narrows the base of the percentages (it showed 2.286,00 for 2.303,00).
void TestFrmFinanceiroListaPagamentos::theNetIsTheConferences() {
    // Each case gives the value and deduction as text and the net the grid must show.
    const struct {
        const char* valor;
        const char* deducao;
        const char* liquido;
    } casos[] = {{"2500", "200", "2.303,00"},
                 {"2500", "0", "2.286,00"},
                 {"500", "500.01", "500,00"},
                 {"-1000", "0", "-1.000,00"}};
    QJsonArray linhas;
    // Ids 1 to 4 and dates 10 to 13 Dec rise with the cases, so the grid, which orders by date,
    // lists them in case order. With 6 %, 2,5 % and 1,50, 2500 less 200 gives 138 + 57,50 + 1,50 =
    // 197 and 2.303,00; with no deduction, 150 + 62,50 + 1,50 = 214 and 2.286,00.
    for (const auto& caso : casos)
        linhas.append(QJsonObject{{"id", linhas.size() + 1},
                                  {"data_pagamento", QString("2026-12-1%1").arg(linhas.size())},
                                  {"valor", caso.valor},
                                  {"deducao", caso.deducao},
                                  {"imposto_percentual", 6},
                                  {"taxa01_percentual", 2.5},
                                  {"taxa02_valor", 1.5},
                                  {"taxa03_valor", 0},
                                  {"versao", 1}});
    server->answerPath("tipo_pagamento", 200, Tipos);
    server->answerPath("contas_recebimento", 200, Contas);
    server->answerPath("cirurgia_pagamento", 200,
                       QJsonDocument(linhas).toJson(QJsonDocument::Compact));
    // Replies are given by path and the window is built on the stack; no hold is needed, since the
    // reads' order is not checked here.
    TfrmFinanceiroListaPagamentos janela;
    janela.show();
    const TMemoryTableModel* modelo = Modelo(&janela);
    int coluna = -1;
    // The column is found by the header the user sees, not by field name.
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == "Valor líquido")
            coluna = c;
    // Fails if no column carries that header.
    QVERIFY(coluna >= 0);
    QStringList liquidos;
    QStringList esperados;
    for (int linha = 0; linha < modelo->rowCount(); ++linha)
        liquidos << modelo->index(linha, coluna).data().toString();
    for (const auto& caso : casos)
        esperados << caso.liquido;
    // The last two cases show a value that is not above its deduction (500 against 500.01, or
    // -1000 against 0) kept whole, with no rate or fee taken.
    QCOMPARE(liquidos, esperados);
}

VESMA_TEST_MAIN(TestFrmFinanceiroListaPagamentos)

} // namespace tst_frmfinanceirolistapagamentos

#include "tst_frmfinanceirolistapagamentos.moc"
