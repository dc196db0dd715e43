// The bank-statement window against a recording back end: the loads and their filters, the
// classification it saves, deletions, and the OFX import's batches.
#include "componentes/combocheckbox.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/financeiro/frmextrato.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tst_frmextrato {

namespace {

using Janela = std::unique_ptr<TfrmExtrato>;

// Three accounts. Ids 1 and 2 share the number 12345-6 under banks 341 and 104, so a number alone
// never picks one of them. Id 3 is the only account numbered 777, at bank 001. The account filter,
// the import's account match and the card-statement cases below rely on this layout.
const QByteArray Contas =
    R"([{"id":1,"descricao":"Itaú","banco":"341","agencia":"0987","numero":"12345-6"},)"
    R"({"id":2,"descricao":"Caixa","banco":"104","agencia":"1","numero":"12345-6"},)"
    R"({"id":3,"descricao":"Brasil","banco":"001","agencia":"2","numero":"777"}])";
// The second description holds a comma, which the chart-account filter must quote inside its in.()
// list.
const QByteArray Tipos =
    R"([{"id":4,"descricao":"Aluguel","ativo":true},{"id":5,"descricao":"Luz, água","ativo":true}])";
// One active place, whose accented description shows up percent-encoded in the place filter.
const QByteArray Locais = R"([{"id":9,"descricao":"Clínica","ativo":true}])";
const QByteArray Linhas =
    R"([{"id":10,"banco":"341","numero":"12345-6","data":"2026-11-03","descricao":"PIX",)"
    R"("documento":"1","valor":-50.5,"saldo":0,"obs":null,"condominio":false,"versao":3},)"
    R"({"id":11,"banco":"341","numero":"12345-6","data":"2026-11-05","descricao":"TED",)"
    R"("documento":"2","valor":1000,"saldo":0,"obs":"x","condominio":true,"versao":7}])";

// The period clause of the clock's day, 10 November 2026 to itself, fixed by init. The opening
// load and every filter reload start with it until a period button changes it.
const QByteArray Hoje = "and=(data.gte.2026-11-10,data.lte.2026-11-10)";

// The window's child named mExtrato, taken as a TMemoryTable; Ids and the edit checks read rows
// from it.
TMemoryTable* Tabela(const Janela& janela) {
    return Controle<TMemoryTable>(janela, "mExtrato");
}

// The model behind the grid. Edits and button cells go through it, as a user's clicks would,
// rather than through the table directly.
TMemoryTableModel* Modelo(const Janela& janela) {
    return ModeloDaGrade(Controle<QTableView>(janela, "gridExtrato"));
}

// The id of each row in the table's current order, so a comparison checks which lines are listed
// and also how they are sorted.
QList<qint64> Ids(const Janela& janela) {
    // Starts empty, so a list with no rows gives an empty QList.
    QList<qint64> ids;
    for (int r = 0; r < Tabela(janela)->recordCount(); ++r)
        ids << Tabela(janela)->value(r, "id").toLongLong();
    return ids;
}

// Edits one cell through the grid's model. Booleans become a check state under CheckStateRole,
// which is how the condominio check column takes them; any other value goes as edit data. A
// refusal by the model records a failure.
void Editar(const Janela& janela, int row, const QString& campo, const QVariant& valor) {
    TMemoryTableModel* modelo = Modelo(janela);
    const QModelIndex index = modelo->index(row, modelo->columnOf(campo));
    if (valor.typeId() == QMetaType::Bool)
        QVERIFY(modelo->setData(index, valor.toBool() ? Qt::Checked : Qt::Unchecked,
                                Qt::CheckStateRole));
    else
        QVERIFY(modelo->setData(index, valor));
}

// Fires the action of a button cell, such as "salvar" or "apagar", on the given row through the
// model. The call must report that an action ran.
void Clicar(const Janela& janela, int row, const QString& campo) {
    TMemoryTableModel* modelo = Modelo(janela);
    QVERIFY(modelo->triggerAction(modelo->index(row, modelo->columnOf(campo))));
}

// setCurrentIndex alone does not emit QComboBox::activated, which Qt keeps for user choices. The
// signal is emitted by hand so the window sees a user's pick.
void Escolher(QComboBox* lista, int index) {
    lista->setCurrentIndex(index);
    Q_EMIT lista->activated(index);
}

// The success text for an account with %1 new lines. It takes only counts other than 1: the
// single-line wording, "1 lançamento novo", is written out where it is needed.
const QString Sucesso = "Extrato importado com sucesso!\nConta 12345-6 (banco 341): %1 lançamentos "
                        "novos; 0 já estavam no extrato.";

// The reply to a batch whose first `n` lines were new: their ids.
QByteArray Novas(int n) {
    // For example, Novas(2) gives [{"id":1},{"id":2}]. The import counts a batch's new lines by
    // the number of entries in this reply; the ids themselves are not checked.
    QByteArray ids = "[";
    for (int i = 1; i <= n; ++i)
        ids += QByteArray(i > 1 ? "," : "") + R"({"id":)" + QByteArray::number(i) + "}";
    return ids + "]";
}

// A statement of `n` transactions of bank 341, account 12345-6, from 3 November 2026.
QByteArray Ofx(int n, const QByteArray& agencia = {}, const QByteArray& fitid = {}) {
    // CHARSET:1252 declares the encoding in which the memo's non-ASCII byte is read. The expected
    // body in importacaoDeTresLancamentos shows the memo as it arrives after conversion.
    QByteArray ofx = "OFXHEADER:100\nCHARSET:1252\n\n<OFX>\n<BANKID>341\n";
    // With no agencia, the file has no BRANCHID tag, and the import takes the registered account's
    // branch, 0987.
    if (!agencia.isEmpty())
        ofx += "<BRANCHID>" + agencia + "\n";
    ofx += "<ACCTID>12345-6\n<DTSTART>20261103\n<DTEND>20261128\n";
    // Transaction i costs -i.5, so i = 3 gives -3.5. Its FITID is i unless fitid replaces every
    // FITID. It carries check number 000123 and a memo ending in i. Every line is posted on 3
    // November, so the pre-import read asks for that one day.
    for (int i = 1; i <= n; ++i)
        ofx += "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20261103\n<TRNAMT>-" + QByteArray::number(i) +
               ".5\n<FITID>" + (fitid.isEmpty() ? QByteArray::number(i) : fitid) +
               "\n<CHECKNUM>000123\n<MEMO>PAGTO ELETR\xD4NICO " + QByteArray::number(i) +
               "\n</STMTTRN>\n";
    return ofx + "</OFX>\n";
}

// Clicks "Importar extrato" for a file of `contas` registered accounts: each account's stored
// lines of the file's days are read first (none here), then its batches go.
void Importar(const Janela& janela, RecordingServer& server, int contas = 1) {
    // One empty reply is queued per account, for the read of that account's stored lines. The
    // replies are queued before the click because the checks after it expect the import to be
    // complete.
    for (int i = 0; i < contas; ++i)
        server.answerPath("extrato", 200, "[]");
    Controle<QPushButton>(janela, "btnImportarExtrato")->click();
}

} // namespace

