#include "core/settings.h"
#include "platform/memtable/memorytable.h"
#include "shell/dadosagendas.h"
#include "shell/tabelasagendas.h"

#include <QJsonDocument>
#include <QTest>

using Chaves = QMap<QString, QString>;

class TestAgendaData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configuracoes_data();
    void configuracoes();
    void horariosDaAgenda();
    void agendamentosDoDia();
    void listasDeAgendas();
};

void TestAgendaData::configuracoes_data() {
    QTest::addColumn<Chaves>("chaves");
    QTest::addColumn<int>("entradas");
    QTest::addColumn<qint64>("agenda");
    QTest::addColumn<int>("posicao"); // -1: none

    QTest::newRow("no keys: forty empty entries") << Chaves{} << 40 << 7LL << -1;
    QTest::newRow("entry names the agenda") << Chaves{{"totalDeAgendas", "3"},
                                                      {"exibirAgendas1.agendaId", "7"},
                                                      {"exibirAgendas1.posicao", "4"}}
                                            << 3 << 7LL << 4;
    QTest::newRow("last entry naming it wins") << Chaves{{"totalDeAgendas", "3"},
                                                         {"exibirAgendas0.agendaId", "7"},
                                                         {"exibirAgendas0.posicao", "1"},
                                                         {"exibirAgendas2.agendaId", "7"},
                                                         {"exibirAgendas2.posicao", "9"}}
                                               << 3 << 7LL << 9;
    QTest::newRow("entries past the total are not read") << Chaves{{"totalDeAgendas", "1"},
                                                                   {"exibirAgendas1.agendaId", "7"},
                                                                   {"exibirAgendas1.posicao", "4"}}
                                                         << 1 << 7LL << -1;
    QTest::newRow("missing position reads 0")
        << Chaves{{"exibirAgendas5.agendaId", "7"}} << 40 << 7LL << 0;
}

void TestAgendaData::configuracoes() {
    QFETCH(Chaves, chaves);
    QFETCH(int, entradas);
    QFETCH(qint64, agenda);
    QFETCH(int, posicao);
    const auto configuracoes = LerConfiguracoesAgendas(Settings(chaves));
    QCOMPARE(configuracoes.size(), entradas);
    QCOMPARE(PosicaoConfigurada(configuracoes, agenda).value_or(-1), posicao);
}

void TestAgendaData::horariosDaAgenda() {
    const QJsonArray horarios = QJsonDocument::fromJson(R"([
        {"agendas": 4, "inicio": "2024-01-01", "segunda_inicial": "07:00:00",
         "segunda_intervalo": 20, "segunda_horarios_fechados": ["12:00:00", "12:30:00"],
         "terca_horarios_fechados": ["12:00:00", "12:30:00"], "quarta_horarios_fechados": [],
         "quinta_horarios_fechados": null},
        {"agendas": 5, "inicio": "2024-02-01"}])")
                                    .array();
    const QJsonArray extras = QJsonDocument::fromJson(R"([
        {"id": 1, "agenda_id": 4, "data": "2024-05-10", "horario": "14:30:00"},
        {"id": 2, "agenda_id": 5, "data": "2024-05-10", "horario": "09:05:00"}])")
                                  .array();
    auto* mAgendas = NovaTabelaAgendas(this);
    mAgendas->appendJson(QJsonDocument::fromJson(
                             R"([{"id": 4, "profissional_nome": "Dra. Maria Aparecida da Silva"},
                                 {"id": 5, "profissional_nome": "Dr. Jo"}])")
                             .array());
    auto* mHorarios = NovaTabelaHorarios(this);
    CarregarHorarios(mHorarios, horarios);
    auto* mHorariosExtras = NovaTabelaHorariosExtras(this);
    CarregarHorariosExtras(mHorariosExtras, extras);

    const TRecordView linha = mHorarios->record(0);
    QCOMPARE(linha.asInteger("agendas_id"), 4);
    // Monday's closed times are kept the same way as any other day's.
    QCOMPARE(linha.asString("segunda_horarios_fechados"), "12:00:00,12:30:00");
    QCOMPARE(linha.asString("terca_horarios_fechados"), "12:00:00,12:30:00");
    QCOMPARE(linha.asString("quarta_horarios_fechados"), "");
    QVERIFY(linha.isNull("quinta_horarios_fechados"));
    QVERIFY(linha.isNull("sexta_horarios_fechados"));
    QVERIFY(linha.asBoolean("visualizar"));
    QCOMPARE(mHorariosExtras->record(0).asString("data"), "10/05/2024");
    QCOMPARE(mHorariosExtras->record(0).asString("horario"), "14:30:00");

    const auto agendas = AgendasDoQuadro(*mAgendas, *mHorarios, *mHorariosExtras);
    QCOMPARE(agendas.size(), 2);
    // Names are kept whole.
    QCOMPARE(agendas[0].profissionalNome, "Dra. Maria Aparecida da Silva");
    QCOMPARE(agendas[0].horarios.size(), 1);
    QCOMPARE(agendas[0].horarios[0].dias[0].inicial, "07:00:00");
    QCOMPARE(agendas[0].horarios[0].dias[0].intervalo, 20);
    QCOMPARE(agendas[0].horarios[0].dias[1].intervalo, std::nullopt);
    QCOMPARE(agendas[0].horarios[0].dias[0].horariosFechados, "12:00:00,12:30:00");
    QCOMPARE(agendas[0].horariosExtras, QStringList{"14:30:00"});
    QCOMPARE(agendas[1].horarios[0].inicio, "2024-02-01");
    QCOMPARE(agendas[1].horariosExtras, QStringList{"09:05:00"});
}

