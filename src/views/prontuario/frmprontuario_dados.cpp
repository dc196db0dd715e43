// The record window's data: the load of the patient's consultations, the change of consultation,
// the lock, the save and the finishing of a consultation.
#include "views/prontuario/frmprontuario.h"

#include "componentes/caixadenumero.h"
#include "componentes/gravadoas.h"
#include "core/calcularidade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/datadotexto.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/questionwithcancel.h"
#include "views/agendamentos/agendamento.h"
#include "views/prontuario/prontuario.h"

#include <QComboBox>
#include <QDateTimeAxis>
#include <QHash>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// A pick list shows its items; a stored value that is none of them is shown as one more item,
// so it goes back unchanged unless the user picks another.
void MostrarNaLista(QComboBox* lista, const QStringList& itens, const QString& valor) {
    // Clearing first drops the extra item a previous consultation's value may have added.
    lista->clear();
    lista->addItems(itens);
    // With items "A" and "B" and a stored "C", the list gets a third item "C" and shows it at
    // index 2.
    if (!valor.isEmpty() && !itens.contains(valor))
        lista->addItem(valor);
    // An empty value selects nothing (index -1), so currentText gives back an empty string.
    lista->setCurrentIndex(valor.isEmpty() ? -1 : lista->findText(valor, Qt::MatchExactly));
}

// Shown only when a save finds a consultation locked that was editable when the save began.
const QString TextoBloqueado = QStringLiteral(
    "Esta consulta ficou bloqueada para edição; o que foi digitado não foi gravado.");

} // namespace

// Reads only the consultations; AbrirProntuarioEExames also reads the exam files in the same
// batch.
void TfrmProntuario::AbrirProntuario(qint32 pacienteId, qint32 agendamentoId) {
    LerJuntas({LeituraDoProntuario(pacienteId, agendamentoId)});
}