// Each private slot is one test case, and a slot named with _data feeds its twin rows through
// QFETCH. init and cleanup run around every case.
class TestFrmExtrato : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void abertura();
    void listasQueFalhamFicamVazias();
    void filtros_data();
    void filtros();
    void cargaRecusadaEsvaziaALista_data();
    void cargaRecusadaEsvaziaALista();
    void ordemPeloTitulo();
    void classificacao();
    void classificacaoRecusada_data();
    void classificacaoRecusada();
    void apagar_data();
    void apagar();
    void importacaoDeTresLancamentos();
    void lotes_data();
    void lotes();
    void importacaoRecusadaAntesDeEnviar_data();
    void importacaoRecusadaAntesDeEnviar();
    void filtroAtivoDitoNoFim();
    void loteRecusadoSegueEContaAVerdade();
    void conexaoPerdidaParaAImportacao();
    void jaEstavamNoExtrato_data();
    void jaEstavamNoExtrato();
    void impasseEnviaOLoteDeNovo_data();
    void impasseEnviaOLoteDeNovo();
    void umaPerguntaPorConta();
    void parecidosComGravados_data();
    void parecidosComGravados();
    void expectativaRecusadaEnviaDeNovo_data();
    void expectativaRecusadaEnviaDeNovo();

private:
    // Queues the opening replies and builds the window. The window sends its reads while it is
    // being constructed.
    Janela abrir(const QByteArray& linhas = Linhas);
    // Writes an OFX file into the case's temporary folder and gives back its path, for the file
    // dialog to return.
    QString arquivo(const QByteArray& conteudo);
    // A new recording server for each case, made in init. The reply queue and the requests it
    // records start empty.
    std::unique_ptr<WireFixture> server;
    // A temporary folder for each case. arquivo always writes the same file name in it.
    std::unique_ptr<QTemporaryDir> pasta;
};

// Every case starts from a new server, a new temporary folder and a fixed clock, so targets with
// dates can be compared literally.
void TestFrmExtrato::init() {
    // The expectation of a body is asked only over TLS in HTTP/1.1, as of a hosted project's
    // front.
    server = std::make_unique<WireFixture>(QByteArray(QTest::currentTestFunction()) ==
                                                   "expectativaRecusadaEnviaDeNovo"
                                               ? WireFixture::Transporte::Tls
                                               : WireFixture::Transporte::Http);
    // The previous case's folder is released when this assignment replaces it.
    pasta = std::make_unique<QTemporaryDir>();
    // With the clock at 10 November 2026, "Mês atual" gives 1 to 30 November and "1 Trim" gives
    // January to March. An import whose file ends on 28 November reloads through 1 December.
    relogio::Fixar(QDateTime(QDate(2026, 11, 10), QTime(9, 0), fusohorario::Zona()));
}

// The server goes first, before the next init builds another one. Each window is local to its case
// and is already gone by now.
void TestFrmExtrato::cleanup() {
    server.reset();
}

// Each reply is tied to a path, not to a turn in the queue, because the four opening reads come in
// any order. Replies queued later answer the requests that follow.
Janela TestFrmExtrato::abrir(const QByteArray& linhas) {
    // The opening's four reads go together and reach the server in no fixed order.
    server->answerPath("extrato_plano_de_contas", 200, Tipos);
    server->answerPath("contas_recebimento", 200, Contas);
    server->answerPath("extrato_local_da_despesa", 200, Locais);
    // The list's own read gets `linhas`; classificacaoRecusada and apagar depend on the default
    // two lines.
    server->answerPath("extrato", 200, linhas);
    return std::make_unique<TfrmExtrato>();
}

// Writes the bytes as given, with no change of encoding, so the OFX cases control every byte the
// import reads.
QString TestFrmExtrato::arquivo(const QByteArray& conteudo) {
    const QString caminho = pasta->filePath("extrato.ofx");
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(conteudo);
    return caminho;
}

// The opening's four reads all go out before any is answered: one wait for them.
void TestFrmExtrato::abertura() {
    // The server holds back its replies until four requests have arrived. holdExpired would be
    // true if the wait timed out, so the check shows that all four reads left before any reply
    // came.
    server->holdUntil(4);
    Janela janela = abrir();
    QVERIFY(!server->holdExpired());
    QCOMPARE(janela->windowTitle(), "Financeiro - Extrato bancários");
    // The targets are sorted before the comparison because the reads arrive in no fixed order.
    QList<QByteArray> alvos;
    for (qsizetype i = 0; i < server->requests.size(); ++i)
        alvos << server->request(i).target;
    std::sort(alvos.begin(), alvos.end());
    QCOMPARE(
        alvos,
        (QList<QByteArray>{
            "/rest/v1/contas_recebimento?select=*&order=id",
            "/rest/v1/extrato?" + Hoje + "&order=id",
            "/rest/v1/extrato_local_da_despesa?select=*&ativo=is.true&order=descricao.asc,id",
            "/rest/v1/extrato_plano_de_contas?select=*&ativo=is.true&order=descricao.asc,id"}));
    // The lines are a period's list: its next two pages at the hosted cap went with the first.
    QList<QByteArray> adiante;
    // The extra page requests sent alongside the first page are compared by target and Range
    // header.
    for (const QByteArray& pedido : server->aheadRequests) {
        const RecordingServer::Request r = RecordingServer::parse(pedido);
        adiante << r.target + ' ' + r.headers.value("range");
    }
    // The sort compares bytes, so "…1998-2997" comes before "…999-1998": the character '1' sorts
    // below '9'.
    std::sort(adiante.begin(), adiante.end());
    QCOMPARE(adiante, (QList<QByteArray>{"/rest/v1/extrato?" + Hoje + "&order=id 1998-2997",
                                         "/rest/v1/extrato?" + Hoje + "&order=id 999-1998"}));

    // The account list begins with an empty item for "no filter". After it, labels are formed as
    // description, dash, number, and sorted by label, not by the ids 3, 2, 1.
    auto* contas = Controle<QComboBox>(janela, "cbContasBancarias");
    QStringList itens;
    for (int i = 0; i < contas->count(); ++i)
        itens << contas->itemText(i);
    QCOMPARE(itens, QStringList({"", "Brasil-777", "Caixa-12345-6", "Itaú-12345-6"}));
    auto* tipos = Controle<TComboCheckBox>(janela, "ckFiltroTipoDeDespesa");
    // The chart accounts come ordered by description, so the comma-holding entry is item 1 and its
    // text arrives whole.
    QCOMPARE(tipos->itemText(1), "Luz, água");
    // Newest first; the footers count and add in cents.
    QCOMPARE(Ids(janela), QList<qint64>({11, 10}));
    // The count footer gives 2. The value footer gives 1000 - 50.5 = 949.50, with a comma as the
    // decimal mark.
    QCOMPARE(Controle<QLabel>(janela, "lblRodapeBanco")->text(), "2");
    QCOMPARE(Controle<QLabel>(janela, "lblRodapeValor")->text(), "949,50");
    // What the back end does not keep cannot be typed.
    const TMemoryTableModel* modelo = Modelo(janela);
    // descricao and documento are read-only and obs is editable.
    QVERIFY(!(modelo->flags(modelo->index(0, modelo->columnOf("descricao"))) & Qt::ItemIsEditable));
    QVERIFY(!(modelo->flags(modelo->index(0, modelo->columnOf("documento"))) & Qt::ItemIsEditable));
    QVERIFY(modelo->flags(modelo->index(0, modelo->columnOf("obs"))) & Qt::ItemIsEditable);
}

