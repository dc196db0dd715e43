// What the fee check asks for with each filter and period, what its tree shows of one reply,
// and what it prints: each surgery with its own fees and payments.
#include "core/getresterror.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/faturamento/frmconferircirurgiastaxas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>

#include <memory>

namespace tst_frmconferircirurgiastaxas {

namespace {

// Doctor list served to every new window before its surgery query; the combo box pairs each
// username with its user_id id, which is what the "profissional" filter later sends (choosing
// "Dra. Ana" yields "u-ana").
const QByteArray Medicos =
    R"([{"id":1,"role":"Médico","user_id":{"id":"u-bruno","username":"Dr. Bruno"}},)"
    R"({"id":2,"role":"Médico","user_id":{"id":"u-ana","username":"Dra. Ana"}}])";

// Ana has neither a fee nor a payment; Bruno's surgery has both.
const QByteArray Cirurgias =
    R"([{"id":11,"paciente_nome":"Ana Souza","horario":"2024-05-10T07:30:00-03:00",)"
    R"("plano_de_saude":"Vida","cirurgia":"Catarata","users":{"username":"Dra. Ana"},)"
    R"("cirurgia_taxas":[],"cirurgia_pagamento":[]},)"
    R"({"id":12,"paciente_nome":"Bruno Lima","horario":"2024-05-11T09:00:00-03:00",)"
    R"("plano_de_saude":"Saúde","cirurgia":"Pterígio","users":{"username":"Dr. Bruno"},)"
    R"("cirurgia_taxas":[{"id":5,"cirurgia_id":12,"descricao":"Sala Pterígio","valor":150.00}],)"
    R"("cirurgia_pagamento":[{"id":7,"cirurgia_id":12,"data_pagamento":"2024-05-11",)"
    R"("tipo_pagamento":"PIX","valor":980.5}]}])";

// Appended after every filter and period, so each expected target ends with the same embed, select
// and ordering, with rows sorted by time and then id.
const QByteArray Selecao = "&select=*,users(username),cirurgia_taxas(*),cirurgia_pagamento(*)"
                           "&order=horario,id";

// The filters as the window writes them, each after its "&"; the query goes out without an empty
// parameter.
QByteArray Alvo(const QByteArray& filtros, const QByteArray& de, const QByteArray& ate) {
    // Worked example: with filtros empty, ("" + "&horario=gte.2024-05-01").mid(1) becomes
    // "horario=gte.2024-05-01"; with "&or=(...)" it drops only that leading "&", so the filters
    // always come before the period.
    return "/rest/v1/cirurgias?" + (filtros + "&horario=gte." + de).mid(1) + "&horario=lt." + ate +
           Selecao;
}

// Reads all seven columns, so comparisons also pin the columns expected to stay blank.
QStringList Textos(const QTreeWidgetItem* item) {
    QStringList textos;
    for (int coluna = 0; coluna < 7; ++coluna)
        textos << item->text(coluna);
    return textos;
}

} // namespace

// Qt runs init before and cleanup after each slot, so every test gets a fresh fixture and the same
// fixed clock.
class TestFrmConferirCirurgiasTaxas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheMonthLackingEither();
    void filtersAndPeriods();
    void treeOfOneReply();
    void refusedLoadEmptiesTheTree();
    void printsEachSurgeryWithItsOwnRows();

private:
    // Queues the two replies a new window uses while being built, doctors first and then
    // surgeries; the default empty list gives an empty tree.
    std::unique_ptr<TfrmConferirCirurgiasTaxas> abrir(const QByteArray& resposta = "[]");
    // Assumes at least one request was recorded; callers read it right after the action that
    // should have sent one.
    QByteArray ultimo() const { return server->request(server->requests.size() - 1).target; }

    std::unique_ptr<WireFixture> server;
};

void TestFrmConferirCirurgiasTaxas::init() {
    server = std::make_unique<WireFixture>();
    // Runs before any window is built, since the window's constructor sends requests at once.
    server->criarDM();
    // Friday 10 May 2024, in the evening.
    relogio::Fixar(QDateTime(QDate(2024, 5, 10), QTime(21, 30), QTimeZone("America/Sao_Paulo")));
}

