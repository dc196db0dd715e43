/*
 * A modal dialog that lists a surgery's procedures flagged for guide billing, grouped by guide
 * number. The user can mark procedures that have no guide yet, or open an existing guide to see
 * its main guide number. The constructor builds the grid and the two tabs, then loads at once. A
 * click in the state column (ColSituacao) either toggles a mark, keeping the ids in
 * AutorizacaoesSelecionadas and enabling btnGerarGuia, or reads the clicked row's guide into the
 * second tab. Aparencia paints every cell from the row's "grupo" and "situacao" fields.
 */
#include "views/autorizacoes/frmgerarguiasadt.h"

#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/autorizacoes/autorizacoes.h"

#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString VerGuia = QStringLiteral("Ver guia SADT");
const QString Selecionado = QStringLiteral("Selecionado");
// This is the position of "situacao" in the grid's column list (codigo_tuss is 0 and valor is 6),
// so it must follow any reordering of those columns.
constexpr int ColSituacao = 7;

// Group rows in silver; "Ver guia SADT" in white bold on green, a marked procedure on blue,
// an empty cell white.
QVariant Aparencia(const TRecordView& linha, int role, bool situacao) {
    // situacao is true for the action column only; the other columns pass false.
    const bool grupo = linha.asBoolean("grupo");
    const QString texto = situacao ? linha.asString("situacao") : QString();
    switch (role) {
    case Qt::DisplayRole:
        // A group row shows its title in the action column only.
        return grupo && !situacao ? QVariant(QString()) : QVariant();
    case Qt::BackgroundRole:
        // The group test comes first, so a group row is silver in every column, including its
        // action cell.
        if (grupo)
            return QColor(0xC0, 0xC0, 0xC0);
        if (situacao && texto == VerGuia)
            return QColor(0x00, 0x96, 0x00);
        if (situacao && texto == Selecionado)
            return QColor(0x00, 0x64, 0xC8);
        return QColor(Qt::white);
    case Qt::ForegroundRole:
        // White text goes only on action cells of ordinary rows that hold a text, that is "Ver
        // guia SADT" or "Selecionado".
        return situacao && !grupo && !texto.isEmpty() ? QVariant(QColor(Qt::white)) : QVariant();
    case Qt::FontRole: {
        // Data cells of ordinary rows keep the grid's font. Group rows and action cells are bold.
        if (!situacao && !grupo)
            return {};
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    case Qt::TextAlignmentRole:
        return situacao && !grupo ? QVariant(int(Qt::AlignCenter)) : QVariant();
    default:
        return {};
    }
}

} // namespace

void TfrmGerarGuiaSADT::Abrir(QWidget* owner, qint64 cirurgiaId) {
    // The dialog lives on the stack and is destroyed when exec returns.
    TfrmGerarGuiaSADT janela(cirurgiaId, owner);
    janela.exec();
}