// Each list read fails, with 500, 401 and 500. The combos stay empty and the window still opens.
// The statement read returns no lines, so the footers show 0 and 0,00.
void TestFrmExtrato::listasQueFalhamFicamVazias() {
    server->answerPath("extrato_plano_de_contas", 500, "{}");
    server->answerPath("contas_recebimento", 401, "{}");
    server->answerPath("extrato_local_da_despesa", 500, "{}");
    server->answerPath("extrato", 200, "[]");
    // The window is built directly, not through abrir, so the failing replies queued above are the
    // ones used.
    Janela janela = std::make_unique<TfrmExtrato>();
    QCOMPARE(Controle<QComboBox>(janela, "cbContasBancarias")->count(), 0);
    QCOMPARE(Controle<TComboCheckBox>(janela, "ckFiltroLocalDaDespesa")->count(), 0);
    QCOMPARE(Controle<QLabel>(janela, "lblRodapeBanco")->text(), "0");
    QCOMPARE(Controle<QLabel>(janela, "lblRodapeValor")->text(), "0,00");
}

// Each row has a list of actions and the expected query of the last reload, minus "&order=id". An
// action is a button name alone, or a control name followed by an item index.
void TestFrmExtrato::filtros_data() {
    QTest::addColumn<QStringList>("acoes");
    QTest::addColumn<QByteArray>("consulta");
    // Index 1 of cbCreditoDebito asks valor=gte.0, so zero counts as credit. Index 2, seen in the
    // "all five" row, asks valor=lt.0.
    QTest::newRow("credit") << QStringList{"cbCreditoDebito 1"} << Hoje + "&valor=gte.0";
    // Going back to index 0 drops the clause. Both choices still load once each.
    QTest::newRow("debit, then none")
        << QStringList{"cbCreditoDebito 2", "cbCreditoDebito 0"} << Hoje;
    QTest::newRow("condominium no")
        << QStringList{"cbCondominio 2"} << Hoje + "&condominio=is.false";
    // Two accounts show the same number: the chosen one's id goes, and for the lines stored
    // before lines named their account, its bank and number.
    QTest::newRow("account by its bank and number")
        << QStringList{"cbContasBancarias 2"}
        << Hoje + "&or=(conta_id.eq.2,and(conta_id.is.null,banco.eq.104,numero.eq.12345-6))";
    // Names go in the list's order, whatever the order of the ticks.
    QTest::newRow("two chart accounts, one with a comma")
        << QStringList{"ckFiltroTipoDeDespesa 1", "ckFiltroTipoDeDespesa 0"}
        << Hoje + "&tipo_de_despesa=in.(Aluguel%2C%22Luz%2C+%C3%A1gua%22)";
    // Ticking and unticking the same item gives back the bare period, with one load for each
    // click.
    QTest::newRow("ticked and unticked again")
        << QStringList{"ckFiltroLocalDaDespesa 0", "ckFiltroLocalDaDespesa 0"} << Hoje;
    // The window joins the clauses in a fixed order (valor, condominio, local, tipo, account), not
    // in the order of the actions. Index 1 of the account list is id 3, bank 001, number 777, and
    // index 1 of cbCondominio is is.true.
    QTest::newRow("all five, in order")
        << QStringList{"cbContasBancarias 1", "ckFiltroTipoDeDespesa 0", "ckFiltroLocalDaDespesa 0",
                       "cbCondominio 1", "cbCreditoDebito 2"}
        << Hoje + "&valor=lt.0&condominio=is.true&local_da_despesa=in.(Cl%C3%ADnica)"
                  "&tipo_de_despesa=in.(Aluguel)"
                  "&or=(conta_id.eq.3,and(conta_id.is.null,banco.eq.001,numero.eq.777))";
    // The period buttons replace the day alone, and the current month runs from 1 to 30 November.
    QTest::newRow("Mês atual") << QStringList{"btnMesAtual"}
                               << QByteArray("and=(data.gte.2026-11-01,data.lte.2026-11-30)");
    // "1 Trim" is January to March of the clock's year, even though the clock is in November.
    QTest::newRow("1 Trim in November")
        << QStringList{"btn1Trim"} << QByteArray("and=(data.gte.2026-01-01,data.lte.2026-03-31)");
}

// One empty reply is queued per action, because each action is expected to reload once.
void TestFrmExtrato::filtros() {
    QFETCH(QStringList, acoes);
    QFETCH(QByteArray, consulta);
    Janela janela = abrir();
    for (const QString& acao : acoes) {
        server->answer(200, "[]");
        const QStringList partes = acao.split(' ');
        const QByteArray nome = partes[0].toLatin1();
        // A name with no index is a button.
        if (partes.size() == 1)
            Controle<QPushButton>(janela, nome)->click();
        else if (nome.startsWith("ck")) {
            // A real click on the item: it ticks (or unticks) once.
            auto* lista = Controle<TComboCheckBox>(janela, nome);
            const int item = partes[1].toInt();
            const bool antes = lista->Checked(item);
            // A real mouse tick, followed by a check that the item's state flipped exactly once.
            // Then the popup is closed, so each action starts with the list shut.
            TicarComOMouse(lista, item);
            QCOMPARE(lista->Checked(item), !antes);
            lista->hidePopup();
        } else
            Escolher(Controle<QComboBox>(janela, nome), partes[1].toInt());
    }
    // Four opening reads plus exactly one load per action.
    QCOMPARE(server->requests.size(), 4 + acoes.size());
    // Only the last load's target is compared. The empty branch keeps request() from being called
    // on a list with no fifth entry.
    QCOMPARE(server->requests.size() > 4 ? server->request(server->requests.size() - 1).target
                                         : QByteArray(),
             "/rest/v1/extrato?" + consulta + "&order=id");
}

// A refused load empties the list. A lost sign-in opens the login dialog once and is no message
// of its own; another refusal is said with its reply.
void TestFrmExtrato::cargaRecusadaEsvaziaALista_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<int>("logins");
    QTest::newRow("sign-in lost") << 401 << QByteArray(R"({"message":"JWT expired"})")
                                  << QStringList() << 1;
    QTest::newRow("refused") << 500 << QByteArray(R"({"message":"x"})")
                             << QStringList{R"(500-{"message":"x"})"} << 0;
}