void TestFrmConferirCirurgiasTaxas::cleanup() {
    // Only the printing test turns report test mode on; turning it off here keeps it from leaking
    // into later tests.
    TReport::setTestMode(false);
    server.reset();
}

std::unique_ptr<TfrmConferirCirurgiasTaxas>
TestFrmConferirCirurgiasTaxas::abrir(const QByteArray& resposta) {
    server->answer(200, Medicos);
    server->answer(200, resposta);
    return std::make_unique<TfrmConferirCirurgiasTaxas>();
}

void TestFrmConferirCirurgiasTaxas::opensOnTheMonthLackingEither() {
    // Counting from here keeps requests made during setup out of the comparison.
    const qsizetype antes = server->requests.size();
    auto frm = abrir();
    QCOMPARE(server->requests.size() - antes, 2);
    QCOMPARE(server->request(antes).target,
             "/rest/v1/user_roles?role=eq.M%C3%A9dico&select=id,role,user_id(*)&order=id");
    // May's last day is whole; 1 June at midnight is not part of May.
    QCOMPARE(ultimo(), Alvo("&or=(cirurgia_taxas.is.null,cirurgia_pagamento.is.null)", "2024-05-01",
                            "2024-06-01"));
    auto* medicos = Controle<QComboBox>(frm.get(), "cbListaDeMedicos");
    // Two doctors plus a blank entry; the blank one starts selected, so the first query carries no
    // "profissional" filter.
    QCOMPARE(medicos->count(), 3);
    QCOMPARE(medicos->currentText(), "");

    // The doctors already loaded in this run are not asked for again.
    server->answer(200, "[]");
    const qsizetype segunda = server->requests.size();
    // Built with only one reply queued, since it sends just the surgery query.
    TfrmConferirCirurgiasTaxas outra;
    QCOMPARE(server->requests.size() - segunda, 1);
}

void TestFrmConferirCirurgiasTaxas::filtersAndPeriods() {
    auto frm = abrir();
    const QByteArray ambos = "&or=(cirurgia_taxas.is.null,cirurgia_pagamento.is.null)";

    server->answer(200, "[]");
    // Both boxes start checked; unchecking this one drops the payment condition and leaves the fee
    // condition inside "or".
    Controle<QCheckBox>(frm.get(), "ckbSemPagamentos")->click();
    QCOMPARE(ultimo(), Alvo("&or=(cirurgia_taxas.is.null)", "2024-05-01", "2024-06-01"));
    server->answer(200, "[]");
    Controle<QCheckBox>(frm.get(), "ckbSemTaxaSala")->click();
    // With both unchecked no filter remains, so Alvo's mid(1) makes the period the first
    // parameter.
    QCOMPARE(ultimo(), Alvo("", "2024-05-01", "2024-06-01"));
    server->answer(200, "[]");
    Controle<QCheckBox>(frm.get(), "ckbSemPagamentos")->click();
    QCOMPARE(ultimo(), Alvo("&or=(cirurgia_pagamento.is.null)", "2024-05-01", "2024-06-01"));
    server->answer(200, "[]");
    Controle<QCheckBox>(frm.get(), "ckbSemTaxaSala")->click();
    QCOMPARE(ultimo(), Alvo(ambos, "2024-05-01", "2024-06-01"));

    server->answer(200, "[]");
    EscolherNaLista(Controle<QComboBox>(frm.get(), "cbListaDeMedicos"), "Dra. Ana");
    // The doctor filter goes before the "or" filter and carries the user_id id, not the username.
    QCOMPARE(ultimo(), Alvo("&profissional=eq.u-ana" + ambos, "2024-05-01", "2024-06-01"));

    // The clock reads 21:30 at -03:00, already 00:30 UTC on 11 May, yet "btnHoje" starts on 10
    // May, so the day is local; every end is the following day, quarter or month, excluded, and
    // "btnTrim4" rolls into January 2025.
    const struct {
        const char* botao;
        QByteArray de, ate;
    } periodos[] = {{"btnHoje", "2024-05-10", "2024-05-11"},
                    {"btnTrim1", "2024-01-01", "2024-04-01"},
                    {"btnTrim4", "2024-10-01", "2025-01-01"},
                    {"btnMesAtual", "2024-05-01", "2024-06-01"}};
    // Each period button reloads at once and keeps the doctor and both checkbox filters.
    for (const auto& periodo : periodos) {
        server->answer(200, "[]");
        Controle<QPushButton>(frm.get(), periodo.botao)->click();
        QCOMPARE(ultimo(), Alvo("&profissional=eq.u-ana" + ambos, periodo.de, periodo.ate));
    }
    server->answer(200, "[]");
    // The blank entry drops the doctor filter; the period stays the month that "btnMesAtual" set
    // last in the loop.
    EscolherNaLista(Controle<QComboBox>(frm.get(), "cbListaDeMedicos"), "");
    QCOMPARE(ultimo(), Alvo(ambos, "2024-05-01", "2024-06-01"));

    // A date typed loads nothing; the icon button moves an end before the start to the start.
    const qsizetype antes = server->requests.size();
    Controle<QDateEdit>(frm.get(), "dtInicio")->setDate(QDate(2024, 5, 20));
    Controle<QDateEdit>(frm.get(), "dtFinal")->setDate(QDate(2024, 5, 3));
    QCOMPARE(server->requests.size(), antes);
    server->answer(200, "[]");
    // Worked example: start 20 May, end 3 May; the end is moved to 20 May, so the query covers 20
    // May up to 21 May excluded.
    Controle<QPushButton>(frm.get(), "BitBtn1")->click();
    QCOMPARE(Controle<QDateEdit>(frm.get(), "dtFinal")->date(), QDate(2024, 5, 20));
    QCOMPARE(ultimo(), Alvo(ambos, "2024-05-20", "2024-05-21"));
}

