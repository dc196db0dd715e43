// The statement import's insert on the back end: two stations importing the same file at once,
// in opposite orders, a re-import that leaves stored lines untouched, one line in two accounts,
// descriptions compared folded (the fold's quick paths against the full one), the line's rules
// and their words, its account held while lines are written to it, the key's migrations over
// classified lines, and a user the clinic has granted nothing.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "views/financeiro/extrato.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

#include <algorithm>

namespace tst_extrato {

namespace {

const QString Caminho = CaminhoDaImportacao;
const StandinHttp::Headers Ignorar{
    {"Prefer", "resolution=ignore-duplicates, return=representation"}};

// `n` lines of the account `conta` of a bank named by the tag, as the import writes them.
QByteArray Lote(const QString& tag, const QString& conta, int n, int repetida = -1,
                const QString& numero = QStringLiteral("12345-6")) {
    QByteArray lote = "[";
    for (int i = 0; i < n; ++i) {
        const int linha = i == repetida ? 0 : i;
        lote += (i ? "," : "") +
                QStringLiteral(R"({"banco": "%1","agencia": "0987","numero": "%3",)"
                               R"("data": "2026-11-03","descricao": "PIX %2","documento": "",)"
                               R"("valor": -%2.50,"saldo": 0,"fitid": "F%2","ocorrencia": 1,)"
                               R"("conta_id": %4})")
                    .arg(tag)
                    .arg(linha)
                    .arg(numero, conta)
                    .toUtf8();
    }
    return lote + "]";
}

// The bodies sent at once, each on its own connection, all in flight before any is answered.
QList<StandinHttp::Reply> AoMesmoTempo(const QString& token, const QList<QByteArray>& corpos) {
    const StandinHttp http;
    QNetworkAccessManager rede;
    QList<QNetworkReply*> respostas;
    for (const QByteArray& corpo : corpos) {
        QNetworkRequest pedido(QUrl(http.baseUrl() + "/rest/v1/" + Caminho.toUtf8()));
        pedido.setRawHeader("apikey", http.anonKey());
        pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        pedido.setRawHeader("Content-Type", "application/json");
        pedido.setRawHeader("Prefer", Ignorar.first().second);
        respostas << rede.post(pedido, corpo);
    }
    QList<StandinHttp::Reply> lidas;
    for (QNetworkReply* resposta : respostas) {
        QEventLoop espera;
        QObject::connect(resposta, &QNetworkReply::finished, &espera, &QEventLoop::quit);
        if (!resposta->isFinished())
            espera.exec();
        StandinHttp::Reply lida;
        lida.status = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        lida.body = resposta->readAll();
        lidas << lida;
        resposta->deleteLater();
    }
    return lidas;
}

// A migration's test has the statement's lines and the accounts to itself until its rollback.
// The other tests import while it runs: a line one of them stored after the test emptied the
// table would be migrated with the test's own (counted among them, or holding a key the
// migration meets twice).
const QString SoParaOTeste =
    QStringLiteral("lock table public.extrato, public.contas_recebimento in access exclusive mode");

// The description's fold as the key column first computed it, for every text.
const QString ChaveAntiga = QStringLiteral(
    "btrim(regexp_replace(lower(public.sem_acentos(%1)), '[ \\t\\n\\r\\f\\v]+', ' ', 'g'))");

// One line of the account `conta`, its description and value as given.
QJsonObject Linha(const QString& tag, const QString& conta, const QString& fitid,
                  const QJsonValue& valor = -5, const QString& descricao = "TARIFA") {
    return {{"banco", tag},
            {"agencia", "0987"},
            {"numero", "12345-6"},
            {"data", "2026-11-03"},
            {"descricao", descricao},
            {"documento", ""},
            {"valor", valor},
            {"saldo", 0},
            {"fitid", fitid},
            {"ocorrencia", 1},
            {"conta_id", conta.toLongLong()}};
}

QString Corpo(const QJsonArray& linhas) {
    return QString::fromUtf8(QJsonDocument(linhas).toJson(QJsonDocument::Compact));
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
    void duasEstacoesEmOrdensOpostas();
    void descricaoComparadaSemAcentos();
    void mesmaLinhaEmDuasContas();
    void linhaRepetidaNoLoteFicaUmaVez();
    void migracaoGuardaAsLinhasClassificadas();
    void migracaoPelaContaRegistrada();
    void copiasSoODonoLe();
    void usuarioSemPapelNaoImporta();
    void linhaSemContaRecusada();
    void linhaDeContaApagadaRecusada();
    void contaApagadaDuranteAImportacao();
    void correnteEPoupancaDeUmNumero();
    void migracaoPelaContaDaLinha();
    void chaveDaDescricao_data();
    void chaveDaDescricao();
    void chaveIgualAAntigaEmTodoTexto();
    void valorInvalidoRecusado();
    void recusasNaOrdemDeAntes();
    void migracaoDaChaveGuardaOsValores();

private:
    // Inside a test's transaction: the table as it stood before lines named their account, its
    // key as the migration before left it.
    void AntesDaContaDaLinha();
    QString linhas(const QString& tag);
    // A registered account of the bank named by the tag; its id.
    QString conta(const QString& tag, const QString& numero = QStringLiteral("12345-6"),
                  const QString& tipo = {});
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

QString TestExtrato::conta(const QString& tag, const QString& numero, const QString& tipo) {
    return db.scalar("insert into contas_recebimento (descricao, banco, agencia, numero, tipo) "
                     "values ($1 || ' ' || $2 || ' ' || $4, $1, '0987', $2, $3) "
                     "returning id",
                     {tag, numero, tipo.isEmpty() ? QString() : tipo, tipo});
}

void TestExtrato::duasEstacoesImportamOMesmoArquivo() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString id = conta(tag);
    const QList<StandinHttp::Reply> respostas =
        AoMesmoTempo(caller->token(), {Lote(tag, id, 150), Lote(tag, id, 150)});
    int novas = 0;
    for (const StandinHttp::Reply& r : respostas) {
        QVERIFY2(r.status == 201, qPrintable(describe(r)));
        novas += int(r.json().array().size());
    }
    // Each line stored once, and reported new to one station only.
    QCOMPARE(linhas(tag), "150");
    QCOMPARE(novas, 150);

    // A classification given in between survives the next import of the same file, and the
    // import leaves every line as it was: no version raised, no row back.
    db.exec("update extrato set obs = 'nota', tipo_de_despesa = 'Aluguel' where banco = $1", {tag});
    const QString versoes = "select string_agg(versao::text, ',' order by id) from extrato "
                            "where banco = $1";
    const QString antes = db.scalar(versoes, {tag});
    const auto reply = caller->call("POST", Caminho, Lote(tag, id, 150), Ignorar);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(reply.body, "[]");
    QCOMPARE(db.scalar(versoes, {tag}), antes);
    QCOMPARE(db.scalar("select count(*) from extrato where banco = $1 and obs = 'nota' "
                       "and tipo_de_despesa = 'Aluguel'",
                       {tag}),
             "150");
    // A plain insert of a stored line is a conflict.
    QCOMPARE(caller->call("POST", "extrato", Lote(tag, id, 1)).status, 409);
}

// Two desks import one statement at once, one file listing it oldest first, the other newest
// first: both send the batches sorted by the key, so neither waits on a line the other holds
// while holding one it needs.
void TestExtrato::duasEstacoesEmOrdensOpostas() {
    for (int vez = 0; vez < 50; ++vez) {
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
        const qint64 id = conta(tag).toLongLong();
        QList<TLancamentoDoExtrato> lancamentos;
        for (int i = 0; i < 300; ++i)
            lancamentos.append({tag, "0987", "12345-6", QDate(2026, 1, 1).addDays(i % 60),
                                "PIX " + QString::number(i), "", -(100 + i),
                                "F" + QString::number(i), 1, id});
        const QList<QByteArray> antigosPrimeiro = LotesDoExtrato(lancamentos);
        std::reverse(lancamentos.begin(), lancamentos.end());
        const QList<QByteArray> novosPrimeiro = LotesDoExtrato(lancamentos);
        QCOMPARE(antigosPrimeiro.size(), 2);
        for (int lote = 0; lote < antigosPrimeiro.size(); ++lote)
            for (const StandinHttp::Reply& r :
                 AoMesmoTempo(caller->token(), {antigosPrimeiro[lote], novosPrimeiro[lote]}))
                QVERIFY2(r.status == 201, qPrintable(describe(r)));
        QCOMPARE(linhas(tag), "300");
    }
}

// A bank that re-exports a line in another encoding, case or spacing sends the same line: it
// is an ignored duplicate, and the text stays as first stored.
void TestExtrato::descricaoComparadaSemAcentos() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString id = conta(tag);
    const auto linha = [&tag, &id](const QString& descricao) {
        return QStringLiteral(R"([{"banco": "%1","agencia": "0987","numero": "12345-6",)"
                              R"("data": "2026-11-03","descricao": "%2","documento": "",)"
                              R"("valor": -54.90,"saldo": 0,"fitid": "T1","ocorrencia": 1,)"
                              R"("conta_id": %3}])")
            .arg(tag, descricao, id);
    };
    const auto primeira = caller->call("POST", Caminho, linha("Tarifa Pacote Serviços"), Ignorar);
    QVERIFY2(primeira.status == 201, qPrintable(describe(primeira)));
    QCOMPARE(primeira.json().array().size(), 1);
    for (const char* outra : {"TARIFA PACOTE SERVICOS", "  tarifa\\tpacote  serviços ",
                              "Tarifa Pacote Servi\\u00e7os"}) {
        const auto reply = caller->call("POST", Caminho, linha(outra), Ignorar);
        QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
        QCOMPARE(reply.body, "[]");
    }
    QCOMPARE(db.exec("select descricao from extrato where banco = $1", {tag}).rows,
             QList<QStringList>{{"Tarifa Pacote Serviços"}});
}

// Banks build identifiers per account: the same tariff in a second account is a line of its
// own, and importing it leaves the first account's line and note where they were.
void TestExtrato::mesmaLinhaEmDuasContas() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QCOMPARE(caller->call("POST", Caminho, Lote(tag, conta(tag), 1), Ignorar).status, 201);
    db.exec("update extrato set obs = 'primeira' where banco = $1", {tag});
    const auto reply =
        caller->call("POST", Caminho, Lote(tag, conta(tag, "99999-9"), 1, -1, "99999-9"), Ignorar);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    db.exec("update extrato set obs = 'segunda' where banco = $1 and numero = '99999-9'", {tag});
    QCOMPARE(
        db.exec("select numero, coalesce(obs, '') from extrato where banco = $1 order by numero",
                {tag})
            .rows,
        (QList<QStringList>{{"12345-6", "primeira"}, {"99999-9", "segunda"}}));
}