TfrmGerarGuiaSADT::TfrmGerarGuiaSADT(qint64 cirurgiaId, QWidget* owner)
    : QDialog(owner), m_cirurgiaId(cirurgiaId) {
    setObjectName("frmGerarGuiaSADT");
    setWindowTitle("Guia SADT");

    mAutorizacoes = NovaTabelaDaGuia(this);
    mAutorizacoes->setObjectName("mAutorizacoes");

    // The two painters differ only in the flag: comum is for data columns and acao for the state
    // column.
    const auto comum = [](const TRecordView& r, int role) { return Aparencia(r, role, false); };
    const auto acao = [](const TRecordView& r, int role) { return Aparencia(r, role, true); };
    pgGuias = Novo<QTabWidget>(this, "pgGuias");
    auto* guias = NovoPainel(pgGuias, "tabGuias");
    gridAutorizacoes = NovaGrade(
        guias, "gridAutorizacoes", mAutorizacoes,
        {TGridColumn::data("codigo_tuss", "Código TUSS").setWidth(100).setRoleData(comum),
         TGridColumn::data("plano_de_saude_nome", "Plano de saúde")
             .setWidth(200)
             .setRoleData(comum),
         TGridColumn::data("descricao", "Procedimento").setWidth(280).setRoleData(comum),
         TGridColumn::data("quantidade", "Q Solic").setWidth(60).setRoleData(comum),
         TGridColumn::data("quantidade_autorizada", "Q aut").setWidth(60).setRoleData(comum),
         TGridColumn::data("fator", "Fator").setWidth(60).setRoleData(comum),
         TGridColumn::data("valor", "Valor unitário").setWidth(100).setRoleData(comum),
         TGridColumn::data("situacao", "").setWidth(120).setRoleData(acao),
         TGridColumn::data("guia_numero", "guia_numero").setWidth(100).setRoleData(comum)});
    gridAutorizacoes->horizontalHeader()->setStretchLastSection(true);
    auto* layoutGuias = new QVBoxLayout(guias);
    layoutGuias->addWidget(gridAutorizacoes);

    auto* ver = NovoPainel(pgGuias, "tabVerGuia");
    edtNumeroGuiaPrincipal = NovaCaixa(ver, "edtNumeroGuiaPrincipal");
    edtNumeroGuiaPrincipal->setReadOnly(true);
    auto* layoutVer = new QVBoxLayout(ver);
    layoutVer->addWidget(NovoRotulo(ver, nullptr, "Número da guia principal"));
    layoutVer->addWidget(edtNumeroGuiaPrincipal);
    layoutVer->addStretch();
    pgGuias->addTab(guias, "Guias");
    pgGuias->addTab(ver, "Ver guia");

    btnGerarGuia = NovoBotao(this, "btnGerarGuia", "Gerar guia");
    // The button stays off until at least one procedure is marked.
    btnGerarGuia->setEnabled(false);
    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Guia SADT"), 1);
    cabecalho->addWidget(btnGerarGuia);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cabecalho);
    layout->addWidget(pgGuias, 1);
    TamanhoNaTela(this, 1220, 520);

    connect(gridAutorizacoes, &QTableView::clicked, this,
            &TfrmGerarGuiaSADT::gridAutorizacoesCellClick);

    // The list is read while the dialog is being built. When the read fails, the grid stays empty.
    GetCirurgiaAutorizacoes(m_cirurgiaId);
}

void TfrmGerarGuiaSADT::GetCirurgiaAutorizacoes(qint64 cirurgiaId) {
    // Only rows with faturar_guia true are read. For surgery 7 the query is
    // "cirurgia_autorizacoes?select=*&cirurgia_id=eq.7&faturar_guia=is.true".
    const RestResponse r = Ler("cirurgia_autorizacoes?select=*&cirurgia_id=eq." +
                               QString::number(cirurgiaId) + "&faturar_guia=is.true");
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    CarregarCirurgiasAutorizacoesNoDataSet(r.body);
}

void TfrmGerarGuiaSADT::CarregarCirurgiasAutorizacoesNoDataSet(const QByteArray& json) {
    mAutorizacoes->emptyTable();
    QStringList guias;
    bool semGuia = false;
    mAutorizacoes->appendJson(json, [&](const QJsonObject&) {
        TField& guia = mAutorizacoes->field("guia_numero");
        // An empty guide number is made null, so "" and null both count as having no guide.
        if (guia.asString().isEmpty())
            guia.clear();
        if (guia.isNull()) {
            semGuia = true;
        } else {
            // Rows with a guide get "Ver guia SADT". Rows without one keep an empty state, which
            // is the state a click can mark.
            mAutorizacoes->field("situacao").setValue(VerGuia);
            // guias keeps each distinct number once, in the order the rows first showed it.
            if (!guias.contains(guia.asString()))
                guias.append(guia.asString());
        }
    });
    // One group row heads each guide's procedures, and the procedures without a guide.
    const auto grupo = [this](const QString& numero, const QString& titulo) {
        // Group rows are appended after all procedure rows; the sort below puts them in place.
        mAutorizacoes->append();
        if (!numero.isEmpty())
            mAutorizacoes->field("guia_numero").setValue(numero);
        mAutorizacoes->field("situacao").setValue(titulo);
        mAutorizacoes->field("grupo").setValue(true);
        mAutorizacoes->post();
    };
    // Only one group row is added for all the procedures without a guide.
    if (semGuia)
        grupo({}, "Guia a emitir");
    for (const QString& numero : guias)
        grupo(numero, "Guia " + numero);
    // The sort runs by guide number, then by the group flag, whose extra flag puts the group row
    // ahead of its procedures, then by description. For example, guide "15" gives "Guia 15"
    // followed by its procedures from A to Z.
    mAutorizacoes->sortOnFields(QList<TSortKey>{{"guia_numero"}, {"grupo", true}, {"descricao"}});
    mAutorizacoes->first();
}

