// The board's tables filled from the replies, and the build's slots in them, without a back end.
#include "componentes/mcstringgrid.h"
#include "platform/memtable/memorytable.h"
#include "shell/quadroagendas.h"
#include "support/controle.h"
#include "support/gridsdoquadro.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_quadroagendas {

namespace {

// A Monday.
const QDate Segunda(2024, 5, 13);

// The times down a grid of the board, "hh:mm".
QStringList Horarios(const TMCStringGrid* grid) {
    QStringList horarios;
    for (int row = 1; row < grid->RowCount(); ++row)
        horarios << grid->OwnText(0, row);
    return horarios;
}

} // namespace

class TestQuadroAgendas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void horariosDaAgenda();
    void agendamentosDoDia();
};

void TestQuadroAgendas::horariosDaAgenda() {
    TQuadroAgendas quadro;
    quadro.Carregar_Agendas_NoDataSet(R"([
        {"id": 4, "profissional_nome": "Dra. Maria Aparecida da Silva",
         "agendas_horarios": [
            {"agendas": 4, "inicio": "2024-01-01", "segunda_inicial": "07:00:00",
             "segunda_intervalo": 20, "segunda_horarios_fechados": ["12:00:00", "12:30:00"],
             "terca_horarios_fechados": ["12:00:00", "12:30:00"], "quarta_horarios_fechados": [],
             "quinta_horarios_fechados": null}],
         "agendas_horarios_extras": [
            {"id": 1, "agenda_id": 4, "data": "2024-05-13", "horario": "14:30:00"}]},
        {"id": 5, "profissional_nome": "Dr. Jo",
         "agendas_horarios": [{"agendas": 5, "inicio": "2024-02-01"}],
         "agendas_horarios_extras": [
            {"id": 2, "agenda_id": 5, "data": "2024-05-13", "horario": "09:05:00"}]}])");

    const TRecordView linha = Controle<TMemoryTable>(quadro, "mHorarios")->record(0);
    QCOMPARE(linha.asInteger("agendas_id"), 4);
    // Monday's closed times are kept the same way as any other day's.
    QCOMPARE(linha.asString("segunda_horarios_fechados"), "12:00:00,12:30:00");
    QCOMPARE(linha.asString("terca_horarios_fechados"), "12:00:00,12:30:00");
    QCOMPARE(linha.asString("quarta_horarios_fechados"), "");
    QVERIFY(linha.isNull("quinta_horarios_fechados"));
    QVERIFY(linha.isNull("sexta_horarios_fechados"));
    QVERIFY(linha.asBoolean("visualizar"));
    QCOMPARE(Controle<TMemoryTable>(quadro, "mHorarios")->record(1).asInteger("agendas_id"), 5);
    QCOMPARE(Controle<TMemoryTable>(quadro, "mHorariosExtras")->record(0).asString("data"),
             "13/05/2024");
    QCOMPARE(Controle<TMemoryTable>(quadro, "mHorariosExtras")->record(0).asString("horario"),
             "14:30:00");
    // Names are kept whole.
    QCOMPARE(Controle<TMemoryTable>(quadro, "mAgendas")->record(0).asString("profissional_nome"),
             "Dra. Maria Aparecida da Silva");

    // The build reads each agenda's own rows: Monday from 07:00 every 20 minutes to the
    // default end, with its extra time and the closed time that is a slot.
    quadro.Carregar_Agendamentos_NoDataSet("[]");
    quadro.CriarAgendas(Segunda);
    quadro.ExibirQuadro();
    QCOMPARE(GridsDoQuadro(&quadro).size(), 2);
    const TMCStringGrid* maria = GridsDoQuadro(&quadro)[0];
    QCOMPARE(maria->Cells(1, 0), "Dra. Maria Aparecida da Silva");
    // Its extra time is a row of its own between the 20-minute slots; its closed times stay
    // rows, marked closed.
    const QStringList horariosDaMaria = Horarios(maria);
    QCOMPARE(horariosDaMaria.first(), "07:00");
    QCOMPARE(horariosDaMaria.last(), "18:00");
    QCOMPARE(horariosDaMaria.size(), 34 + 1);
    QVERIFY(horariosDaMaria.contains("14:30"));
    QCOMPARE(maria->OwnText(4, int(horariosDaMaria.indexOf("12:00")) + 1), "Fechado");
    // The day's fields empty: 08:00 to 18:00 every 15 minutes, and its own extra time.
    const QStringList horariosDoJo = Horarios(GridsDoQuadro(&quadro)[1]);
    QCOMPARE(horariosDoJo.size(), 41 + 1);
    QVERIFY(horariosDoJo.contains("09:05"));
    QVERIFY(!horariosDaMaria.contains("09:05"));
    // On Tuesday the first agenda's day has no start, end or interval of its own; its extra
    // time is one of the default slots.
    quadro.Carregar_Agendamentos_NoDataSet("[]");
    quadro.CriarAgendas(Segunda.addDays(1));
    quadro.ExibirQuadro();
    QCOMPARE(Horarios(GridsDoQuadro(&quadro)[0]).first(), "08:00");
    QCOMPARE(Horarios(GridsDoQuadro(&quadro)[0]).size(), 41);
}

void TestQuadroAgendas::agendamentosDoDia() {
    TQuadroAgendas quadro;
    TMemoryTable* mAgendamentos = Controle<TMemoryTable>(quadro, "mAgendamentos");
    quadro.Carregar_Agendamentos_NoDataSet(R"([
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

    // The build's free slots join the day's rows in time order: 08:00 to 10:00 every hour,
    // 09:00 closed.
    quadro.Carregar_Agendas_NoDataSet(R"([{"id": 4, "profissional_nome": "Dra. Ana",
        "agendas_horarios": [{"agendas": 4, "inicio": "2024-01-01", "segunda_inicial": "08:00",
            "segunda_final": "10:00", "segunda_intervalo": 60,
            "segunda_horarios_fechados": ["09:00:00"]}],
        "agendas_horarios_extras": []}])");
    quadro.CriarAgendas(Segunda);
    QCOMPARE(mAgendamentos->recordCount(), 3);
    QCOMPARE(mAgendamentos->recNo(), 0);
    const TRecordView livre = mAgendamentos->record(1);
    QCOMPARE(livre.asInteger("id"), 0);
    QCOMPARE(livre.asInteger("agenda_id"), 4);
    QCOMPARE(livre.asString("horario"), "09:00:00");
    QVERIFY(livre.isNull("paciente_nome"));
    QVERIFY(livre.asBoolean("horario_fechado"));
    QVERIFY(!mAgendamentos->record(0).asBoolean("horario_fechado"));
    QCOMPARE(mAgendamentos->record(2).asString("situacao_atendimento_cor"), "$00FFBD38");
    quadro.ExibirQuadro();
    const TMCStringGrid* grid = GridsDoQuadro(&quadro)[0];
    QCOMPARE(Horarios(grid), QStringList({"08:00", "09:00", "10:00"}));
    QCOMPARE(grid->OwnText(4, 2), "Fechado");
}

VESMA_TEST_MAIN(TestQuadroAgendas)

} // namespace tst_quadroagendas

#include "tst_quadroagendas.moc"
