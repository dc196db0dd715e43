#include "shell/paginacentrocirurgico.h"

#include "platform/memtable/memorytablemodel.h"
#include "shell/caixadesalas.h"
#include "shell/cirurgiasdodia.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QVariant Centrado(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignCenter)) : QVariant();
}

QVariant SoAHora(const TRecordView& cirurgia, int role) {
    if (role == Qt::DisplayRole)
        return cirurgia.value("horario").toDateTime().toString("HH:mm");
    return Centrado(cirurgia, role);
}

// The "Abrir" column reads as a button.
QVariant Botao(const TRecordView& cirurgia, int role) {
    if (role == Qt::FontRole) {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    return Centrado(cirurgia, role);
}

} // namespace

TPaginaCentroCirurgico::TPaginaCentroCirurgico(TCirurgiasDoDia* cirurgias, QWidget* parent)
    : QWidget(parent), m_cirurgias(cirurgias) {
    setObjectName("tabCentroCirurgico");

    btnAtualizarCirurgias1 = new QPushButton("Atualizar", this);
    btnAtualizarCirurgias1->setObjectName("btnAtualizarCirurgias1");
    cbFiltroCirurgiaSala1 = CaixaDeSalas("cbFiltroCirurgiaSala1", cirurgias, this);
    Button2 = new QPushButton("Imprimir", this);
    Button2->setObjectName("Button2");

    RxDBGrid1 = new QTableView(this);
    RxDBGrid1->setObjectName("RxDBGrid1");
    RxDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RxDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    RxDBGrid1->verticalHeader()->hide();
    auto* modelo = new TMemoryTableModel(
        cirurgias->mCirurgias,
        {TGridColumn::data("horario", "").setWidth(60).setRoleData(SoAHora),
         TGridColumn::data("sala", "Sala").setWidth(75),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(300),
         TGridColumn::data("cirurgia", "Tipo de cirurgia").setWidth(220),
         TGridColumn::data("plano_de_saude", "Plano de saúde").setWidth(160),
         TGridColumn::data("lateralidade", "").setWidth(60).setRoleData(Centrado),
         TGridColumn::data("material", "Material").setWidth(300),
         TGridColumn::data("profissional", "Responsável").setWidth(220),
         TGridColumn::data("telefone_celular", "Telefone").setWidth(142),
         TGridColumn::data("abrir", "").setWidth(80).setRoleData(Botao)},
        this);
    modelo->attach(RxDBGrid1);

    auto* topo = new QHBoxLayout;
    topo->addWidget(btnAtualizarCirurgias1);
    topo->addWidget(cbFiltroCirurgiaSala1);
    topo->addWidget(Button2);
    topo->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(RxDBGrid1, 1);

    connect(btnAtualizarCirurgias1, &QPushButton::clicked, cirurgias, &TCirurgiasDoDia::Recarregar);
    connect(Button2, &QPushButton::clicked, this,
            [this] { m_cirurgias->ImprimirMapa(cbFiltroCirurgiaSala1->currentText()); });
}

void TPaginaCentroCirurgico::GetCirurgias(const QDate& dia) {
    m_cirurgias->GetCirurgias(dia);
}
