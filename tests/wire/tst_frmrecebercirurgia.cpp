// The payment receipt against a recording back end: the instalments it sends, the corrections
// of a row, the locked rows of a paid payout, and what each refusal shows.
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
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmrecebercirurgia {

namespace {

// Cartão carries rates and may be split into instalments; Pix has no rates and may not. The rates
// reach the POST body with two decimals, so 3.2 goes out as 3.20.
const QByteArray Tipos =
    R"([{"id":1,"descricao":"Cartão","impostos_percentual":3.2,"taxa01_percentual":1,)"
    R"("taxa02_valor":0.5,"taxa03_valor":0,"pode_dividir":true},)"
    R"({"id":2,"descricao":"Pix","impostos_percentual":0,"taxa01_percentual":0,)"
    R"("taxa02_valor":0,"taxa03_valor":0,"pode_dividir":false}])";
const QByteArray Contas = R"([{"id":1,"descricao":"Banco do Brasil"},{"id":2,"descricao":"Itaú"}])";

// Three payments of surgery 5: an open one, a confirmed one and one whose payout was paid
// (its flags null where the back end left them out).
const QByteArray Pagamentos =
    R"([{"id":42,"cirurgia_id":5,"tipo_pagamento":"Pix","data_pagamento":"2024-05-10",)"
    R"("valor":100,"deducao":0,"conta":"Itaú","observacoes":null,"pagamento_confirmado":null,)"
    R"("repasse_pago":null,"versao":6},)"
    R"({"id":41,"cirurgia_id":5,"tipo_pagamento":"Cartão","data_pagamento":"2024-04-01",)"
    R"("valor":250.5,"deducao":10,"conta":"Itaú","pagamento_confirmado":true,"repasse_pago":false},)"
    R"({"id":43,"cirurgia_id":5,"tipo_pagamento":"Cartão","data_pagamento":"2024-06-01",)"
    R"("valor":300,"deducao":0,"conta":"Itaú","pagamento_confirmado":true,"repasse_pago":true}])";

// The window's in-memory table of payments, found by name.
TMemoryTable* Tabela(const QObject* janela) {
    return Controle<TMemoryTable>(janela, "mPagamentos");
}

// The model behind the payments grid.
TMemoryTableModel* Modelo(const QObject* janela) {
    return ModeloDaGrade(Controle<QTableView>(janela, "rxPagamentos"));
}

// Display text of a cell, found by row and field name through the model's columnOf.
QString Celula(const QObject* janela, int linha, const QString& campo) {
    TMemoryTableModel* m = Modelo(janela);
    return m->index(linha, m->columnOf(campo)).data().toString();
}

// The messages shown since the last look.
QList<QString> Lidas() {
    // takeShown empties the record, so the next call sees only newer messages.
    const QList<QString> textos = ShownTexts(Dialogs::Kind::Message);
    Dialogs::takeShown();
    return textos;
}

} // namespace

// Each slot gets a fixture with a data module already loaded with Tipos and Contas, and a clock
// fixed at 10/05/2024 14:30.
class TestFrmReceberCirurgia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void receivesInstalmentsInOneRequest();
    void aTypeThatCannotBeSplitSendsOneInstalment();
    void correctingARow();
    void aPaidPayoutLocksItsRow();
    void refusalsAreReported();
    void aFailedLoadIsReported();
    void openingSetsTheProcedureAndClearsItAfter();
    void closedTypesAndAccountsAreNoChoice();

private:
    // Sets the surgery and authorisation globals, queues the reply to the window's opening load,
    // and returns the shown window.
    std::unique_ptr<TfrmReceberCirurgia> abrir(qint32 cirurgia, qint32 autorizacao,
                                               const QByteArray& pagamentos);
    std::unique_ptr<WireFixture> server;
};

// The requests made while loading the registers are cleared, so the window's first request is
// index 0.
void TestFrmReceberCirurgia::init() {
    server = std::make_unique<WireFixture>();
    server->criarDM();
    dm::DM->Carregar_TiposDePagamentoNoDataSet(Tipos);
    dm::DM->Carregar_ContasRecebimentoNoDataSet(Contas);
    server->requests.clear();
    relogio::Fixar(QDateTime(QDate(2024, 5, 10), QTime(14, 30), fusohorario::Zona()));
}