// Every appointment of the patient, newest date first, each with its record, the record's author
// and the patient's birth date.
TLeituraJunta TfrmProntuario::LeituraDoProntuario(qint32 pacienteId, qint32 agendamentoId) {
    return {QStringLiteral("agendamentos?select=*,prontuario(*,users(id,username)),"
                           "pacientes(data_nascimento)&order=date.desc&paciente_id=eq.") +
                QString::number(pacienteId),
            [this, agendamentoId](const RestResponse& resposta) {
                // A refused load leaves the window empty and locked; the user is told why.
                if (!GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
                    Carregar_Prontuarios_NoDataSet(resposta.body, agendamentoId);
                return true;
            }};
}

// Rebuilds everything from the reply: panels, the three tables and the stored baselines. The flag
// stays false while rows are added, so GuardarNaLinha writes nothing into them and
// SelecionarConsulta only notes the current appointment.
void TfrmProntuario::Carregar_Prontuarios_NoDataSet(const QByteArray& lista, qint32 agendamentoId) {
    m_dataSetProntuariosAberto = false;
    LimparConsultas();
    mAgendamentos->emptyTable();
    // The filter is removed before emptying, so every record row goes and not only the one the
    // filter shows.
    mProntuarios->clearFilter();
    mProntuarios->emptyTable();
    mTonometriaGrafico->emptyTable();
    m_gravados.clear();
    m_agendamentoAberto = agendamentoId;
    const QJsonArray agendamentos = JsonParseArray(lista);
    // Consultations of one day are told apart by their time.
    QHash<QString, int> porDia;
    for (const QJsonValue agendamento : agendamentos)
        ++porDia[JsonText(agendamento, "date")];
    for (const QJsonValue agendamento : agendamentos) {
        const QDate data = DataDoTexto(JsonText(agendamento, "date"));
        // The first five characters of the time, so "14:30:00" shows as "14:30".
        const QString horario = porDia.value(JsonText(agendamento, "date")) > 1
                                    ? JsonText(agendamento, "horario").left(5)
                                    : QString();
        mAgendamentos->append();
        for (const char* campo : {"id", "agenda_id", "paciente_id", "versao"})
            mAgendamentos->field(campo).setValue(JsonInt(agendamento, campo));
        for (const char* campo : {"paciente_nome", "hpp", "profissao", "situacao_atendimento"})
            mAgendamentos->field(campo).setValue(JsonText(agendamento, campo));
        mAgendamentos->field("data").setValue(data);
        if (JsonHas(agendamento, "pacientes.data_nascimento"))
            mAgendamentos->field("data_nascimento")
                .setValue(DataDoTexto(JsonText(agendamento, "pacientes.data_nascimento")));
        mAgendamentos->post();

        QString profissional;
        const QJsonValue prontuario = JsonPath(agendamento, "prontuario");
        // An appointment without a record gets no record row, no chart point, an empty
        // professional in its title and no baseline in m_gravados, so ConsultasAlteradas never
        // lists it.
        if (prontuario.isObject()) {
            mProntuarios->append();
            for (const char* campo : {"id", "agendamento_id", "paciente_id", "versao"})
                mProntuarios->field(campo).setValue(JsonInt(prontuario, campo));
            mProntuarios->field("paciente_nome").setValue(JsonText(prontuario, "paciente_nome"));
            mProntuarios->field("data_consulta")
                .setValue(DataDoTexto(JsonText(prontuario, "data_consulta")));
            if (JsonHas(prontuario, "users")) {
                mProntuarios->field("user_id").setValue(JsonText(prontuario, "users.id"));
                profissional = JsonText(prontuario, "users.username");
                mProntuarios->field("profissional_nome").setValue(profissional);
            }
            for (const QString& membro : ProntuarioMembros)
                if (JsonHas(prontuario, membro))
                    mProntuarios->field(membro).setValue(JsonText(prontuario, membro));
            // Cut to hh:mm before the baseline is taken, so the baseline matches what the time
            // field will show.
            mProntuarios->field("tonometria_horario")
                .setValue(JsonText(prontuario, "tonometria_horario").left(5));
            mProntuarios->post();
            // The baseline, in ProntuarioMembros order, against which later edits and the next
            // save are compared.
            m_gravados.insert(JsonInt(agendamento, "id"), ValoresDaLinha());

            // One chart point per record, dated by its appointment; prontuario_id lets SairDoCampo
            // find and update it while the record is typed.
            mTonometriaGrafico->append();
            mTonometriaGrafico->field("prontuario_id").setValue(JsonInt(prontuario, "id"));
            mTonometriaGrafico->field("data").setValue(data);
            mTonometriaGrafico->field("tonometria_od")
                .setValue(JsonText(prontuario, "tonometria_od"));
            mTonometriaGrafico->field("tonometria_oe")
                .setValue(JsonText(prontuario, "tonometria_oe"));
            mTonometriaGrafico->post();
        }
        CriarVisualizacao(JsonInt(agendamento, "id"), data, horario, profissional, prontuario);
    }
    mAgendamentos->sortOnFields({TSortKey("data", true)});
    mTonometriaGrafico->sortOnFields({TSortKey("data", true)});
    // Set only now that all rows exist, so the selection below can filter the records and fill the
    // controls.
    m_dataSetProntuariosAberto = true;
    AtualizarGrafico();
    // With no appointment nothing is selected, so neither the controls nor the lock are refreshed.
    if (mAgendamentos->isEmpty())
        return;
    SelecionarConsulta(agendamentoId);
    // Only the opened consultation's panel changes; the others keep the look they were built with.
    for (const TConsultas& consulta : std::as_const(Consultas))
        if (consulta.AgendamentoId == agendamentoId)
            PintarConsulta(consulta, true);
}

// The order matters: typing is first kept in the row being left, then the new appointment is
// found, its record filtered, shown and locked, and finally its authorisations are read.
void TfrmProntuario::SelecionarConsulta(qint64 agendamentoId) {
    // What was typed into the consultation being left stays with it (in memory only).
    GuardarNaLinha();
    // For an unknown appointment nothing else changes, though the typing has already been kept in
    // the row.
    if (!mAgendamentos->locate("id", agendamentoId))
        return;
    m_agendamentoAtual = agendamentoId;
    if (!m_dataSetProntuariosAberto)
        return;
    // At most one record row belongs to an appointment; first() makes it current. When there is
    // none the table reads as empty and every control is blanked.
    mProntuarios->setFilter([agendamentoId](const TRecordView& r) {
        return r.asInteger("agendamento_id") == agendamentoId;
    });
    mProntuarios->first();
    dbPacienteID->setText(mAgendamentos->field("paciente_id").asString());
    dbPacienteNome->setText(mAgendamentos->field("paciente_nome").asString());
    const QDate nascimento = mAgendamentos->field("data_nascimento").asDate();
    dbDataNascimento->setText(nascimento.isValid() ? nascimento.toString("dd/MM/yyyy") : QString());
    // The age at the consultation's date, not today.
    lblIdade->setText(CalcularIdade(nascimento, mAgendamentos->field("data").asDate()));
    lblHpp->setText(mAgendamentos->field("hpp").asString());
    lblProfissao->setText(mAgendamentos->field("profissao").asString());
    MostrarProntuario();
    // The lock is computed after the values are shown, so a locked record displays its stored
    // values in read-only controls.
    ProntuarioBloqueado();
    AbrirAgendamentosAutorizacoes(qint32(agendamentoId));
}

void TfrmProntuario::MostrarProntuario() {
    // A newly shown record has no left-eye value that only sits on screen.
    m_soNaTela.clear();
    const bool temLinha = !mProntuarios->isEmpty();
    // Without a record row every control is emptied.
    auto valor = [this, temLinha](const char* membro) {
        return temLinha ? mProntuarios->field(membro).asString() : QString();
    };
    const std::pair<QPlainTextEdit*, const char*> memos[] = {{dbAnamnese, "anamnese"},
                                                             {dbBiomicroscopia, "biomicroscopia"},
                                                             {dbMapeamento, "mapeamento"},
                                                             {mmObservacoes, "observacoes"},
                                                             {dbDiagnostico, "diagnostico"},
                                                             {dbConduta, "conduta"},
                                                             {mmCID, "cid"}};
    for (const auto& [campo, membro] : memos)
        campo->setPlainText(valor(membro));
    const std::pair<QLineEdit*, const char*> edits[] = {
        {edtEsfOD, "esf_od"},
        {edtCilOD, "cil_od"},
        {edtEixoOD, "eixo_od"},
        {edtEsfOE, "esf_oe"},
        {edtCilOE, "cil_oe"},
        {edtEixoOE, "eixo_oe"},
        {edtTonometriaHorario, "tonometria_horario"}};
    for (const auto& [campo, membro] : edits)
        campo->setText(valor(membro));
    edtTonometriaOD->setTexto(valor("tonometria_od"));
    edtTonometriaOE->setTexto(valor("tonometria_oe"));
    const struct {
        QComboBox* lista;
        const QStringList& itens;
        const char* membro;
    } listas[] = {{cbAVOD, av_longe, "av_l_od"},     {cbAVTipoOD, av_tipo, "av_tipo_od"},
                  {cbAdicaoOD, adicao, "adicao_od"}, {cbAVPertoOD, av_perto, "av_p_od"},
                  {cbAVOE, av_longe, "av_l_oe"},     {cbAVTipoOE, av_tipo, "av_tipo_oe"},
                  {cbAdicaoOE, adicao, "adicao_oe"}, {cbAVPertoOE, av_perto, "av_p_oe"}};
    for (const auto& l : listas)
        MostrarNaLista(l.lista, l.itens, valor(l.membro));
    // Free text, put in the combo's edit field instead of being matched against its items.
    cbOculosObservacoes->setEditText(valor("oculos_obs"));
}

// Each key must be the name of a record field: GuardarNaLinha writes the values in by these names.
QList<std::pair<QString, QString>> TfrmProntuario::ValoresNaTela() const {
    return {{"anamnese", dbAnamnese->toPlainText()},
            {"biomicroscopia", dbBiomicroscopia->toPlainText()},
            {"mapeamento", dbMapeamento->toPlainText()},
            {"observacoes", mmObservacoes->toPlainText()},
            {"diagnostico", dbDiagnostico->toPlainText()},
            {"conduta", dbConduta->toPlainText()},
            {"cid", mmCID->toPlainText()},
            {"esf_od", edtEsfOD->text()},
            {"cil_od", edtCilOD->text()},
            {"eixo_od", edtEixoOD->text()},
            {"av_l_od", cbAVOD->currentText()},
            {"av_tipo_od", cbAVTipoOD->currentText()},
            {"adicao_od", cbAdicaoOD->currentText()},
            {"av_p_od", cbAVPertoOD->currentText()},
            {"esf_oe", edtEsfOE->text()},
            {"cil_oe", edtCilOE->text()},
            {"eixo_oe", edtEixoOE->text()},
            {"av_l_oe", cbAVOE->currentText()},
            {"av_tipo_oe", cbAVTipoOE->currentText()},
            {"adicao_oe", cbAdicaoOE->currentText()},
            {"av_p_oe", cbAVPertoOE->currentText()},
            {"oculos_obs", cbOculosObservacoes->currentText()},
            {"tonometria_od", edtTonometriaOD->texto()},
            {"tonometria_oe", edtTonometriaOE->texto()},
            {"tonometria_horario", edtTonometriaHorario->text()}};
}

// Only an editable, loaded record with a row takes the screen's values, so a locked consultation's
// row is never changed from the screen.
void TfrmProntuario::GuardarNaLinha() {
    if (!m_dataSetProntuariosAberto || m_bloqueado || mProntuarios->isEmpty())
        return;
    // A value the left eye only shows (copied from the right) is not the record's.
    for (const auto& [membro, texto] : ValoresNaTela())
        if (!m_soNaTela.contains(membro))
            mProntuarios->field(membro).setValue(texto);
    // Posting commits the edit, so ValoresDaLinha and ConsultasAlteradas see it.
    mProntuarios->post();
}

// MotivoDoBloqueio judges from the consultation's date, whether it has a record, its author, the
// signed-in user and the clock; an empty reason means the record is editable. The label, the
// controls and the buttons all follow the result.
bool TfrmProntuario::ProntuarioBloqueado() {
    const bool temProntuario = !mProntuarios->isEmpty();
    const QString motivo = MotivoDoBloqueio(
        temProntuario ? mProntuarios->field("data_consulta").asDate() : QDate(), temProntuario,
        temProntuario ? mProntuarios->field("user_id").asString() : QString(),
        temProntuario ? mProntuarios->field("profissional_nome").asString() : QString(),
        signinstate::USER_ID, relogio::Agora());
    lblBloqueio->setText(motivo);
    const bool bloqueado = !motivo.isEmpty();
    BloquearMemosEEdits(bloqueado);
    return bloqueado;
}

void TfrmProntuario::BloquearMemosEEdits(bool b) {
    m_bloqueado = b;
    // The finishing buttons belong to the consultation the window was opened for, whichever
    // consultation is shown.
    if (m_agendamentoAtual == m_agendamentoAberto)
        m_abertoBloqueado = b;
    // Salvar follows the consultation shown, while Fazer exames and Concluir follow the one the
    // window was opened for, and Fechar shows exactly when those two are hidden. For example, a
    // locked older consultation viewed while the opened one is editable hides Salvar but keeps
    // Fazer exames and Concluir.
    btnSalvar->setVisible(!b);
    btnExames->setVisible(!m_abertoBloqueado);
    btnConcluir->setVisible(!m_abertoBloqueado);
    btnFechar->setVisible(m_abertoBloqueado);
    // Every control of the record, the observations and codes included: what a locked
    // consultation shows is never sent, so nothing may be typed there.
    for (QPlainTextEdit* memo : {dbAnamnese, dbBiomicroscopia, dbMapeamento, mmObservacoes,
                                 dbDiagnostico, dbConduta, mmCID})
        memo->setReadOnly(b);
    for (QLineEdit* e :
         {edtEsfOD, edtCilOD, edtEixoOD, edtEsfOE, edtCilOE, edtEixoOE, edtTonometriaHorario})
        e->setReadOnly(b);
    edtTonometriaOD->setReadOnly(b);
    edtTonometriaOE->setReadOnly(b);
    // The combos are disabled rather than made read-only, since a QComboBox has no read-only
    // state.
    for (QComboBox* c : {cbAVOD, cbAVTipoOD, cbAdicaoOD, cbAVPertoOD, cbAVOE, cbAVTipoOE,
                         cbAdicaoOE, cbAVPertoOE, cbOculosObservacoes})
        c->setEnabled(!b);
}

bool TfrmProntuario::Salvar_Prontuario(qint64 id) {
    // Cleared first, so a save that fails does not leave an earlier "Gravado às" on screen.
    m_gravadoAs->clear();
    // Taken before ProntuarioBloqueado recomputes m_bloqueado below.
    const bool estavaEditavel = !m_bloqueado;
    // The typing reaches the row while the lock state from before still allows it; only then is
    // the deadline checked again.
    GuardarNaLinha();
    if (ProntuarioBloqueado()) {
        // The deadline passed while the window was open: say so, and leave the text on screen
        // to be copied.
        if (estavaEditavel)
            Dialogs::Message(TextoBloqueado);
        return false;
    }
    // The record as this window read it: another computer's save in between is not written over,
    // and a back end out of reach keeps the window and what was typed.
    const qint64 agendamento = mProntuarios->field("agendamento_id").asInteger();
    const QStringList lidos = m_gravados.value(agendamento);
    // The read values are paired with ProntuarioMembros by position and stop at the shorter list,
    // so a record with no baseline is sent with no read values.
    TLinhaCarregada carregada{id, mProntuarios->field("versao").asInteger(), {}};
    for (qsizetype i = 0; i < ProntuarioMembros.size() && i < lidos.size(); ++i)
        carregada.valores.insert(ProntuarioMembros[i], lidos[i]);
    // Row 0 of the filtered table is the shown consultation's only record row.
    const TGravacao g = GravarProntuario(mProntuarios->record(0), carregada);
    AvisarGravacao(g, "Não foi possível gravar o prontuário.");
    if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao)
        MostrarGravadoComODigitado(g.linha());
    // Callers stop at a refused save: Finalizar and GravarAlteracoes return, and the window stays
    // open.
    if (!g.gravado())
        return false;
    // Nothing changed, nothing was sent: the version read stays.
    if (!g.linha().isEmpty()) {
        // The version in the reply becomes the one read, so the next save from here is not taken
        // as a clash with itself.
        mProntuarios->field("versao").setValue(JsonInt(g.linha(), "versao"));
        mProntuarios->post();
    }
    // The stored values become the new baseline, so ConsultasAlteradas no longer lists this
    // consultation.
    m_gravados.insert(agendamento, ValoresDaLinha());
    GravadoAs(m_gravadoAs, relogio::Agora());
    return true;
}

