/*
 * Lists the materials used in the surgeries of the chosen period, filtered either by one product
 * or by controlled medicines, and saves batch and expiry corrections made in the grid. The
 * constructor builds the grid over its own table, hands the layout to TRastreio::Montar and fills
 * the product box. Every filter change ends in AbrirCirurgiaProdutos, which rebuilds the query
 * from filtroProduto, filtroMedControlados and the period, then refills the table through
 * CarregarLista. The two filters exclude each other: choosing a product clears the checkbox, and
 * ticking the checkbox resets the product box.
 */
#include "views/rastreio/frmrastreamentomedicamentos.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/clinica.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "views/cirurgia/materialdacirurgia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

void TfrmRastreamentoMedicamentos::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmRastreamentoMedicamentos>(owner);
}

TfrmRastreamentoMedicamentos::TfrmRastreamentoMedicamentos(QWidget* owner)
    : TRastreio(owner, "frmRastreamentoMedicamentos", "Rastreamento de medicamentos por paciente",
                true, "rastreamento_medicamentos.lrf") {
    // The grid is built over this table, so the base's CarregarLista and Imprimir reach it through
    // the grid's model.
    mCirurgiaProdutos = NovaTabelaDeMateriaisRastreados(this);
    auto* GridCirurgiaProdutos = NovaGrade(
        this, "GridCirurgiaProdutos", mCirurgiaProdutos,
        {TGridColumn::data("descricao", "Descrição").setPeso(3),
         TGridColumn::data("quantidade", "Qdade"),
         TGridColumn::data("conteudo_apresentacao", "Conteúdo apresentação"),
         TGridColumn::data("data_validade", "Data de validade")
             .setEditable()
             .setRoleData(CelulaCentrada),
         TGridColumn::data("lote", "Lote").setEditable(),
         TGridColumn::data("data_cirurgia", "Data da cirurgia").setRoleData(CelulaCentrada),
         TGridColumn::data("paciente_nome", "Nome do paciente").setPeso(2),
         TGridColumn::data("username", "Profissional").setPeso(1),
         TGridColumn::data("tipo_de_saida", "Tipo de saída")});
    // The table calls this hook to save an edited row; data_validade and lote are the only
    // editable columns.
    mCirurgiaProdutos->setSaveHook([this] { return SalvarAlteracoesCirurgiaProdutos(); });

    const TClinica clinica = LerClinica();
    auto* cabecalho = NovoPainel(this, "pnlCabecalho");
    auto* linhas = new QVBoxLayout(cabecalho);
    linhas->addWidget(NovoTitulo(cabecalho, "lblClinica1", clinica.nome + "  " + clinica.cnpj));
    linhas->addWidget(
        NovoRotulo(cabecalho, "lblClinica2", clinica.endereco + "  " + clinica.telefones));
    cbMedControlados = NovaMarcacao(this, "cbMedControlados", "Medicamentos controlados");
    // The checkbox is passed as extras, so it sits beside the product box in the filter bar.
    Montar(cabecalho, cbMedControlados, GridCirurgiaProdutos);
    connect(cbMedControlados, &QCheckBox::toggled, this,
            &TfrmRastreamentoMedicamentos::cbMedControladosChange);
    Get_Produtos();
}

void TfrmRastreamentoMedicamentos::ProdutoEscolhido() {
    // The product and the controlled medicines never filter together.
    if (cbMedControlados->isChecked()) {
        // The blocker keeps this uncheck from running cbMedControladosChange, which would reset
        // the product just chosen and read the list a second time; that is why the flag is cleared
        // by hand.
        const QSignalBlocker calado(cbMedControlados);
        cbMedControlados->setChecked(false);
        filtroMedControlados = false;
    }
}

void TfrmRastreamentoMedicamentos::cbMedControladosChange(bool marcado) {
    filtroMedControlados = marcado;
    if (marcado) {
        // Index 0 is the empty item this window's box starts with (itemVazio is true), which
        // stands for every product.
        cbProdutos->setCurrentIndex(0);
        filtroProduto.clear();
    }
    // Unticking also reloads, now without the controlled filter.
    AbrirCirurgiaProdutos();
}

void TfrmRastreamentoMedicamentos::AbrirCirurgiaProdutos() {
    // Each row embeds its surgery with the professional's name and council, the stock entry's
    // expiry and the product's controlled flag.
    QString consulta = "cirurgia_produtos?select=*,cirurgias(id,paciente_id,paciente_nome,horario,"
                       "users(username,conselho_profissional)),produtos_estoque(data_validade),"
                       "produtos(med_controlado)";
    if (!filtroProduto.isEmpty())
        consulta += "&descricao=eq." + EncodeUrl(filtroProduto);
    if (filtroMedControlados)
        consulta += "&produtos.med_controlado=is.true&produtos=not.is.null";
    // Surgery times are bounded by the clinic's days.
    consulta += "&cirurgias.paciente_id=gte.0&cirurgias=not.is.null&cirurgias.horario=gte." +
                fusohorario::InicioDoDia(Inicio()) + "&cirurgias.horario=lt." +
                fusohorario::InicioDoDia(DiaSeguinteAoFim());
    const RestResponse r = Ler(consulta);
    // On a read error the method returns and the grid keeps its previous rows.
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    // Rows are ordered by data_cirurgia; the filler sets two columns on each row as it is
    // appended. For example, a name N with council C shows as "N/C".
    CarregarLista(r.body, "data_cirurgia", [this](const QJsonObject& linha) {
        // The professional's council number when the back end has one; the name alone else.
        const QString conselho = JsonText(linha, "cirurgias.users.conselho_profissional");
        const QString nome = JsonText(linha, "cirurgias.users.username");
        mCirurgiaProdutos->field("username")
            .setValue(conselho.isEmpty() ? nome : nome + "/" + conselho);
        // Every row of this list comes from a surgery, so the exit type is fixed.
        mCirurgiaProdutos->field("tipo_de_saida").setValue("Uso em cirurgia");
    });
}

bool TfrmRastreamentoMedicamentos::SalvarAlteracoesCirurgiaProdutos() {
    // The edit is read from the table's current row, which is the row being saved.
    const TEdicaoDoMaterial edicao{.lote = mCirurgiaProdutos->field("lote").asString(),
                                   .dataValidade =
                                       mCirurgiaProdutos->field("data_validade").asDate()};
    // GravarMaterial builds the save from the row and the edit; VersaoGravada gets the error text
    // and, as its callback, the list's reload, and its result becomes the hook's.
    return VersaoGravada(this, mCirurgiaProdutos, GravarMaterial(*mCirurgiaProdutos, edicao),
                         "Não foi possível salvar o material.",
                         [this] { AbrirCirurgiaProdutos(); });
}
