// The agenda board's data: the agenda filter, the loads of the shown agendas and of the day's
// appointments, and the reloads.
#include "shell/frmmain.h"

#include "core/getresterror.h"
#include "core/rest.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "shell/filtros.h"

#include <QCalendarWidget>
#include <QListWidget>

// Reads the "Consultas" settings section into configuracoesAgendas; Carregar_Agendas_NoDataSet
// later looks up each agenda's configured position there, so this has to run before the first
// board is loaded.
void TfrmMain::AbrirConfiguracoes() {
    configuracoesAgendas = LerConfiguracoesAgendas(ReadSettingsSection("Consultas"));
}

void TfrmMain::GetListaAgendas() {
    // Any status but 200 leaves mListaAgendas, FiltroAgendas and the check-list as they were, with
    // no message.
    const RestResponse reply = RestGet(ConsultaListaAgendas(calendario->selectedDate()));
    if (reply.status == 200)
        Carregar_ListaAgendas_NoDataSet(reply.body);
}

// Rebuilds mListaAgendas and FiltroAgendas from the reply on every call, ticking by position: with
// six agendas, items 0 to 3 are ticked and 4 and 5 are not.
void TfrmMain::Carregar_ListaAgendas_NoDataSet(const QByteArray& lista) {
    const QJsonArray agendas = JsonParseArray(lista);
    mListaAgendas->emptyTable();
    mListaAgendas->appendJson(agendas);
    FiltroAgendas.clear();
    for (qsizetype k = 0; k < agendas.size(); ++k) {
        TFiltroAgendas item;
        item.id = int(JsonInt(agendas[k], "id"));
        item.nome = JsonText(agendas[k], "profissional_nome");
        item.checked = k < 4;
        FiltroAgendas << item;
    }
    // Once the check-list has rows, it keeps its own rows and ticks, and AgendasExibidas is left
    // as it is; only FiltroAgendas and the table are rebuilt.
    if (ckFiltroListaAgendas->count() > 0)
        return;
    // While the flag is set, the itemChanged handler ignores the ticks set here, so filling the
    // list does not count as a user's click.
    FPreenchendoFiltro = true;
    for (const auto& item : FiltroAgendas) {
        auto* linha = new QListWidgetItem(item.nome, ckFiltroListaAgendas);
        linha->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        linha->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    FPreenchendoFiltro = false;
    connect(ckFiltroListaAgendas, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!FPreenchendoFiltro)
            ckFiltroListaAgendasItemClick(ckFiltroListaAgendas->row(item));
    });
    // The shown agendas start from the ticked ids joined by commas, for example "3,7,9,12".
    filtros::Filtros.AgendasExibidas =
        ListaDeAgendasInicial(SelecionarItemComboCheckBoxFiltroAgendas("id", 0));
}

// FDiaDosAgendamentos records which day mAgendamentos holds; GetAgendas builds grids only when it
// matches the calendar's day.
void TfrmMain::GetAgendamentos(const QDate& data) {
    // Without an agenda list there is nothing to ask for: "in." with no list is refused.
    if (filtros::Filtros.AgendasExibidas.isEmpty())
        return;
    const RestResponse reply =
        RestGet(ConsultaAgendamentos(filtros::Filtros.AgendasExibidas, data));
    if (GetRestError("get", reply.status, QString::fromUtf8(reply.body))) {
        // On a failed read the day is cleared, so GetAgendas will not build grids from the
        // appointments left in mAgendamentos.
        FDiaDosAgendamentos = {};
        return;
    }
    Carregar_Agendamentos_NoDataSet(reply.body);
    // Set only after the load has finished, so the marker never names a day whose bookings are not
    // in the table.
    FDiaDosAgendamentos = data;
}

void TfrmMain::Carregar_Agendamentos_NoDataSet(const QByteArray& lista) {
    CarregarAgendamentos(mAgendamentos, lista);
}

