// A list read past the back end's cap (7 rows here) while a colleague adds and deletes its rows:
// a pass-through of the test's own runs the colleague's statement between the read's first page
// and the next. Every row that stood through the read comes once; none comes twice; nothing
// changed, no page is asked twice.
#include "core/leitura.h"
#include "core/signinstate.h"
#include "support/contadordepedidos.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/rows.h"
#include "support/standinfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <QTime>

#include <memory>

namespace tst_listasinteiras {

namespace {

// What the colleague does, as a statement on the rows of the test's list ({tag}, {ids}: the
// list's ids in its order before the read, from 0).
struct Mudanca {
    QString sql;
    QStringList parametros;
};

QList<qint64> IdsDaResposta(const QByteArray& corpo) {
    QList<qint64> ids;
    for (const QJsonValue& linha : QJsonDocument::fromJson(corpo).array())
        ids << linha.toObject().value("id").toInteger();
    return ids;
}

} // namespace

class TestListasInteiras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aListReadWhileItChanges_data();
    void aListReadWhileItChanges();

private:
    // The ids of the test's rows as the list orders them, read as the superuser.
    QList<qint64> idsNoBanco(const QString& sql) const;

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    int m_caso = 0;
};

void TestListasInteiras::initTestCase() {
    fixture = std::make_unique<StandInFixture>("listas", "Listas", QStringList{"Admin"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    QVERIFY(fixture->entrar());
}

void TestListasInteiras::cleanupTestCase() {
    db.exec("delete from cirurgias where paciente_nome like $1", {fixture->tag + "%"});
    db.exec("delete from plano_de_saude_procedimentos where descricao like $1",
            {fixture->tag + "%"});
    fixture.reset();
}

QList<qint64> TestListasInteiras::idsNoBanco(const QString& sql) const {
    QList<qint64> ids;
    for (const QStringList& linha : const_cast<PgSession&>(db).exec(sql, {}).rows)
        ids << linha.at(0).toLongLong();
    return ids;
}

// Each row: the list (its query, its order in SQL, the window asked), the rows it starts with,
// and the colleague's statement between the first page and the next. "{tag}" is the row's own
// mark, "{id:n}" the id of the list's n-th row before the read (from 0).
void TestListasInteiras::aListReadWhileItChanges_data() {
    QTest::addColumn<QString>("tabela");   // "cirurgias" (horario) or the procedures (ordem)
    QTest::addColumn<QString>("ordem");    // the read's order=, empty for none
    QTest::addColumn<QString>("ordemSql"); // the same order in SQL, for the expected list
    QTest::addColumn<int>("linhas");       // rows made
    QTest::addColumn<qint64>("primeira");  // the window: from, how many (-1: to the end)
    QTest::addColumn<qint64>("quantas");
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<int>("recusada"); // the page sent ahead answered 416 (its number), 0 none
    QTest::addColumn<int>("pedidos");  // the requests the read takes, -1: not counted
    const QString porId = "id";
    QTest::newRow("20 rows by id, the third deleted")
        << "cirurgias" << QString() << porId << 20 << 0LL << -1LL
        << "delete from cirurgias where id = {id:2}" << 0 << -1;
    QTest::newRow("by horario, a row added before the edge")
        << "cirurgias"
        << "horario"
        << "horario, id" << 20 << 0LL << -1LL
        << "insert into cirurgias (horario, paciente_nome) "
           "select horario - interval '1 minute', paciente_nome from cirurgias where id = {id:3}"
        << 0 << -1;
    QTest::newRow("ordem.nullslast, one deleted and one added")
        << "procedimentos"
        << "ordem.nullslast"
        << "ordem nulls last, id" << 20 << 0LL << -1LL
        << "delete from plano_de_saude_procedimentos where id = {id:1}; "
           "insert into plano_de_saude_procedimentos (descricao, ordem) values ('{tag}', 0)"
        << 0 << -1;
    QTest::newRow("horario.desc,id.desc, one deleted")
        << "cirurgias"
        << "horario.desc,id.desc"
        << "horario desc, id desc" << 20 << 0LL << -1LL << "delete from cirurgias where id = {id:4}"
        << 0 << -1;
    QTest::newRow("a register page of 25 from row 50, one deleted before it")
        << "cirurgias" << QString() << porId << 80 << 50LL << 25LL
        << "delete from cirurgias where id = {id:10}" << 0 << -1;
    // 20 rows: the first page of 7, then two of 6 new rows each and one of 1, sent ahead. A page
    // sent ahead that does not come is asked again by the key, and the next still fits on it.
    QTest::newRow("nothing changed: no page asked twice")
        << "cirurgias"
        << "horario"
        << "horario, id" << 20 << 0LL << -1LL << QString() << 0 << 4;
    QTest::newRow("a page sent ahead answered 416")
        << "cirurgias" << QString() << porId << 20 << 0LL << -1LL << QString() << 3 << 5;
}

void TestListasInteiras::aListReadWhileItChanges() {
    QFETCH(QString, tabela);
    QFETCH(QString, ordem);
    QFETCH(QString, ordemSql);
    QFETCH(int, linhas);
    QFETCH(qint64, primeira);
    QFETCH(qint64, quantas);
    QFETCH(QString, mudanca);
    QFETCH(int, recusada);
    QFETCH(int, pedidos);
    const QString tag = fixture->tag + '-' + QString::number(++m_caso);
    const bool cirurgias = tabela == "cirurgias";
    const QString tabelaSql = cirurgias ? "cirurgias" : "plano_de_saude_procedimentos";
    const QString coluna = cirurgias ? "paciente_nome" : "descricao";
    // Rows with times that repeat, and every third procedure without an order.
    for (int n = 0; n < linhas; ++n) {
        if (cirurgias) {
            Rows::Cirurgia(db)
                .pacienteNome(tag)
                .horario("2026-03-02 " + QTime(8, 0).addSecs(n / 3 * 600).toString("HH:mm") +
                         ":00+00")
                .insert();
        } else {
            Rows::PlanoDeSaudeProcedimento procedimento(db);
            (void)procedimento.descricao(tag);
            if (n % 3 != 0)
                (void)procedimento.ordem(n / 2);
            procedimento.insert();
        }
    }
    const QString lista = "select id from " + tabelaSql + " where " + coluna + " = '" + tag +
                          "' order by " + ordemSql;
    const QList<qint64> antes = idsNoBanco(lista);
    QString sql = QString(mudanca).replace("{tag}", tag);
    for (int n = 0; n < antes.size(); ++n)
        sql.replace("{id:" + QString::number(n) + "}", QString::number(antes[n]));

    ContadorDePedidos passagem{QUrl(signinstate::CONFIG_URL)};
    QStringList alvos;
    // The colleague's statement: run, and what the database said.
    QString mudou = sql.isEmpty() ? QString("ok") : QString("not run");
    passagem.aoPedido = [&](int numero, const QByteArray& pedido) {
        const RecordingServer::Request r = RecordingServer::parse(pedido);
        alvos << QString::fromUtf8(r.target + ' ' + r.headers.value("range"));
        if (numero == 2 && !sql.isEmpty()) {
            const PgSession::Result feito = db.script(sql.toUtf8());
            mudou = feito.ok ? QString("ok") : feito.error;
        }
        if (numero != recusada)
            return QByteArray();
        const QByteArray corpo =
            R"({"code":"PGRST103","message":"Requested range not satisfiable"})";
        return "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Type: application/json\r\n"
               "Content-Length: " +
               QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
    };
    const QString backEnd = signinstate::CONFIG_URL;
    signinstate::CONFIG_URL = passagem.url();
    TJanelaDeLeitura janela{primeira, std::nullopt};
    if (quantas >= 0)
        janela.linhas = quantas;
    const RestResponse r = Ler(tabelaSql + "?select=id," + coluna + "&" + coluna + "=eq." + tag +
                                   (ordem.isEmpty() ? QString() : "&order=" + ordem),
                               "id", janela);
    signinstate::CONFIG_URL = backEnd;
    QCOMPARE(mudou, "ok");
    QCOMPARE(r.status, 200);
    const QList<qint64> lidas = IdsDaResposta(r.body);
    const QList<qint64> depois = idsNoBanco(lista);

    // None twice, none that never was (a row deleted after its page had come was read while it
    // stood), and in the list's order.
    QCOMPARE(QSet<qint64>(lidas.begin(), lidas.end()).size(), lidas.size());
    for (const qint64 id : lidas)
        QVERIFY2(antes.contains(id) || depois.contains(id), qPrintable(QString::number(id)));
    QList<qint64> naOrdem = depois;
    naOrdem.removeIf([&](qint64 id) { return !lidas.contains(id); });
    QList<qint64> lidasQueFicaram = lidas;
    lidasQueFicaram.removeIf([&](qint64 id) { return !depois.contains(id); });
    QCOMPARE(lidasQueFicaram, naOrdem);
    // Every row that stood through the read, in the window asked.
    const QList<qint64> janelaAntes =
        antes.mid(primeira, quantas >= 0 ? quantas : antes.size() - primeira);
    for (const qint64 id : janelaAntes) {
        if (depois.contains(id))
            QVERIFY2(lidas.contains(id), qPrintable(QString::number(id)));
    }
    if (quantas >= 0)
        QCOMPARE(lidas.size(), quantas);
    if (pedidos >= 0)
        QCOMPARE(alvos.size(), pedidos);
    QCOMPARE(QSet<QString>(alvos.begin(), alvos.end()).size(), alvos.size());
}

VESMA_TEST_MAIN(TestListasInteiras)

} // namespace tst_listasinteiras

#include "tst_listasinteiras.moc"