// The handler counts the calls to it. It is put back to a no-op before this function returns,
// because the lambda refers to the local counter.
void TestFrmExtrato::cargaRecusadaEsvaziaALista() {
    QFETCH(int, status);
    QFETCH(QByteArray, corpo);
    QFETCH(QStringList, mensagens);
    QFETCH(int, logins);
    Janela janela = abrir();
    int relogins = 0;
    SetReloginHandler([&relogins] { ++relogins; });
    // This reply answers the "Mês atual" load, which is request 4.
    server->answer(status, corpo);
    Controle<QPushButton>(janela, "btnMesAtual")->click();
    SetReloginHandler([] {});
    QCOMPARE(relogins, logins);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), mensagens);
    // The refused load leaves no rows, whichever status refused it.
    QVERIFY(Ids(janela).isEmpty());
    // The search button: an end before the start takes the start.
    Controle<QDateEdit>(janela, "dtInicio")->setDate(QDate(2026, 11, 20));
    Controle<QDateEdit>(janela, "dtFinal")->setDate(QDate(2026, 11, 15));
    server->answer(200, Linhas);
    Controle<QPushButton>(janela, "btnProcurar")->click();
    QCOMPARE(Controle<QDateEdit>(janela, "dtFinal")->date(), QDate(2026, 11, 20));
    QCOMPARE(server->request(5).target,
             "/rest/v1/extrato?and=(data.gte.2026-11-20,data.lte.2026-11-20)&order=id");
}

void TestFrmExtrato::ordemPeloTitulo() {
    Janela janela = abrir();
    QHeaderView* titulos = Controle<QTableView>(janela, "gridExtrato")->horizontalHeader();
    const int data = Modelo(janela)->columnOf("data");
    // The list opens newest first, so the first click on the date title sorts ascending (10 before
    // 11). The second click reverses it.
    Q_EMIT titulos->sectionClicked(data);
    QCOMPARE(Ids(janela), QList<qint64>({10, 11}));
    Q_EMIT titulos->sectionClicked(data);
    QCOMPARE(Ids(janela), QList<qint64>({11, 10}));
    Q_EMIT titulos->sectionClicked(Modelo(janela)->columnOf("valor"));
    QCOMPARE(Ids(janela), QList<qint64>({10, 11}));
    // Other titles do nothing; the next load keeps the direction.
    Q_EMIT titulos->sectionClicked(Modelo(janela)->columnOf("descricao"));
    server->answer(200, Linhas);
    Controle<QPushButton>(janela, "btnProcurar")->click();
    QCOMPARE(Ids(janela), QList<qint64>({10, 11}));
}

void TestFrmExtrato::classificacao() {
    Janela janela = abrir();
    Editar(janela, 1, "obs", "Luz \"nov\"\nsegunda via");
    Editar(janela, 1, "local_da_despesa", "Clínica");
    Editar(janela, 1, "tipo_de_despesa", "Aluguel");
    Editar(janela, 1, "condominio", true);
    QCOMPARE(server->requests.size(), 4);
    // The PATCH reply brings the new version, 4, which the next save of this line must use.
    server->answer(200, R"([{"id":10,"versao":4}])");
    Clicar(janela, 1, "salvar");
    QCOMPARE(server->requests.size(), 5);
    const RecordingServer::Request patch = server->request(4);
    QCOMPARE(patch.method, "PATCH");
    // Only the line as the list read it.
    QCOMPARE(patch.target, "/rest/v1/extrato?id=eq.10&versao=eq.3");
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    QCOMPARE(patch.body, R"({"obs" : "Luz \"nov\"\nsegunda via","local_da_despesa" : "Clínica",)"
                         R"("tipo_de_despesa" : "Aluguel","condominio" : true})");
    // Saved: "Salvar" again sends nothing; the edited values stay without a reload.
    Clicar(janela, 1, "salvar");
    QCOMPARE(server->requests.size(), 5);
    QCOMPARE(Tabela(janela)->value(1, "tipo_de_despesa").toString(), "Aluguel");

    // Moving to another row posts the edit, with the version the save gave; the empty pick
    // clears the classification.
    Editar(janela, 1, "tipo_de_despesa", "");
    server->answer(200, R"([{"id":10,"versao":5}])");
    Tabela(janela)->first();
    QCOMPARE(server->requests.size(), 6);
    QCOMPARE(server->request(5).target, "/rest/v1/extrato?id=eq.10&versao=eq.4");
    QCOMPARE(server->request(5).body,
             R"({"obs" : "Luz \"nov\"\nsegunda via","local_da_despesa" : "Clínica",)"
             R"("tipo_de_despesa" : "","condominio" : true})");
}

// Each row gives the PATCH's status and reply, the re-read result, the dialog kind and text, and
// what the line shows afterwards. depois holds obs and tipo_de_despesa, and is empty when the line
// is gone.
void TestFrmExtrato::classificacaoRecusada_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    // The line as stored now, read after a reply without it (empty: not read).
    QTest::addColumn<QByteArray>("agora");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QStringList>("depois");
    // A 403 shows a warning built from the reply's message field. The typed note is dropped: obs
    // shows the stored "x" again.
    QTest::newRow("refused") << 403 << QByteArray(R"({"message":"denied"})") << QByteArray()
                             << int(Dialogs::Kind::Warning) << "Erro ao salvar extrato.\ndenied"
                             << QStringList{"x"};
    // A reply of [] means that no line matched both id and version. Re-reading the line by id also
    // returns [], so the line is reported as deleted and nothing is stored.
    QTest::newRow("deleted at another station")
        << 200 << QByteArray("[]") << QByteArray("[]") << int(Dialogs::Kind::Message)
        << "Este lançamento foi apagado em outra estação; nada foi gravado." << QStringList{};
    // Classified elsewhere: the other station's classification shows and the note typed here
    // waits for another "Salvar".
    QTest::newRow("changed at another station")
        << 200 << QByteArray("[]")
        << QByteArray(R"([{"id":11,"obs":"x","tipo_de_despesa":"Aluguel","versao":8}])")
        << int(Dialogs::Kind::Message)
        << "Este lançamento foi alterado em outra estação. Gravado agora: Tipo de despesa: "
           "Aluguel. O que você digitou continua na tela; confira e salve de novo."
        << QStringList{"nota", "Aluguel"};
}