// A batch that names one line twice stores it once, and the reply lists it once.
void TestExtrato::linhaRepetidaNoLoteFicaUmaVez() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto reply = caller->call("POST", Caminho, Lote(tag, conta(tag), 5, 3), Ignorar);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(reply.json().array().size(), 4);
    QCOMPARE(linhas(tag), "4");
}

// The key's migration over a table as it stood before it, lines classified: every line and its
// classification stay. Inside one transaction that is rolled back, so the table other tests use
// is left as it was.
void TestExtrato::migracaoGuardaAsLinhasClassificadas() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QVERIFY(db.exec("begin").ok);
    const auto desfeita = qScopeGuard([this] { db.exec("rollback"); });
    QVERIFY(db.exec(SoParaOTeste).ok);
    // Lines other cases stored may share the old key; they come back with the rollback.
    QVERIFY(db.exec("delete from extrato").ok);
    AntesDaContaDaLinha();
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

// The migration to the registered account over lines the old key let in twice: one bank's two
// exports of one account, the branch with and without its check digit, and one line exported
// twice in other spelling. Every line stays with its classification; a line that would repeat
// another takes the next copy number and is listed with the one it repeats. Inside one
// transaction that is rolled back, so the table other tests use is left as it was.
void TestExtrato::migracaoPelaContaRegistrada() {
    const QString numero = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QVERIFY(db.exec("begin").ok);
    const auto desfeita = qScopeGuard([this] { db.exec("rollback"); });
    QVERIFY(db.exec(SoParaOTeste).ok);
    QVERIFY(db.exec("delete from extrato").ok);
    QVERIFY(db.exec("drop table extrato_copias").ok);
    AntesDaContaDaLinha();
    QVERIFY(db.exec("alter table extrato drop constraint extrato_linha_key").ok);
    QVERIFY(db.exec("alter table extrato drop column descricao_chave").ok);
    QVERIFY(db.exec("alter table extrato add constraint extrato_linha_key unique (banco, agencia, "
                    "numero, descricao, fitid, documento, data, valor, ocorrencia)")
                .ok);
    QVERIFY(db.exec("insert into contas_recebimento (descricao, banco, agencia, numero) values "
                    "('Brasil', '001', '1234', $1)",
                    {numero})
                .ok);
    // id, banco, agencia, descricao, fitid, obs
    const QList<QStringList> linhas{
        {"1", "1", "1234", "TARIFA", "F1", "nota da tarifa"},        // the first export
        {"2", "001", "1234-5", "TARIFA", "F1", ""},                  // its copy in the second
        {"3", "001", "1234-5", "PIX RECEBIDO", "F2", "nota do pix"}, // only in the second
        {"4", "001", "1234", "Tarifa  Serviços", "F3", ""},
        {"5", "001", "1234", "TARIFA SERVICOS", "F3", "nota da cópia"},
    };
    for (const QStringList& l : linhas)
        QVERIFY(db.exec("insert into extrato (id, banco, agencia, numero, data, descricao, fitid, "
                        "valor, obs) values ($1::bigint + 9000000000, $2, $3, $4, '2026-11-03', "
                        "$5, $6, -5, nullif($7, ''))",
                        {l[0], l[1], l[2], numero, l[3], l[4], l[5]})
                    .ok);
    db.takeNotices();
    const PgSession::Result migracao =
        db.script(Arquivo(VESMA_SOURCE_DIR "/backend/schema/291_extrato_conta_registrada.sql"));
    QVERIFY2(migracao.ok, qPrintable(migracao.error));
    QVERIFY(db.takeNotices().contains(
        "NOTICE:  extrato: 2 linhas repetem outra; veja public.extrato_copias"));
    QCOMPARE(db.exec("select id - 9000000000, banco, agencia, ocorrencia, coalesce(obs, '') "
                     "from extrato order by id")
                 .rows,
             (QList<QStringList>{{"1", "001", "1234", "1", "nota da tarifa"},
                                 {"2", "001", "1234", "2", ""},
                                 {"3", "001", "1234", "1", "nota do pix"},
                                 {"4", "001", "1234", "1", ""},
                                 {"5", "001", "1234", "2", "nota da cópia"}}));
    QCOMPARE(
        db.exec("select id - 9000000000, repete - 9000000000 from extrato_copias order by id").rows,
        (QList<QStringList>{{"2", "1"}, {"5", "4"}}));
    // The query the clinic is given lists the pairs.
    QCOMPARE(db.scalar("select count(*) from public.extrato_copias c "
                       "join public.extrato copia on copia.id = c.id "
                       "join public.extrato original on original.id = c.repete"),
             "2");
}

