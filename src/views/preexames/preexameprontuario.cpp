/*
 * Reads, creates and saves the record row behind an appointment's pre-exam through the REST back
 * end. AbrirOuCriarProntuario empties both records, reads the row by appointment, and posts a new
 * row only when the reply is exactly an empty list. A 409 on that post means another station
 * created the row in between, so the row is read again. Carregar_Prontuario copies reply rows into
 * the two records. PreExames_Salvar sends the measurements with the version loaded and keeps
 * `carregado` as the last stored state, which MesmasMedidas compares against to find unsaved
 * typing.
 */
#include "views/preexames/preexameprontuario.h"

#include "core/getresterror.h"
#include "core/gravacao.h"
#include "core/leitura.h"
#include "core/rest.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "views/prontuario/prontuario.h"

namespace {

// Both the read and the create ask for these columns, so a created row fills the records the same
// way a read one does. The embedded `pacientes(data_nascimento)` brings the patient's birth date,
// which Carregar_Prontuario reads under `pacientes.data_nascimento`.
const QString SelecaoDoPreExame = QStringLiteral(
    "select=id,agendamento_id,paciente_id,user_id,paciente_nome,tonometria_od,tonometria_oe,"
    "tonometria_horario,tonometria_tipo,ar_esf_od,ar_esf_oe,ar_cil_od,ar_cil_oe,ar_eixo_od,"
    "ar_eixo_oe,versao,pacientes(data_nascimento)");

// Reads the row again after another station created it first; false when that read fails.
bool LerDeNovo(qint32 agendamentoId, TPreExamePaciente& paciente, TPreExameProntuario& prontuario) {
    const RestResponse leitura = Ler(ConsultaProntuarioDoAgendamento(agendamentoId));
    if (GetRestError("get", leitura.status, QString::fromUtf8(leitura.body)))
        return false;
    Carregar_Prontuario(leitura.body, paciente, prontuario);
    // The caller emptied the records before the first read, so a reply with no row leaves Id at 0
    // and gives false.
    return prontuario.Id > 0;
}

// The measurements a save sends: the pre-exam's members of the record row, which the record's
// declaration names in its messages.
struct TMedida {
    // The column name, used as the key of the stored value in the row handed to GravarLinha and of
    // the value read back from a conflicting row.
    const char* membro;
    // The matching record member, so a single table drives filling, comparing and merging of the
    // ten values.
    QString TPreExameProntuario::*campo;
};
// Ten entries, the same columns CorpoPreExame writes, except that CorpoPreExame leaves
// tonometria_horario out when it is empty.
const TMedida Medidas[] = {{"tonometria_od", &TPreExameProntuario::TonometriaOd},
                           {"tonometria_oe", &TPreExameProntuario::TonometriaOe},
                           {"tonometria_horario", &TPreExameProntuario::TonometriaHorario},
                           {"tonometria_tipo", &TPreExameProntuario::TonometriaTipo},
                           {"ar_esf_od", &TPreExameProntuario::AR_Esf_OD},
                           {"ar_esf_oe", &TPreExameProntuario::AR_Esf_OE},
                           {"ar_cil_od", &TPreExameProntuario::AR_Cil_OD},
                           {"ar_cil_oe", &TPreExameProntuario::AR_Cil_OE},
                           {"ar_eixo_od", &TPreExameProntuario::AR_Eixo_OD},
                           {"ar_eixo_oe", &TPreExameProntuario::AR_Eixo_OE}};

} // namespace

// For appointment 42 this gives `prontuario?agendamento_id=eq.42&select=id,agendamento_id,...`.
QString ConsultaProntuarioDoAgendamento(qint32 agendamentoId) {
    return QStringLiteral("prontuario?agendamento_id=eq.") + QString::number(agendamentoId) + u'&' +
           SelecaoDoPreExame;
}

// Uses the read's selection, so the row in the POST reply carries the same columns for
// Carregar_Prontuario.
QString ConsultaCriarProntuario() {
    return QStringLiteral("prontuario?") + SelecaoDoPreExame;
}

