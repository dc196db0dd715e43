// The agenda filter of the main window's left column: the active agendas, the first four
// ticked at start, and the board reloaded for every change of the ticked ones.
#include "shell/frmmain.h"

#include "core/filtros.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "shell/consulta.h"
#include "shell/listadeagendas.h"
#include "shell/quadroagendas.h"

#include <QCalendarWidget>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>

// These are the columns of the agenda list; each object in the reply becomes one row through
// appendJson.
TMemoryTable* TfrmMain::NovaTabelaListaAgendas(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"profissional_nome", TFieldType::Text},
                             {"profissional_numero_conselho", TFieldType::Text},
                             {"profissional_conselho", TFieldType::Text},
                             {"ativo", TFieldType::Boolean}},
                            parent);
}

// The request and its handler are only built here; the caller runs them together with the sign-in
// reads through LerJuntas. The handler writes into `lista` by reference, so `lista` must outlive
// that call. The handler returns true whatever the status.
TLeituraJunta TfrmMain::GetListaAgendas(QByteArray& lista) {
    return {ConsultaListaAgendas(calendario->selectedDate()),
            [this, &lista](const RestResponse& r) {
                // Only a 200 is loaded; anything else leaves the filter empty, without a word.
                if (r.status == 200) {
                    lista = r.body;
                    Carregar_ListaAgendas_NoDataSet(r.body);
                }
                return true;
            }};
}

// Pairs the k-th agenda with the k-th filter item and keeps the ticked ones, stopping at the
// shorter of the two lists. With six agendas and the first four ticked, the result is a compact
// JSON array of those four.
QByteArray TfrmMain::AgendasMarcadasDaLista(const QByteArray& lista) const {
    // The list and the filter items are in the same order, one item per agenda.
    const QJsonArray agendas = JsonParseArray(lista);
    QJsonArray marcadas;
    for (qsizetype k = 0; k < agendas.size() && k < FiltroAgendas.size(); ++k) {
        if (FiltroAgendas[k].checked)
            marcadas.append(agendas[k]);
    }
    return QJsonDocument(marcadas).toJson(QJsonDocument::Compact);
}

// The ticks follow position, with the first four ticked. LerDeNovoComoOUsuario clears the
// check-list before reading, so a new user's list is filled and AgendasExibidas is set again.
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
    // A list that already has rows keeps its ticks, and AgendasExibidas is left unchanged.
    if (ckFiltroListaAgendas->count() > 0)
        return;
    m_preenchendoFiltro = true;
    for (const auto& item : FiltroAgendas) {
        auto* linha = new QListWidgetItem(item.nome, ckFiltroListaAgendas);
        linha->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        linha->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_preenchendoFiltro = false;
    // Filled again when another user signs in: one connection.
    disconnect(ckFiltroListaAgendas, &QListWidget::itemChanged, this, nullptr);
    connect(ckFiltroListaAgendas, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_preenchendoFiltro)
            ckFiltroListaAgendasItemClick(ckFiltroListaAgendas->row(item));
    });
    filtros::Filtros.AgendasExibidas =
        ListaDeAgendasInicial(SelecionarItemComboCheckBoxFiltroAgendas("id", 0));
}

QString TfrmMain::SelecionarItemComboCheckBoxFiltroAgendas(const QString& tipo, int) const {
    if (tipo != QLatin1String("id"))
        return {};
    QStringList ids;
    for (const auto& item : FiltroAgendas)
        if (item.checked)
            ids << QString::number(item.id);
    return ids.join(u',');
}

bool TfrmMain::ManterPeloMenosUmMarcado(const QListWidget* CheckListBox) {
    for (int i = 0; i < CheckListBox->count(); ++i)
        if (CheckListBox->item(i)->checkState() == Qt::Checked)
            return false;
    return true;
}

// Runs after the row's check state has already changed. If that change left nothing ticked, the
// row is ticked again under the flag and the user is warned; the filter and the board stay as they
// were.
void TfrmMain::ckFiltroListaAgendasItemClick(int Index) {
    if (Index < 0 || Index >= FiltroAgendas.size())
        return;
    if (ManterPeloMenosUmMarcado(ckFiltroListaAgendas)) {
        m_preenchendoFiltro = true;
        ckFiltroListaAgendas->item(Index)->setCheckState(Qt::Checked);
        m_preenchendoFiltro = false;
        Dialogs::Warning("Você deve selecionar no mínimo uma agenda.");
        return;
    }
    // Check-list rows and FiltroAgendas share the same order, so the same index copies the new
    // state.
    FiltroAgendas[Index].checked = ckFiltroListaAgendas->item(Index)->checkState() == Qt::Checked;
    filtros::Filtros.AgendasExibidas =
        ListaDeAgendasDoFiltro(SelecionarItemComboCheckBoxFiltroAgendas("id", 0));
    // The board is reloaded for the calendar's day with the new AgendasExibidas.
    tabConsultas->RecarregarQuadro(calendario->selectedDate());
}
