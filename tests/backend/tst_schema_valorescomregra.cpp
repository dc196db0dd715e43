// What the screens refuse is refused from a bare request too, with the desk's words: an eye
// pressure that is no whole number of 0 to 80 mmHg, a negative expiry warning, a surgery of no
// length, a blank patient, health-plan, appointment-type or refund name. A paid refund keeps its
// value until it is reopened alone; nothing is added under a booking another desk deleted; an
// hour is closed once in an agenda, though a fit-in still shares it, and the migration that made
// it so leaves one closing of an hour a database already held twice.
#include "core/relogio.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_schema_valorescomregra {

namespace {

// The statement of a migration that begins with `inicio`, up to its ";".
QString ComandoDaMigracao(const QString& arquivo, const QString& inicio) {
    QFile migracao(QStringLiteral(VESMA_SOURCE_DIR "/backend/schema/") + arquivo);
    if (!migracao.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(migracao.fileName()));
    const QString texto = QString::fromUtf8(migracao.readAll());
    const qsizetype de = texto.indexOf(inicio);
    return de < 0 ? QString() : texto.mid(de, texto.indexOf(';', de) + 1 - de);
}

} // namespace

class TestSchemaValoresComRegra : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valores_data();
    void valores();
    void reembolsoPago();
    void filhosDeAgendamentoApagado();
    void horarioFechadoUmaVez();
    void fechadosRepetidosNaMigracao();

private:
    QString NovoAgendamento(const QString& horario);

    PgSession db;
    std::unique_ptr<RestCaller> quem;
    QHash<QString, QString> ids;
};

void TestSchemaValoresComRegra::initTestCase() {
    quem = std::make_unique<RestCaller>(QStringList{"Recepção", "Financeiro"});
    QVERIFY(!quem->token().isEmpty());
    ids["tag"] = "Regra " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    ids["agenda"] = Rows::Agenda(db).nome(ids["tag"]).insert();
    ids["hoje"] = relogio::Agora().date().toString("yyyy-MM-dd");
    // The caller's own record of today, which it may still write.
    const QString agendamento = NovoAgendamento("08:00");
    ids["prontuario"] =
        Rows::Prontuario(db, agendamento).agendaId(ids["agenda"]).userId(quem->id()).insert();
    ids["produto"] = Rows::Produto(db).descricao(ids["tag"]).ativo(false).insert();
    ids["cirurgia"] = Rows::Cirurgia(db).pacienteNome(ids["tag"]).insert();
}

QString TestSchemaValoresComRegra::NovoAgendamento(const QString& horario) {
    return Rows::Agendamento(db, ids["agenda"])
        .pacienteNome(ids["tag"])
        .userId(quem->id())
        .date(ids["hoje"])
        .horario(horario)
        .insert();
}

