// The refunds window against a recording back end: the period and professional of each load,
// the checks and body of a new refund, the correction of a listed one and the deletion rules.
#include "componentes/novagrade.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/programadetestes.h"
#include "support/reportfolder.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/financeiro/frmreembolsos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmreembolsos {

namespace {

// Three doctors in reply order; two of them share the name "Dr Ari" and only their ids tell them
// apart. A check that picks one of them by its position in a box therefore also proves which id is
// used.
const QByteArray Medicos =
    R"([{"id":1,"role":"Médico","user_id":{"id":"b0000000-0000-0000-0000-00000000000b","username":"Dra Bia"}},)"
    R"({"id":2,"role":"Médico","user_id":{"id":"a0000000-0000-0000-0000-00000000000a","username":"Dr Ari"}},)"
    R"({"id":3,"role":"Médico","user_id":{"id":"c0000000-0000-0000-0000-00000000000c&order=id","username":"Dr Ari"}}])";
// Refunds of December 2026, not in date order. Táxi (id 5, version 1, unpaid) is Dra Bia's; Hotel
// (id 6, version 4, paid) is the third doctor's; Curso (id 7, no version) names an id absent from
// the doctors reply. The window lists them by date, newest first, so the rows on screen are Hotel,
// Curso, Táxi, and the tests address them by those positions.
const QByteArray Reembolsos =
    R"([{"id":5,"data":"2026-12-02","descricao":"Táxi","profissional":"b0000000-0000-0000-0000-00000000000b","valor":85.5,"pago":false,"versao":1},)"
    R"({"id":6,"data":"2026-12-09","descricao":"Hotel","profissional":"c0000000-0000-0000-0000-00000000000c&order=id","valor":300,"pago":true,"versao":4},)"
    R"({"id":7,"data":"2026-12-05","descricao":"Curso","profissional":"ffffffff-0000-0000-0000-00000000000f","valor":10,"pago":false}])";

// The server records every target with the REST prefix, so expectations name only the table and
// query: Alvo("reembolsos") gives "/rest/v1/reembolsos".
QByteArray Alvo(const QByteArray& caminho) {
    return "/rest/v1/" + caminho;
}

} // namespace

// Each slot opens its own window. Replies are queued before the action that reads them, and
// request indexes count from the two reads of the opening.
class TestFrmReembolsos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheMonthNewestFirst();
    void periods_data();
    void periods();
    void searchButtonMendsTheStart();
    void filterByTheChosenDoctorsId();
    void addChecksInOrder_data();
    void addChecksInOrder();
    void addSendsTheRowAndListsEveryone();
    void correctionIsSentWhenPostedAndOnClosing();
    void deletion();
    void printGroupsByProfessional();

private:
    std::unique_ptr<TfrmReembolsos> abrir();
    std::unique_ptr<WireFixture> server;
};

// A new server per test keeps recorded requests and queued replies apart between slots. The clock
// is fixed at 23:30 on 10 December 2026 in the application's zone, so "today", the month and the
// quarters in every expected query stay the same.
void TestFrmReembolsos::init() {
    server = std::make_unique<WireFixture>();
    relogio::Fixar(QDateTime(QDate(2026, 12, 10), QTime(23, 30), fusohorario::Zona()));
}

void TestFrmReembolsos::cleanup() {
    server.reset();
}

// Queues the two replies of the opening in the order the window reads them: doctors, then the
// month's refunds. These are requests 0 and 1 in every test, so any later request starts at index
// 2.
std::unique_ptr<TfrmReembolsos> TestFrmReembolsos::abrir() {
    server->answer(200, Medicos);
    server->answer(200, Reembolsos);
    auto janela = std::make_unique<TfrmReembolsos>();
    janela->show();
    return janela;
}