QByteArray CorpoCriarProntuario(const TPreExamePaciente& paciente,
                                const TPreExameProntuario& prontuario) {
    // Only the keys that tie the new row to its appointment, patient and agenda are sent; no
    // measurement is sent.
    JsonObjectWriter corpo;
    corpo.integer("agendamento_id", prontuario.AgendamentoId)
        .integer("paciente_id", paciente.Id)
        .text("paciente_nome", paciente.Nome)
        .integer("agenda_id", prontuario.AgendaId);
    // A booking without a professional has no user: the column takes null, never "".
    if (prontuario.UserID.isEmpty())
        corpo.null("user_id");
    else
        corpo.text("user_id", prontuario.UserID);
    return corpo.toJson();
}

// A save sends every measurement as text, empty strings included, so clearing a box clears its
// column.
QByteArray CorpoPreExame(const TPreExameProntuario& p) {
    JsonObjectWriter corpo;
    corpo.text("tonometria_od", p.TonometriaOd).text("tonometria_oe", p.TonometriaOe);
    // Without a time the stored one stays.
    if (!p.TonometriaHorario.isEmpty())
        corpo.text("tonometria_horario", p.TonometriaHorario);
    corpo.text("tonometria_tipo", p.TonometriaTipo)
        .text("ar_esf_od", p.AR_Esf_OD)
        .text("ar_esf_oe", p.AR_Esf_OE)
        .text("ar_cil_od", p.AR_Cil_OD)
        .text("ar_cil_oe", p.AR_Cil_OE)
        .text("ar_eixo_od", p.AR_Eixo_OD)
        .text("ar_eixo_oe", p.AR_Eixo_OE);
    return corpo.toJson();
}

bool AbrirOuCriarProntuario(qint32 PacienteId, qint32 AgendaId, qint32 AgendamentoId,
                            const QString& userID, const QString& PacienteNome,
                            const QString& Profissional, TPreExamePaciente& PreExamePaciente,
                            TPreExameProntuario& PreExameProntuario) {
    // Emptied first, so a failed read leaves nothing of the previous patient: Id is 0 and Versao
    // is -1.
    PreExamePaciente = {};
    PreExameProntuario = {};
    PreExamePaciente.Id = PacienteId;
    PreExamePaciente.Nome = PacienteNome;
    PreExameProntuario.AgendaId = AgendaId;
    PreExameProntuario.UserID = userID;
    PreExameProntuario.AgendamentoId = AgendamentoId;
    PreExameProntuario.Profissional = Profissional;

    const RestResponse leitura = Ler(ConsultaProntuarioDoAgendamento(AgendamentoId));
    if (GetRestError("get", leitura.status, QString::fromUtf8(leitura.body)))
        return false;
    // There are three outcomes: rows found are loaded; an exact `[]` leads to a create; any other
    // body returns false without posting.
    const QJsonArray linhas = JsonParseArray(leitura.body);
    if (!linhas.isEmpty()) {
        Carregar_Prontuario(leitura.body, PreExamePaciente, PreExameProntuario);
        return PreExameProntuario.Id > 0;
    }
    // Only a reply that is a real empty list means "no row yet".
    if (leitura.body.trimmed() != "[]")
        return false;

    const RestResponse criacao =
        RestPost(ConsultaCriarProntuario(),
                 CorpoCriarProntuario(PreExamePaciente, PreExameProntuario), true);
    // Another station created the row between our read and our write: it is the same row.
    if (criacao.status == 409)
        return LerDeNovo(AgendamentoId, PreExamePaciente, PreExameProntuario);
    if (GetRestError("post", criacao.status, QString::fromUtf8(criacao.body)))
        return false;
    // The created row in the reply fills Id and Versao; if the reply holds no row, Id stays 0 and
    // the result is false.
    Carregar_Prontuario(criacao.body, PreExamePaciente, PreExameProntuario);
    return PreExameProntuario.Id > 0;
}