void TestSchemaValoresComRegra::valores_data() {
    QTest::addColumn<QString>("metodo");
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("corpo"); // {v}: the value tried, as JSON
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("recusa");   // the desk's words; empty: stored
    QTest::addColumn<QString>("guardado"); // what the table holds of the test's rows
    const QString prontuario = "prontuario?id=eq.{prontuario}";
    const QString pressao = "select coalesce(tonometria_od, '-') || '/' || "
                            "coalesce(tonometria_oe, '-') from prontuario where id = {prontuario}";
    const QString foraDaFaixa = "Tonometria OD: o valor deve ser um número inteiro entre 0 e 80.";
    for (const char* valor : {R"("NaN")", R"("-5")", R"("abc")", R"("1,5")", R"("81")", R"("1.5")",
                              R"(" 12")", R"("99999999999")"})
        QTest::addRow("pressure %s", valor) << "PATCH" << prontuario << R"({"tonometria_od":{v}})"
                                            << valor << foraDaFaixa << pressao;
    QTest::newRow("left pressure")
        << "PATCH" << prontuario << R"({"tonometria_oe":{v}})"
        << R"("-1")"
        << "Tonometria OE: o valor deve ser um número inteiro entre 0 e 80." << pressao;
    for (const char* valor : {R"("80")", R"("0")", R"("")", "null"})
        QTest::addRow("pressure %s", valor)
            << "PATCH" << prontuario << R"({"tonometria_od":{v}})" << valor << QString() << pressao;

    const QString produto = "produtos?id=eq.{produto}";
    const QString aviso = "select aviso_vencimento from produtos where id = {produto}";
    QTest::newRow("expiry warning below zero")
        << "PATCH" << produto << R"({"aviso_vencimento":{v}})"
        << "-5"
        << "Avisar vencimento: o valor não pode ser negativo." << aviso;
    QTest::newRow("expiry warning of none") << "PATCH" << produto << R"({"aviso_vencimento":{v}})"
                                            << "0" << QString() << aviso;
    const QString cirurgia = "cirurgias?id=eq.{cirurgia}";
    const QString duracao = "select coalesce(duracao::text, '-') from cirurgias where id = "
                            "{cirurgia}";
    for (const char* valor : {"-5", "0"})
        QTest::addRow("surgery of %s minutes", valor)
            << "PATCH" << cirurgia << R"({"duracao":{v}})" << valor
            << "Duração: o valor deve ser maior que zero." << duracao;
    QTest::newRow("surgery of an hour") << "PATCH" << cirurgia << R"({"duracao":{v}})"
                                        << "60" << QString() << duracao;

    // A blank name, on a new row: nothing stored.
    const QString nome = "O nome não pode ficar em branco.";
    const QString descricao = "A descrição não pode ficar em branco.";
    QTest::newRow("blank patient")
        << "POST"
        << "pacientes"
        << R"({"nome":{v},"obs":"{tag}"})"
        << R"("  ")" << nome << "select count(*) from pacientes where obs = '{tag}'";
    QTest::newRow("blank health plan")
        << "POST"
        << "plano_de_saude"
        << R"({"nome":{v},"ativo":false})"
        << R"("")" << nome << "select count(*) from plano_de_saude where btrim(nome) = ''";
    QTest::newRow("blank appointment type")
        << "POST"
        << "agendamentos_tipos"
        << R"({"descricao":{v},"cor":"{tag}"})"
        << R"(" \t ")" << descricao
        << "select count(*) from agendamentos_tipos where cor = '{tag}'";
    QTest::newRow("blank refund")
        << "POST"
        << "reembolsos"
        << R"({"descricao":{v},"valor":5})"
        << R"("   ")" << descricao
        << "select count(*) from reembolsos where btrim(coalesce(descricao, '')) = ''";
    QTest::newRow("refund without a description")
        << "POST"
        << "reembolsos"
        << R"({"descricao":{v},"valor":5})"
        << "null" << descricao
        << "select count(*) from reembolsos where btrim(coalesce(descricao, '')) = ''";
    QTest::newRow("named appointment type")
        << "POST"
        << "agendamentos_tipos"
        << R"({"descricao":{v},"cor":"{tag}"})"
        << R"("Retorno")" << QString()
        << "select count(*) from agendamentos_tipos where cor = '{tag}'";
}

// A refused value leaves the table as it was; an allowed one is stored.
void TestSchemaValoresComRegra::valores() {
    QFETCH(QString, metodo);
    QFETCH(QString, caminho);
    QFETCH(QString, corpo);
    QFETCH(QString, valor);
    QFETCH(QString, recusa);
    QFETCH(QString, guardado);
    QHash<QString, QString> valores = ids;
    const QString consulta = fillIn(guardado, valores);
    const QString antes = db.scalar(consulta);
    valores["v"] = valor;
    const auto resposta =
        quem->call(metodo.toUtf8(), fillIn(caminho, valores), fillIn(corpo, valores));
    if (!recusa.isEmpty()) {
        QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
        QCOMPARE(errorBodyProblem(resposta.body, "PT409"), QString());
        QCOMPARE(jsonOf(resposta.body)["message"].toString(), recusa);
        QCOMPARE(db.scalar(consulta), antes);
        return;
    }
    QVERIFY2(resposta.status == 201 || resposta.status == 204, qPrintable(describe(resposta)));
    if (metodo == "POST")
        QCOMPARE(db.scalar(consulta).toInt(), antes.toInt() + 1);
    else if (valor.startsWith('"'))
        QVERIFY2(db.scalar(consulta).contains(jsonOf(valor.toUtf8()).toString()),
                 qPrintable(db.scalar(consulta)));
    else if (valor != "null")
        QVERIFY2(db.scalar(consulta).contains(valor), qPrintable(db.scalar(consulta)));
}