void TestFrmReembolsos::opensOnTheMonthNewestFirst() {
    auto janela = abrir();
    // Opening makes exactly these two reads. The role filter carries "Médico" percent-encoded, and
    // the refunds cover the current month from its first to its last day, both inclusive.
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(server->request(0).target,
             Alvo("user_roles?role=eq.M%C3%A9dico&select=id,role,user_id(*)&order=id"));
    QCOMPARE(server->request(1).target,
             Alvo("reembolsos?select=*&data=gte.2026-12-01&data=lte.2026-12-31&order=id"));
    auto* tabela = Controle<TMemoryTable>(janela, "mReembolsos");
    QStringList linhas;
    // One "descricao/profissional" string per row, in the table's order, so the check covers both
    // the sorting and the name shown for each id.
    for (int r = 0; r < tabela->recordCount(); ++r)
        linhas << tabela->value(r, "descricao").toString() + "/" +
                      tabela->value(r, "profissional").toString();
    // A professional who is no longer a doctor has no name to show.
    QCOMPARE(linhas, QStringList({"Hotel/Dr Ari", "Curso/", "Táxi/Dra Bia"}));
    // The new refund's date starts at the fixed today.
    QCOMPARE(Controle<QDateEdit>(janela, "data")->date(), QDate(2026, 12, 10));
    // Both boxes tell the two "Dr Ari" apart by their ids; the filter starts with no one.
    auto* filtro = Controle<QComboBox>(janela, "cbFiltrarProfissional");
    // An empty item plus the three doctors.
    QCOMPARE(filtro->count(), 4);
    QCOMPARE(filtro->currentText(), QString());
    // The professional box starts with nothing chosen, so an addition without a choice is stopped
    // (see addChecksInOrder).
    QCOMPARE(Controle<QComboBox>(janela, "cbProfissional")->currentIndex(), -1);
}

// Each row names a period button and the tail of the expected refunds query after "data=". The
// quarters are those of the current year, 2026, whatever the current month is.
void TestFrmReembolsos::periods_data() {
    QTest::addColumn<QByteArray>("botao");
    QTest::addColumn<QByteArray>("periodo");
    // The end day itself is the last one listed: a refund of the 1st belongs to one month.
    QTest::newRow("Hoje") << QByteArray("btnHoje")
                          << QByteArray("gte.2026-12-10&data=lte.2026-12-10&order=id");
    QTest::newRow("Mês atual") << QByteArray("btnMesAtual")
                               << QByteArray("gte.2026-12-01&data=lte.2026-12-31&order=id");
    QTest::newRow("1 Trim") << QByteArray("btn1Trim")
                            << QByteArray("gte.2026-01-01&data=lte.2026-03-31&order=id");
    QTest::newRow("2 Trim") << QByteArray("Btn2Trim")
                            << QByteArray("gte.2026-04-01&data=lte.2026-06-30&order=id");
    QTest::newRow("3 Trim") << QByteArray("Btn3Trim")
                            << QByteArray("gte.2026-07-01&data=lte.2026-09-30&order=id");
    QTest::newRow("4 Trim") << QByteArray("Btn4Trim")
                            << QByteArray("gte.2026-10-01&data=lte.2026-12-31&order=id");
}

// One empty reply is queued for the reload that the button sets off. The three listed rows
// dropping to 0 shows that the reply replaces the list instead of adding to it.
void TestFrmReembolsos::periods() {
    QFETCH(QByteArray, botao);
    QFETCH(QByteArray, periodo);
    auto janela = abrir();
    server->answer(200, "[]");
    Controle<QPushButton>(janela, botao.constData())->click();
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(server->request(2).target, Alvo("reembolsos?select=*&data=" + periodo));
    QCOMPARE(Controle<TMemoryTable>(janela, "mReembolsos")->recordCount(), 0);
}

// A start after the end is left alone until the search button. The button then moves the start to
// the end (20 → 15), so the query covers the 15th alone.
void TestFrmReembolsos::searchButtonMendsTheStart() {
    auto janela = abrir();
    Controle<QDateEdit>(janela, "dtInicio")->setDate(QDate(2026, 12, 20));
    Controle<QDateEdit>(janela, "dtFinal")->setDate(QDate(2026, 12, 15));
    // A date picked loads nothing by itself.
    QCOMPARE(server->requests.size(), 2);
    // Queued only now because the date changes above must send nothing.
    server->answer(200, "[]");
    Controle<QPushButton>(janela, "SpeedButton1")->click();
    QCOMPARE(server->request(2).target,
             Alvo("reembolsos?select=*&data=gte.2026-12-15&data=lte.2026-12-15&order=id"));
}

