/*
 * Shows the day's surgeries of a shared TCirurgiasDoDia in a QTableWidget filled by copying each
 * record's values as text. GetCirurgias stores the day and asks the shared object to load it. Its
 * Carregadas signal runs CarregarCirurgiasNoGrid, which rebuilds every row and then selects the
 * first. Selection changes move the table's current record to the row's id, so the table and the
 * grid point at the same surgery. The booking dialog opens for a new surgery on the stored day or
 * for a double-clicked row, and a reload is requested as soon as Abrir returns.
 */
#include "views/cirurgia/paginacirurgias.h"

#include "componentes/cabecalhodepagina.h"
#include "componentes/colunasnalargura.h"
#include "componentes/dica.h"
#include "componentes/kit.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/cirurgia/caixadesalas.h"
#include "views/cirurgia/cirurgiasdodia.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Each column's title and width weight: hour, room, the patient's name, side and phone read
// whole; types, plans, materials and the professional share the rest.
struct TColunaDasCirurgias {
    // Header text, UTF-8 so that accented titles such as "Plano de saúde" convert correctly.
    const char* titulo;
    // 0 keeps the column whole; a non-zero value is its weight among the columns that share the
    // leftover width.
    int peso;
};
// The order must match the celulas list in CarregarCirurgiasNoGrid and the index constants below.
// The column count comes from std::size of this array, so adding an entry adds a column.
constexpr TColunaDasCirurgias ColunasDasCirurgias[] = {{"", 0},
                                                       {"Sala", 0},
                                                       {"Nome do paciente", 0},
                                                       {"Tipo de cirurgia", 220},
                                                       {"Plano de saúde", 160},
                                                       {"", 0},
                                                       {"Material", 394},
                                                       {"Profissional responsável", 220},
                                                       {"Telefone celular", 0},
                                                       {"Id", 0}};
// These indexes point into ColunasDasCirurgias; moving an entry there means changing them too.
constexpr int ColunaPaciente = 2;
constexpr int ColunaLateralidade = 5;
constexpr int ColunaId = 9;