void TestAgendaData::agendamentosDoDia() {
    auto* mAgendamentos = NovaTabelaAgendamentosDoDia(this);
    CarregarAgendamentos(mAgendamentos, R"([
        {"id": 2, "agenda_id": 4, "horario": "10:00:00", "paciente_nome": "Bia",
         "situacao_atendimento": "Pré consulta",
         "agendamentos_tipos": {"cor": "$000000FF", "descricao": "Retorno"},
         "agendas": {"profissional_nome": "Dra. Ana"}},
        {"id": 1, "agenda_id": 4, "horario": "08:00:00", "paciente_nome": "Ana",
         "situacao_atendimento": null, "agendamentos_tipos": null, "agendas": null}])");
    QCOMPARE(mAgendamentos->recordCount(), 2);
    QCOMPARE(mAgendamentos->recNo(), 0);
    const TRecordView cedo = mAgendamentos->record(0);
    QCOMPARE(cedo.asString("paciente_nome"), "Ana");
    QCOMPARE(cedo.asString("situacao_atendimento_cor"), "$00FEFEFE");
    QCOMPARE(cedo.asString("agendamento_tipo_cor"), "");
    const TRecordView tarde = mAgendamentos->record(1);
    QCOMPARE(tarde.asString("situacao_atendimento_cor"), "$00FFBD38");
    QCOMPARE(tarde.asString("agendamento_tipo_cor"), "$000000FF");
    QCOMPARE(tarde.asString("agendamento_tipo_descricao"), "Retorno");
    QCOMPARE(tarde.asString("agendas_profissional"), "Dra. Ana");

    // The build's free slots join the day's rows in time order.
    TAgendamentoDoQuadro livre;
    livre.agendaId = 4;
    livre.horario = "09:00:00";
    livre.horarioFechado = true;
    InserirHorariosLivres(mAgendamentos, {livre});
    QCOMPARE(mAgendamentos->recordCount(), 3);
    QCOMPARE(mAgendamentos->record(1).asInteger("id"), 0);
    QVERIFY(mAgendamentos->record(1).asBoolean("horario_fechado"));
    QVERIFY(!mAgendamentos->record(0).asBoolean("horario_fechado"));
    const auto lidos = AgendamentosDoQuadro(*mAgendamentos);
    QCOMPARE(lidos[2].situacaoAtendimentoCor, "$00FFBD38");
}

void TestAgendaData::listasDeAgendas() {
    QCOMPARE(ListaDeAgendasInicial("3,5,8,11"), "(3,5,8,11)");
    QCOMPARE(ListaDeAgendasDoFiltro("3,5,8,11"), "(3%2C5%2C8%2C11)");
    QCOMPARE(ListaDeAgendasDoFiltro(""), "");
}

QTEST_MAIN(TestAgendaData)
#include "tst_agendadata.moc"