void TestFrmReembolsos::filterByTheChosenDoctorsId() {
    auto janela = abrir();
    auto* filtro = Controle<QComboBox>(janela, "cbFiltrarProfissional");
    // The second of the two "Dr Ari" (name order keeps the reply's order between them).
    server->answer(200, "[]");
    // In name order the items are: empty, Dr Ari (id a…), Dr Ari (id c…), Dra Bia. Index 2 is
    // therefore the doctor with id 3. The professional filter goes between the period and the
    // ordering.
    EscolherItemNaLista(filtro, 2);
    QCOMPARE(server->request(2).target,
             Alvo("reembolsos?select=*&data=gte.2026-12-01&data=lte.2026-12-31"
                  "&profissional=eq.c0000000-0000-0000-0000-00000000000c&order=id"));
    server->answer(200, "[]");
    // Item 0, the empty one, removes the professional filter, and the window reloads the month
    // unfiltered.
    EscolherItemNaLista(filtro, 0);
    QCOMPARE(server->request(3).target,
             Alvo("reembolsos?select=*&data=gte.2026-12-01&data=lte.2026-12-31&order=id"));
}

// The rows follow the order in which the window checks. Each row meets every check before its own,
// so the one message shown proves which check comes next. Index 0 is the first doctor by name. No
// row fills the description.
void TestFrmReembolsos::addChecksInOrder_data() {
    QTest::addColumn<bool>("comData");
    QTest::addColumn<int>("profissional");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QByteArray>("foco");
    QTest::newRow("no date") << false << -1 << QString() << "Favor escolher uma data."
                             << QByteArray("data");
    QTest::newRow("no professional")
        << true << -1 << QString() << "Favor escolher o profissional que receberá o reembolso."
        << QByteArray("cbProfissional");
    QTest::newRow("no description")
        << true << 0 << QString() << "Favor detalhar o reembolso." << QByteArray("edtDescricao");
}

void TestFrmReembolsos::addChecksInOrder() {
    QFETCH(bool, comData);
    QFETCH(int, profissional);
    QFETCH(QString, descricao);
    QFETCH(QString, mensagem);
    QFETCH(QByteArray, foco);
    auto janela = abrir();
    // Makes the window active, so QApplication::focusWidget reports the field the window focuses
    // after the message.
    QApplication::setActiveWindow(janela.get());
    auto* data = Controle<QDateEdit>(janela, "data");
    // The window counts the date box's minimum date as no date chosen.
    if (!comData)
        data->setDate(data->minimumDate());
    Controle<QComboBox>(janela, "cbProfissional")->setCurrentIndex(profissional);
    Controle<QLineEdit>(janela, "edtDescricao")->setText(descricao);
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    // Exactly one message, no request beyond the opening's two, and focus on the field that
    // failed.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{mensagem});
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(QApplication::focusWidget(), Controle<QWidget>(janela, foco.constData()));
}