// What the migration lists is the database owner's: no signed-in user reads it.
void TestExtrato::copiasSoODonoLe() {
    QCOMPARE(db.scalar("select has_table_privilege('authenticated', 'public.extrato_copias', "
                       "'select')"),
             "f");
    const auto reply = caller->call("GET", "extrato_copias?select=*");
    QVERIFY2(reply.status == 401 || reply.status == 403, qPrintable(describe(reply)));
}

void TestExtrato::usuarioSemPapelNaoImporta() {
    const RestCaller semPapel(QStringList{});
    QVERIFY(!semPapel.token().isEmpty());
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto reply = semPapel.call("POST", Caminho, Lote(tag, conta(tag), 2), Ignorar);
    QVERIFY2(reply.status == 403, qPrintable(describe(reply)));
    QCOMPARE(linhas(tag), "0");
}

void TestExtrato::AntesDaContaDaLinha() {
    QVERIFY(db.exec("drop trigger lancamento_com_conta on extrato").ok);
    QVERIFY(db.exec("drop trigger contas_dos_lancamentos_novos on extrato").ok);
    QVERIFY(db.exec("drop trigger contas_dos_lancamentos_alterados on extrato").ok);
    QVERIFY(db.exec("alter table extrato drop constraint extrato_linha_key").ok);
    QVERIFY(db.exec("alter table extrato drop column conta_id").ok);
    QVERIFY(db.exec("alter table extrato add constraint extrato_linha_key unique (banco, agencia, "
                    "numero, descricao_chave, fitid, documento, data, valor, ocorrencia)")
                .ok);
}

