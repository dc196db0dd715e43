// Two desks on the clinic's money, against the stand-in: the window under test has read its list
// when a colleague at another computer confirms, pays, classifies or deletes a row. A stale list
// never undoes the other desk's tick or classification, never reopens what it paid, and what was
// typed is kept to be saved again.
#include "componentes/novagrade.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"
#include "views/financeiro/frmextrato.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/financeiro/frmreembolsos.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_duasestacoesnofinanceiro {

namespace {

QDate Hoje() {
    return relogio::Agora().toTimeZone(fusohorario::Zona()).date();
}

// The grid row of the list's row `id`.
int LinhaDe(const TMemoryTable* tabela, qint64 id) {
    for (int r = 0; r < tabela->recordCount(); ++r)
        if (tabela->value(r, "id").toLongLong() == id)
            return r;
    return -1;
}

int Coluna(QTableView* grade, const QString& campo) {
    return ModeloDaGrade(grade)->columnOf(campo);
}

} // namespace

class TestDuasEstacoesNoFinanceiro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void aConfirmationIsKeptAgainstAStaleList();
    void aPaymentDeletedElsewhereLeavesTheReceipt();
    void aPayoutPaidElsewhereIsNotReopenedByTheConference();
    void aValueTypedOnAPayoutPaidElsewhereIsDropped();
    void aValueTypedOnARefundPaidElsewhereIsDropped();
    void aStaleStatementKeepsALinesClassification();
    void aProcedureChangedElsewhereKeepsTheTypedValue();

private:
    QString cirurgia(const QString& paciente) const;
    QString pagamento(const QString& cirurgiaId, const QString& valor) const;
    // The conference shown over this month's surgeries of the fixture's doctor, on the payouts
    // of the surgery: false when the surgery is not listed.
    bool AbrirRepasses(TfrmConferirCirurgiasProdutos& janela, const QString& cirurgiaId) const;

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TSegundaEstacao> outra;
};