void TestFrmReceberCirurgia::cleanup() {
    server.reset();
}

std::unique_ptr<TfrmReceberCirurgia>
TestFrmReceberCirurgia::abrir(qint32 cirurgia, qint32 autorizacao, const QByteArray& pagamentos) {
    unt_receber_cirurgia::cirurgiaId = cirurgia;
    unt_receber_cirurgia::cirurgiaAutorizacaoId = autorizacao;
    server->answer(200, pagamentos);
    auto janela = std::make_unique<TfrmReceberCirurgia>();
    // Shown, so the isVisible checks on the instalment box give real answers.
    janela->show();
    return janela;
}

// 1000,00 in 2 by card from 10/05/2024 14:30: one POST of both instalments, the payment
// type's rates copied, then the list reloaded and the entry boxes emptied.
void TestFrmReceberCirurgia::receivesInstalmentsInOneRequest() {
    // Opening sends exactly one request, the load of surgery 5's payments.
    auto janela = abrir(5, 9, "[]");
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(server->request(0).target, "/rest/v1/cirurgia_pagamento?cirurgia_id=eq.5&order=id");

    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Cartão");
    QVERIFY(Controle<QDoubleSpinBox>(janela, "edtNumeroParcelas")->isVisible());
    Controle<QDoubleSpinBox>(janela, "edtNumeroParcelas")->setValue(2);
    // 1000,01 in two: the first instalment takes the odd cent (500.01) and the second is 500.00.
    // The second date is 30 days later, 2024-06-09.
    Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(1000.01);
    Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú");
    Controle<QLineEdit>(janela, "edtObservacoes")->setText("Entrada \"e\" saldo");
    // 201 answers the POST, and Pagamentos answers the reload that follows it.
    server->answer(201, "[]");
    server->answer(200, Pagamentos);
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();

    QCOMPARE(server->requests.size(), 3);
    const RecordingServer::Request post = server->request(1);
    QCOMPARE(post.method, "POST");
    QCOMPARE(post.target, "/rest/v1/cirurgia_pagamento");
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    // One instalment as the window writes it, with " : " between key and value and the
    // observation's quotes escaped.
    const auto objeto = [](const char* data, const char* valor) {
        return QByteArray(R"({"cirurgia_id" : 5,"cirurgia_autorizacoes_id" : 9,)"
                          R"("tipo_pagamento" : "Cartão","data_pagamento" : ")") +
               data + R"(","valor" : )" + valor +
               R"(,"conta" : "Itaú","observacoes" : "Entrada \"e\" saldo",)"
               R"("imposto_percentual" : 3.20,"taxa01_percentual" : 1.00,"taxa02_valor" : 0.50,)"
               R"("taxa03_valor" : 0.00})";
    };
    // Both instalments in one array, each dated with the time of day and the zone offset -3.
    QCOMPARE(QString::fromUtf8(post.body),
             QString::fromUtf8("[" + objeto("2024-05-10 14:30-3", "500.01") + "," +
                               objeto("2024-06-09 14:30-3", "500.00") + " ]"));
    QCOMPARE(server->request(2).target, "/rest/v1/cirurgia_pagamento?cirurgia_id=eq.5&order=id");

    // Reloaded, sorted by date, the footer adding cents.
    QCOMPARE(Tabela(janela.get())->recordCount(), 3);
    // Sorted by date, the earliest payment (41, of 2024-04-01) comes first. The footer adds 100 +
    // 250,50 + 300 to make 650,50.
    QCOMPARE(Tabela(janela.get())->value(0, "id").toLongLong(), 41);
    QCOMPARE(Controle<QLabel>(janela, "lblTotalValor")->text(), "650,50");
    QCOMPARE(Controle<QLabel>(janela, "lblTotalDeducao")->text(), "10,00");

    // The boxes are empty again: a second "Adicionar" stops at the payment type.
    QVERIFY(Controle<QComboBox>(janela, "cbTipoPagamento")->currentText().isEmpty());
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtValor")->value(), 0.0);
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    // The check stops on the empty payment type before any request.
    QCOMPARE(Lidas(), {"Favor escolher o tipo de pagamento."});
    QCOMPARE(server->requests.size(), 3);

    // A refused receipt keeps what was typed, to try again.
    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Pix");
    Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(10);
    Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú");
    // A 409 on the POST shows the back end's message after a newline, and the entry boxes keep
    // their values.
    server->answer(409, R"({"message":"x"})");
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{"Erro ao marcar cirurgia.\nx"});
    Dialogs::takeShown();
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtValor")->value(), 10.0);
}