// For each member, a row value still equal to its baseline takes the server's value, while a value
// typed here stays. For example, with anamnese read as "A", typed "B" and stored elsewhere as "C",
// the row keeps "B"; with diagnostico read as "X", untouched, and stored as "Y", the row shows
// "Y".
void TfrmProntuario::MostrarGravadoComODigitado(const QJsonObject& gravado) {
    const qint64 agendamento = mProntuarios->field("agendamento_id").asInteger();
    const QStringList lidos = m_gravados.value(agendamento);
    const QStringList agora = ValoresDaLinha();
    QStringList novos;
    for (qsizetype i = 0; i < ProntuarioMembros.size(); ++i) {
        const QString& membro = ProntuarioMembros[i];
        QString valor = JsonText(gravado, membro);
        // Cut to hh:mm as at load, so an untouched time compares equal to the new baseline.
        if (membro == "tonometria_horario")
            valor = valor.left(5);
        novos << valor;
        // What was typed here since the record was read stays; the rest shows as stored now.
        if (i < lidos.size() && i < agora.size() && agora[i] == lidos[i])
            mProntuarios->field(membro).setValue(valor);
    }
    mProntuarios->field("versao").setValue(JsonInt(gravado, "versao"));
    mProntuarios->post();
    // The server's values become the baseline, so the next save sends only what was typed here,
    // against the version read now.
    m_gravados.insert(agendamento, novos);
    // Redraws the controls from the merged row; this also empties m_soNaTela.
    MostrarProntuario();
}

