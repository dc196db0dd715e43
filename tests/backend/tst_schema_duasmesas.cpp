// Rows that two desks edit, over HTTP as each staff role: a save that names a version another
// desk has already moved on changes nothing (200 []), two saves of one version leave one of them
// whole, a request that sends a version alone moves nothing, and a paid payment, payout, room
// fee or material is reopened only by a request of its own and never deleted.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <latch>
#include <memory>
#include <thread>

namespace tst_schema_duasmesas {

namespace {

const QStringList Papeis{"Admin",  "Centro cirúrgico", "Enfermeiro", "Financeiro",
                         "Médico", "Pré exame",        "Recepção"};

// A row of each table that windows save, inserted as the database's owner. {usuario} is the
// caller: a document belongs to whoever wrote it.
struct Tabela {
    const char* nome;
    const char* insercao; // empty: a new account's users row
    const char* corpo;    // one change a window sends
};

const Tabela Tabelas[] = {
    {"cirurgia_pagamento",
     "insert into cirurgia_pagamento (cirurgia_id, valor) values ({cirurgia}, 100)",
     R"({"observacoes":"Nova"})"},
    {"cirurgia_repasse",
     "insert into cirurgia_repasse (cirurgia_id, user_id, valor) values ({cirurgia}, '{usuario}', "
     "50)",
     R"({"observacoes":"Nova"})"},
    {"cirurgia_taxas", "insert into cirurgia_taxas (cirurgia_id, valor) values ({cirurgia}, 30)",
     R"({"observacoes":"Nova"})"},
    {"cirurgia_produtos",
     "insert into cirurgia_produtos (cirurgia_id, produto_id) values ({cirurgia}, {produto})",
     R"({"quantidade_gasta":2})"},
    {"reembolsos", "insert into reembolsos (descricao, valor) values ('Táxi', 20)",
     R"({"descricao":"Nova"})"},
    {"cirurgia_autorizacoes",
     "insert into cirurgia_autorizacoes (cirurgia_id, descricao) values ({cirurgia}, 'Faco')",
     R"({"guia_numero":"77"})"},
    {"extrato",
     "with c as (insert into contas_recebimento (descricao) values (gen_random_uuid()::text) "
     "returning id) insert into extrato (conta_id, data, valor, fitid) "
     "select id, current_date, 10, gen_random_uuid()::text from c",
     R"({"obs":"Nova"})"},
    {"cirurgia_dados",
     "with c as (insert into cirurgias (horario) values ('2031-01-01 08:00-3') returning id) "
     "insert into cirurgia_dados (cirurgia_id) select id from c",
     R"({"descricao_cirurgica":"Nova"})"},
    {"tipo_cirurgia_produtos",
     "insert into tipo_cirurgia_produtos (produto_id, tipo_cirurgia_taxas_id) values ({produto}, "
     "{tipo})",
     R"({"quantidade":2})"},
    {"tipo_pagamento",
     "insert into tipo_pagamento (descricao, ativo) values ('Versão ' || gen_random_uuid(), "
     "false)",
     R"({"descricao":"Nova {linha}"})"},
    {"contas_recebimento",
     "insert into contas_recebimento (descricao, ativo) values ('Versão ' || gen_random_uuid(), "
     "false)",
     R"({"descricao":"Nova {linha}"})"},
    {"tipo_cirurgia_taxas",
     "insert into tipo_cirurgia_taxas (descricao, ativo) values ('Versão ' || gen_random_uuid(), "
     "false)",
     R"({"valor":12})"},
    {"extrato_local_da_despesa",
     "insert into extrato_local_da_despesa (descricao, ativo) values ('Versão', false)",
     R"({"descricao":"Nova"})"},
    {"extrato_plano_de_contas",
     "insert into extrato_plano_de_contas (descricao, ativo) values ('Versão', false)",
     R"({"descricao":"Nova"})"},
    {"produtos_fabricantes",
     "insert into produtos_fabricantes (razao_social, ativo) values ('Versão', false)",
     R"({"email":"a@b.c"})"},
    {"fornecedores", "insert into fornecedores (razao_social, ativo) values ('Versão', false)",
     R"({"email":"a@b.c"})"},
    {"exames", "insert into exames (paciente_id) values ({paciente})", R"({"descricao":"Nova"})"},
    {"users", "", R"({"username":"Nova"})"},
    {"prontuario_medicamentos",
     "insert into prontuario_medicamentos (paciente_id, user_id, pagina) values ({paciente}, "
     "'{usuario}', 1)",
     R"({"medicamento":"Novo"})"},
    {"prontuario_atestados",
     "insert into prontuario_atestados (paciente_id, user_id) values ({paciente}, '{usuario}')",
     R"({"texto":"Novo"})"},
    {"prontuario_laudos",
     "insert into prontuario_laudos (paciente_id, user_id) values ({paciente}, '{usuario}')",
     R"({"texto":"Novo"})"},
    {"pacientes", "insert into pacientes (nome) values ('Vera Versão')", R"({"obs":"Nova"})"},
    {"plano_de_saude", "insert into plano_de_saude (nome, ativo) values ('Versão', false)",
     R"({"telefone":"1"})"},
    {"plano_de_saude_tabelas",
     "insert into plano_de_saude_tabelas (plano_de_saude_id, descricao, ativo) values ({plano}, "
     "'Versão', false)",
     R"({"descricao":"Nova"})"},
    {"plano_de_saude_procedimentos",
     "insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao, ativo) "
     "values ({tabela}, 'Versão', false)",
     R"({"valor":10})"},
};

const QString Pago =
    "Este lançamento está pago e não pode ser alterado. Desmarque o pagamento antes.";
const QString Sozinho = "Desmarque o pagamento sozinho; depois altere o lançamento.";

// A paid row of each table with paid rows: its flag, a change of what the flag locks and the
// change that puts it back, and a remark that stays open while paid.
struct Lancamento {
    const char* nome;
    const char* insercao;
    const char* marca;
    const char* mudanca;
    const char* volta;
    const char* nota;
};

const Lancamento Lancamentos[] = {
    {"cirurgia_pagamento",
     "insert into cirurgia_pagamento (cirurgia_id, valor, repasse_pago) values ({cirurgia}, 300, "
     "true)",
     "repasse_pago", R"({"deducao":9.00})", R"({"deducao":0})", R"({"observacoes":"conferido"})"},
    {"cirurgia_repasse",
     "insert into cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago) values "
     "({cirurgia}, '{medico}', 300, true)",
     "repasse_pago", R"({"user_id":"{outro}"})", R"({"user_id":"{medico}"})",
     R"({"observacoes":"conferido"})"},
    {"cirurgia_taxas",
     "insert into cirurgia_taxas (cirurgia_id, descricao, valor, taxa_paga) values ({cirurgia}, "
     "'Sala', 300, true)",
     "taxa_paga", R"({"descricao":"Outra sala"})", R"({"descricao":"Sala"})",
     R"({"observacoes":"conferido"})"},
    {"cirurgia_produtos",
     "insert into cirurgia_produtos (cirurgia_id, produto_id, valor_venda, produto_pago) values "
     "({cirurgia}, {produto}, 300, true)",
     "produto_pago", R"({"valor_venda":1200.00})", R"({"valor_venda":300})",
     R"({"quantidade_gasta":2.00})"},
    // What a paid material was: how much of it, in which surgery, under which name.
    {"cirurgia_produtos",
     "insert into cirurgia_produtos (cirurgia_id, produto_id, quantidade, produto_pago) values "
     "({cirurgia}, {produto}, 1, true)",
     "produto_pago", R"({"quantidade":5.00})", R"({"quantidade":1.00})",
     R"({"quantidade_gasta":2.00})"},
    {"cirurgia_produtos",
     "insert into cirurgia_produtos (cirurgia_id, produto_id, produto_pago) values ({cirurgia}, "
     "{produto}, true)",
     "produto_pago", R"({"cirurgia_id":{outraCirurgia}})", R"({"cirurgia_id":{cirurgia}})",
     R"({"quantidade_gasta":2.00})"},
    {"cirurgia_produtos",
     "insert into cirurgia_produtos (cirurgia_id, produto_id, descricao, produto_pago) values "
     "({cirurgia}, {produto}, 'Lente', true)",
     "produto_pago", R"({"descricao":"Outra lente"})", R"({"descricao":"Lente"})",
     R"({"quantidade_gasta":2.00})"},
};

QJsonObject Objeto(const QString& texto) {
    return jsonOf(texto.toUtf8()).toObject();
}

QString Texto(const QJsonObject& objeto) {
    return QString::fromUtf8(QJsonDocument(objeto).toJson(QJsonDocument::Compact));
}

// The members of b over those of a.
QString Juntos(const QString& a, const QString& b) {
    QJsonObject juntos = Objeto(a);
    const QJsonObject outro = Objeto(b);
    for (auto it = outro.begin(); it != outro.end(); ++it)
        juntos.insert(it.key(), it.value());
    return Texto(juntos);
}

} // namespace

class TestSchemaDuasMesas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void versaoVelhaNaoAltera_data();
    void versaoVelhaNaoAltera();
    void duasMesasAoMesmoTempo_data();
    void duasMesasAoMesmoTempo();
    void pagoFicaPagoDianteDeUmCorpoVelho();
    void lancamentoPagoReabreSozinho_data();
    void lancamentoPagoReabreSozinho();
    void horarioExtraAbertoUmaVez();
    void versaoSozinhaNaoMudaNada_data();
    void versaoSozinhaNaoMudaNada();

private:
    QString Inserir(const QString& insercao, const QString& usuario);
    QJsonObject Gravada(const QString& tabela, const QString& id);
    StandinHttp::Reply Salvar(const RestCaller& quem, const QString& tabela, const QString& id,
                              const QString& versao, const QString& corpo) const;