// Three instalments are set under Cartão before switching to Pix. Pix hides the count box and must
// send a single object whatever the count held.
void TestFrmReceberCirurgia::aTypeThatCannotBeSplitSendsOneInstalment() {
    auto janela = abrir(5, 9, "[]");
    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Cartão");
    Controle<QDoubleSpinBox>(janela, "edtNumeroParcelas")->setValue(3);
    Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Pix");
    QVERIFY(!Controle<QDoubleSpinBox>(janela, "edtNumeroParcelas")->isVisible());
    Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(200000.01);
    Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú");
    server->answer(201, "[]");
    server->answer(200, "[]");
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    const QByteArray corpo = server->request(1).body;
    // One "cirurgia_id" per instalment, so one occurrence means one instalment; the value keeps
    // its cent exactly.
    QCOMPARE(corpo.count("\"cirurgia_id\""), 1);
    QVERIFY(corpo.contains(R"("valor" : 200000.01,)"));
}

// A confirmed row sends the seven members, the date at 00:00 in the clinic's zone, and keeps no
// "Apagar"; clearing the confirmation gives it back.
void TestFrmReceberCirurgia::correctingARow() {
    auto janela = abrir(5, 9, Pagamentos);
    TMemoryTableModel* m = Modelo(janela.get());
    // Row 1 is payment 42, the open Pix one of 2024-05-10; unconfirmed, it offers both Apagar and
    // Salvar.
    QCOMPARE(Celula(janela.get(), 1, "apagar"), "Apagar");
    QCOMPARE(Celula(janela.get(), 1, "salvar"), "Salvar");
    QVERIFY(m->setData(m->index(1, m->columnOf("pagamento_confirmado")), Qt::Checked,
                       Qt::CheckStateRole));
    // The deduction is typed with a decimal comma and goes out as 5.25.
    QVERIFY(m->setData(m->index(1, m->columnOf("deducao")), "5,25"));
    QCOMPARE(Celula(janela.get(), 1, "apagar"), QString());
    // Edits stay in the grid until Salvar is triggered.
    QCOMPARE(server->requests.size(), 1);

    server->answer(200, R"([{"id":42}])");
    QVERIFY(m->triggerAction(m->index(1, m->columnOf("salvar"))));
    QCOMPARE(server->requests.size(), 2);
    const RecordingServer::Request patch = server->request(1);
    QCOMPARE(patch.method, "PATCH");
    // Filtered by the loaded version 6. The body sends the confirmation as 1 and the null
    // observation as "".
    QCOMPARE(patch.target, "/rest/v1/cirurgia_pagamento?id=eq.42&versao=eq.6");
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    QCOMPARE(QString::fromUtf8(patch.body),
             R"({"tipo_pagamento" : "Pix","data_pagamento" : "2024-05-10 00:00-3",)"
             R"("valor" : 100.00,"deducao" : 5.25,"conta" : "Itaú","observacoes" : "",)"
             R"("pagamento_confirmado" : 1})");
    QCOMPARE(Celula(janela.get(), 1, "apagar"), QString());
    // After a successful save Apagar stays hidden and the footer is empty.
    QVERIFY(Controle<QLabel>(janela, "pnlRodape")->text().isEmpty());
}