bool TfrmProntuario::Salvar_SituacaoAtendimento(const QString& situacao, qint64 agendamentoId) {
    // The appointment as the window read it: one cancelled or changed at the desk meanwhile is
    // said, not moved on.
    if (!mAgendamentos->locate("id", agendamentoId))
        return false;
    // The version and situation as read go along with the new situation, so the back end can
    // refuse an appointment changed meanwhile.
    const TGravacao g = GravarSituacaoDoAgendamento(
        agendamentoId, mAgendamentos->field("versao").asInteger(),
        mAgendamentos->field("situacao_atendimento").asString(), situacao);
    AvisarGravacao(g, "Não foi possível mudar a situação do atendimento.");
    return g.gravado();
}

void TfrmProntuario::Finalizar(const QString& situacao) {
    // Other consultations changed meanwhile are stored first; then the one the window was
    // opened for, whose appointment moves on.
    if (!GravarAlteracoes(m_agendamentoAberto))
        return;
    // The opened consultation is brought on screen and painted as the only selected one, because
    // the save works on the shown record.
    if (m_agendamentoAtual != m_agendamentoAberto) {
        SelecionarConsulta(m_agendamentoAberto);
        for (const TConsultas& consulta : std::as_const(Consultas))
            PintarConsulta(consulta, consulta.AgendamentoId == m_agendamentoAberto);
    }
    // Nothing is finished when the opened appointment has no record or could not be selected.
    if (mProntuarios->isEmpty() || m_agendamentoAtual != m_agendamentoAberto)
        return;
    // The record is stored before the appointment moves on, and the window closes only when both
    // succeed; when the situation is refused, the record stays stored and the window open.
    if (Salvar_Prontuario(mProntuarios->field("id").asInteger()) &&
        Salvar_SituacaoAtendimento(situacao, m_agendamentoAberto))
        accept();
}