    PgSession db;
    QMap<QString, std::shared_ptr<RestCaller>> equipe; // one account per staff role
    QHash<QString, QString> ids;
};

void TestSchemaDuasMesas::initTestCase() {
    for (const QString& papel : Papeis) {
        equipe.insert(papel, std::make_shared<RestCaller>(QStringList{papel}));
        QVERIFY(!equipe.value(papel)->token().isEmpty());
    }
    ids["cirurgia"] =
        db.scalar("insert into cirurgias (horario, paciente_nome) values ('2031-01-01 08:00-3', "
                  "'Duas Mesas') returning id");
    ids["produto"] = db.scalar("insert into produtos (descricao, ativo) values ('Duas mesas', "
                               "false) returning id");
    ids["paciente"] = db.scalar("insert into pacientes (nome) values ('Duas Mesas') returning id");
    ids["tipo"] =
        db.scalar("insert into tipo_cirurgia_taxas (descricao, ativo) values ('Duas mesas', false) "
                  "returning id");
    ids["plano"] = db.scalar(
        "insert into plano_de_saude (nome, ativo) values ('Duas mesas', false) returning id");
    ids["tabela"] = db.scalar("insert into plano_de_saude_tabelas (plano_de_saude_id, descricao, "
                              "ativo) values ($1, 'Duas mesas', false) returning id",
                              {ids["plano"]});
    ids["outraCirurgia"] =
        db.scalar("insert into cirurgias (horario, paciente_nome) values ('2031-01-02 08:00-3', "
                  "'Duas Mesas') returning id");
    ids["medico"] = db.createUser("Dr Pago", {"Médico"});
    ids["outro"] = db.createUser("Dr Outro", {"Médico"});
}