void TestFrmConferirCirurgiasTaxas::treeOfOneReply() {
    auto frm = abrir(Cirurgias);
    auto* vst = Controle<QTreeWidget>(frm.get(), "VST");
    QVERIFY(vst->isHeaderHidden());
    // One top-level row per surgery, in reply order.
    QCOMPARE(vst->topLevelItemCount(), 2);
    const QTreeWidgetItem* ana = vst->topLevelItem(0);
    // The date comes from "horario" as dd/MM/yyyy, and both missing items are joined with ", " in
    // the situation column.
    QCOMPARE(Textos(ana), QStringList({"10/05/2024", "Ana Souza", "Vida", "Dra. Ana", "Catarata",
                                       "Sem taxa de sala, Sem pagamentos", ""}));
    QCOMPARE(ana->childCount(), 0);
    const QTreeWidgetItem* bruno = vst->topLevelItem(1);
    // Bruno has a fee and a payment, so his situation column stays empty.
    QCOMPARE(bruno->text(5), "");
    QCOMPARE(bruno->childCount(), 2);
    // One child per fee and then one per payment; the 150.00 fee shows negated as "R$ -150,00"
    // with a no-break space, the payment 980.5 as "R$ 980,50".
    QCOMPARE(Textos(bruno->child(0)),
             QStringList({"Taxa de sala", "", "Sala Pterígio", "R$\u00a0-150,00", "", "", ""}));
    QCOMPARE(Textos(bruno->child(1)),
             QStringList({"Pagamentos", "11/05/2024", "PIX", "R$\u00a0980,50", "", "", ""}));

    // The tables behind the printout: fees negative and tied to their surgery's id.
    auto* taxas = Controle<TMemoryTable>(frm.get(), "mTaxas");
    // Clearing the filter counts every fee, not just those of the current surgery.
    taxas->clearFilter();
    QCOMPARE(taxas->recordCount(), 1);
    taxas->first();
    // Holds the surgery id 12, not the fee's own id 5, which is how the printout ties fees to
    // their surgery.
    QCOMPARE(taxas->field("id").asInteger(), 12);
    // 150.00 stored negated in cents: -15000.
    QCOMPARE(taxas->field("valor").asCents(), -15000);
    auto* cirurgias = Controle<TMemoryTable>(frm.get(), "mCirurgias");
    // The current record is still the first one, Ana's.
    QCOMPARE(cirurgias->field("situacao_da_cirurgia").asString(),
             "Sem taxa de sala, Sem pagamentos");

    // A node opens when it becomes current.
    QVERIFY(!bruno->isExpanded());
    vst->setCurrentItem(vst->topLevelItem(1));
    QVERIFY(vst->topLevelItem(1)->isExpanded());
}

