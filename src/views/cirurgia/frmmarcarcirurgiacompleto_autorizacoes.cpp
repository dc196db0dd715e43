// The procedures the health plan authorised for the surgery, listed under the surgery's fields.
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QWidget* TfrmMarcarCirurgiaCompleto::CriarProcedimentos() {
    auto* painel = NovoPainel(this, "pnlProcedimentos");
    cbPlanosDeSaude = NovaLista(painel, "cbPlanosDeSaude");
    cbPlanosDeSaudeProcedimentos = NovaLista(painel, "cbPlanosDeSaudeProcedimentos");
    btnAdicionarProcedimentos = NovoBotao(painel, "btnAdicionarProcedimentos", "Adicionar");
    // Adding procedures, and the payment and guide windows of a procedure, are not part of the
    // program yet: the list shows what the surgery holds.
    cbPlanosDeSaudeProcedimentos->setEnabled(false);
    btnAdicionarProcedimentos->setEnabled(false);

    mAutorizacoes = new TMemoryTable({{"id", TFieldType::Integer},
                                      {"descricao", TFieldType::Text},
                                      {"fator", TFieldType::Float},
                                      {"quantidade", TFieldType::Integer},
                                      {"quantidade_autorizada", TFieldType::Integer},
                                      {"valor", TFieldType::Money},
                                      {"tipo_procedimento", TFieldType::Text},
                                      {"codigo_tuss", TFieldType::Text},
                                      {"plano_de_saude_nome", TFieldType::Text},
                                      {"receber", TFieldType::Text},
                                      {"salvar", TFieldType::Text},
                                      {"apagar", TFieldType::Text}},
                                     this);
    mAutorizacoes->setObjectName("mAutorizacoes");
    dbgCirurgiaAutorizacoes =
        NovaGrade(painel, "dbgCirurgiaAutorizacoes", mAutorizacoes,
                  {TGridColumn::data("codigo_tuss", "Código TUSS").setWidth(100),
                   TGridColumn::data("plano_de_saude_nome", "Plano de saúde").setWidth(200),
                   TGridColumn::data("descricao", "Procedimento").setWidth(300),
                   TGridColumn::data("quantidade", "Q Solic").setWidth(70),
                   TGridColumn::data("quantidade_autorizada", "Q aut").setWidth(70),
                   TGridColumn::data("fator", "Fator").setWidth(70),
                   TGridColumn::data("valor", "Valor unitário").setWidth(110),
                   TGridColumn::action("receber", "", {})
                       .setWidth(90)
                       .setRoleData(CelulaDeAcao(QColor(0x00, 0x96, 0x00)))});
    dbgCirurgiaAutorizacoes->setFixedHeight(200);

    auto* linha = new QHBoxLayout;
    linha->addWidget(NovoRotulo(painel, nullptr, "Plano de saúde"));
    linha->addWidget(cbPlanosDeSaude, 1);
    linha->addWidget(NovoRotulo(painel, nullptr, "Procedimento"));
    linha->addWidget(cbPlanosDeSaudeProcedimentos, 2);
    linha->addWidget(btnAdicionarProcedimentos);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(linha);
    layout->addWidget(dbgCirurgiaAutorizacoes);
    return painel;
}

void TfrmMarcarCirurgiaCompleto::GetCirurgiaAutorizacoes() {
    const RestResponse r = RestGet("cirurgia_autorizacoes?cirurgia_id=eq." +
                                   QString::number(cirurgiaId) + "&select=*");
    if (r.status == 200) {
        mAutorizacoes->emptyTable();
        mAutorizacoes->appendJson(JsonParseArray(r.body), [this](const QJsonObject& linha) {
            if (JsonHas(linha, "faturar_guia"))
                mAutorizacoes->field("receber").setValue(
                    JsonBool(linha, "faturar_guia") ? "Guia SADT" : "Receber");
        });
        mAutorizacoes->sortOnFields(QStringList{"plano_de_saude_nome"});
        mAutorizacoes->first();
    }
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}