// Row 2 is payment 43, whose payout was paid. It offers no Salvar or Apagar, its fields can be
// neither edited nor checked, and the delete action is refused.
void TestFrmReceberCirurgia::aPaidPayoutLocksItsRow() {
    auto janela = abrir(5, 9, Pagamentos);
    TMemoryTableModel* m = Modelo(janela.get());
    QCOMPARE(Celula(janela.get(), 2, "salvar"), QString());
    QCOMPARE(Celula(janela.get(), 2, "apagar"), QString());
    for (const char* campo : {"data_pagamento", "valor", "pagamento_confirmado", "deducao"})
        QVERIFY2(!(m->flags(m->index(2, m->columnOf(campo))) &
                   (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)),
                 campo);
    QVERIFY(!m->triggerAction(m->index(2, m->columnOf("apagar"))));
    // Even a change made to the table itself goes no further than the grid.
    TMemoryTable* t = Tabela(janela.get());
    // Posting straight to the memory table succeeds locally, but no request leaves.
    t->setRecNo(2);
    t->field("valor").setValue(1);
    QVERIFY(t->post());
    QCOMPARE(server->requests.size(), 1);
}

void TestFrmReceberCirurgia::refusalsAreReported() {
    auto janela = abrir(5, 9, Pagamentos);
    TMemoryTableModel* m = Modelo(janela.get());

    // A refused correction: the footer and a warning say so, with the back end's reason, and the
    // row shows what the back end holds.
    QVERIFY(m->setData(m->index(1, m->columnOf("valor")), "120,00"));
    server->answer(500, R"({"message":"x"})");
    QVERIFY(m->triggerAction(m->index(1, m->columnOf("salvar"))));
    QCOMPARE(Controle<QLabel>(janela, "pnlRodape")->text(), "Erro ao salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{"Erro ao salvar\nx"});
    Dialogs::takeShown();
    // Afterwards the row holds 10000, the back end's 100, not the 120 typed.
    QCOMPARE(Tabela(janela.get())->value(1, "valor").toLongLong(), 10000);

    // A refused deletion names the payment and the reason; the list is read again.
    Dialogs::setNextAnswer(true);
    server->answer(409, R"({"message":"Um pagamento com repasse pago não pode ser apagado."})");
    server->answer(200, Pagamentos);
    QVERIFY(m->triggerAction(m->index(1, m->columnOf("apagar"))));
    // The warning joins "Erro ao excluir pagamento." directly to the id 42, then the reason after
    // a newline.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Erro ao excluir pagamento.42\nUm pagamento com repasse pago não "
                            "pode ser apagado."});
    Dialogs::takeShown();
    QCOMPARE(Tabela(janela.get())->recordCount(), 3);
    QCOMPARE(server->request(2).method, "DELETE");
    // The DELETE is filtered by id and by the loaded version, like the PATCH.
    QCOMPARE(server->request(2).target, "/rest/v1/cirurgia_pagamento?id=eq.42&versao=eq.6");

    // No: nothing sent. Yes and deleted: the row goes.
    const qsizetype antes = server->requests.size();
    // With no as the answer, the confirmation shows but nothing is sent.
    Dialogs::setNextAnswer(false);
    QVERIFY(m->triggerAction(m->index(1, m->columnOf("apagar"))));
    Dialogs::takeShown();
    QCOMPARE(server->requests.size(), antes);
    Dialogs::setNextAnswer(true);
    // The DELETE returns the removed row, and the window drops it locally without reading the list
    // again.
    server->answer(200, R"([{"id":42}])");
    QVERIFY(m->triggerAction(m->index(1, m->columnOf("apagar"))));
    Dialogs::takeShown();
    QCOMPARE(Tabela(janela.get())->recordCount(), 2);
    QVERIFY(!Tabela(janela.get())->locate("id", 42));
}

void TestFrmReceberCirurgia::aFailedLoadIsReported() {
    // Only the surgery is set. Building the window sends the load, and the 500 is answered before
    // the checks.
    unt_receber_cirurgia::cirurgiaId = 5;
    server->answer(500, R"({"message":"fora"})");
    TfrmReceberCirurgia janela;
    // An empty list without a word would invite receiving the same money again.
    QCOMPARE(UnreadNotices().size(), 1);
    Dialogs::takeShown();
    QVERIFY(Tabela(&janela)->isEmpty());
}