void TestFrmConferirCirurgiasTaxas::refusedLoadEmptiesTheTree() {
    int relogins = 0;
    // The counter is captured by reference; the handler is cleared at the end so it does not
    // outlive this local.
    SetReloginHandler([&relogins] { ++relogins; });
    auto frm = abrir(Cirurgias);
    const struct {
        int status;
        int avisos;
        int relogins;
    } casos[] = {{500, 1, 0}, {401, 0, 1}};
    // Each case first loads two rows with a good reply, so the emptying by the refused reply is
    // visible.
    for (const auto& caso : casos) {
        server->answer(200, Cirurgias);
        Controle<QPushButton>(frm.get(), "btnMesAtual")->click();
        QCOMPARE(Controle<QTreeWidget>(frm.get(), "VST")->topLevelItemCount(), 2);
        server->answer(caso.status, R"({"message":"falhou"})");
        Controle<QPushButton>(frm.get(), "btnHoje")->click();
        QCOMPARE(Controle<QTreeWidget>(frm.get(), "VST")->topLevelItemCount(), 0);
        QCOMPARE(Controle<TMemoryTable>(frm.get(), "mCirurgias")->recordCount(), 0);
        // Takes and clears the shown dialogs: a 500 shows one warning, a 401 shows none and calls
        // the relogin handler once instead.
        QCOMPARE(Dialogs::takeShown().size(), caso.avisos);
        QCOMPARE(relogins, caso.relogins);
        relogins = 0;
    }
    SetReloginHandler({});
}

void TestFrmConferirCirurgiasTaxas::printsEachSurgeryWithItsOwnRows() {
    ReportFolder pasta;
    QFile modelo(VESMA_SOURCE_DIR "/relatorios/conferir_cirurgias.lrf");
    QVERIFY(modelo.open(QIODevice::ReadOnly));
    // Copies the template from the source tree into the folder the test sets up for reports.
    pasta.write("conferir_cirurgias.lrf", modelo.readAll());
    // In test mode, printing records each output with its template name and PDF path, for
    // takeOutputs to collect.
    TReport::setTestMode(true);
    auto frm = abrir(Cirurgias);
    Controle<QPushButton>(frm.get(), "btnImprimir")->click();
    const QList<TReportOutput> impressos = TReport::takeOutputs();
    QCOMPARE(impressos.size(), 1);
    QCOMPARE(impressos[0].templateName, "relatorios/conferir_cirurgias.lrf");
    // Collapsing whitespace lets the order and content checks run over one flat string.
    const QString texto = PdfText(impressos[0].pdfPath).simplified();
    const qsizetype ana = texto.indexOf("Ana Souza");
    const qsizetype bruno = texto.indexOf("Bruno Lima");
    const qsizetype taxa = texto.indexOf("Sala Pterígio");
    const qsizetype pix = texto.indexOf("PIX");
    // Ana, then Bruno, then his fee, then his payment: each surgery is followed by its own rows.
    QVERIFY2(ana >= 0 && ana < bruno && bruno < taxa && taxa < pix, qPrintable(texto));
    // The fee shows once, so it is not repeated under Ana's surgery.
    QCOMPARE(texto.count("Sala Pterígio"), 1);
    QVERIFY2(texto.contains("-150,00"), qPrintable(texto));
    QVERIFY(texto.contains("980,50"));
    QVERIFY(texto.contains("Sem taxa de sala, Sem pagamentos"));
    // The total counts both surgeries, including the one with no rows of its own.
    QVERIFY(texto.contains("2 cirurgia(s)"));
}

VESMA_TEST_MAIN(TestFrmConferirCirurgiasTaxas)

} // namespace tst_frmconferircirurgiastaxas

#include "tst_frmconferircirurgiastaxas.moc"