QString TestSchemaDuasMesas::Inserir(const QString& insercao, const QString& usuario) {
    if (insercao.isEmpty())
        return db.createUser("Versão", {});
    QHash<QString, QString> valores = ids;
    valores["usuario"] = usuario;
    return db.scalar(fillIn(insercao, valores) + " returning id");
}

QJsonObject TestSchemaDuasMesas::Gravada(const QString& tabela, const QString& id) {
    return Objeto(db.scalar("select to_jsonb(t)::text from " + tabela + " t where id = $1", {id}));
}

StandinHttp::Reply TestSchemaDuasMesas::Salvar(const RestCaller& quem, const QString& tabela,
                                               const QString& id, const QString& versao,
                                               const QString& corpo) const {
    return quem.call("PATCH", tabela + "?id=eq." + id + "&versao=eq." + versao, fillIn(corpo, ids),
                     {{"Prefer", "return=representation"}});
}

void TestSchemaDuasMesas::versaoVelhaNaoAltera_data() {
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("insercao");
    QTest::addColumn<QString>("corpo");
    for (const QString& papel : Papeis) {
        for (const Tabela& t : Tabelas)
            QTest::addRow("%s, %s", qPrintable(papel), t.nome)
                << papel << t.nome << t.insercao << t.corpo;
    }
}