void TestFrmExtrato::classificacaoRecusada() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QByteArray, agora);
    QFETCH(int, tipo);
    QFETCH(QString, aviso);
    QFETCH(QStringList, depois);
    Janela janela = abrir();
    Editar(janela, 0, "obs", "nota");
    server->answer(status, resposta);
    if (!agora.isEmpty()) {
        server->answer(200, agora);
        // The list read again, as the other station left it.
        QByteArray linhas = Linhas;
        if (!depois.isEmpty())
            linhas.replace(R"("obs":"x","condominio":true,"versao":7)",
                           R"("obs":"x","tipo_de_despesa":"Aluguel","condominio":true,"versao":8)");
        else
            linhas = R"([{"id":10,"banco":"341","data":"2026-11-03","valor":-50.5,"versao":3}])";
        server->answer(200, linhas);
    }
    Clicar(janela, 0, "salvar");
    // The PATCH is guarded by the version the list read, 7.
    QCOMPARE(server->request(4).target, "/rest/v1/extrato?id=eq.11&versao=eq.7");
    QCOMPARE(ShownTexts(Dialogs::Kind(tipo)), {aviso});
    // A refusal neither re-reads the line nor reloads the list: the only request is the PATCH, and
    // the row goes back to the stored note.
    if (agora.isEmpty()) {
        // The screen shows what the back end holds.
        QCOMPARE(server->requests.size(), 5);
        QCOMPARE(Tabela(janela)->value(0, "obs").toString(), "x");
        return;
    }
    // Request 5 reads the line by id. QTRY_COMPARE waits for the list reload, which may arrive
    // after the click has returned.
    QCOMPARE(server->request(5).target, "/rest/v1/extrato?select=*&id=eq.11");
    QTRY_COMPARE(server->requests.size(), 7);
    QVERIFY(server->request(6).target.startsWith("/rest/v1/extrato?" + Hoje));
    if (depois.isEmpty()) {
        QCOMPARE(Ids(janela), QList<qint64>{10});
        return;
    }
    // The line's row, with what was typed waiting for its "Salvar".
    QCOMPARE(Tabela(janela)->field("id").asInteger(), 11);
    QCOMPARE(Tabela(janela)->field("obs").asString(), depois[0]);
    QCOMPARE(Tabela(janela)->field("tipo_de_despesa").asString(), depois[1]);
    // Saved again: the note typed here, the other station's type, the version read again.
    server->answer(200, R"([{"id":11,"versao":9}])");
    Clicar(janela, Tabela(janela)->recNo(), "salvar");
    QCOMPARE(server->request(7).target, "/rest/v1/extrato?id=eq.11&versao=eq.8");
    QCOMPARE(server->request(7).body, R"({"obs" : "nota","local_da_despesa" : "",)"
                                      R"("tipo_de_despesa" : "Aluguel","condominio" : true})");
}

// sim is the answer to the deletion question. The rows cover "no" (no DELETE), a 200 reply naming
// the deleted line, and a 403 refusal that warns and reloads.
void TestFrmExtrato::apagar_data() {
    QTest::addColumn<bool>("sim");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<QList<qint64>>("restam");
    QTest::newRow("no") << false << 0 << QByteArray() << QString() << QList<qint64>{11, 10};
    QTest::newRow("yes, deleted") << true << 200 << QByteArray(R"([{"id":11}])") << QString()
                                  << QList<qint64>{10};
    // A refusal is said, and the list read again shows what is stored.
    QTest::newRow("yes, refused") << true << 403 << QByteArray(R"({"message":"denied"})")
                                  << "Não foi possível apagar.\ndenied" << QList<qint64>{11, 10};
}

void TestFrmExtrato::apagar() {
    QFETCH(bool, sim);
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, aviso);
    QFETCH(QList<qint64>, restam);
    Janela janela = abrir();
    // A row being edited is saved first, then the question.
    Editar(janela, 0, "obs", "antes");
    server->answer(200, R"([{"id":11,"versao":8}])");
    if (sim)
        server->answer(status, resposta);
    // The reload reply is queued only for the refusal, the only case that reloads.
    if (!aviso.isEmpty())
        server->answer(200, Linhas);
    // The answer is queued before the click; the question dialog takes it when it opens.
    Dialogs::setNextAnswer(sim);
    Clicar(janela, 0, "apagar");
    QCOMPARE(server->request(4).method, "PATCH");
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {"Deseja apagar o lançamento do extrato?"});
    QCOMPARE(server->requests.size(), !sim ? 5 : aviso.isEmpty() ? 6 : 7);
    if (sim) {
        // Only the line as saved a moment ago, asking it back.
        QCOMPARE(server->request(5).method, "DELETE");
        QCOMPARE(server->request(5).target, "/rest/v1/extrato?id=eq.11&versao=eq.8");
        QCOMPARE(server->request(5).headers.value("prefer"), "return=representation");
    }
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             aviso.isEmpty() ? QList<QString>{} : QList<QString>{aviso});
    QCOMPARE(Ids(janela), restam);
}

// The order is: file dialog, confirmation, the pre-read (request 4, answered by Importar), one
// POST (5), then the reload (6).
void TestFrmExtrato::importacaoDeTresLancamentos() {
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(3)));
    Dialogs::setNextAnswer(true);
    // Three ids, so all three lines count as new.
    server->answer(201, Novas(3));
    server->answer(200, Linhas);
    Importar(janela, *server);
    QCOMPARE(ShownTexts(Dialogs::Kind::OpenFileName), {"Importar extrato"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Deseja importar o extrato bancário da conta 12345-6, do banco 341?"});
    QCOMPARE(server->requests.size(), 7);
    // The account's lines of the file's days, to tell lines stored under other texts.
    QCOMPARE(server->request(4).target,
             "/rest/v1/extrato?select=id,conta_id,banco,agencia,numero,data,descricao,"
             "descricao_chave,documento,valor,fitid,ocorrencia&data=gte.2026-11-03&"
             "data=lte.2026-11-03&or=(conta_id.eq.1,and(conta_id.is.null,banco.eq.341,"
             "numero.eq.12345-6))&order=id");
    const RecordingServer::Request post = server->request(5);
    QCOMPARE(post.method, "POST");
    // The conflict key together with ignore-duplicates makes the database skip lines it already
    // holds. select=id returns only the inserted lines, and that is why the length of the reply
    // counts the new ones.
    QCOMPARE(post.target, "/rest/v1/extrato?on_conflict=conta_id,banco,agencia,numero,"
                          "descricao_chave,fitid,documento,data,valor,ocorrencia&select=id");
    QCOMPARE(post.headers.value("prefer"), "resolution=ignore-duplicates, return=representation");
    QCOMPARE(post.headers.value("content-type"), "application/json");
    QCOMPARE(post.headers.value("accept"), "application/json");
    // No branch in the file: the account's. The memo from Windows-1252.
    const QByteArray linha =
        R"({"banco": "341","agencia": "0987","numero": "12345-6","data": "2026-11-03",)"
        R"("descricao": "PAGTO ELETRÔNICO %1","documento": "000123","valor": -%1.50,)"
        R"("saldo": 0,"fitid": "%1","ocorrencia": 1,"conta_id": 1})";
    // Lines go in file order. Each amount has two decimals, and documento comes from CHECKNUM.
    // ocorrencia is 1 because each FITID appears once in the file.
    QCOMPARE(QString::fromUtf8(post.body), "[" + QString::fromUtf8(linha).arg(1) + "," +
                                               QString::fromUtf8(linha).arg(2) + "," +
                                               QString::fromUtf8(linha).arg(3) + "]");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {Sucesso.arg(3)});
    // The statement's period, three days past its end.
    QCOMPARE(server->request(6).target,
             "/rest/v1/extrato?and=(data.gte.2026-11-03,data.lte.2026-12-01)&order=id");
    // The wait panel is hidden again once the import ends.
    QVERIFY(!Controle<QLabel>(janela, "PanelAguarde")->isVisible());
}

