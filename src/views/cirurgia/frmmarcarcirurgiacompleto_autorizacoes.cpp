// The procedures the health plan authorised for the surgery, listed under the surgery's fields:
// added from the chosen plan's price table, their quantities, factor and unit value typed into
// the list.
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/autorizacoes/autorizacoes.h"
#include "views/autorizacoes/frmgerarguiasadt.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

QWidget* TfrmMarcarCirurgiaCompleto::CriarProcedimentos() {
    auto* painel = NovoPainel(this, "pnlProcedimentos");
    cbPlanosDeSaude = NovaLista(painel, "cbPlanosDeSaude");
    cbPlanosDeSaudeProcedimentos = NovaLista(painel, "cbPlanosDeSaudeProcedimentos");
    btnAdicionarProcedimentos = NovoBotao(painel, "btnAdicionarProcedimentos", "Adicionar");

    mAutorizacoes = NovaTabelaDeAutorizacoes(AutorizacoesDaCirurgia, this);
    mAutorizacoes->setObjectName("mAutorizacoes");
    TAcoesDasAutorizacoes acoes;
    acoes.editavel = true;
    acoes.receber = [this] { dbgCirurgiaAutorizacoesReceberClick(); };
    acoes.salvar = [this] { mAutorizacoes->post(); };
    acoes.apagar = [this] {
        if (Dialogs::Question("Deseja apagar a autorização selecionada?"))
            ApagarCirurgiaAutorizacao(mAutorizacoes->field("id").asInteger());
    };
    QList<TGridColumn> colunas = ColunasDasAutorizacoes(acoes);
    for (TGridColumn& coluna : colunas) {
        if (coluna.field == "receber")
            coluna.setRoleData(CelulaDeAcao(QColor(0x00, 0x96, 0x00)));
        else if (coluna.field == "valor")
            coluna.setRoleData(CelulaADireita);
        else if (coluna.field.startsWith("quantidade") || coluna.field == "salvar" ||
                 coluna.field == "apagar")
            coluna.setRoleData(CelulaCentrada);
    }
    dbgCirurgiaAutorizacoes = NovaGrade(painel, "dbgCirurgiaAutorizacoes", mAutorizacoes, colunas);
    dbgCirurgiaAutorizacoes->setFixedHeight(200);
    // Typed values wait for the row's "Salvar", a move to another row or a closing button.
    ModeloDaGrade(dbgCirurgiaAutorizacoes)->setPosting(TPosting::Pending);
    mAutorizacoes->setSaveHook([this] { return SalvarAlteracoesEmCirurgiaAutorizacoes(); });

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

    // Only the user's choice loads a price table; the plan set while opening is handled there.
    connect(cbPlanosDeSaude, &QComboBox::textActivated, this,
            &TfrmMarcarCirurgiaCompleto::cbPlanosDeSaudeChange);
    connect(cbPlanosDeSaudeProcedimentos, &QComboBox::textActivated, this,
            [](const QString& texto) { dm::DM->mProcedimentos->locate("descricao", texto); });
    connect(btnAdicionarProcedimentos, &QPushButton::clicked, this,
            &TfrmMarcarCirurgiaCompleto::btnAdicionarProcedimentosClick);
    return painel;
}

void TfrmMarcarCirurgiaCompleto::GetCirurgiaAutorizacoes() {
    LerJuntas({LeituraDasAutorizacoes()});
}

TLeituraJunta TfrmMarcarCirurgiaCompleto::LeituraDasAutorizacoes() {
    return {ConsultaDasAutorizacoes(AutorizacoesDaCirurgia, cirurgiaId),
            [this](const RestResponse& r) {
                if (r.status == 200) {
                    CarregarAutorizacoes(*mAutorizacoes, r.body, AutorizacoesDaCirurgia);
                    mAutorizacoes->sortOnFields(QStringList{"plano_de_saude_nome"});
                    mAutorizacoes->first();
                }
                GetRestError("get", r.status, QString::fromUtf8(r.body));
                return true;
            }};
}