void TestFrmReembolsos::addSendsTheRowAndListsEveryone() {
    auto janela = abrir();
    server->answer(200, "[]");
    // Request 2 is this filter's reload for Dra Bia (item 3). After that, the addition makes
    // requests 3 (the POST) and 4 (the reload).
    EscolherItemNaLista(Controle<QComboBox>(janela, "cbFiltrarProfissional"), 3);
    // The second of the two "Dr Ari": its own id goes out.
    Controle<QComboBox>(janela, "cbProfissional")->setCurrentIndex(1);
    // A quote and a backslash, to check their JSON escaping in the body.
    Controle<QLineEdit>(janela, "edtDescricao")->setText("Táxi \"ida\"\\volta");
    Controle<QDoubleSpinBox>(janela, "edtValor")->setValue(85.5);
    // Queued in order: the POST's reply, then the reload's.
    server->answer(201, "[{\"id\":9}]");
    server->answer(200, Reembolsos);
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    QCOMPARE(server->requests.size(), 5);
    const RecordingServer::Request post = server->request(3);
    QCOMPARE(post.method, "POST");
    QCOMPARE(post.target, Alvo("reembolsos"));
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    // Keys go in the order data, descricao, profissional, pago, valor. The date is the date box's
    // today, pago is false for a new refund, and valor is written with two decimals (85.5 →
    // 85.50).
    QCOMPARE(post.body,
             QByteArray("{\"data\" : \"2026-12-10\",\"descricao\" : \"Táxi \\\"ida\\\"\\\\volta\","
                        R"("profissional" : "c0000000-0000-0000-0000-00000000000c&order=id",)"
                        R"("pago" : false,"valor" : 85.50})"));
    // Every professional again, and the filter box says so.
    QCOMPARE(server->request(4).target,
             Alvo("reembolsos?select=*&data=gte.2026-12-01&data=lte.2026-12-31&order=id"));
    // The filter goes back to the empty item, matching the unfiltered reload just made.
    QCOMPARE(Controle<QComboBox>(janela, "cbFiltrarProfissional")->currentIndex(), 0);
    // Ready for the next refund of the same professional and day.
    QCOMPARE(Controle<QLineEdit>(janela, "edtDescricao")->text(), QString());
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtValor")->value(), 0.0);
    // Professional and date are kept; only the description and value are cleared.
    QCOMPARE(Controle<QComboBox>(janela, "cbProfissional")->currentIndex(), 1);

    // A refused addition keeps what was typed.
    Controle<QLineEdit>(janela, "edtDescricao")->setText("Jantar");
    // A 409 refusal. It makes one request and no reload, keeps the typed text and shows one
    // dialog. takeShown also clears that dialog.
    server->answer(409, R"({"message":"x"})");
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    QCOMPARE(server->requests.size(), 6);
    QCOMPARE(Controle<QLineEdit>(janela, "edtDescricao")->text(), QString("Jantar"));
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

// Row 2 on screen is Táxi (id 5, version 1). Edits in the grid change only the local table; the
// PATCH goes out when that row's "salvar" cell is clicked.
void TestFrmReembolsos::correctionIsSentWhenPostedAndOnClosing() {
    auto janela = abrir();
    auto* grade = Controle<QTableView>(janela, "gridReembolsos");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    const int descricao = modelo->columnOf("descricao");
    const int valor = modelo->columnOf("valor");
    const int pago = modelo->columnOf("pago");
    QVERIFY(modelo->setData(modelo->index(2, descricao), "Táxi \"ida\"\\volta"));
    QVERIFY(modelo->setData(modelo->index(2, valor), 0.1));
    QVERIFY(modelo->setData(modelo->index(2, pago), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(server->requests.size(), 2);
    // The reply gives the row's new version, 2.
    server->answer(200, R"([{"id":5,"versao":2}])");
    QVERIFY(ClicarNaCelula(grade, 2, modelo->columnOf("salvar")));
    QCOMPARE(server->requests.size(), 3);
    const RecordingServer::Request patch = server->request(2);
    QCOMPARE(patch.method, "PATCH");
    // Both the id and the version read at loading are in the filter, so the update reaches the row
    // only as it was loaded.
    QCOMPARE(patch.target, Alvo("reembolsos?id=eq.5&versao=eq.1"));
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    // The paid flag comes first, then descricao and valor, with the value given two decimals (0.1
    // → 0.10).
    QCOMPARE(patch.body,
             QByteArray("{\"pago\" : true,\"descricao\" : \"Táxi \\\"ida\\\"\\\\volta\","
                        R"("valor" : 0.10})"));
    // "Salvar" of a row not being edited sends nothing.
    QVERIFY(ClicarNaCelula(grade, 0, modelo->columnOf("salvar")));
    // Row 0 is Hotel, unedited at this point.
    QCOMPARE(server->requests.size(), 3);

    // A correction still pending goes out when the window closes. Clearing the paid flag is a
    // request of its own, first; the rest follows with the version it gave.
    QVERIFY(modelo->setData(modelo->index(0, pago), Qt::Unchecked, Qt::CheckStateRole));
    // Row 0, Hotel (id 6, version 4, paid), was unticked above. The two replies hand out versions
    // 5 and 6 in turn; the second request must carry 5.
    server->answer(200, R"([{"id":6,"versao":5}])");
    server->answer(200, R"([{"id":6,"versao":6}])");
    Controle<QPushButton>(janela, "btnSalvar")->click();
    QCOMPARE(server->requests.size(), 5);
    QCOMPARE(server->request(3).target, Alvo("reembolsos?id=eq.6&versao=eq.4"));
    QCOMPARE(server->request(3).body, QByteArray(R"({"pago" : false})"));
    QCOMPARE(server->request(4).target, Alvo("reembolsos?id=eq.6&versao=eq.5"));
    // The second body carries descricao and valor even though neither was changed.
    QCOMPARE(server->request(4).body, QByteArray(R"({"descricao" : "Hotel","valor" : 300.00})"));
    // Once the pending correction is sent, btnSalvar closes the window.
    QVERIFY(!janela->isVisible());
}

// On screen, row 0 is Hotel (paid) and row 2 is Táxi (unpaid).
void TestFrmReembolsos::deletion() {
    auto janela = abrir();
    auto* grade = Controle<QTableView>(janela, "gridReembolsos");
    const int apagar = ModeloDaGrade(grade)->columnOf("apagar");
    auto* tabela = Controle<TMemoryTable>(janela, "mReembolsos");

    // Paid: a warning and nothing sent.
    QVERIFY(ClicarNaCelula(grade, 0, apagar));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não é possível apagar o reembolso selecionado."});
    QCOMPARE(server->requests.size(), 2);

    // Not paid: asked; "Não" keeps it, "Sim" deletes it without a reload.
    Dialogs::setNextAnswer(false);
    QVERIFY(ClicarNaCelula(grade, 2, apagar));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja apagar o reembolso selecionado?"});
    QCOMPARE(server->requests.size(), 2);
    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":5}])");
    QVERIFY(ClicarNaCelula(grade, 2, apagar));
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(server->request(2).method, "DELETE");
    QCOMPARE(server->request(2).target, Alvo("reembolsos?id=eq.5&versao=eq.1"));
    // The row is removed locally, 3 → 2. The rows are now Hotel and Curso, so row 1 below is Curso
    // (id 7).
    QCOMPARE(tabela->recordCount(), 2);
    QVERIFY(!tabela->locate("id", 5));

    // Refused by the back end: said with its reason, and the list read again.
    Dialogs::setNextAnswer(true);
    // A 409 refusal with a message, then the reply for the reload that follows it.
    server->answer(409, R"({"message":"Um reembolso pago não pode ser apagado."})");
    server->answer(200, Reembolsos);
    QVERIFY(ClicarNaCelula(grade, 1, apagar));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).last(),
             "Não foi possível apagar.\nUm reembolso pago não pode ser apagado.");
    // The DELETE is request 3; request 4 reads the list again.
    QCOMPARE(server->requests.size(), 5);
    QCOMPARE(server->request(4).method, "GET");
    QCOMPARE(tabela->recordCount(), 3);
    // Clears the dialogs recorded so far.
    Dialogs::takeShown();
}