// Only lines stored before lines named their account may lack one: an import, or anyone's
// request, names it.
void TestExtrato::linhaSemContaRecusada() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QByteArray lote = Lote(tag, "0", 1);
    lote.replace(R"(,"conta_id": 0)", "");
    const auto reply = caller->call("POST", Caminho, lote, Ignorar);
    QCOMPARE(reply.status, 409);
    QCOMPARE(reply.json().object().value("message").toString(), "Lançamento sem conta cadastrada.");
    QCOMPARE(linhas(tag), "0");
}

// A line names an account that is there: a batch naming a deleted one is refused whole, and so is
// a stored line moved to it, in the words of a broken link.
void TestExtrato::linhaDeContaApagadaRecusada() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString id = conta(tag);
    const QString apagada = conta(tag, "999");
    QVERIFY(db.exec("delete from contas_recebimento where id = $1", {apagada}).ok);
    QByteArray lote = Lote(tag, id, 3);
    lote.replace(R"("fitid": "F2","ocorrencia": 1,"conta_id": )" + id.toUtf8(),
                 R"("fitid": "F2","ocorrencia": 1,"conta_id": )" + apagada.toUtf8());
    const auto reply = caller->call("POST", Caminho, lote, Ignorar);
    QCOMPARE(reply.status, 409);
    QCOMPARE(reply.json().object().value("code").toString(), "23503");
    QCOMPARE(linhas(tag), "0");

    QCOMPARE(caller->call("POST", Caminho, Lote(tag, id, 1), Ignorar).status, 201);
    const auto movida = caller->call("PATCH", "extrato?banco=eq." + tag,
                                     R"({"conta_id": )" + apagada.toUtf8() + "}");
    QCOMPARE(movida.status, 409);
    QCOMPARE(movida.json().object().value("code").toString(), "23503");
    QCOMPARE(db.scalar("select conta_id from extrato where banco = $1", {tag}), id);
}

