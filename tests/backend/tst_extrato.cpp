// The statement import's upsert on the back end: two stations importing the same file at once,
// a batch that names one line twice, and a user the clinic has granted nothing.
#include "support/pgsession.h"
#include "support/restcheck.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUuid>

namespace {

const QString Caminho = "extrato?on_conflict=banco,descricao,fitid,documento,data,valor";
const StandinHttp::Headers Mesclar{{"Prefer", "resolution=merge-duplicates"}};

// `n` lines of a bank named by the tag, as the import writes them.
QByteArray Lote(const QString& tag, int n, int repetida = -1) {
    QByteArray lote = "[";
    for (int i = 0; i < n; ++i) {
        const int linha = i == repetida ? 0 : i;
        lote += (i ? "," : "") +
                QStringLiteral(R"({"banco": "%1","agencia": "0987","numero": "12345-6",)"
                               R"("data": "2026-11-03","descricao": "PIX %2","documento": "",)"
                               R"("valor": -%2.50,"saldo": 0,"fitid": "F%2"})")
                    .arg(tag)
                    .arg(linha)
                    .toUtf8();
    }
    return lote + "]";
}

} // namespace

class TestExtrato : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void duasEstacoesImportamOMesmoArquivo();
    void linhaRepetidaNoLoteRecusaOLote();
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

void TestExtrato::linhaRepetidaNoLoteRecusaOLote() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto reply = caller->call("POST", Caminho, Lote(tag, 5, 3), Mesclar);
    QVERIFY2(reply.status == 400, qPrintable(describe(reply)));
    QVERIFY2(errorBodyProblem(reply.body, "21000").isEmpty(), qPrintable(describe(reply)));
    // One request, one transaction: the other four lines are not stored either.
    QCOMPARE(linhas(tag), "0");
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