// A paid refund keeps its value and description until a request of its own reopens it; one that
// reopens it and changes them at once is refused too.
void TestSchemaValoresComRegra::reembolsoPago() {
    const QString id =
        db.scalar("insert into reembolsos (descricao, valor, pago, profissional) values "
                  "($1, 100, true, $2) returning id",
                  {ids["tag"], quem->id()});
    const QString caminho = "reembolsos?id=eq." + id;
    const auto guardado = [&] {
        return db.scalar("select concat_ws('|', pago, valor, descricao) from reembolsos "
                         "where id = $1",
                         {id});
    };
    const QString pago = "t|100.00|" + ids["tag"];
    for (const char* corpo :
         {R"({"valor":5})", R"({"descricao":"Outro"})", R"({"pago":false,"valor":5})"}) {
        const auto resposta = quem->call("PATCH", caminho, corpo);
        QVERIFY2(resposta.status == 403, qPrintable(corpo + (" " + describe(resposta))));
        QCOMPARE(errorBodyProblem(resposta.body, "42501"), QString());
        QCOMPARE(guardado(), pago);
    }
    auto resposta = quem->call("PATCH", caminho, R"({"pago":false})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    resposta = quem->call("PATCH", caminho, R"({"valor":5})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    QCOMPARE(guardado(), "f|5.00|" + ids["tag"]);
}

// A procedure or a record under a booking deleted elsewhere, added there or moved there.
void TestSchemaValoresComRegra::filhosDeAgendamentoApagado() {
    const QString vivo = NovoAgendamento("09:00");
    const QString apagado = NovoAgendamento("09:15");
    db.exec("update agendamentos set deleted_at = now() where id = $1", {apagado});
    const QString procedimentos = "select count(*) from agendamentos_autorizacoes where "
                                  "agendamento_id = $1";
    const QString corpo = R"({"agendamento_id":%1,"descricao":"Consulta","quantidade":1})";
    auto resposta = quem->call("POST", "agendamentos_autorizacoes", corpo.arg(apagado));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(jsonOf(resposta.body)["message"].toString(), QString("Este agendamento foi apagado."));
    QCOMPARE(db.scalar(procedimentos, {apagado}), QString("0"));

    resposta = quem->call("POST", "agendamentos_autorizacoes", corpo.arg(vivo),
                          {{"Prefer", "return=representation"}});
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    const QString procedimento = QString::number(resposta.json()[0]["id"].toInteger());
    resposta = quem->call("PATCH", "agendamentos_autorizacoes?id=eq." + procedimento,
                          QString(R"({"agendamento_id":%1})").arg(apagado));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar(procedimentos, {vivo}), QString("1"));
    // A change that leaves it where it is passes.
    resposta = quem->call("PATCH", "agendamentos_autorizacoes?id=eq." + procedimento,
                          R"({"quantidade":2})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));

    resposta =
        quem->call("POST", "prontuario",
                   QString(R"({"agendamento_id":%1,"agenda_id":%2})").arg(apagado, ids["agenda"]));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(jsonOf(resposta.body)["message"].toString(), QString("Este agendamento foi apagado."));
    QCOMPARE(db.scalar("select count(*) from prontuario where agendamento_id = $1", {apagado}),
             QString("0"));
}

// Two desks closing one hour: the second is told, one row stays; a fit-in in that hour, and a
// closing where the last was deleted, are stored.
void TestSchemaValoresComRegra::horarioFechadoUmaVez() {
    const QString corpo =
        QString(R"({"agenda_id":%1,"date":"%2","horario":"10:30","situacao_atendimento":"%3",)"
                R"("paciente_nome":"%4"})");
    const QString fechados = "select count(*) from agendamentos where agenda_id = $1 and "
                             "horario = '10:30' and situacao_atendimento = 'Fechado' and "
                             "deleted_at is null";
    auto resposta =
        quem->call("POST", "agendamentos", corpo.arg(ids["agenda"], ids["hoje"], "Fechado", ""));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    resposta =
        quem->call("POST", "agendamentos", corpo.arg(ids["agenda"], ids["hoje"], "Fechado", ""));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar(fechados, {ids["agenda"]}), QString("1"));

    resposta = quem->call("POST", "agendamentos",
                          corpo.arg(ids["agenda"], ids["hoje"], "Agendado", ids["tag"]));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));

    db.exec("update agendamentos set deleted_at = now() where agenda_id = $1 and "
            "situacao_atendimento = 'Fechado'",
            {ids["agenda"]});
    resposta =
        quem->call("POST", "agendamentos", corpo.arg(ids["agenda"], ids["hoje"], "Fechado", ""));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar(fechados, {ids["agenda"]}), QString("1"));
}