// The account is held while lines are written to it: a colleague deleting it while an import
// is under way waits for the import and is then refused; an import under way while the account
// is being deleted waits for the deletion and is then refused.
void TestExtrato::contaApagadaDuranteAImportacao() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString linha = "insert into extrato (banco, agencia, numero, data, fitid, valor, "
                          "conta_id) values ($1, '0987', '12345-6', '2026-11-03', $2, -5, $3)";
    PgSession importacao;
    PgSession cadastro;
    QVERIFY(importacao.exec("set lock_timeout = '300ms'").ok);
    QVERIFY(cadastro.exec("set lock_timeout = '300ms'").ok);

    const QString id = conta(tag);
    QVERIFY(importacao.exec("begin").ok);
    QVERIFY(importacao.exec(linha, {tag, "A", id}).ok);
    const QString apagar = "delete from contas_recebimento where id = $1";
    QCOMPARE(cadastro.exec(apagar, {id}).sqlState, "55P03"); // waits on the import
    QVERIFY(importacao.exec("commit").ok);
    QCOMPARE(cadastro.exec(apagar, {id}).sqlState, "PT409");

    const QString vazia = conta(tag, "999");
    QVERIFY(cadastro.exec("begin").ok);
    QVERIFY(cadastro.exec(apagar, {vazia}).ok);
    QCOMPARE(importacao.exec(linha, {tag, "B", vazia}).sqlState, "55P03"); // waits on the deletion
    QVERIFY(cadastro.exec("commit").ok);
    QCOMPARE(importacao.exec(linha, {tag, "B", vazia}).sqlState, "23503");
    QCOMPARE(linhas(tag), "1");
}

// A checking and a savings account of one number and bank: a line alike in all else is one line
// of each, and the "Conta bancária" filter of each lists its own.
void TestExtrato::correnteEPoupancaDeUmNumero() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString corrente = conta(tag, "12345-6", "Conta corrente");
    const QString poupanca = conta(tag, "12345-6", "Poupança");
    for (const QString& id : {corrente, poupanca}) {
        const auto reply = caller->call("POST", Caminho, Lote(tag, id, 2), Ignorar);
        QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
        QCOMPARE(reply.json().array().size(), 2);
    }
    QCOMPARE(linhas(tag), "4");
    const auto daPoupanca =
        caller->call("GET", "extrato?select=id&or=(conta_id.eq." + poupanca +
                                ",and(conta_id.is.null,banco.eq." + tag + ",numero.eq.12345-6))");
    QCOMPARE(daPoupanca.json().array().size(), 2);
    // A kind the register does not offer is refused in the desk's words.
    const auto tipo = caller->call("PATCH", "contas_recebimento?id=eq." + corrente,
                                   R"({"tipo": "Conta salário"})");
    QCOMPARE(tipo.status, 409);
    QCOMPARE(db.scalar("select tipo from contas_recebimento where id = $1", {corrente}),
             "Conta corrente");
}