void TestDuasEstacoesNoFinanceiro::initTestCase() {
    fixture = std::make_unique<StandInFixture>("caixa", "Caixa", QStringList{"Médico", "Admin"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    QVERIFY(fixture->entrar());
    outra = std::make_unique<TSegundaEstacao>();
}

void TestDuasEstacoesNoFinanceiro::cleanupTestCase() {
    outra.reset();
    fixture.reset();
}

void TestDuasEstacoesNoFinanceiro::init() {
    fixture->criarDM();
}

void TestDuasEstacoesNoFinanceiro::cleanup() {
    QCOMPARE(UnreadNotices(), QList<QString>());
}

QString TestDuasEstacoesNoFinanceiro::cirurgia(const QString& paciente) const {
    return Rows::Cirurgia(const_cast<PgSession&>(db))
        .pacienteNome(paciente + " " + fixture->tag)
        .profissional(fixture->userId)
        .tipo("Facoemulsificação")
        .horario(Hoje().toString("yyyy-MM-dd") + " 08:00")
        .insert();
}

bool TestDuasEstacoesNoFinanceiro::AbrirRepasses(TfrmConferirCirurgiasProdutos& janela,
                                                 const QString& cirurgiaId) const {
    janela.show();
    EscolherNaLista(Controle<QComboBox>(janela, "cbListaDeMedicos"), fixture->username);
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    if (!Controle<TMemoryTable>(janela, "mCirurgias")->locate("id", cirurgiaId.toLongLong()))
        return false;
    Controle<QTabWidget>(janela, "pagControl")->setCurrentIndex(2);
    return true;
}

QString TestDuasEstacoesNoFinanceiro::pagamento(const QString& cirurgiaId,
                                                const QString& valor) const {
    return Rows::CirurgiaPagamento(const_cast<PgSession&>(db), cirurgiaId)
        .valor(valor)
        .tipoPagamento("Pix")
        .conta("Itaú")
        .dataPagamento(Hoje().toString("yyyy-MM-dd"))
        .insert();
}

// The other desk confirms a payment this desk's list shows unconfirmed; this desk corrects its
// value. The correction is said to meet a changed row, the tick shows as stored and the typed
// value stays; saved again, both are stored.
void TestDuasEstacoesNoFinanceiro::aConfirmationIsKeptAgainstAStaleList() {
    const QString id = pagamento(cirurgia("Ana Lista"), "100");
    TfrmFinanceiroListaPagamentos janela;
    janela.show();
    auto* grade = Controle<QTableView>(janela, "dgbFinanceiroDetalhesPagamento");
    auto* lista = Controle<TMemoryTable>(janela, "rxMemFinanceiroListaPagamentos");
    const int linha = LinhaDe(lista, id.toLongLong());
    QVERIFY(linha >= 0);
    outra->Altera("cirurgia_pagamento", id.toLongLong(), R"({"pagamento_confirmado":true})");

    DigitarNaCelula(grade, linha, Coluna(grade, "valor"), "120,00");
    ClicarComOMouse(grade, linha, Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este pagamento foi alterado em outra estação. Gravado agora: "
                            "Confirmado: Sim. O que você digitou continua na tela; confira e "
                            "salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(db.scalar("select valor from cirurgia_pagamento where id = $1", {id}), "100.00");
    // Read again: the other desk's tick, this desk's value.
    QTRY_VERIFY(lista->field("pagamento_confirmado").asBoolean());
    QCOMPARE(lista->field("valor").asCents(), 12000);

    auto* gravado = Controle<QLabel>(janela, "lblGravado");
    QCOMPARE(gravado->text(), "");
    ClicarComOMouse(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "salvar"));
    QCOMPARE(db.scalar("select valor from cirurgia_pagamento where id = $1", {id}), "120.00");
    // Stored: said in the footer, with no box to close.
    QVERIFY2(QRegularExpression("^Gravado às \\d\\d:\\d\\d$").match(gravado->text()).hasMatch(),
             qPrintable(gravado->text()));
    QCOMPARE(db.scalar("select pagamento_confirmado from cirurgia_pagamento where id = $1", {id}),
             "t");
}

// The receipt lists a payment another desk then deletes: a correction of it is not saved, it
// leaves the list, and nothing is created in its place.
void TestDuasEstacoesNoFinanceiro::aPaymentDeletedElsewhereLeavesTheReceipt() {
    const QString cirurgiaId = cirurgia("Bia Recibo");
    const QString id = pagamento(cirurgiaId, "300");
    unt_receber_cirurgia::cirurgiaId = cirurgiaId.toInt();
    TfrmReceberCirurgia janela;
    janela.show();
    auto* grade = Controle<QTableView>(janela, "rxPagamentos");
    auto* lista = Controle<TMemoryTable>(janela, "mPagamentos");
    QCOMPARE(lista->recordCount(), 1);
    outra->Apaga("cirurgia_pagamento", id.toLongLong());

    DigitarNaCelula(grade, 0, Coluna(grade, "valor"), "310,00");
    ClicarComOMouse(grade, 0, Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este pagamento foi apagado em outra estação; nada foi gravado."});
    Dialogs::takeShown();
    QTRY_COMPARE(lista->recordCount(), 0);
    QCOMPARE(
        db.scalar("select count(*) from cirurgia_pagamento where cirurgia_id = $1", {cirurgiaId}),
        "0");
}

// The conference lists two unpaid payouts. The other desk pays the second: "Apagar" on it is said
// and deletes nothing. Then it pays the first: a remark typed on it is said to meet a changed row
// and, saved again, leaves the payout paid.
void TestDuasEstacoesNoFinanceiro::aPayoutPaidElsewhereIsNotReopenedByTheConference() {
    const QString cirurgiaId = cirurgia("Caio Conferência");
    const auto repasse = [&](const QString& valor) {
        return Rows::CirurgiaRepasse(db, cirurgiaId, fixture->userId)
            .valor(valor)
            .data(Hoje().toString("yyyy-MM-dd"))
            .insert();
    };
    const QString primeiro = repasse("500");
    const QString segundo = repasse("200");
    TfrmConferirCirurgiasProdutos janela;
    QVERIFY(AbrirRepasses(janela, cirurgiaId));
    auto* grade = Controle<QTableView>(janela, "gridRepasses");
    auto* repasses = Controle<TMemoryTable>(janela, "mRepasses");
    QCOMPARE(grade->model()->rowCount(), 2);
    const QString alterado = "Este repasse foi alterado em outra estação. Gravado agora: "
                             "Repasse pago: Sim. O que você digitou continua na tela; confira e "
                             "salve de novo.";

    outra->Altera("cirurgia_repasse", segundo.toLongLong(), R"({"repasse_pago":true})");
    Dialogs::setNextAnswer(true);
    ClicarComOMouse(grade, LinhaDe(repasses, segundo.toLongLong()), Coluna(grade, "apagar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{alterado});
    Dialogs::takeShown();
    QCOMPARE(db.scalar("select repasse_pago from cirurgia_repasse where id = $1", {segundo}), "t");
    // Read again, it shows paid, with nothing to click.
    QVERIFY(repasses->locate("id", segundo.toLongLong()));
    QVERIFY(repasses->field("repasse_pago").asBoolean());
    QCOMPARE(repasses->field("apagar").asString(), QString());

    outra->Altera("cirurgia_repasse", primeiro.toLongLong(), R"({"repasse_pago":true})");
    const int linha = LinhaDe(repasses, primeiro.toLongLong());
    DigitarNaCelula(grade, linha, Coluna(grade, "observacoes"), "Conferido");
    ClicarComOMouse(grade, linha, Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{alterado});
    Dialogs::takeShown();
    QCOMPARE(db.scalar("select observacoes from cirurgia_repasse where id = $1", {primeiro}), "");
    QTRY_VERIFY(repasses->locate("id", primeiro.toLongLong()) &&
                repasses->field("repasse_pago").asBoolean());
    QCOMPARE(repasses->field("observacoes").asString(), "Conferido");
    // A paid payout offers no "Salvar": closing the window saves the remark, and only that.
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(db.scalar("select observacoes from cirurgia_repasse where id = $1", {primeiro}),
             "Conferido");
    QCOMPARE(db.scalar("select repasse_pago from cirurgia_repasse where id = $1", {primeiro}), "t");
}

// The conference lists an unpaid payout of 900,00; the other desk pays it, and this desk types
// 1.000,00 into it. The value is not stored, and after the notice the row shows the stored 900,00:
// a paid payout's value takes no typing, and the typed one left on screen would pass for stored.
void TestDuasEstacoesNoFinanceiro::aValueTypedOnAPayoutPaidElsewhereIsDropped() {
    const QString cirurgiaId = cirurgia("Davi Pago");
    const QString id = Rows::CirurgiaRepasse(db, cirurgiaId, fixture->userId)
                           .valor("900")
                           .data(Hoje().toString("yyyy-MM-dd"))
                           .insert();
    TfrmConferirCirurgiasProdutos janela;
    QVERIFY(AbrirRepasses(janela, cirurgiaId));
    auto* grade = Controle<QTableView>(janela, "gridRepasses");
    auto* repasses = Controle<TMemoryTable>(janela, "mRepasses");

    outra->Altera("cirurgia_repasse", id.toLongLong(), R"({"repasse_pago":true})");
    const int linha = LinhaDe(repasses, id.toLongLong());
    DigitarNaCelula(grade, linha, Coluna(grade, "valor"), "1.000,00");
    ClicarComOMouse(grade, linha, Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este repasse foi alterado em outra estação. Gravado agora: "
                            "Repasse pago: Sim. O lançamento está pago; o que você digitou não "
                            "foi gravado."});
    Dialogs::takeShown();
    QTRY_VERIFY(repasses->locate("id", id.toLongLong()) &&
                repasses->field("repasse_pago").asBoolean());
    QCOMPARE(repasses->state(), TMemoryTable::State::Browse);
    const int agora = LinhaDe(repasses, id.toLongLong());
    QCOMPARE(grade->model()->index(agora, Coluna(grade, "valor")).data().toString(), "900,00");
    QCOMPARE(db.scalar("select valor from cirurgia_repasse where id = $1", {id}), "900.00");
    // Nothing is left to save on closing.
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(
        db.scalar("select valor || ' ' || repasse_pago from cirurgia_repasse where id = $1", {id}),
        "900.00 true");
}

// The other desk pays a refund this desk's list shows unpaid; this desk's new value is said not
// to be stored, the paid row shows its stored value and takes no typing in its value or
// description any more.
void TestDuasEstacoesNoFinanceiro::aValueTypedOnARefundPaidElsewhereIsDropped() {
    const QString descricao = "Táxi " + fixture->tag;
    const QString id = Rows::Reembolso(db, fixture->userId)
                           .descricao(descricao)
                           .valor("80")
                           .data(Hoje().toString("yyyy-MM-dd"))
                           .insert();
    TfrmReembolsos janela;
    janela.show();
    auto* grade = Controle<QTableView>(janela, "gridReembolsos");
    auto* reembolsos = Controle<TMemoryTable>(janela, "mReembolsos");
    QVERIFY(LinhaDe(reembolsos, id.toLongLong()) >= 0);

    outra->Altera("reembolsos", id.toLongLong(), R"({"pago":true})");
    const int linha = LinhaDe(reembolsos, id.toLongLong());
    DigitarNaCelula(grade, linha, Coluna(grade, "valor"), "95,00");
    ClicarComOMouse(grade, linha, Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este reembolso foi alterado em outra estação. Gravado agora: "
                            "Pago: Sim. O lançamento está pago; o que você digitou não foi "
                            "gravado."});
    Dialogs::takeShown();
    QTRY_VERIFY(reembolsos->locate("id", id.toLongLong()) && reembolsos->field("pago").asBoolean());
    const int agora = LinhaDe(reembolsos, id.toLongLong());
    QCOMPARE(grade->model()->index(agora, Coluna(grade, "valor")).data().toString(), "80,00");
    for (const char* campo : {"valor", "descricao"})
        QVERIFY(!(grade->model()->flags(grade->model()->index(agora, Coluna(grade, campo))) &
                  Qt::ItemIsEditable));
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(db.scalar("select valor || ' ' || pago from reembolsos where id = $1", {id}),
             "80.00 true");
}

// The statement lists a line of today; the other desk classifies it. A note typed here is said to
// meet a changed line and does not erase the classification; saved again, both are stored. Then
// the other desk ticks "Condomínio": a stale "Apagar" is said and deletes nothing.
void TestDuasEstacoesNoFinanceiro::aStaleStatementKeepsALinesClassification() {
    const QString id =
        db.scalar("with conta as (insert into contas_recebimento (descricao, banco, numero) "
                  "values ('Conta ' || $2, '341', '12345-6') returning id) "
                  "insert into extrato (conta_id, banco, numero, data, descricao, fitid, valor) "
                  "select conta.id, '341', '12345-6', $1, $2, $2, -80 from conta returning id",
                  {Hoje().toString("yyyy-MM-dd"), "CONTA DE LUZ " + fixture->tag});
    TfrmExtrato janela;
    janela.show();
    auto* grade = Controle<QTableView>(janela, "gridExtrato");
    auto* lista = Controle<TMemoryTable>(janela, "mExtrato");
    QVERIFY(LinhaDe(lista, id.toLongLong()) >= 0);
    const QString linha = "select concat_ws('|', obs, local_da_despesa, tipo_de_despesa, "
                          "condominio) from extrato where id = $1";
    outra->Altera("extrato", id.toLongLong(),
                  R"({"local_da_despesa":"Clínica","tipo_de_despesa":"Energia"})");

    DigitarNaCelula(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "obs"),
                    "Conta de outubro");
    ClicarComOMouse(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este lançamento foi alterado em outra estação. Gravado agora: "
                            "Origem: Clínica; Tipo de despesa: Energia. O que você digitou "
                            "continua na tela; confira e salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(db.scalar(linha, {id}), "Clínica|Energia|f");
    // Read again: the other desk's classification, this desk's note, on the line's row.
    QTRY_COMPARE(lista->field("tipo_de_despesa").asString(), "Energia");
    QCOMPARE(lista->field("id").asInteger(), id.toLongLong());
    QCOMPARE(lista->field("obs").asString(), "Conta de outubro");

    ClicarComOMouse(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "salvar"));
    QCOMPARE(db.scalar(linha, {id}), "Conta de outubro|Clínica|Energia|f");

    outra->Altera("extrato", id.toLongLong(), R"({"condominio":true})");
    Dialogs::setNextAnswer(true);
    ClicarComOMouse(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "apagar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {"Deseja apagar o lançamento do extrato?"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este lançamento foi alterado em outra estação. Gravado agora: "
                            "Condomínio: Sim. O que você digitou continua na tela; confira e "
                            "salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(db.scalar(linha, {id}), "Conta de outubro|Clínica|Energia|t");
    // Read again, the line shows the tick.
    QVERIFY(lista->locate("id", id.toLongLong()));
    QVERIFY(lista->field("condominio").asBoolean());
}

// The surgery dialog lists a procedure; the billing desk changes its authorised quantity. A value
// typed here is said to meet a changed procedure and stays; saved again, both are stored.
void TestDuasEstacoesNoFinanceiro::aProcedureChangedElsewhereKeepsTheTypedValue() {
    const QString cirurgiaId = cirurgia("Davi Procedimento");
    const QString id = Rows::CirurgiaAutorizacao(db, cirurgiaId)
                           .descricao("Exérese de pterígio")
                           .valor("850.50")
                           .insert();
    TfrmMarcarCirurgiaCompleto janela;
    QVERIFY(janela.Abrir_Cirurgia(cirurgiaId.toLongLong()));
    janela.show();
    auto* grade = Controle<QTableView>(janela, "dbgCirurgiaAutorizacoes");
    auto* lista = Controle<TMemoryTable>(janela, "mAutorizacoes");
    QVERIFY(LinhaDe(lista, id.toLongLong()) >= 0);
    const QString procedimento = "select concat_ws('|', valor, quantidade_autorizada) from "
                                 "cirurgia_autorizacoes where id = $1";
    outra->Altera("cirurgia_autorizacoes", id.toLongLong(), R"({"quantidade_autorizada":2})");

    DigitarNaCelula(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "valor"), "900,00");
    ClicarComOMouse(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "salvar"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este procedimento foi alterado em outra estação. Gravado agora: "
                            "Quantidade autorizada: 2. O que você digitou continua na tela; "
                            "confira e salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(db.scalar(procedimento, {id}), "850.50|2");
    // Read again: the other desk's quantity, this desk's value, on the procedure's row.
    QTRY_COMPARE(lista->field("quantidade_autorizada").asInteger(), 2);
    QCOMPARE(lista->field("id").asInteger(), id.toLongLong());
    QCOMPARE(lista->field("valor").asFloat(), 900.0);

    ClicarComOMouse(grade, LinhaDe(lista, id.toLongLong()), Coluna(grade, "salvar"));
    QCOMPARE(db.scalar(procedimento, {id}), "900.00|2");
}

VESMA_TEST_MAIN(TestDuasEstacoesNoFinanceiro)

} // namespace tst_duasestacoesnofinanceiro

#include "tst_duasestacoesnofinanceiro.moc"