void TfrmMain::GetAgendas() {
    if (filtros::Filtros.AgendasExibidas.isEmpty())
        return;
    const QDate dia = calendario->selectedDate();
    // The grids are built from the day's appointments: when they could not be loaded for this
    // day, a build would put another day's (or an older) bookings in today's slots.
    if (FDiaDosAgendamentos != dia) {
        // A board that already shows this day is kept on screen; one that shows another day is
        // emptied rather than left under the new date.
        if (FDiaDoQuadro != dia)
            LimparQuadro();
        return;
    }
    const RestResponse reply = RestGet(ConsultaAgendas(filtros::Filtros.AgendasExibidas, dia));
    if (GetRestError("get", reply.status, QString::fromUtf8(reply.body))) {
        if (FDiaDoQuadro != dia)
            LimparQuadro();
        return;
    }
    Carregar_Agendas_NoDataSet(reply.body);
}

// The three tables are emptied together so that the hours and extra hours always belong to the
// agendas just read. The callback runs once per agenda: it writes the configured position into
// "exibir_agenda" when there is one, and loads that agenda's hours and extra hours. CriarAgendas
// then builds the grids.
void TfrmMain::Carregar_Agendas_NoDataSet(const QByteArray& lista) {
    mAgendas->emptyTable();
    mHorarios->emptyTable();
    mHorariosExtras->emptyTable();
    const QJsonArray agendas = JsonParseArray(lista);
    mAgendas->appendJson(agendas, [this](const QJsonObject& agenda) {
        if (const auto posicao = PosicaoConfigurada(configuracoesAgendas, JsonInt(agenda, "id")))
            mAgendas->field("exibir_agenda").setValue(*posicao);
        CarregarHorarios(mHorarios, agenda.value("agendas_horarios").toArray());
        CarregarHorariosExtras(mHorariosExtras, agenda.value("agendas_horarios_extras").toArray());
    });
    CriarAgendas();
}

// The order matters: the appointments are read first because GetAgendas compares
// FDiaDosAgendamentos with the calendar's day.
void TfrmMain::RecarregarQuadro() {
    GetAgendamentos(calendario->selectedDate());
    GetAgendas();
}

// Only "id" gives a result, and the index argument is not read. With items 3 (ticked), 7 (not
// ticked) and 9 (ticked), the result is "3,9"; when nothing is ticked it is an empty string.
QString TfrmMain::SelecionarItemComboCheckBoxFiltroAgendas(const QString& tipo, int) const {
    if (tipo != QLatin1String("id"))
        return {};
    QStringList ids;
    for (const auto& item : FiltroAgendas)
        if (item.checked)
            ids << QString::number(item.id);
    return ids.join(u',');
}

// Returns true when no row is ticked, which is the state the click handler must undo.
bool TfrmMain::ManterPeloMenosUmMarcado(const QListWidget* CheckListBox) {
    for (int i = 0; i < CheckListBox->count(); ++i)
        if (CheckListBox->item(i)->checkState() == Qt::Checked)
            return false;
    return true;
}

// Runs after the row's check state has already changed. If the change left nothing ticked, the row
// is ticked again under the flag, so the handler is not re-entered, and the filter and the board
// stay unchanged.
void TfrmMain::ckFiltroListaAgendasItemClick(int Index) {
    if (Index < 0 || Index >= FiltroAgendas.size())
        return;
    if (ManterPeloMenosUmMarcado(ckFiltroListaAgendas)) {
        FPreenchendoFiltro = true;
        ckFiltroListaAgendas->item(Index)->setCheckState(Qt::Checked);
        FPreenchendoFiltro = false;
        Dialogs::Warning("Você deve selecionar no mínimo uma agenda.");
        return;
    }
    // Widget rows and FiltroAgendas share the same order, so the same index copies the new state
    // across.
    FiltroAgendas[Index].checked = ckFiltroListaAgendas->item(Index)->checkState() == Qt::Checked;
    filtros::Filtros.AgendasExibidas =
        ListaDeAgendasDoFiltro(SelecionarItemComboCheckBoxFiltroAgendas("id", 0));
    RecarregarQuadro();
}

void TfrmMain::btnConsultasAtualizarClick() {
    RecarregarQuadro();
}