// In ProntuarioMembros order, the same order as m_gravados, whose comparisons go position by
// position.
QStringList TfrmProntuario::ValoresDaLinha() const {
    QStringList valores;
    for (const QString& membro : ProntuarioMembros)
        valores << mProntuarios->field(membro).asString();
    return valores;
}

// The shown typing is kept in its row first, then every record row is compared, unfiltered, with
// its baseline. Afterwards the filter and the current row go back to the shown consultation, and
// rows without a baseline are never listed.
QList<qint64> TfrmProntuario::ConsultasAlteradas() {
    GuardarNaLinha();
    QList<qint64> alteradas;
    if (!m_dataSetProntuariosAberto)
        return alteradas;
    const qint64 atual = m_agendamentoAtual;
    mProntuarios->clearFilter();
    for (int i = 0; i < mProntuarios->recordCount(); ++i) {
        mProntuarios->setRecNo(i);
        const qint64 agendamento = mProntuarios->field("agendamento_id").asInteger();
        if (m_gravados.contains(agendamento) && m_gravados.value(agendamento) != ValoresDaLinha())
            alteradas << agendamento;
    }
    mProntuarios->setFilter(
        [atual](const TRecordView& r) { return r.asInteger("agendamento_id") == atual; });
    mProntuarios->first();
    return alteradas;
}