// The migration's clean-up over a table as it stood before the index, one hour closed three
// times (the oldest closing added last) and another twice at one moment: the oldest closing,
// and the first added of a tie, stay; the others are marked deleted. A closing already deleted,
// a fit-in in that hour, an hour closed once and the same hour in another agenda are left as
// they were, and the index goes on. Inside one transaction that is rolled back, so the table
// other tests use keeps its index.
void TestSchemaValoresComRegra::fechadosRepetidosNaMigracao() {
    const QString migracao = "350_valores_com_regra.sql";
    const QString limpeza = ComandoDaMigracao(migracao, "update public.agendamentos a");
    const QString indice =
        ComandoDaMigracao(migracao, "create unique index agendamentos_horario_fechado_uma_vez");
    QVERIFY(limpeza.contains("'Fechado'") && indice.contains("'Fechado'"));
    QVERIFY(db.exec("begin").ok);
    const auto desfeita = qScopeGuard([this] { db.exec("rollback"); });
    QVERIFY(db.exec("drop index agendamentos_horario_fechado_uma_vez").ok);
    const QString agenda = Rows::Agenda(db).nome(ids["tag"] + " repetidos").insert();
    const QString outra = Rows::Agenda(db).nome(ids["tag"] + " outra").insert();
    struct TLinha {
        QString nome, agenda, horario, situacao, criado, apagado;
        bool fica; // left as it was
    };
    const QList<TLinha> linhas{
        {"segunda", agenda, "09:00", "Fechado", "2026-01-02 10:00+00", {}, false},
        {"terceira", agenda, "09:00", "Fechado", "2026-01-03 10:00+00", {}, false},
        {"primeira", agenda, "09:00", "Fechado", "2026-01-01 10:00+00", {}, true},
        {"já apagada", agenda, "09:00", "Fechado", "2025-12-01 10:00+00", "2025-12-02 10:00+00",
         true},
        {"encaixe", agenda, "09:00", "Agendado", "2025-11-01 10:00+00", {}, true},
        {"empate, antes", agenda, "10:00", "Fechado", "2026-01-05 10:00+00", {}, true},
        {"empate, depois", agenda, "10:00", "Fechado", "2026-01-05 10:00+00", {}, false},
        {"uma vez", agenda, "09:30", "Fechado", "2026-01-04 10:00+00", {}, true},
        {"outra agenda", outra, "09:00", "Fechado", "2026-01-06 10:00+00", {}, true},
    };
    QStringList esperado;
    for (const TLinha& l : linhas) {
        // A null time of deletion stores none.
        Rows::Agendamento(db, l.agenda)
            .pacienteNome(l.nome)
            .date(ids["hoje"])
            .horario(l.horario)
            .situacaoAtendimento(l.situacao)
            .createdAt(l.criado)
            .deletedAt(l.apagado)
            .insert();
        esperado << l.nome + (l.fica ? "|" + l.apagado : "|agora");
    }
    const QString agora = db.scalar("select now()");

    const PgSession::Result limpa = db.exec(limpeza);
    QVERIFY2(limpa.ok, qPrintable(limpa.error));
    QStringList depois;
    for (const QStringList& l :
         db.exec("select paciente_nome, case when deleted_at = $3::timestamptz then 'agora' "
                 "else coalesce(to_char(deleted_at at time zone 'UTC', 'YYYY-MM-DD HH24:MI') "
                 "|| '+00', '') end from agendamentos where agenda_id in ($1, $2) order by id",
                 {agenda, outra, agora})
             .rows)
        depois << l.join('|');
    QCOMPARE(depois, esperado);
    const PgSession::Result indexado = db.exec(indice);
    QVERIFY2(indexado.ok, qPrintable(indexado.error));
}

VESMA_TEST_GUILESS_MAIN(TestSchemaValoresComRegra)

} // namespace tst_schema_valorescomregra

#include "tst_schema_valorescomregra.moc"