// Every row of the array goes into the same records. AgendaId, UserID and Profissional are not in
// the reply, so they keep what the caller set.
void Carregar_Prontuario(const QByteArray& resposta, TPreExamePaciente& PreExamePaciente,
                         TPreExameProntuario& PreExameProntuario) {
    for (const QJsonValue linha : JsonParseArray(resposta)) {
        const JsonRowReader ler(linha);
        ler("id", PreExameProntuario.Id);
        ler("agendamento_id", PreExameProntuario.AgendamentoId);
        ler("paciente_id", PreExameProntuario.PacienteId);
        ler("versao", PreExameProntuario.Versao);
        ler("tonometria_od", PreExameProntuario.TonometriaOd);
        ler("tonometria_oe", PreExameProntuario.TonometriaOe);
        ler("tonometria_horario", PreExameProntuario.TonometriaHorario);
        ler("tonometria_tipo", PreExameProntuario.TonometriaTipo);
        ler("ar_esf_od", PreExameProntuario.AR_Esf_OD);
        ler("ar_esf_oe", PreExameProntuario.AR_Esf_OE);
        ler("ar_cil_od", PreExameProntuario.AR_Cil_OD);
        ler("ar_cil_oe", PreExameProntuario.AR_Cil_OE);
        ler("ar_eixo_od", PreExameProntuario.AR_Eixo_OD);
        ler("ar_eixo_oe", PreExameProntuario.AR_Eixo_OE);
        ler("pacientes.data_nascimento", PreExamePaciente.DataNascimento);
    }
}

bool PreExames_Salvar(TPreExameProntuario& p, TPreExameProntuario& carregado) {
    // Describes the row as this station last knew it (its id, the version loaded and the ten
    // values in `carregado`), built before the body from `p` is sent.
    TLinhaCarregada linha{p.Id, p.Versao, {}};
    for (const TMedida& m : Medidas)
        linha.valores.insert(m.membro, carregado.*m.campo);
    const TGravacao g = GravarLinha(TabelaDoProntuario(), linha, CorpoPreExame(p));
    AvisarGravacao(g, "Não foi possível gravar as medidas.");
    if (g.gravado()) {
        // On success `p` takes the new version from the reply and becomes the baseline, so
        // MesmasMedidas(p, carregado) holds until the next edit.
        JsonRowReader(g.linha())("versao", p.Versao);
        carregado = p;
        return true;
    }
    // For any other failure both records stay as they were.
    if (g.resultado != TResultadoDaGravacao::AlteradoEmOutraEstacao)
        return false;
    // The doctor (or another station) changed the row since it was read: what it holds now is
    // shown, a value stored empty as empty, but for what was typed here since.
    TPreExameProntuario gravado = carregado;
    for (const TMedida& m : Medidas)
        gravado.*m.campo = JsonText(g.linha(), m.membro);
    // A stored time may have seconds, such as 14:30:00; keeping five characters gives 14:30, as
    // the box and the comparison expect.
    gravado.TonometriaHorario = gravado.TonometriaHorario.left(5);
    JsonRowReader(g.linha())("versao", gravado.Versao);
    // A value not touched here since the load (p equals carregado) takes the stored one, while a
    // typed value stays. For example: OD loaded as 15, stored elsewhere as 17, not touched here,
    // shows 17; OE loaded as 14 and typed as 16 stays 16.
    for (const TMedida& m : Medidas) {
        if (p.*m.campo == carregado.*m.campo)
            p.*m.campo = gravado.*m.campo;
    }
    // The next Salvar names the version just read.
    p.Versao = gravado.Versao;
    carregado = gravado;
    return false;
}

bool MesmasMedidas(const TPreExameProntuario& a, const TPreExameProntuario& b) {
    // Compares the bodies a save would send, so two records differ exactly where their saves would
    // differ. An empty time is left out of the body, so an empty time against a set one counts as
    // a difference.
    return CorpoPreExame(a) == CorpoPreExame(b);
}
