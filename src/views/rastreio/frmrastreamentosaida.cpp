/*
 * Lists, read only, the stock exits of the product chosen in the box within the period. The
 * constructor passes itemVazio as false, so the box starts with no empty item and no selection. It
 * gives Montar neither a header nor extras, and every reload goes through AbrirCirurgiaProdutos.
 */
#include "views/rastreio/frmrastreamentosaida.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/memtable/memorytable.h"
#include "views/estoque/produtosaida.h"

#include <QTableView>

void TfrmRastreamentoSaida::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmRastreamentoSaida>(owner);
}

TfrmRastreamentoSaida::TfrmRastreamentoSaida(QWidget* owner)
    : TRastreio(owner, "frmRastreamentoSaida", "Rastreamento de saída", false,
                "rastreamento_saida.lrf") {
    mProdutosSaida = NovaTabelaDeSaidasRastreadas(this);
    auto* grid = NovaGrade(
        this, "grid", mProdutosSaida,
        {TGridColumn::data("data_saida", "Data da saída").setRoleData(CelulaCentrada),
         TGridColumn::data("descricao", "Descrição").setPeso(3),
         TGridColumn::data("quantidade", "Qdade"),
         TGridColumn::data("conteudo_apresentacao", "Conteúdo apresentação"),
         TGridColumn::data("data_validade", "Data de validade").setRoleData(CelulaCentrada),
         TGridColumn::data("lote", "Lote"), TGridColumn::data("tipo_de_saida", "Tipo de saída"),
         TGridColumn::data("paciente_nome", "Nome do paciente").setPeso(2)});
    Montar(nullptr, nullptr, grid);
    Get_Produtos();
}

void TfrmRastreamentoSaida::AbrirCirurgiaProdutos() {
    // The period bounds the exit's data column as plain yyyy-MM-dd days: gte the start day and lt
    // the day after the end, so a period ending on the 31st includes the 31st.
    const RestResponse r =
        Ler("produtos_saida?select=*,cirurgias(id,paciente_nome,horario),"
            "produtos(conteudo_apresentacao,forma_farmaceutica)&descricao=eq." +
            EncodeUrl(filtroProduto) + "&data=gte." + Inicio().toString("yyyy-MM-dd") +
            "&data=lt." + DiaSeguinteAoFim().toString("yyyy-MM-dd"));
    // On a read error the grid keeps its previous rows.
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        CarregarLista(r.body, "data_saida");
}
