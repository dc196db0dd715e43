// The agenda board's in-memory tables: filled from the replies, read back for the slot build,
// and given the build's free slots. Text fields keep the whole text.
#include "shell/quadroagendas.h"

#include "componentes/situacaoatendimento.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "shell/consulta.h"

#include <utility>

namespace {

// An agenda's "agendas_horarios" rows: each weekday's closed times joined by ",".
void CarregarHorarios(TMemoryTable* horarios, const QJsonArray& lista) {
    horarios->appendJson(lista, [horarios](const QJsonObject& linha) {
        for (const char* p : PrefixosDosDias) {
            const QString membro = MembroDosFechados(QString::fromLatin1(p));
            const QJsonValue fechados = linha.value(membro);
            if (!fechados.isArray())
                continue;
            QStringList horas;
            for (const QJsonValue hora : fechados.toArray())
                horas << hora.toString();
            horarios->field(membro).setValue(horas.join(u','));
        }
        horarios->field("visualizar").setValue(true);
    });
}

// An agenda's "agendas_horarios_extras" rows: data "dd/mm/yyyy", horario "hh:mm:00".
void CarregarHorariosExtras(TMemoryTable* extras, const QJsonArray& lista) {
    extras->appendJson(lista, [extras](const QJsonObject& linha) {
        const QString data = JsonText(linha, "data");
        extras->field("data").setValue(data.mid(8, 2) + u'/' + data.mid(5, 2) + u'/' +
                                       data.left(4));
        const QString horario = JsonText(linha, "horario");
        extras->field("horario").setValue(horario.left(2) + u':' + horario.mid(3, 2) +
                                          QStringLiteral(":00"));
    });
}

} // namespace

void TQuadroAgendas::CriarTabelas() {
    mAgendas = NovaTabelaAgendas(this);
    mHorarios = NovaTabelaHorarios(this);
    mHorariosExtras = NovaTabelaHorariosExtras(this);
    mAgendamentos = NovaTabelaAgendamentos(this);
    const std::pair<TMemoryTable*, const char*> nomes[] = {{mAgendas, "mAgendas"},
                                                           {mHorarios, "mHorarios"},
                                                           {mHorariosExtras, "mHorariosExtras"},
                                                           {mAgendamentos, "mAgendamentos"}};
    for (const auto& [tabela, nome] : nomes)
        tabela->setObjectName(nome);
}

void TQuadroAgendas::Carregar_Agendamentos_NoDataSet(const QByteArray& lista) {
    mAgendamentos->emptyTable();
    mAgendamentos->appendJson(lista, [this](const QJsonObject& linha) {
        mAgendamentos->field("situacao_atendimento_cor")
            .setValue(CorDoTextoDaSituacao(JsonText(linha, "situacao_atendimento")));
    });
    mAgendamentos->sortOnFields(QStringList{"horario"});
    mAgendamentos->first();
}

void TQuadroAgendas::Carregar_Agendas_NoDataSet(const QByteArray& lista) {
    mAgendas->emptyTable();
    mHorarios->emptyTable();
    mHorariosExtras->emptyTable();
    mAgendas->appendJson(JsonParseArray(lista), [this](const QJsonObject& agenda) {
        if (const auto posicao = PosicaoConfigurada(configuracoesAgendas, JsonInt(agenda, "id")))
            mAgendas->field("exibir_agenda").setValue(*posicao);
        CarregarHorarios(mHorarios, agenda.value("agendas_horarios").toArray());
        CarregarHorariosExtras(mHorariosExtras, agenda.value("agendas_horarios_extras").toArray());
    });
}

QVector<TAgendaDoQuadro> TQuadroAgendas::AgendasDoQuadro() const {
    QVector<TAgendaDoQuadro> quadro;
    for (int i = 0; i < mAgendas->recordCount(); ++i) {
        const TRecordView agenda = mAgendas->record(i);
        TAgendaDoQuadro a;
        a.id = agenda.asInteger("id");
        a.profissionalNome = agenda.asString("profissional_nome");
        if (!agenda.isNull("exibir_agenda"))
            a.exibirAgenda = int(agenda.asInteger("exibir_agenda"));
        for (int h = 0; h < mHorarios->recordCount(); ++h) {
            const TRecordView linha = mHorarios->record(h);
            if (linha.asInteger("agendas_id") != a.id)
                continue;
            THorarioDaAgenda horario;
            horario.inicio = linha.asString("inicio");
            for (int d = 0; d < 7; ++d) {
                const QString prefixo = QString::fromLatin1(PrefixosDosDias[size_t(d)]);
                TDiaDeAtendimento& dia = horario.dias[size_t(d)];
                dia.inicial = linha.asString(prefixo + "inicial");
                dia.final = linha.asString(prefixo + "final");
                if (!linha.isNull(prefixo + "intervalo"))
                    dia.intervalo = int(linha.asInteger(prefixo + "intervalo"));
                dia.horariosFechados = linha.asString(MembroDosFechados(prefixo));
            }
            a.horarios << horario;
        }
        for (int e = 0; e < mHorariosExtras->recordCount(); ++e) {
            const TRecordView extra = mHorariosExtras->record(e);
            if (extra.asInteger("agenda_id") == a.id)
                a.horariosExtras << extra.asString("horario");
        }
        quadro << a;
    }
    return quadro;
}

QVector<TAgendamentoDoQuadro> TQuadroAgendas::AgendamentosDoQuadro() const {
    QVector<TAgendamentoDoQuadro> lista;
    lista.reserve(mAgendamentos->recordCount());
    for (int i = 0; i < mAgendamentos->recordCount(); ++i) {
        const TRecordView linha = mAgendamentos->record(i);
        TAgendamentoDoQuadro a;
        a.id = linha.asInteger("id");
        a.agendaId = linha.asInteger("agenda_id");
        a.horario = linha.asString("horario");
        a.pacienteNome = linha.asString("paciente_nome");
        a.situacaoAtendimento = linha.asString("situacao_atendimento");
        a.situacaoAtendimentoCor = linha.asString("situacao_atendimento_cor");
        a.agendamentoTipoCor = linha.asString("agendamento_tipo_cor");
        a.horarioFechado = linha.asBoolean("horario_fechado");
        lista << a;
    }
    return lista;
}

void TQuadroAgendas::InserirHorariosLivres(const QVector<TAgendamentoDoQuadro>& livres) {
    TField& id = mAgendamentos->field("id");
    TField& agendaId = mAgendamentos->field("agenda_id");
    TField& horario = mAgendamentos->field("horario");
    TField& fechado = mAgendamentos->field("horario_fechado");
    for (const auto& livre : livres) {
        mAgendamentos->append();
        id.setValue(0);
        agendaId.setValue(livre.agendaId);
        horario.setValue(livre.horario);
        fechado.setValue(livre.horarioFechado);
        mAgendamentos->post();
    }
    mAgendamentos->sortOnFields(QStringList{"horario"});
    mAgendamentos->first();
}