void TfrmGerarGuiaSADT::Marcar(const QString& situacao) {
    // Writes to the current record, so the caller must move to the clicked row first.
    mAutorizacoes->field("situacao").setValue(situacao);
    mAutorizacoes->post();
}

void TfrmGerarGuiaSADT::gridAutorizacoesCellClick(const QModelIndex& index) {
    if (!index.isValid() || index.column() != ColSituacao)
        return;
    // The grid row is used as the table's record number, so the fields read below are the clicked
    // row's.
    mAutorizacoes->setRecNo(index.row());
    // Clicking a group row has no effect.
    if (mAutorizacoes->field("grupo").asBoolean())
        return;
    const QString situacao = mAutorizacoes->field("situacao").asString();
    const QString id = QString::number(mAutorizacoes->field("id").asInteger());
    // This is a toggle. A first click marks the row and adds its id. A second click clears the
    // mark, removes the id, and disables the button once no id remains.
    if (situacao.isEmpty()) {
        Marcar(Selecionado);
        AutorizacaoesSelecionadas.append(id);
        btnGerarGuia->setEnabled(true);
    } else if (situacao == Selecionado) {
        Marcar(QString());
        AutorizacaoesSelecionadas.removeOne(id);
        btnGerarGuia->setEnabled(!AutorizacaoesSelecionadas.isEmpty());
    } else if (situacao == VerGuia) {
        // Index 1 is the "Ver guia" tab.
        pgGuias->setCurrentIndex(1);
        GetCirurgiaGuiasSADT(mAutorizacoes->field("guia_numero").asString());
    }
}

void TfrmGerarGuiaSADT::GetCirurgiaGuiasSADT(const QString& id) {
    // The guide's number is its id: anything but a whole number names no guide, and would
    // change what the query asks for.
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,18}$"));
    if (!inteiro.match(id).hasMatch()) {
        // The box is emptied before the message, so it never shows an earlier guide's number
        // beside the error.
        edtNumeroGuiaPrincipal->clear();
        Dialogs::Message("Número de guia inválido: " + id);
        return;
    }
    const RestResponse r = Ler("cirurgia_guia_sadt?select=*&id=eq." + id);
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    CarregarCirurgiasGuiasSADTNoDataSet(r.body);
}

void TfrmGerarGuiaSADT::CarregarCirurgiasGuiasSADTNoDataSet(const QByteArray& json) {
    // Every element of the reply's array is read in turn.
    for (const QJsonValue& linha : JsonParseArray(json)) {
        // Each row is read into the dialog's single CirurgiaGuiaSADT member, not a new record.
        TCirurgiaGuiaSADT& g = CirurgiaGuiaSADT;
        const JsonRowReader ler(linha);
        ler("id", g.id);
        ler("paciente_id", g.paciente_id);
        ler("cirurgia_id", g.cirurgia_id);
        ler("4_data_autorizacao", g.data_autorizacao);
        ler("5_senha", g.senha);
        ler("6_data_validade_senha", g.data_validade_senha);
        ler("7_numero_guia_operadora", g.numero_guia_operadora);
        ler("8_numero_carteira", g.numero_carteira);
        ler("9_validade_carteira", g.validade_carteira);
        ler("10_nome", g.nome);
        // The edit box changes only when the reader reports the main guide number as read.
        if (ler("3_numero_guia_principal", g.numero_guia_principal))
            edtNumeroGuiaPrincipal->setText(g.numero_guia_principal);
    }
}