// The stored lines take the one account of their bank, branch and number: two accounts' lines
// get their own, a deleted account's stay without one and are counted. Inside one transaction
// that is rolled back.
void TestExtrato::migracaoPelaContaDaLinha() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QVERIFY(db.exec("begin").ok);
    const auto desfeita = qScopeGuard([this] { db.exec("rollback"); });
    QVERIFY(db.exec(SoParaOTeste).ok);
    QVERIFY(db.exec("delete from extrato").ok);
    AntesDaContaDaLinha();
    QVERIFY(db.exec("drop trigger em_uso_no_extrato on contas_recebimento").ok);
    QVERIFY(db.exec("drop trigger tipo_de_conta_conhecido on contas_recebimento").ok);
    QVERIFY(db.exec("drop function tipo_de_conta_conhecido(), lancamento_com_conta()").ok);
    QVERIFY(db.exec("alter table contas_recebimento drop column tipo").ok);
    const QString primeira = db.scalar("insert into contas_recebimento (descricao, banco, agencia, "
                                       "numero) values ($1 || 'a', $1, '0987', '111') returning id",
                                       {tag});
    const QString segunda = db.scalar("insert into contas_recebimento (descricao, banco, agencia, "
                                      "numero) values ($1 || 'b', $1, '0987', '222') returning id",
                                      {tag});
    // numero, fitid
    for (const auto& [numero, fitid] :
         {std::pair{"111", "A"}, {"111", "B"}, {"222", "C"}, {"333", "D"}, {"333", "E"}})
        QVERIFY(db.exec("insert into extrato (banco, agencia, numero, data, fitid, valor) values "
                        "($1, '0987', $2, '2026-11-03', $3, -5)",
                        {tag, numero, fitid})
                    .ok);
    db.takeNotices();
    const PgSession::Result migracao =
        db.script(Arquivo(VESMA_SOURCE_DIR "/backend/schema/370_extrato_da_conta.sql"));
    QVERIFY2(migracao.ok, qPrintable(migracao.error));
    QVERIFY(db.takeNotices().contains("NOTICE:  extrato: 2 linhas sem conta cadastrada"));
    QCOMPARE(
        db.exec("select fitid, coalesce(conta_id::text, '-') from extrato order by fitid").rows,
        (QList<QStringList>{
            {"A", primeira}, {"B", primeira}, {"C", segunda}, {"D", "-"}, {"E", "-"}}));
    // An account with lines stays; one without goes.
    QCOMPARE(db.exec("delete from contas_recebimento where id = $1", {primeira}).sqlState, "PT409");
}