bool TfrmProntuario::GravarAlteracoes(qint64 exceto) {
    const qint64 mostrada = m_agendamentoAtual;
    // The list is taken once, before any save.
    for (const qint64 agendamento : ConsultasAlteradas()) {
        if (agendamento == exceto)
            continue;
        // Salvar_Prontuario works on the shown record, so each changed consultation is brought on
        // screen before it is stored.
        if (agendamento != m_agendamentoAtual)
            SelecionarConsulta(agendamento);
        // A refused save leaves that consultation on screen, with what was typed.
        if (!Salvar_Prontuario(mProntuarios->field("id").asInteger()))
            return false;
    }
    // After all saves succeed, the consultation shown before comes back.
    if (m_agendamentoAtual != mostrada)
        SelecionarConsulta(mostrada);
    return true;
}

void TfrmProntuario::reject() {
    // Cancel keeps the window open; Yes stores every change and stays open when one save is
    // refused; No closes and drops what was typed.
    if (!ConsultasAlteradas().isEmpty()) {
        switch (Dialogs::QuestionWithCancel("Gravar as alterações antes de sair?")) {
        case Dialogs::Answer::Cancel:
            return;
        case Dialogs::Answer::Yes:
            if (!GravarAlteracoes(0))
                return;
            break;
        case Dialogs::Answer::No:
            break;
        }
    }
    QDialog::reject();
}