// Each desk saves with the version it loaded: a version another desk moved on stores nothing,
// the current one stores the change and moves the version on.
void TestSchemaDuasMesas::versaoVelhaNaoAltera() {
    QFETCH(QString, papel);
    QFETCH(QString, tabela);
    QFETCH(QString, insercao);
    QFETCH(QString, corpo);
    const RestCaller& quem = *equipe.value(papel);
    const QString id = Inserir(insercao, quem.id());
    // Registers picked by name refuse a repeated one: each row is renamed to a name of its own.
    corpo = fillIn(corpo, {{"linha", id}});
    const QJsonObject antes = Gravada(tabela, id);
    QCOMPARE(antes.value("versao").toInt(-1), 0);
    // Users are changed by an Admin only, whatever the version.
    const bool recusado = tabela == "users" && papel != "Admin";

    auto resposta = Salvar(quem, tabela, id, "1", corpo);
    QVERIFY2(resposta.status == (recusado ? 403 : 200), qPrintable(describe(resposta)));
    if (!recusado)
        QCOMPARE(resposta.json().array().size(), 0);
    QCOMPARE(Gravada(tabela, id), antes);

    resposta = Salvar(quem, tabela, id, "0", corpo);
    QVERIFY2(resposta.status == (recusado ? 403 : 200), qPrintable(describe(resposta)));
    if (recusado) {
        QCOMPARE(Gravada(tabela, id), antes);
        return;
    }
    QCOMPARE(resposta.json().array().size(), 1);
    const QJsonObject depois = Gravada(tabela, id);
    QCOMPARE(depois.value("versao").toInt(), 1);
    QCOMPARE(jsonDifference(Objeto(corpo), depois), QString());

    // The same save again, its version now stale.
    resposta = Salvar(quem, tabela, id, "0", corpo);
    QVERIFY2(resposta.status == 200 && resposta.json().array().isEmpty(),
             qPrintable(describe(resposta)));
    QCOMPARE(Gravada(tabela, id), depois);
}

void TestSchemaDuasMesas::duasMesasAoMesmoTempo_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("insercao");
    QTest::addColumn<QString>("primeira");
    QTest::addColumn<QString>("segunda");
    QTest::newRow("payment") << "cirurgia_pagamento"
                             << "insert into cirurgia_pagamento (cirurgia_id, valor) values "
                                "({cirurgia}, 100)"
                             << R"({"pagamento_confirmado":true,"valor":110,"deducao":1})"
                             << R"({"pagamento_confirmado":false,"valor":120,"deducao":2})";
    QTest::newRow("payout") << "cirurgia_repasse"
                            << "insert into cirurgia_repasse (cirurgia_id, user_id, valor) "
                               "values ({cirurgia}, '{medico}', 50)"
                            << R"({"observacoes":"Pago hoje","repasse_pago":true})"
                            << R"({"observacoes":"Conferir","repasse_pago":false})";
    QTest::newRow("patient") << "pacientes"
                             << "insert into pacientes (nome) values ('Duas Mesas')"
                             << R"({"nome":"Duas Mesas A","telefone_celular":"1"})"
                             << R"({"nome":"Duas Mesas B","telefone_celular":"2"})";
}