// Abrir sets both before the window exists and clears both after it closes: a later opening
// without a procedure never sends an earlier one's.
void TestFrmReceberCirurgia::openingSetsTheProcedureAndClearsItAfter() {
    server->answer(200, "[]");
    // Runs when the next window of this type is shown modally, so the globals are checked while it
    // is open.
    OnNextModal<TfrmReceberCirurgia>([](TfrmReceberCirurgia*) {
        QCOMPARE(unt_receber_cirurgia::cirurgiaId, 5);
        QCOMPARE(unt_receber_cirurgia::cirurgiaAutorizacaoId, 9);
    });
    TfrmReceberCirurgia::Abrir(nullptr, 5, 9);
    QCOMPARE(server->request(0).target, "/rest/v1/cirurgia_pagamento?cirurgia_id=eq.5&order=id");
    // Abrir has returned, so the window has closed, and both globals are back to 0.
    QCOMPARE(unt_receber_cirurgia::cirurgiaId, 0);
    QCOMPARE(unt_receber_cirurgia::cirurgiaAutorizacaoId, 0);

    // Answers in order: the load, the POST and the reload of the second opening.
    server->answer(200, "[]");
    server->answer(201, "[]");
    server->answer(200, "[]");
    OnNextModal<TfrmReceberCirurgia>([](TfrmReceberCirurgia* janela) {
        Controle<QComboBox>(janela, "cbTipoPagamento")->setCurrentText("Pix");
        Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(10);
        Controle<QComboBox>(janela, "cbContasRecebimento")->setCurrentText("Itaú");
        Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    });
    // No authorisation is given, so the POST (request 2, after the first opening's load and this
    // one's) sends null rather than the earlier 9.
    TfrmReceberCirurgia::Abrir(nullptr, 6);
    QVERIFY(server->request(2).body.startsWith(
        R"([{"cirurgia_id" : 6,"cirurgia_autorizacoes_id" : null,)"));
}

// A payment type or account closed in the registers is offered no more; a payment that holds
// one still shows it.
void TestFrmReceberCirurgia::closedTypesAndAccountsAreNoChoice() {
    // Cheque is inactive. Pix has no ativo member and is still offered.
    dm::DM->Carregar_TiposDePagamentoNoDataSet(
        R"([{"id":1,"descricao":"Cartão","ativo":true},{"id":3,"descricao":"Cheque",)"
        R"("ativo":false},{"id":2,"descricao":"Pix"}])");
    dm::DM->Carregar_ContasRecebimentoNoDataSet(
        R"([{"id":1,"descricao":"Banco do Brasil","ativo":true},)"
        R"({"id":3,"descricao":"Caixa antiga","ativo":false}])");
    auto janela = abrir(5, 9,
                        R"([{"id":42,"cirurgia_id":5,"tipo_pagamento":"Cheque",)"
                        R"("data_pagamento":"2024-05-10","valor":100,"conta":"Caixa antiga"}])");
    const auto itens = [&janela](const char* nome) {
        QStringList lista;
        auto* caixa = Controle<QComboBox>(janela, nome);
        for (int i = 0; i < caixa->count(); ++i)
            lista << caixa->itemText(i);
        return lista;
    };
    // Each list starts with an empty item, and inactive entries are left out.
    QCOMPARE(itens("cbTipoPagamento"), (QStringList{"", "Cartão", "Pix"}));
    QCOMPARE(itens("cbContasRecebimento"), (QStringList{"", "Banco do Brasil"}));
    // The payment that uses the closed type and account still shows both names in its row.
    QCOMPARE(Celula(janela.get(), 0, "tipo_pagamento"), "Cheque");
    QCOMPARE(Celula(janela.get(), 0, "conta"), "Caixa antiga");
}

VESMA_TEST_MAIN(TestFrmReceberCirurgia)

} // namespace tst_frmrecebercirurgia

#include "tst_frmrecebercirurgia.moc"