// Both series are rebuilt from every chart row, and a pressure that ProntuarioPressao does not
// accept adds no point. The date axis is padded by 15 days on each side, so a single point sits in
// the middle of a 30-day span.
void TfrmProntuario::AtualizarGrafico() {
    m_serieOD->clear();
    m_serieOE->clear();
    QList<double> pressoes;
    QDateTime inicio, fim;
    for (int i = mTonometriaGrafico->recordCount() - 1; i >= 0; --i) {
        const TRecordView ponto = mTonometriaGrafico->record(i);
        // Noon of the clinic's day reads as that day on the axis, which shows the computer's
        // zone, on any computer within half a day of the clinic.
        const QDateTime quando(ponto.asDate("data"), QTime(12, 0), fusohorario::Zona());
        const std::pair<QLineSeries*, const char*> series[] = {{m_serieOD, "tonometria_od"},
                                                               {m_serieOE, "tonometria_oe"}};
        for (const auto& [serie, membro] : series) {
            if (const auto pressao = ProntuarioPressao(ponto.asString(membro))) {
                // The x value is milliseconds since the epoch, as a date-time axis reads it.
                serie->append(double(quando.toMSecsSinceEpoch()), *pressao);
                pressoes << *pressao;
                // The earliest and latest dates among points that have a pressure, which set the
                // date axis.
                inicio = inicio.isValid() ? std::min(inicio, quando) : quando;
                fim = fim.isValid() ? std::max(fim, quando) : quando;
            }
        }
    }
    // Set even when there is no pressure, from an empty list.
    m_eixoPressao->setRange(0, ProntuarioMaximoDoEixo(pressoes));
    if (inicio.isValid())
        m_eixoData->setRange(inicio.addDays(-15), fim.addDays(15));
    // Without a pressure the chart has no dates to show.
    m_eixoData->setLabelsVisible(inicio.isValid());
}

void TfrmProntuario::SairDoCampo(QObject* campo) {
    // A locked record reacts to no field left.
    if (m_bloqueado)
        return;
    if (campo == edtTonometriaOD || campo == edtTonometriaOE) {
        // Leaving the left-eye pressure stamps the time as now in hh:mm, over any time already
        // typed.
        if (campo == edtTonometriaOE)
            edtTonometriaHorario->setText(relogio::Agora().time().toString("hh:mm"));
        const qint64 id = mProntuarios->isEmpty() ? 0 : mProntuarios->field("id").asInteger();
        // The chart follows the typed pressures at once, before any save; without a matching point
        // the chart is left as it is.
        if (mTonometriaGrafico->locate("prontuario_id", id)) {
            mTonometriaGrafico->field("tonometria_od").setValue(edtTonometriaOD->texto());
            mTonometriaGrafico->field("tonometria_oe").setValue(edtTonometriaOE->texto());
            mTonometriaGrafico->post();
            AtualizarGrafico();
        }
    } else if (campo == edtTonometriaHorario) {
        const QString texto = edtTonometriaHorario->text();
        try {
            // An empty time is allowed; TextoParaHorario throws TEntradaInvalida for text it
            // cannot read, and such text is reported and cleared.
            if (!texto.isEmpty())
                TextoParaHorario(texto);
        } catch (const TEntradaInvalida&) {
            Dialogs::Message("Horário " + texto + " inválido.");
            edtTonometriaHorario->clear();
        }
    } else if (campo == cbAdicaoOD || campo == cbAVPertoOD) {
        // Leaving the right eye's addition or near acuity offers its value to the left eye; true
        // means the addition.
        CopiarParaOlhoEsquerdo(campo == cbAdicaoOD);
    }
}