// Two desks save one version at once: one gets the row back, the other 200 [], and the stored
// row is one of the two bodies whole, never a mix. Several rounds, since one order alone would
// not show a save that passes its filter on a version the other has just moved.
void TestSchemaDuasMesas::duasMesasAoMesmoTempo() {
    QFETCH(QString, tabela);
    QFETCH(QString, insercao);
    QFETCH(QString, primeira);
    QFETCH(QString, segunda);
    for (int rodada = 0; rodada < 10; ++rodada) {
        const QString id = Inserir(insercao, {});
        StandinHttp::Reply respostas[2];
        std::latch largada(2);
        const auto mesa = [&](int i, const QString& papel, const QString& corpo) {
            largada.arrive_and_wait();
            respostas[i] = Salvar(*equipe.value(papel), tabela, id, "0", corpo);
        };
        std::thread a(mesa, 0, "Financeiro", primeira);
        std::thread b(mesa, 1, "Recepção", segunda);
        a.join();
        b.join();
        QVERIFY2(respostas[0].status == 200, qPrintable(describe(respostas[0])));
        QVERIFY2(respostas[1].status == 200, qPrintable(describe(respostas[1])));
        const auto tamanho = [&](int i) { return respostas[i].json().array().size(); };
        QCOMPARE(tamanho(0) + tamanho(1), 1);
        const QJsonObject gravada = Gravada(tabela, id);
        QCOMPARE(gravada.value("versao").toInt(), 1);
        QCOMPARE(jsonDifference(Objeto(tamanho(0) == 1 ? primeira : segunda), gravada), QString());
    }
}

// A desk marks a payout paid; the other desk, which loaded it unpaid, then saves its stale
// body: with the version it loaded nothing changes, and a stale body that also carries another
// doctor is refused even without one.
void TestSchemaDuasMesas::pagoFicaPagoDianteDeUmCorpoVelho() {
    const QString id = Inserir("insert into cirurgia_repasse (cirurgia_id, user_id, valor) values "
                               "({cirurgia}, '{medico}', 50)",
                               {});
    auto resposta = Salvar(*equipe.value("Financeiro"), "cirurgia_repasse", id, "0",
                           R"({"observacoes":"","repasse_pago":true})");
    QCOMPARE(resposta.json().array().size(), 1);
    resposta = Salvar(*equipe.value("Recepção"), "cirurgia_repasse", id, "0",
                      R"({"observacoes":"Conferir","repasse_pago":false})");
    QVERIFY2(resposta.status == 200 && resposta.json().array().isEmpty(),
             qPrintable(describe(resposta)));
    resposta = equipe.value("Recepção")
                   ->call("PATCH", "cirurgia_repasse?id=eq." + id,
                          fillIn(R"({"user_id":"{outro}","valor":60,)"
                                 R"("repasse_pago":false})",
                                 ids),
                          {{"Prefer", "return=representation"}});
    QVERIFY2(resposta.status == 403, qPrintable(describe(resposta)));
    QCOMPARE(jsonOf(resposta.body)["message"].toString(), Sozinho);
    const QJsonObject gravada = Gravada("cirurgia_repasse", id);
    QCOMPARE(gravada.value("repasse_pago").toBool(), true);
    QCOMPARE(gravada.value("user_id").toString(), ids["medico"]);
    QCOMPARE(gravada.value("versao").toInt(), 1);
}