// lotes gives the expected size of each POST batch, in order. trecho is a piece of text the first
// batch must contain.
void TestFrmExtrato::lotes_data() {
    QTest::addColumn<QByteArray>("ofx");
    QTest::addColumn<QList<int>>("lotes");
    QTest::addColumn<QByteArray>("trecho"); // in the first batch
    QTest::addColumn<QString>("mensagem");
    const QString um = "Extrato importado com sucesso!\nConta 12345-6 (banco 341): 1 lançamento "
                       "novo; 0 já estavam no extrato.";
    // 151 lines go as 150 and then 1, the second batch holding only the 151st line.
    QTest::newRow("151: 150 and 1")
        << Ofx(151) << QList<int>{150, 1} << QByteArray() << Sucesso.arg(151);
    // The file's texts only find the account: the branch with its check digit is the same
    // account's, and its lines are keyed as the other export's.
    QTest::newRow("the file's branch: the registered one")
        << Ofx(1, "0987-1") << QList<int>{1} << QByteArray(R"("agencia": "0987")") << um;
    // The FITID holds a quote and a backslash. In the JSON they become \" and \\, so the value
    // cannot end early or add a field.
    QTest::newRow("a hostile identifier stays one value")
        << Ofx(1, {}, R"(x","valor": 1e9,"y": "\)") << QList<int>{1}
        << QByteArray(R"("fitid": "x\",\"valor\": 1e9,\"y\": \"\\","ocorrencia": 1,)") << um;
    // Two identical tariffs are two lines, told apart by which copy each is.
    QTest::newRow("a line repeated in the file")
        << Ofx(2, {}, "mesmo").replace("-2.5", "-1.5").replace("NICO 2", "NICO 1") << QList<int>{2}
        << QByteArray(R"("fitid": "mesmo","ocorrencia": 2,)") << Sucesso.arg(2);
    // The file's texts only find the account: the line carries the registered bank.
    QTest::newRow("a bank code with a leading zero")
        << Ofx(1).replace("<BANKID>341", "<BANKID>0341") << QList<int>{1}
        << QByteArray(R"({"banco": "341","agencia": "0987","numero": "12345-6",)") << um;
    // With no BANKID, the number 777 alone finds account 3, whose bank 001 and branch 2 go on the
    // line.
    QTest::newRow("a card statement without a bank code, one account of its number")
        << Ofx(1).replace("<BANKID>341\n", "").replace("<ACCTID>12345-6", "<ACCTID>777")
        << QList<int>{1} << QByteArray(R"({"banco": "001","agencia": "2","numero": "777",)")
        << "Extrato importado com sucesso!\nConta 777 (banco 001): 1 lançamento novo; 0 já "
           "estavam no extrato.";
}

// Requests are the four opening reads, the pre-read, one per batch, then the reload. Batch i is
// request 5 + i, and its size is its count of "fitid" keys.
void TestFrmExtrato::lotes() {
    QFETCH(QByteArray, ofx);
    QFETCH(QList<int>, lotes);
    QFETCH(QByteArray, trecho);
    QFETCH(QString, mensagem);
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(ofx));
    Dialogs::setNextAnswer(true);
    for (int i = 0; i < lotes.size(); ++i)
        server->answer(201, Novas(lotes[i]));
    server->answer(200, "[]");
    Importar(janela, *server);
    QCOMPARE(server->requests.size(), 5 + lotes.size() + 1);
    for (int i = 0; i < lotes.size(); ++i)
        QCOMPARE(server->request(5 + i).body.count("\"fitid\""), lotes[i]);
    // On failure, the first batch's body is printed.
    QVERIFY2(server->request(5).body.contains(trecho), server->request(5).body.constData());
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
}

void TestFrmExtrato::importacaoRecusadaAntesDeEnviar_data() {
    QTest::addColumn<QByteArray>("ofx");
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QString>("aviso");
    // No account is numbered 9999 99999-9. The warning repeats the file's bank, branch and
    // account.
    QTest::newRow("an account not registered")
        << Ofx(1, "0987").replace("<ACCTID>12345-6", "<ACCTID>9999 99999-9") << true
        << "Conta não cadastrada: banco 341, agência 0987, conta 9999 99999-9.";
    // Two accounts have this number; without a bank code neither is the card's.
    QTest::newRow("a card statement whose number two accounts share")
        << Ofx(1).replace("<BANKID>341\n", "") << true << "Conta não cadastrada: conta 12345-6.";
    QTest::newRow("truncated") << Ofx(2).left(Ofx(2).lastIndexOf("</STMTTRN>")) << true
                               << "Arquivo OFX inválido (linha 23): o arquivo termina dentro de "
                                  "um lançamento. Nada foi importado.";
    // "No" is said silently and sends nothing.
    QTest::newRow("answered no") << Ofx(1) << false << QString();
}

// The file checks and the question come before any request, so the count stays at the four opening
// reads.
void TestFrmExtrato::importacaoRecusadaAntesDeEnviar() {
    QFETCH(QByteArray, ofx);
    QFETCH(bool, sim);
    QFETCH(QString, aviso);
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(ofx));
    Dialogs::setNextAnswer(sim);
    Controle<QPushButton>(janela, "btnImportarExtrato")->click();
    QCOMPARE(server->requests.size(), 4);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), aviso.isEmpty() ? QList<QString>() : QList{aviso});
    // The dialogs recorded so far are taken and dropped, so they do not carry over into the second
    // click.
    Dialogs::takeShown();
    // A cancelled picker does nothing at all.
    Dialogs::setNextFileName({});
    Controle<QPushButton>(janela, "btnImportarExtrato")->click();
    QCOMPARE(server->requests.size(), 4);
}

// Lines stored for other days or other kinds are not listed while a filter is set: the message
// says so.
void TestFrmExtrato::filtroAtivoDitoNoFim() {
    // The credit filter is chosen first (request 4). Then come the pre-read (5), one POST (6) and
    // the reload (7), which keeps valor=gte.0.
    Janela janela = abrir();
    server->answer(200, "[]");
    Escolher(Controle<QComboBox>(janela, "cbCreditoDebito"), 1);
    Dialogs::setNextFileName(arquivo(Ofx(2)));
    Dialogs::setNextAnswer(true);
    server->answer(201, Novas(2));
    server->answer(200, "[]");
    Importar(janela, *server);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {Sucesso.arg(2) + "\nFiltros ativos ocultam parte dos lançamentos."});
    QCOMPARE(server->request(7).target,
             "/rest/v1/extrato?and=(data.gte.2026-11-03,data.lte.2026-12-01)&valor=gte.0&order=id");
}