void TfrmMarcarCirurgiaCompleto::cbPlanosDeSaudeChange() {
    const QString plano = cbPlanosDeSaude->currentText();
    // A stored plan no longer offered has no price table to offer procedures from.
    if (plano.isEmpty() || !dm::DM->mPlanosDeSaude->locate("PlanoETabela", plano))
        return;
    const int tabela = int(dm::DM->mPlanosDeSaude->field("plano_de_saude_tabelas_id").asInteger());
    dm::DM->Get_PlanosDeSaudeProcedimentos_DM(tabela);
    dm::DM->Filtrar_Procedimentos(tabela);
    GetPlanosDeSaudeProcedimentos();
}

void TfrmMarcarCirurgiaCompleto::GetPlanosDeSaudeProcedimentos() {
    // The box always follows the plan: a table without procedures leaves it empty rather than
    // offering the former table's.
    const TMemoryTable* procedimentos = dm::DM->mProcedimentos;
    cbPlanosDeSaudeProcedimentos->clear();
    for (int row = 0; row < procedimentos->recordCount(); ++row)
        cbPlanosDeSaudeProcedimentos->addItem(procedimentos->value(row, "descricao").toString());
    // Nothing is chosen until the user picks a procedure.
    cbPlanosDeSaudeProcedimentos->setCurrentIndex(-1);
}

void TfrmMarcarCirurgiaCompleto::btnAdicionarProcedimentosClick() {
    // The procedure added is the one the box shows.
    const QString procedimento = cbPlanosDeSaudeProcedimentos->currentText();
    if (procedimento.isEmpty() || !dm::DM->mProcedimentos->locate("descricao", procedimento)) {
        Dialogs::Message("Selecione um procedimento.");
        return;
    }
    if (!PostarEdicoes() || !CirurgiaGuardada())
        return;
    if (InserirProcedimentoEmCirurgiaAutorizacao())
        GetCirurgiaAutorizacoes();
}

bool TfrmMarcarCirurgiaCompleto::InserirProcedimentoEmCirurgiaAutorizacao() {
    TNovaAutorizacao nova =
        AutorizacaoDoProcedimento(*dm::DM->mPlanosDeSaude, *dm::DM->mProcedimentos);
    nova.donoId = cirurgiaId;
    nova.planoDeSaudeId = dm::DM->mPlanosDeSaude->field("plano_de_saude_id").asInteger();
    // Whatever the price table says: the plan authorises one until the surgery says otherwise.
    nova.quantidadeAutorizada = 1;
    const TGravacao g = InserirAutorizacao(AutorizacoesDaCirurgia, nova);
    AvisarGravacao(g, "Não foi possível incluir o procedimento.");
    if (g.gravado())
        cbPlanosDeSaudeProcedimentos->setCurrentIndex(-1);
    return g.gravado();
}

bool TfrmMarcarCirurgiaCompleto::SalvarAlteracoesEmCirurgiaAutorizacoes() {
    return GravadoNoRodape(VersaoGravada(
        this, mAutorizacoes, GravarAutorizacaoNaCirurgia(*mAutorizacoes),
        "Não foi possível salvar o procedimento.", [this] { GetCirurgiaAutorizacoes(); }));
}

void TfrmMarcarCirurgiaCompleto::ApagarCirurgiaAutorizacao(qint64 id) {
    // A procedure that has payments is refused, and the user is told why.
    if (mAutorizacoes->locate("id", id))
        LinhaApagada(mAutorizacoes, id, ApagarAutorizacaoDaCirurgia(*mAutorizacoes), FalhaAoApagar,
                     [this] { GetCirurgiaAutorizacoes(); });
}

void TfrmMarcarCirurgiaCompleto::dbgCirurgiaAutorizacoesReceberClick() {
    // A procedure billed by guide shows the surgery's guides; any other receives its payments.
    const QString acao = mAutorizacoes->field("receber").asString();
    if (acao == "Receber")
        TfrmReceberCirurgia::Abrir(this, qint32(cirurgiaId),
                                   qint32(mAutorizacoes->field("id").asInteger()));
    else if (acao == "Guia SADT")
        TfrmGerarGuiaSADT::Abrir(this, cirurgiaId);
}
