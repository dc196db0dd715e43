// The statement import's upsert on the back end: two stations importing the same file at once,
// one line in two accounts, a batch that names one line twice, the key's migration over
// classified lines, and a user the clinic has granted nothing.
#include "support/pgsession.h"
#include "support/restcheck.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

namespace {

const QString Caminho =
    "extrato?on_conflict=banco,agencia,numero,descricao,fitid,documento,data,valor,ocorrencia";
const StandinHttp::Headers Mesclar{{"Prefer", "resolution=merge-duplicates"}};

// `n` lines of a bank named by the tag, as the import writes them.
QByteArray Lote(const QString& tag, int n, int repetida = -1,
                const QString& numero = QStringLiteral("12345-6")) {
    QByteArray lote = "[";
    for (int i = 0; i < n; ++i) {
        const int linha = i == repetida ? 0 : i;
        lote += (i ? "," : "") +
                QStringLiteral(R"({"banco": "%1","agencia": "0987","numero": "%3",)"
                               R"("data": "2026-11-03","descricao": "PIX %2","documento": "",)"
                               R"("valor": -%2.50,"saldo": 0,"fitid": "F%2","ocorrencia": 1})")
                    .arg(tag)
                    .arg(linha)
                    .arg(numero)
                    .toUtf8();
    }
    return lote + "]";
}

QByteArray Arquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(caminho));
    return arquivo.readAll();
}

} // namespace

class TestExtrato : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void duasEstacoesImportamOMesmoArquivo();
    void mesmaLinhaEmDuasContas();
    void linhaRepetidaNoLoteRecusaOLote();
    void migracaoGuardaAsLinhasClassificadas();
    void usuarioSemPapelNaoImporta();

private:
    QString linhas(const QString& tag);
    PgSession db;
    std::unique_ptr<RestCaller> caller;
};

void TestExtrato::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Admin"});
    QVERIFY(!caller->token().isEmpty());
}

QString TestExtrato::linhas(const QString& tag) {
    return db.scalar("select count(*) from extrato where banco = $1", {tag});
}

void TestExtrato::duasEstacoesImportamOMesmoArquivo() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const StandinHttp http;
    QNetworkAccessManager rede;
    QList<QNetworkReply*> respostas;
    // Both requests are in flight before either is answered.
    for (int estacao = 0; estacao < 2; ++estacao) {
        QNetworkRequest pedido(QUrl(http.baseUrl() + "/rest/v1/" + Caminho.toUtf8()));
        pedido.setRawHeader("apikey", http.anonKey());
        pedido.setRawHeader("Authorization", "Bearer " + caller->token().toUtf8());
        pedido.setRawHeader("Content-Type", "application/json");
        pedido.setRawHeader("Prefer", "resolution=merge-duplicates");
        respostas << rede.post(pedido, Lote(tag, 150));
    }
    for (QNetworkReply* resposta : respostas) {
        QEventLoop espera;
        QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        if (!resposta->isFinished())
            espera.exec();
        QCOMPARE(resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        resposta->deleteLater();
    }
    QCOMPARE(linhas(tag), "150");

    // A classification given in between survives the next import of the same file.
    db.exec("update extrato set obs = 'nota', tipo_de_despesa = 'Aluguel' where banco = $1", {tag});
    const auto reply = caller->call("POST", Caminho, Lote(tag, 150), Mesclar);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select count(*) from extrato where banco = $1 and obs = 'nota' "
                       "and tipo_de_despesa = 'Aluguel'",
                       {tag}),
             "150");
    // A plain insert of a stored line is a conflict.
    QCOMPARE(caller->call("POST", "extrato", Lote(tag, 1)).status, 409);
}