void TestSchemaDuasMesas::lancamentoPagoReabreSozinho_data() {
    QTest::addColumn<QString>("papel");
    QTest::addColumn<int>("lancamento");
    for (const QString& papel : Papeis) {
        for (int i = 0; i < int(std::size(Lancamentos)); ++i)
            QTest::addRow("%s, %s, %s", qPrintable(papel), Lancamentos[i].nome,
                          qPrintable(QString(Lancamentos[i].mudanca).section('"', 1, 1)))
                << papel << i;
    }
}

// One paid row taken through a desk's steps in order; after each, the reply and the stored
// version and flag.
void TestSchemaDuasMesas::lancamentoPagoReabreSozinho() {
    QFETCH(QString, papel);
    QFETCH(int, lancamento);
    const Lancamento& l = Lancamentos[lancamento];
    const RestCaller& quem = *equipe.value(papel);
    const QString tabela = l.nome;
    const QString id = Inserir(l.insercao, {});
    const QString marcado = QString(R"({"%1":true})").arg(l.marca);
    const QString desmarcado = QString(R"({"%1":false})").arg(l.marca);
    const QString mudanca = fillIn(l.mudanca, ids);
    const QString volta = fillIn(l.volta, ids);
    struct Passo {
        const char* nome;
        QString corpo;
        const char* versao;
        int status;
        QString motivo; // the refusal's message; empty: the rows sent back
        int linhas;
        const char* gravado; // versao|paid flag afterwards
    };
    const Passo passos[] = {
        {"change while paid", mudanca, "0", 403, Pago, 0, "0|true"},
        {"remark while paid", l.nota, "0", 200, {}, 1, "1|true"},
        {"reopen and change at once", Juntos(desmarcado, mudanca), "1", 403, Sozinho, 0, "1|true"},
        {"reopen with a stale version", desmarcado, "0", 200, {}, 0, "1|true"},
        {"reopen alone", desmarcado, "1", 200, {}, 1, "2|false"},
        {"the same reopen, now stale", desmarcado, "1", 200, {}, 0, "2|false"},
        {"change once reopened", mudanca, "2", 200, {}, 1, "3|false"},
        {"mark paid with a change", Juntos(marcado, volta), "3", 200, {}, 1, "4|true"},
    };
    for (const Passo& p : passos) {
        const auto resposta = Salvar(quem, tabela, id, p.versao, p.corpo);
        QVERIFY2(resposta.status == p.status, qPrintable(p.nome + (": " + describe(resposta))));
        if (p.motivo.isEmpty())
            QVERIFY2(resposta.json().array().size() == p.linhas, p.nome);
        else
            QCOMPARE(jsonOf(resposta.body)["message"].toString(), p.motivo);
        QCOMPARE(db.scalar("select versao || '|' || " + QString(l.marca) + " from " + tabela +
                               " where id = $1",
                           {id}),
                 QString(p.gravado));
    }
    // The value it was paid with, as marked again.
    QCOMPARE(jsonDifference(Objeto(volta), Gravada(tabela, id)), QString());
    // Paid rows stay undeletable.
    const auto apagado = quem.call("DELETE", tabela + "?id=eq." + id);
    QVERIFY2(apagado.status == 409, qPrintable(describe(apagado)));
    QCOMPARE(db.scalar("select count(*) from " + tabela + " where id = $1", {id}), "1");
}