void TestFrmReembolsos::printGroupsByProfessional() {
    // In test mode the report records each output with its PDF path; it is switched off again at
    // the end.
    TReport::setTestMode(true);
    ReportFolder modelos;
    QFile origem(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/reembolsos.lrf"));
    QVERIFY(origem.open(QIODevice::ReadOnly));
    modelos.write("reembolsos.lrf", origem.readAll());
    auto janela = abrir();
    // Discards any output from before the click.
    TReport::takeOutputs();
    Controle<QPushButton>(janela, "btnImprimir")->click();
    const QList<TReportOutput> saidas = TReport::takeOutputs();
    QCOMPARE(saidas.size(), 1);
    QCOMPARE(saidas.first().templateName, QString("relatorios/reembolsos.lrf"));
    const QString texto = PdfText(saidas.first().pdfPath);
    // By name: the former doctor (no name) first, then "Dr Ari", then "Dra Bia".
    const qsizetype ari = texto.indexOf("Reembolso para: Dr Ari");
    const qsizetype bia = texto.indexOf("Reembolso para: Dra Bia");
    QVERIFY(ari >= 0 && bia > ari);
    QVERIFY(texto.indexOf("Hotel") > ari && texto.indexOf("Hotel") < bia);
    // Hotel is the only refund of the third doctor, the second "Dr Ari": 300,00.
    QVERIFY(texto.contains("1 reembolso(s), total 300,00"));
    // 85,50 + 300,00 + 10,00, the unnamed professional's refund included.
    QVERIFY(texto.contains("Total geral: 395,50"));
    // The list stays in that order on screen.
    QCOMPARE(Controle<TMemoryTable>(janela, "mReembolsos")->value(2, "descricao").toString(),
             QString("Táxi"));
    // Restores normal printing for the tests after this one.
    TReport::setTestMode(false);
}

VESMA_TEST_MAIN(TestFrmReembolsos)

} // namespace tst_frmreembolsos

#include "tst_frmreembolsos.moc"