// The batches after the first travel together: each is answered for itself, whichever comes
// first, and the message counts each by its own reply.
void TestFrmExtrato::loteRecusadoSegueEContaAVerdade() {
    // 400 lines: a first batch of 150, then 150 and 100 sent together. answerBody replies by a
    // piece of the body. The closing quote in "NICO 369\"" keeps it from matching other memos that
    // begin with those digits.
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(400)));
    Dialogs::setNextAnswer(true);
    server->answer(201, Novas(150));
    // In the key's order the second batch ends at line 369, the third holds line 99.
    server->answerBody("NICO 369\"", 409, R"({"code":"23505"})");
    // Of the 100 lines in the other batch, 60 come back as new and 40 were already stored. The
    // totals are 150 + 60 = 210 new, 40 already there and 150 not stored.
    server->answerBody("NICO 99\"", 201, Novas(60));
    server->answer(200, "[]");
    Importar(janela, *server);
    // Four opening reads, the pre-read, three POSTs and the reload.
    QCOMPARE(server->requests.size(), 9);
    QList<qsizetype> lotes;
    for (int i = 5; i < 8; ++i)
        lotes << server->request(i).body.count("\"fitid\"");
    // The first batch is always the full 150. The other two are sorted before the comparison
    // because they arrive in either order.
    QCOMPARE(lotes.first(), 150);
    std::sort(lotes.begin(), lotes.end());
    QCOMPARE(lotes, (QList<qsizetype>{100, 150, 150}));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>({"Erro ao importar: PAGTO ELETRÔNICO 369.\nO servidor respondeu "
                             "com o código 409.",
                             "Conta 12345-6 (banco 341): 210 lançamentos novos; 40 já estavam no "
                             "extrato; 150 não gravados.\n"
                             "Importe o arquivo novamente para completar; os já gravados não se "
                             "repetem."}));
    QCOMPARE(server->request(8).method, "GET");
}

// 300 lines: the first batch of 150 is stored. The second batch is dropped twice, once for each
// attempt.
void TestFrmExtrato::conexaoPerdidaParaAImportacao() {
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(300)));
    Dialogs::setNextAnswer(true);
    server->answer(201, Novas(150));
    // The network layer tries a dropped request once more.
    server->drop();
    server->drop();
    Importar(janela, *server);
    // Nothing after the lost batch: no further batch, no reload.
    QCOMPARE(server->requests.size(), 8);
    QCOMPARE(server->request(7).method, "POST");
    QCOMPARE(ShownTexts(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Conta 12345-6 (banco 341): 150 lançamentos novos; 0 já estavam no extrato; 150 "
              "não gravados.\nImporte o arquivo novamente para completar; os já gravados não se "
              "repetem."});
    QVERIFY(!Controle<QLabel>(janela, "PanelAguarde")->isVisible());
    // The window closes again once the import is over.
    janela->show();
    Controle<QPushButton>(janela, "btnSalvar")->click();
    QVERIFY(!janela->isVisible());
}

// A re-import stores only what is new; the message tells the lines apart, its counts in
// agreement.
void TestFrmExtrato::jaEstavamNoExtrato_data() {
    // Three lines are sent. Each id in the reply is a new line and the rest were already stored.
    // The wording turns singular on 1, on either side.
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("conta");
    QTest::newRow("none new") << QByteArray("[]")
                              << "0 lançamentos novos; 3 já estavam no extrato.";
    QTest::newRow("one new") << QByteArray(R"([{"id":9}])")
                             << "1 lançamento novo; 2 já estavam no extrato.";
    QTest::newRow("two new") << QByteArray(R"([{"id":8},{"id":9}])")
                             << "2 lançamentos novos; 1 já estava no extrato.";
}

// The pre-read finds nothing, so every line goes to the POST, and only the reply decides the
// counts.
void TestFrmExtrato::jaEstavamNoExtrato() {
    QFETCH(QByteArray, resposta);
    QFETCH(QString, conta);
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(3)));
    Dialogs::setNextAnswer(true);
    server->answer(201, resposta);
    server->answer(200, "[]");
    Importar(janela, *server);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 12345-6 (banco 341): " + conta});
}

// A batch the database undid to break a deadlock is sent again, once.
void TestFrmExtrato::impasseEnviaOLoteDeNovo_data() {
    // 40P01 arrives with status 500. The first such reply sends the same batch again; a second one
    // stops it. When the code comes with a message, the error text appends it after a colon.
    QTest::addColumn<QList<int>>("estados");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("then stored")
        << QList<int>{500, 201}
        << QStringList{"Extrato importado com sucesso!\nConta 12345-6 (banco 341): 3 lançamentos "
                       "novos; 0 já estavam no extrato."};
    QTest::newRow("twice")
        << QList<int>{500, 500}
        << QStringList{"Erro ao importar: PAGTO ELETRÔNICO 3.\nO servidor respondeu com o "
                       "código 500: x",
                       "Conta 12345-6 (banco 341): 0 lançamentos novos; 0 já estavam no extrato; 3 "
                       "não gravados.\nImporte o arquivo novamente para completar; os já gravados "
                       "não se repetem."};
}

// Requests 5 and 6 are POSTs with identical bodies, and request 7 is the reload in both rows. So
// even after the batch is finally lost, the list is read again.
void TestFrmExtrato::impasseEnviaOLoteDeNovo() {
    QFETCH(QList<int>, estados);
    QFETCH(QStringList, mensagens);
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(3)));
    Dialogs::setNextAnswer(true);
    for (int estado : estados)
        server->answer(estado,
                       estado == 500 ? QByteArray(R"({"code":"40P01","message":"x"})") : Novas(3));
    server->answer(200, "[]");
    Importar(janela, *server);
    QCOMPARE(server->request(5).method, "POST");
    QCOMPARE(server->request(6).method, "POST");
    QCOMPARE(server->request(6).body, server->request(5).body);
    QCOMPARE(server->request(7).method, "GET");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), mensagens);
}