// Banks build identifiers per account: the same tariff in a second account is a line of its
// own, and importing it leaves the first account's line and note where they were.
void TestExtrato::mesmaLinhaEmDuasContas() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QCOMPARE(caller->call("POST", Caminho, Lote(tag, 1), Mesclar).status, 201);
    db.exec("update extrato set obs = 'primeira' where banco = $1", {tag});
    const auto reply = caller->call("POST", Caminho, Lote(tag, 1, -1, "99999-9"), Mesclar);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    db.exec("update extrato set obs = 'segunda' where banco = $1 and numero = '99999-9'", {tag});
    QCOMPARE(
        db.exec("select numero, coalesce(obs, '') from extrato where banco = $1 order by numero",
                {tag})
            .rows,
        (QList<QStringList>{{"12345-6", "primeira"}, {"99999-9", "segunda"}}));
}

void TestExtrato::linhaRepetidaNoLoteRecusaOLote() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto reply = caller->call("POST", Caminho, Lote(tag, 5, 3), Mesclar);
    QVERIFY2(reply.status == 400, qPrintable(describe(reply)));
    QVERIFY2(errorBodyProblem(reply.body, "21000").isEmpty(), qPrintable(describe(reply)));
    // One request, one transaction: the other four lines are not stored either.
    QCOMPARE(linhas(tag), "0");
}

// The key's migration over a table as it stood before it, lines classified: every line and its
// classification stay. Inside one transaction that is rolled back, so the table other tests use
// is left as it was.
void TestExtrato::migracaoGuardaAsLinhasClassificadas() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QVERIFY(db.exec("begin").ok);
    const auto desfeita = qScopeGuard([this] { db.exec("rollback"); });
    // Lines other cases stored may share the old key; they come back with the rollback.
    QVERIFY(db.exec("delete from extrato").ok);
    QVERIFY(db.exec("alter table extrato drop constraint extrato_linha_key").ok);
    QVERIFY(db.exec("alter table extrato drop column ocorrencia").ok);
    QVERIFY(db.exec("alter table extrato add constraint "
                    "extrato_banco_descricao_fitid_documento_data_valor_key "
                    "unique (banco, descricao, fitid, documento, data, valor)")
                .ok);
    for (int i = 0; i < 3; ++i)
        QVERIFY(
            db.exec("insert into extrato (banco, agencia, numero, data, descricao, fitid, valor, "
                    "obs, local_da_despesa, tipo_de_despesa, condominio) values ($1, '0987', "
                    "'12345-6', '2026-11-03', 'TARIFA', $2, -5, $3, 'Clínica', 'Tarifas', true)",
                    {tag, "F" + QString::number(i), "nota " + QString::number(i)})
                .ok);
    const QString todas = "select count(*), count(obs) from extrato";
    const QStringList antes = db.exec(todas).rows.value(0);
    const PgSession::Result migracao =
        db.script(Arquivo(VESMA_SOURCE_DIR "/backend/schema/290_extrato_linha_por_conta.sql"));
    QVERIFY2(migracao.ok, qPrintable(migracao.error));
    QCOMPARE(db.exec(todas).rows.value(0), antes);
    QCOMPARE(
        db.exec("select string_agg(obs || '/' || local_da_despesa || '/' || tipo_de_despesa || "
                "'/' || condominio || '/' || ocorrencia, ',' order by fitid) from extrato "
                "where banco = $1",
                {tag})
            .value(),
        "nota 0/Clínica/Tarifas/true/1,nota 1/Clínica/Tarifas/true/1,"
        "nota 2/Clínica/Tarifas/true/1");
}

void TestExtrato::usuarioSemPapelNaoImporta() {
    const RestCaller semPapel(QStringList{});
    QVERIFY(!semPapel.token().isEmpty());
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto reply = semPapel.call("POST", Caminho, Lote(tag, 2), Mesclar);
    QVERIFY2(reply.status == 403, qPrintable(describe(reply)));
    QCOMPARE(linhas(tag), "0");
}

QTEST_GUILESS_MAIN(TestExtrato)
#include "tst_extrato.moc"