// The key a line is stored under, as the import reads it back: accents folded, lower case, the
// ASCII blanks collapsed and trimmed, other blanks and letters kept.
void TestExtrato::chaveDaDescricao_data() {
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("chave");
    QTest::newRow("accents") << "Tarifa Pacote Serviços"
                             << "tarifa pacote servicos";
    QTest::newRow("capital accents") << "PAGTO ELETRÔNICO 12"
                                     << "pagto eletronico 12";
    QTest::newRow("tab and line break") << "PIX\tRECEBIDO\nJoão"
                                        << "pix recebido joao";
    QTest::newRow("doubled blanks, blank edges") << "  Tarifa   Serviços  "
                                                 << "tarifa servicos";
    QTest::newRow("vertical tab, form feed, return") << "a\vb\fc\rd"
                                                     << "a b c d";
    QTest::newRow("combining mark") << "Servic\u0327os"
                                    << "servicos";
    QTest::newRow("a mark alone between blanks") << "TED \u0301 JOSÉ"
                                                 << "ted jose";
    QTest::newRow("mixed scripts") << "Ação Ελλάδα Москва 東京"
                                   << "acao ελλαδα москва 東京";
    QTest::newRow("Latin-1 signs, no-break space") << "Nº 5\u00a0A ÆØß ÿ"
                                                   << "nº 5\u00a0a æøß y";
    QTest::newRow("blank") << " \t "
                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestExtrato::chaveDaDescricao() {
    QFETCH(QString, descricao);
    QFETCH(QString, chave);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto reply = caller->call("POST", "extrato?select=descricao_chave",
                                    Corpo({Linha(tag, conta(tag), "K1", -5, descricao)}),
                                    {{"Prefer", "return=representation"}});
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(reply.json().array().first().toObject().value("descricao_chave").toString(), chave);
}

// The fold's quick paths give what the full fold gives: every character up to the CJK block
// alone, among words and blanks, and before a combining mark; every pair of Latin-1 characters
// (the texts the quick paths take), bare and between blanks.
void TestExtrato::chaveIgualAAntigaEmTodoTexto() {
    const PgSession::Result r = db.exec(
        QStringLiteral(
            "with c (c) as (select chr(i) from generate_series(1, 12288) i), "
            "l (c) as (select chr(i) from generate_series(1, 255) i), "
            "t (x) as (select c from c union all select 'Ab ' || c || 'Ç  d' from c "
            "  union all select c || U&'\\0301 ' from c "
            "  union all select a.c || b.c from l a, l b "
            "  union all select ' ' || a.c || b.c || '  x' from l a, l b) "
            "select count(*), count(*) filter (where public.chave_da_descricao(x) "
            "  is distinct from %1), "
            "  left(string_agg(quote_literal(x), ' ') filter (where public.chave_da_descricao(x) "
            "  is distinct from %1), 300) from t")
            .arg(ChaveAntiga.arg("x")));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.value(0, 0), "166914");
    QVERIFY2(r.value(0, 1) == "0", qPrintable("texts folded otherwise: " + r.value(0, 2)));
}

// "NaN" is refused in a line's value or balance, alone or in a batch (nothing of the batch
// stored), on insert and on update; a line that holds one from before takes a change of its
// other columns. The infinities are the number type's own refusal.
void TestExtrato::valorInvalidoRecusado() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString id = conta(tag);
    QJsonObject saldoNaN = Linha(tag, id, "S");
    saldoNaN["saldo"] = "NaN";
    const QList<std::pair<const char*, QJsonArray>> lotes{
        {"value", {Linha(tag, id, "V", "NaN")}},
        {"balance", {saldoNaN}},
        {"in a batch", {Linha(tag, id, "A"), Linha(tag, id, "B", "NaN"), Linha(tag, id, "C")}},
    };
    for (const auto& [caso, lote] : lotes) {
        const auto reply = caller->call("POST", Caminho, Corpo(lote), Ignorar);
        QVERIFY2(reply.status == 409, qPrintable(caso + (" " + describe(reply))));
        QCOMPARE(reply.json().object().value("message").toString(), "Valor inválido.");
    }
    const auto infinito = caller->call("POST", Caminho, Corpo({Linha(tag, id, "I", "Infinity")}));
    QVERIFY2(infinito.status == 400, qPrintable(describe(infinito)));
    QCOMPARE(linhas(tag), "0");

    QCOMPARE(caller->call("POST", Caminho, Corpo({Linha(tag, id, "N")}), Ignorar).status, 201);
    const QString linha = "extrato?banco=eq." + tag + "&fitid=eq.";
    for (const char* coluna : {"valor", "saldo"}) {
        const auto reply =
            caller->call("PATCH", linha + "N", QStringLiteral(R"({"%1": "NaN"})").arg(coluna));
        QVERIFY2(reply.status == 409, qPrintable(coluna + (" " + describe(reply))));
        QCOMPARE(reply.json().object().value("message").toString(), "Valor inválido.");
    }
    // A line stored with "NaN" before the rule (written here past the triggers).
    QVERIFY(db.exec("set session_replication_role = replica").ok);
    const auto regras = qScopeGuard([this] { db.exec("set session_replication_role = origin"); });
    QVERIFY(db.exec("insert into extrato (banco, agencia, numero, data, fitid, valor, conta_id) "
                    "values ($1, '0987', '12345-6', '2026-11-03', 'ANTIGA', 'NaN', $2)",
                    {tag, id})
                .ok);
    const auto nota = caller->call("PATCH", linha + "ANTIGA", R"({"obs": "conferir"})");
    QVERIFY2(nota.status == 204, qPrintable(describe(nota)));
    QCOMPARE(db.scalar("select obs || ' ' || valor from extrato where banco = $1 and "
                       "fitid = 'ANTIGA'",
                       {tag}),
             "conferir NaN");
}