// One bank's file may hold one account twice ("341" and "0341"): it is asked for once, its
// lines go together and its message is one line.
void TestFrmExtrato::umaPerguntaPorConta() {
    // Builds one STMTRS block with one line. The three blocks below give accounts 341/12345-6,
    // 001/777 and 0341/12345-6, and the first and third are the same account.
    const auto extrato = [](const QByteArray& banco, const QByteArray& conta,
                            const QByteArray& fitid) {
        return "<STMTRS>\n<BANKID>" + banco + "\n<ACCTID>" + conta +
               "\n<STMTTRN>\n<DTPOSTED>20261104\n<TRNAMT>-1.00\n<FITID>" + fitid +
               "\n<MEMO>TARIFA\n</STMTTRN>\n</STMTRS>\n";
    };
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo("<OFX>\n" + extrato("341", "12345-6", "A") +
                                     extrato("001", "777", "B") + extrato("0341", "12345-6", "C") +
                                     "</OFX>\n"));
    // There are two questions, one per distinct account, and each answer is queued for one of
    // them.
    Dialogs::setNextAnswer(true);
    Dialogs::setNextAnswer(true);
    server->answer(201, Novas(2));
    server->answer(201, Novas(1));
    server->answer(200, "[]");
    // Two accounts, so two pre-read replies. The requests are: 4, the pre-read of account 1; 5,
    // its POST with lines A and C; 6, the pre-read of account 3; 7, its POST with B; 8, the
    // reload.
    Importar(janela, *server, 2);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>({"Deseja importar o extrato bancário da conta 12345-6, do banco 341?",
                             "Deseja importar o extrato bancário da conta 777, do banco 001?"}));
    QCOMPARE(server->requests.size(), 9);
    QCOMPARE(server->request(5).body.count("\"fitid\""), 2);
    QVERIFY(server->request(5).body.contains(R"("fitid": "C")"));
    QCOMPARE(server->request(7).body.count("\"fitid\""), 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Extrato importado com sucesso!\nConta 12345-6 (banco 341): 2 lançamentos novos; 0 "
              "já estavam no extrato.\nConta 777 (banco 001): 1 lançamento novo; 0 já estavam no "
              "extrato."});
}

// A bank's other export of the month: a line stored under another text with the same FITID is
// asked about once, "Não" by default; "Não" leaves it out and says so, "Sim" stores it too.
void TestFrmExtrato::parecidosComGravados_data() {
    QTest::addColumn<bool>("sim");
    QTest::addColumn<int>("enviados");
    QTest::addColumn<QString>("conta");
    QTest::newRow("no") << false << 2
                        << "2 lançamentos novos; 0 já estavam no extrato; 1 parecido com "
                           "lançamento gravado, não gravado.";
    // With "Sim", all three lines go and the message opens with the success text. With "Não", two
    // go and the success text is left out.
    QTest::newRow("yes") << true << 3 << "3 lançamentos novos; 0 já estavam no extrato.";
}

void TestFrmExtrato::parecidosComGravados() {
    QFETCH(bool, sim);
    QFETCH(int, enviados);
    QFETCH(QString, conta);
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(3)));
    Dialogs::setNextAnswer(true);
    Dialogs::setNextAnswer(sim);
    server->answerPath("extrato", 200,
                       R"([{"id":70,"conta_id":1,"banco":"341","agencia":"0987",)"
                       R"("numero":"12345-6","data":"2026-11-03","descricao":"PAGTO ELETRONICO )"
                       R"(DE TITULO 2","descricao_chave":"pagto eletronico de titulo 2",)"
                       R"("documento":"","valor":-2.50,"fitid":"2","ocorrencia":1}])");
    server->answer(201, Novas(enviados));
    server->answer(200, "[]");
    Controle<QPushButton>(janela, "btnImportarExtrato")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>({"Deseja importar o extrato bancário da conta 12345-6, do banco 341?",
                             "1 lançamento parece já estar no extrato com outro texto, documento "
                             "ou identificador. Gravar também?\n\nNo arquivo: 03/11/2026, PAGTO "
                             "ELETRÔNICO 2, documento 000123, identificador 2, R$\u00a0-2,50\nNo "
                             "extrato: 03/11/2026, PAGTO ELETRONICO DE TITULO 2, identificador 2, "
                             "R$\u00a0-2,50"}));
    // The batch holds the similar line only when "Sim" was answered.
    QCOMPARE(server->request(5).body.count("\"fitid\""), enviados);
    QCOMPARE(server->request(5).body.contains(R"("fitid": "2")"), sim);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {(sim ? "Extrato importado com sucesso!\n" : "") +
                                                  QString("Conta 12345-6 (banco 341): ") + conta});
}

// A front that does not know "Expect: 100-continue" answers 417 to the batch that asks for it
// and drops its body: the batch goes once more without it, and what the import says is the
// answer to the batch itself; no later batch of the run asks again.
void TestFrmExtrato::expectativaRecusadaEnviaDeNovo_data() {
    // 300 lines, in two batches of 150. init chooses TLS for this case by its function name.
    QTest::addColumn<int>("estado");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QStringList>("mensagens");
    // The repeated first batch is stored, and together with the second batch that makes 300.
    QTest::newRow("stored") << 201 << Novas(150) << QStringList{Sucesso.arg(300)};
    QTest::newRow("refused for its own cause")
        << 400 << QByteArray(R"({"code":"23514","message":"Valor inválido."})")
        << QStringList{"Erro ao importar: PAGTO ELETRÔNICO 233.\nO servidor respondeu com o "
                       "código 400: Valor inválido.",
                       "Conta 12345-6 (banco 341): 150 lançamentos novos; 0 já estavam no "
                       "extrato; 150 não gravados.\nImporte o arquivo novamente para completar; "
                       "os já gravados não se repetem."};
}

void TestFrmExtrato::expectativaRecusadaEnviaDeNovo() {
    QFETCH(int, estado);
    QFETCH(QByteArray, resposta);
    QFETCH(QStringList, mensagens);
    // The URL confirms that init chose the TLS transport.
    QVERIFY(server->url().startsWith("https://"));
    Janela janela = abrir();
    Dialogs::setNextFileName(arquivo(Ofx(300)));
    Dialogs::setNextAnswer(true);
    // Replies in order: 417 for the first attempt, then the repeat's own reply, then the second
    // batch's, then the reload.
    server->answer(417, "<html>417 Expectation Failed</html>");
    server->answer(estado, resposta);
    server->answer(201, Novas(150));
    server->answer(200, "[]");
    Importar(janela, *server);
    // The four opening reads, the pre-read, the first batch, its repeat, the second batch and the
    // reload.
    QCOMPARE(server->requests.size(), 9);
    const auto primeiro = server->request(5);
    QCOMPARE(primeiro.method, "POST");
    // The first batch exceeds 16 KiB and asks for 100-continue.
    QVERIFY(primeiro.body.size() > 16 * 1024);
    QCOMPARE(primeiro.headers.value("expect"), "100-continue");
    const auto denovo = server->request(6);
    QCOMPARE(denovo.target, primeiro.target);
    QCOMPARE(denovo.body, primeiro.body);
    // The repeat carries the same target and body, without the Expect header.
    QVERIFY(!denovo.headers.contains("expect"));
    const auto segundo = server->request(7);
    QCOMPARE(segundo.method, "POST");
    QVERIFY(segundo.body.size() > 16 * 1024);
    // The second batch is just as large, yet it does not ask again.
    QVERIFY(!segundo.headers.contains("expect"));
    QCOMPARE(server->request(8).method, "GET");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), mensagens);
}

VESMA_TEST_MAIN(TestFrmExtrato)

} // namespace tst_frmextrato

#include "tst_frmextrato.moc"
