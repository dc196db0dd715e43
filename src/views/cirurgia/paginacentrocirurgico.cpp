/*
 * Builds the surgical-centre page over the day's surgeries held by a shared TCirurgiasDoDia. The
 * grid shows that object's mCirurgias table through NovaGrade, under a header with reload, room
 * filter and print. The "Abrir" action column calls AbrirSala, which takes its surgery from the
 * table's current record rather than from a row argument. Reloads go through the shared object,
 * and its Carregadas signal sets the status label, so a load started from the surgeries page also
 * updates this page's status. Printing passes the room combo's current text to ImprimirMapa.
 */
#include "views/cirurgia/paginacentrocirurgico.h"

#include "componentes/cabecalhodepagina.h"
#include "componentes/colunasnalargura.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "views/cirurgia/caixadesalas.h"
#include "views/cirurgia/cirurgiasdodia.h"
#include "views/cirurgia/frmcentrocirurgicosala.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Display shows only the time of the horario date-time, so a surgery at 14:05 on any day reads
// "14:05". Every other role goes to CelulaCentrada, so the hour is centred like the side column.
QVariant SoAHora(const TRecordView& cirurgia, int role) {
    if (role == Qt::DisplayRole)
        return cirurgia.value("horario").toDateTime().toString("HH:mm");
    return CelulaCentrada(cirurgia, role);
}

// The "Abrir" column reads as a button.
QVariant Botao(const TRecordView& cirurgia, int role) {
    // Only the font role differs from a centred cell; alignment and the other roles still come
    // from CelulaCentrada.
    if (role == Qt::FontRole) {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    return CelulaCentrada(cirurgia, role);
}

} // namespace

TPaginaCentroCirurgico::TPaginaCentroCirurgico(TCirurgiasDoDia* cirurgias, QWidget* parent)
    : QWidget(parent), m_cirurgias(cirurgias) {
    setObjectName("tabCentroCirurgico");

    pnlCentroCirurgicoTop = CabecalhoDePagina("pnlCentroCirurgicoTop", this);
    btnAtualizarCirurgias1 = Nomeado(new QPushButton("Atualizar", this), "btnAtualizarCirurgias1");
    // The combo is built from the shared surgeries object, and its current text is what the print
    // button sends as the room.
    cbFiltroCirurgiaSala1 = CaixaDeSalas("cbFiltroCirurgiaSala1", cirurgias, this);
    Button2 = Nomeado(new QPushButton("Imprimir", this), "Button2");

    RxDBGrid1 =
        NovaGrade(this, "RxDBGrid1", cirurgias->mCirurgias,
                  {TGridColumn::data("horario", "").setWidth(60).setRoleData(SoAHora),
                   TGridColumn::data("sala", "Sala").setWidth(70),
                   TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(240).setPeso(3),
                   TGridColumn::data("cirurgia", "Tipo de cirurgia").setWidth(160).setPeso(2),
                   TGridColumn::data("plano_de_saude", "Plano de saúde").setWidth(140).setPeso(2),
                   TGridColumn::data("lateralidade", "").setWidth(50).setRoleData(CelulaCentrada),
                   TGridColumn::data("material", "Material").setPeso(2),
                   TGridColumn::data("profissional", "Responsável").setWidth(170).setPeso(2),
                   TGridColumn::data("telefone_celular", "Telefone").setWidth(150),
                   TGridColumn::action("abrir", "", [this] { AbrirSala(); })
                       .setWidth(70)
                       .setRoleData(Botao)});
    // Time, room, side, phone and "Abrir" whole; the texts share what is left, so the row and
    // its action fit the page.
    new TColunasNaLargura(RxDBGrid1);

    auto* topo = new QHBoxLayout;
    // Only the right edge gets a margin of 8, keeping the last header widget off the page border.
    topo->setContentsMargins(0, 0, 8, 0);
    topo->addWidget(pnlCentroCirurgicoTop, 1);
    topo->addWidget(btnAtualizarCirurgias1);
    topo->addWidget(NovoRotulo(this, nullptr, "Sala"));
    topo->addWidget(cbFiltroCirurgiaSala1);
    topo->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(RxDBGrid1, 1);
    lblCentroCirurgicoStatus = NovoRotulo(this, "lblCentroCirurgicoStatus");
    layout->addWidget(lblCentroCirurgicoStatus);
    // A successful load clears the text, so an earlier failure message does not stay on screen.
    // Because the context object is `this`, Qt drops the connection when the page is destroyed.
    connect(cirurgias, &TCirurgiasDoDia::Carregadas, this, [this] {
        lblCentroCirurgicoStatus->setText(m_cirurgias->Falhou() ? ListaNaoCarregada : "");
    });

    // The reload goes to the shared object, so both pages receive Carregadas from the same load.
    connect(btnAtualizarCirurgias1, &QPushButton::clicked, cirurgias, &TCirurgiasDoDia::Recarregar);
    connect(Button2, &QPushButton::clicked, this,
            [this] { m_cirurgias->ImprimirMapa(cbFiltroCirurgiaSala1->currentText()); });
}

// The page keeps no day of its own; the shared object holds what was loaded.
void TPaginaCentroCirurgico::GetCirurgias(const QDate& dia) {
    m_cirurgias->GetCirurgias(dia);
}

void TPaginaCentroCirurgico::AbrirSala() {
    // The current record of the shared table is used, not the grid row, so the sheet opens for
    // whatever surgery the table points at. The id is narrowed to qint32.
    const TMemoryTable* linha = m_cirurgias->mCirurgias;
    TCirurgia cirurgia;
    cirurgia.id = qint32(linha->field("id").asInteger());
    cirurgia.data = linha->field("horario").asDateTime();
    cirurgia.paciente = linha->field("paciente_nome").asString();
    cirurgia.cirurgia = linha->field("cirurgia").asString();
    cirurgia.profissional = linha->field("profissional").asString();
    cirurgia.telefone = linha->field("telefone_celular").asString();
    TfrmCentroCirurgicoSala::Abrir(this, cirurgia);
}