// Two desks open the same extra hour of an agenda: the second is refused (409) and the day keeps
// one row; a batch holding that hour stores none of its hours, so the desk can send the rest again.
void TestSchemaDuasMesas::horarioExtraAbertoUmaVez() {
    // Inactive: the boards of the tests beside do not show it.
    const QString agenda = db.scalar("insert into agendas (profissional_nome, ativo) values "
                                     "('Duas mesas horário', false) returning id");
    const QString hora = QString(R"({"agenda_id":%1,"data":"2031-01-01","horario":"%2"})");
    const RestCaller& a = *equipe.value("Recepção");
    const RestCaller& b = *equipe.value("Admin");
    auto resposta = a.call("POST", "agendas_horarios_extras", hora.arg(agenda, "20:00"));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    resposta = b.call("POST", "agendas_horarios_extras", hora.arg(agenda, "20:00"));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QVERIFY2(errorBodyProblem(resposta.body, "23505").isEmpty(), qPrintable(describe(resposta)));
    resposta = b.call("POST", "agendas_horarios_extras",
                      "[" + hora.arg(agenda, "19:30") + "," + hora.arg(agenda, "20:00") + "]");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar("select string_agg(horario::text, ' ') from agendas_horarios_extras "
                       "where agenda_id = $1",
                       {agenda}),
             "20:00:00");
}

void TestSchemaDuasMesas::versaoSozinhaNaoMudaNada_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("insercao");
    QTest::addColumn<QString>("corpo");
    for (const Tabela& t : Tabelas)
        QTest::newRow(t.nome) << t.nome << t.insercao << t.corpo;
    QTest::newRow("prontuario") << "prontuario" << QString() << R"({"anamnese":"Salva."})";
}

// Another desk sends a row's version alone (a client of its own, or a save that changes
// nothing): the version stays, and the save of the desk that loaded the row, the doctor's record
// included, is stored with the version it loaded; that save sent again changes nothing and keeps
// its version. The tables' raiser and the record's own trigger share the rule, and each table
// here runs one of them.
void TestSchemaDuasMesas::versaoSozinhaNaoMudaNada() {
    QFETCH(QString, tabela);
    QFETCH(QString, insercao);
    QFETCH(QString, corpo);
    // Only an Admin changes users; the documents are their doctor's, whom the other desks
    // cannot change at all.
    const bool doMedico = tabela.startsWith("prontuario_");
    const RestCaller& outraMesa = *equipe.value(tabela == "users" ? "Admin"
                                                : doMedico        ? "Médico"
                                                                  : "Recepção");
    const RestCaller& quem = *equipe.value(tabela == "users" ? "Admin" : "Médico");
    QString id;
    if (tabela == "prontuario") {
        const QString agenda = Rows::Agenda(db).nome("Duas mesas").userId(quem.id()).insert();
        const QString agendamento = Rows::Agendamento(db, agenda)
                                        .pacienteId(ids["paciente"])
                                        .pacienteNome("Duas Mesas")
                                        .userId(quem.id())
                                        .date("today")
                                        .horario("09:00")
                                        .insert();
        id = Rows::Prontuario(db, agendamento)
                 .pacienteId(ids["paciente"])
                 .agendaId(agenda)
                 .userId(quem.id())
                 .membro("paciente_nome", "Duas Mesas")
                 .insert();
    } else {
        id = Inserir(insercao, quem.id());
    }
    corpo = fillIn(corpo, {{"linha", id}});

    auto resposta = outraMesa.call("PATCH", tabela + "?id=eq." + id, R"({"versao":7})",
                                   {{"Prefer", "return=representation"}});
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    QCOMPARE(Gravada(tabela, id).value("versao").toInt(-1), 0);

    resposta = Salvar(quem, tabela, id, "0", corpo);
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    const QJsonObject depois = Gravada(tabela, id);
    QCOMPARE(depois.value("versao").toInt(), 1);
    QCOMPARE(jsonDifference(Objeto(corpo), depois), QString());

    // The same save again changes nothing, and the version stays where the first one put it.
    resposta = Salvar(quem, tabela, id, "1", corpo);
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    QCOMPARE(Gravada(tabela, id).value("versao").toInt(-1), 1);
}

VESMA_TEST_GUILESS_MAIN(TestSchemaDuasMesas)

} // namespace tst_schema_duasmesas

#include "tst_schema_duasmesas.moc"