// Every cell is made here: enabled and selectable but without ItemIsEditable, so it stays
// read-only even apart from the grid's edit triggers.
QTableWidgetItem* Celula(const QString& texto) {
    auto* item = new QTableWidgetItem(texto);
    // A name cut to fit the column reads whole under the pointer.
    Dica(item, texto);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

TPaginaCirurgias::TPaginaCirurgias(TCirurgiasDoDia* cirurgias, QWidget* parent)
    : QWidget(parent), m_cirurgias(cirurgias) {
    setObjectName("tabCirurgias");

    pnlCirurgiasTop = CabecalhoDePagina("pnlCirurgiasTop", this);
    btnAtualizarCirurgias = Nomeado(new QPushButton("Atualizar", this), "btnAtualizarCirurgias");
    btnMarcarCirurgia = Nomeado(new QPushButton("Marcar cirurgia", this), "btnMarcarCirurgia");
    Button1 = Nomeado(new QPushButton("Imprimir", this), "Button1");
    cbFiltroCirurgiaSala = CaixaDeSalas("cbFiltroCirurgiaSala", cirurgias, this);

    // The grid starts with no rows; rows are created only when a load arrives.
    sgCirurgias =
        Nomeado(new QTableWidget(0, int(std::size(ColunasDasCirurgias)), this), "sgCirurgias");
    for (int col = 0; col < sgCirurgias->columnCount(); ++col) {
        auto* titulo = new QTableWidgetItem(QString::fromUtf8(ColunasDasCirurgias[col].titulo));
        // The weight is stored on the header item under the PapelDoPeso role, next to the title.
        titulo->setData(PapelDoPeso, ColunasDasCirurgias[col].peso);
        sgCirurgias->setHorizontalHeaderItem(col, titulo);
    }
    sgCirurgias->verticalHeader()->hide();
    sgCirurgias->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgCirurgias->setSelectionMode(QAbstractItemView::SingleSelection);
    sgCirurgias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The Id column is hidden but kept, because selection and double-click read the surgery's id
    // from it.
    sgCirurgias->setColumnHidden(ColunaId, true);
    // It is kept as m_larguras because every fill calls Ajustar on it.
    m_larguras = new TColunasNaLargura(sgCirurgias);

    stbCirurgias = Novo<QStatusBar>(this, "stbCirurgias");
    stbCirurgias->setSizeGripEnabled(false);

    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(0, 0, 8, 0);
    topo->addWidget(pnlCirurgiasTop, 1);
    topo->addWidget(btnAtualizarCirurgias);
    topo->addWidget(btnMarcarCirurgia);
    topo->addWidget(Button1);
    topo->addWidget(NovoRotulo(this, nullptr, "Sala"));
    topo->addWidget(cbFiltroCirurgiaSala);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(topo);
    layout->addWidget(sgCirurgias, 1);
    layout->addWidget(stbCirurgias);

    connect(btnAtualizarCirurgias, &QPushButton::clicked, cirurgias, &TCirurgiasDoDia::Recarregar);
    connect(Button1, &QPushButton::clicked, this,
            [this] { m_cirurgias->ImprimirMapa(cbFiltroCirurgiaSala->currentText()); });
    connect(cirurgias, &TCirurgiasDoDia::Carregadas, this,
            &TPaginaCirurgias::CarregarCirurgiasNoGrid);
    // currentCellChanged passes the new row first, and only that argument is used. A row of -1 has
    // no item, so the table's record does not move.
    connect(sgCirurgias, &QTableWidget::currentCellChanged, this,
            [this](int row) { sgCirurgiasSelection(row); });
    connect(btnMarcarCirurgia, &QPushButton::clicked, this,
            &TPaginaCirurgias::btnMarcarCirurgiaClick);
    connect(sgCirurgias, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { sgCirurgiasDblClick(row); });
}

// The day is stored before loading, so the booking button proposes the day currently shown.
void TPaginaCirurgias::GetCirurgias(const QDate& dia) {
    m_dia = dia;
    m_cirurgias->GetCirurgias(dia);
}

void TPaginaCirurgias::btnMarcarCirurgiaClick() {
    // Id 0 and an empty patient stand for a new booking; its start is midnight of the stored day,
    // as computed by fusohorario::MeiaNoite.
    TfrmMarcarCirurgiaCompleto::Abrir(this, {0, {}, fusohorario::MeiaNoite(m_dia)});
    // The reload runs whatever the dialog did, because a booking may have been added or changed.
    m_cirurgias->Recarregar();
}

void TPaginaCirurgias::sgCirurgiasDblClick(int aRow) {
    const QTableWidgetItem* id = sgCirurgias->item(aRow, ColunaId);
    const QTableWidgetItem* paciente = sgCirurgias->item(aRow, ColunaPaciente);
    // A row with no id item, or with text that toLongLong reads as 0 or below, opens nothing.
    if (!id || id->text().toLongLong() <= 0)
        return;
    TfrmMarcarCirurgiaCompleto::Abrir(this, {id->text().toLongLong(), paciente->text(), {}});
    m_cirurgias->Recarregar();
}

void TPaginaCirurgias::CarregarCirurgiasNoGrid() {
    // The status is set first, so a refused load shows its message even though the grid is still
    // rebuilt from the table.
    if (m_cirurgias->Falhou())
        stbCirurgias->showMessage(ListaNaoCarregada);
    else
        stbCirurgias->clearMessage();
    const TMemoryTable& cirurgias = *m_cirurgias->mCirurgias;
    {
        // The blocker keeps currentCellChanged quiet while rows are cleared and recreated, so the
        // table's record is not moved in the middle of the rebuild.
        const QSignalBlocker semSelecao(sgCirurgias);
        sgCirurgias->clearContents();
        // An empty table leaves zero rows, so only the title row shows.
        sgCirurgias->setRowCount(cirurgias.recordCount());
        for (int row = 0; row < cirurgias.recordCount(); ++row) {
            const QStringList celulas = {
                cirurgias.value(row, "horario").toDateTime().toString("HH:mm"),
                cirurgias.value(row, "sala").toString(),
                cirurgias.value(row, "paciente_nome").toString(),
                cirurgias.value(row, "cirurgia").toString(),
                cirurgias.value(row, "plano_de_saude").toString(),
                cirurgias.value(row, "lateralidade").toString(),
                cirurgias.value(row, "material").toString(),
                cirurgias.value(row, "profissional").toString(),
                cirurgias.value(row, "telefone_celular").toString(),
                cirurgias.value(row, "id").toString()};
            // setItem gives the new item to the grid; the earlier items were deleted by
            // clearContents.
            for (int col = 0; col < celulas.size(); ++col)
                sgCirurgias->setItem(row, col, Celula(celulas[col]));
            // Column 0 is the grid's fixed column.
            sgCirurgias->item(row, 0)->setBackground(palette().button());
            sgCirurgias->item(row, ColunaLateralidade)->setTextAlignment(Qt::AlignCenter);
        }
    }
    // Widths are fitted after the fill, so they take the new texts into account.
    m_larguras->Ajustar();
    // The surgery the table points at is the one the grid shows selected.
    if (sgCirurgias->rowCount() > 0)
        sgCirurgias->setCurrentCell(0, 1);
}

// The surgery is found by its id, not by its position, so the table's own ordering does not
// matter. The result of locate is not checked.
void TPaginaCirurgias::sgCirurgiasSelection(int aRow) {
    const QTableWidgetItem* id = sgCirurgias->item(aRow, ColunaId);
    if (id)
        m_cirurgias->mCirurgias->locate("id", id->text().toLongLong());
}