// A line that breaks both rules is refused for its account first, as before.
void TestExtrato::recusasNaOrdemDeAntes() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    QJsonObject linha = Linha(tag, "0", "X", "NaN");
    linha["conta_id"] = QJsonValue::Null;
    for (const QJsonArray& lote :
         {QJsonArray{linha}, QJsonArray{Linha(tag, conta(tag), "Y"), linha}}) {
        const auto reply = caller->call("POST", Caminho, Corpo(lote), Ignorar);
        QCOMPARE(reply.status, 409);
        QCOMPARE(reply.json().object().value("message").toString(),
                 "Lançamento sem conta cadastrada.");
    }
    QCOMPARE(linhas(tag), "0");
}

// The key column made again over stored lines: each keeps the key it had, and the key still
// refuses a line stored twice. Inside one transaction that is rolled back.
void TestExtrato::migracaoDaChaveGuardaOsValores() {
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString id = conta(tag);
    QVERIFY(db.exec("begin").ok);
    const auto desfeita = qScopeGuard([this] { db.exec("rollback"); });
    QVERIFY(db.exec(SoParaOTeste).ok);
    QVERIFY(db.exec("delete from extrato").ok);
    // The column, the key and the triggers as they stood before.
    for (const QString& antes :
         {QStringLiteral("alter table extrato drop constraint extrato_linha_key"),
          QStringLiteral("alter table extrato drop column descricao_chave"),
          QStringLiteral("drop function chave_da_descricao(text)"),
          QStringLiteral("alter table extrato add column descricao_chave text generated always "
                         "as (%1) stored")
              .arg(ChaveAntiga.arg("descricao")),
          QStringLiteral("alter table extrato add constraint extrato_linha_key unique nulls not "
                         "distinct (conta_id, banco, agencia, numero, descricao_chave, fitid, "
                         "documento, data, valor, ocorrencia)"),
          QStringLiteral("drop trigger lancamento_com_conta on extrato"),
          QStringLiteral("create trigger lancamento_com_conta before insert on extrato for each "
                         "row execute function lancamento_com_conta()"),
          QStringLiteral("drop trigger numeros_finitos on extrato"),
          QStringLiteral("create trigger numeros_finitos before insert or update on extrato for "
                         "each row execute function numeros_finitos()")})
        QVERIFY2(db.exec(antes).ok, qPrintable(antes));
    const QStringList descricoes{"Tarifa Pacote Serviços",
                                 "PIX\tRECEBIDO\nJoão",
                                 "  Tarifa   Serviços  ",
                                 "Servic\u0327os",
                                 "Ελλάδα 東京",
                                 "Nº 5\u00a0A",
                                 " ",
                                 ""};
    for (int i = 0; i < descricoes.size(); ++i)
        QVERIFY(db.exec("insert into extrato (banco, agencia, numero, data, descricao, fitid, "
                        "valor, conta_id) values ($1, '0987', '12345-6', '2026-11-03', $2, $3, "
                        "-5, $4)",
                        {tag, descricoes[i], QString::number(i), id})
                    .ok);
    const QString chaves = "select string_agg(id || '=' || descricao_chave, '|' order by id) "
                           "from extrato";
    const QString antes = db.scalar(chaves);
    const PgSession::Result migracao =
        db.script(Arquivo(VESMA_SOURCE_DIR "/backend/schema/372_extrato_gravacao_leve.sql"));
    QVERIFY2(migracao.ok, qPrintable(migracao.error));
    QCOMPARE(db.scalar(chaves), antes);
    const PgSession::Result repetida =
        db.exec("insert into extrato (banco, agencia, numero, data, descricao, fitid, valor, "
                "conta_id) values ($1, '0987', '12345-6', '2026-11-03', 'TARIFA PACOTE SERVICOS', "
                "'0', -5, $2)",
                {tag, id});
    QCOMPARE(repetida.sqlState, "23505");
}

VESMA_TEST_GUILESS_MAIN(TestExtrato)

} // namespace tst_extrato

#include "tst_extrato.moc"
