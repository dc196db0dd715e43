// The booking dialog's insurer guide: the guide fields and the authorised procedures.
#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "views/consultas/frmmarcarconsulta.h"

#include "core/dm.h"
#include "core/getresterror.h"
#include "core/mascara.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/autorizacoes/autorizacoes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Entering or leaving a box by the user's move inside the window; a message box taking the
// focus for a while is neither.
bool saidaDoUsuario(QEvent* event) {
    // Only a focus loss counts. Entering a box copies nothing, so the record changes only when the
    // user leaves a guide field.
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast holds because the type was checked as FocusOut just above.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    // Without these two reasons, opening a list's popup would count as leaving the list. The
    // message box raised by ValidadeExit would also count as leaving the box, and the check would
    // run again.
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

} // namespace

// The record is fed in two ways. The text boxes and lists are copied into agendamento by
// eventFilter when the user leaves them. The RN checkbox writes on each toggle instead.
QWidget* TfrmMarcarConsulta::CriarDadosDoAtendimento() {
    auto* grupo = new QGroupBox("Dados do atendimento", tabExibirAgendamento);
    auto* layout = new QGridLayout(grupo);
    edtNumeroDaCarteira = NovaCaixa(grupo, "edtNumeroDaCarteira");
    edtValidadeDaCarteira = NovaCaixa(grupo, "edtValidadeDaCarteira");
    edtValidadeDaCarteira->setPlaceholderText("dd/mm/aaaa");
    edtSenha = NovaCaixa(grupo, "edtSenha");
    edtValidadeDaSenha = NovaCaixa(grupo, "edtValidadeDaSenha");
    edtValidadeDaSenha->setPlaceholderText("dd/mm/aaaa");
    edtNumeroDaGuiaPrincipal = NovaCaixa(grupo, "edtNumeroDaGuiaPrincipal");
    ckAtendimentoRN = NovaMarcacao(grupo, "ckAtendimentoRN", "Atendimento RN");
    cbTipoDeAtendimento =
        NovaLista(grupo, "cbTipoDeAtendimento",
                  {"Primeira consulta", "Retorno", "Pré natal", "Por acompanhamento"});
    cbIndicacaoDeAcidente = NovaLista(grupo, "cbIndicacaoDeAcidente",
                                      {"Trabalho", "Trânsito", "Outros", "Não acidente"});
    cbTipoDeConsulta = NovaLista(grupo, "cbTipoDeConsulta",
                                 {"Remoção", "Pequena cirurgia", "Outras terapias", "Consulta",
                                  "Exame laboratorial", "Atendimento domiciliar"});
    cbMotivoDeEncerramento = NovaLista(grupo, "cbMotivoDeEncerramento",
                                       {"Alta curado", "Alta melhorado", "Alta a pedido"});

    // The five boxes take columns 0 to 4 of row 1, with their labels above on row 0. The loop ends
    // with coluna at 5, so the checkbox lands at row 1, column 5.
    int coluna = 0;
    for (const auto& [texto, campo] : std::initializer_list<std::pair<QString, QWidget*>>{
             {"Núm carteira", edtNumeroDaCarteira},
             {"Validade", edtValidadeDaCarteira},
             {"Senha", edtSenha},
             {"Validade", edtValidadeDaSenha},
             {"Número da guia", edtNumeroDaGuiaPrincipal}}) {
        layout->addWidget(NovoRotulo(grupo, nullptr, texto), 0, coluna);
        layout->addWidget(campo, 1, coluna++);
    }
    layout->addWidget(ckAtendimentoRN, 1, coluna);
    // The four lists start again at column 0 on row 2, under the first four boxes.
    coluna = 0;
    for (QComboBox* combo :
         {cbTipoDeAtendimento, cbIndicacaoDeAcidente, cbTipoDeConsulta, cbMotivoDeEncerramento})
        layout->addWidget(combo, 2, coluna++);

    UsarMascaraData(edtValidadeDaCarteira);
    UsarMascaraData(edtValidadeDaSenha);
    // Each field here is watched by eventFilter. A guide field left out of this list would never
    // be copied into agendamento.
    for (QWidget* campo : std::initializer_list<QWidget*>{
             edtNumeroDaCarteira, edtValidadeDaCarteira, edtSenha, edtValidadeDaSenha,
             edtNumeroDaGuiaPrincipal, cbTipoDeAtendimento, cbIndicacaoDeAcidente, cbTipoDeConsulta,
             cbMotivoDeEncerramento})
        campo->installEventFilter(this);
    // While ExibirDadosDoAtendimento fills the checkbox from the record, m_exibindo is set. That
    // toggle is therefore not taken as a user change.
    connect(ckAtendimentoRN, &QCheckBox::toggled, this, [this](bool marcado) {
        if (!m_exibindo)
            agendamento.tiss_atendimento_rn = marcado;
    });
    return grupo;
}

QWidget* TfrmMarcarConsulta::CriarProcedimentos() {
    auto* painel = new QWidget(tabExibirAgendamento);
    auto* layout = new QVBoxLayout(painel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* topo = new QHBoxLayout;
    edtFiltrarProcedimentos = NovaCaixa(painel, "edtFiltrarProcedimentos");
    // The list they would narrow is never filled: both wait for it.
    btnAdicionarAutorizacao = NovoBotao(painel, "btnAdicionarAutorizacao", "Adicionar");
    topo->addWidget(NovoRotulo(painel, nullptr, "Exames"));
    topo->addWidget(edtFiltrarProcedimentos, 1);
    topo->addWidget(btnAdicionarAutorizacao);
    layout->addLayout(topo);

    auto* grades = new QHBoxLayout;
    // The procedures grid shows dm's shared mProcedimentos, narrowed by the chosen price table.
    // Its action column acts on the table's current row.
    gridProcedimentos =
        NovaGrade(painel, "gridProcedimentos", dm::DM->mProcedimentos,
                  {TGridColumn::data("descricao", "Descrição").setWidth(260).setPeso(1),
                   TGridColumn::action("adicionar", "", [this] {
                       gridProcedimentosCellClick();
                   }).setWidth(40)});

    // The authorised procedures live in this dialog's own table, of the AutorizacoesDoAgendamento
    // kind.
    mProcedimentosAutorizados = NovaTabelaDeAutorizacoes(AutorizacoesDoAgendamento, this);
    mProcedimentosAutorizados->setObjectName("mProcedimentosAutorizados");
    // "Receber"/"Guia SADT" and "Salvar" belong to billing: no action here.
    TAcoesDasAutorizacoes acoes;
    // The id is read when "Apagar" is clicked, from the row current at that moment.
    acoes.apagar = [this] {
        Apagar_ProcedimentosAutorizados(mProcedimentosAutorizados->field("id").asInteger());
    };
    gridAutorizacoes = NovaGrade(painel, "gridAutorizacoes", mProcedimentosAutorizados,
                                 ColunasDasAutorizacoes(acoes));
    // The actions ("Apagar") and the numbers whole; the names share what is left.
    new TColunasNaLargura(gridProcedimentos);
    new TColunasNaLargura(gridAutorizacoes);
    // The procedures take one share of the width and the authorisations three.
    grades->addWidget(gridProcedimentos, 1);
    grades->addWidget(gridAutorizacoes, 3);
    layout->addLayout(grades, 1);
    return painel;
}

// The copy runs before the box handles its own focus loss. The event is always passed on to the
// base class, never swallowed.
bool TfrmMarcarConsulta::eventFilter(QObject* watched, QEvent* event) {
    if (saidaDoUsuario(event))
        DadoDoAtendimentoExit(watched);
    return QDialog::eventFilter(watched, event);
}

// The watched object is compared with each guide field in turn; anything else is ignored. A list
// with no item chosen stores empty text.
void TfrmMarcarConsulta::DadoDoAtendimentoExit(QObject* campo) {
    if (campo == edtNumeroDaCarteira)
        agendamento.tiss_numero_da_carteira = edtNumeroDaCarteira->text();
    else if (campo == edtSenha)
        agendamento.tiss_senha = edtSenha->text();
    else if (campo == edtNumeroDaGuiaPrincipal)
        agendamento.tiss_numero_da_guia_principal = edtNumeroDaGuiaPrincipal->text();
    else if (campo == edtValidadeDaCarteira)
        ValidadeExit(edtValidadeDaCarteira, agendamento.tiss_validade_da_carteira);
    else if (campo == edtValidadeDaSenha)
        ValidadeExit(edtValidadeDaSenha, agendamento.tiss_validade_da_senha);
    else if (campo == cbTipoDeAtendimento)
        agendamento.tiss_tipo_de_atendimento = cbTipoDeAtendimento->currentText();
    else if (campo == cbIndicacaoDeAcidente)
        agendamento.tiss_indicacao_de_acidente = cbIndicacaoDeAcidente->currentText();
    else if (campo == cbTipoDeConsulta)
        agendamento.tiss_tipo_de_consulta = cbTipoDeConsulta->currentText();
    else if (campo == cbMotivoDeEncerramento)
        agendamento.tiss_motivo_de_encerramento = cbMotivoDeEncerramento->currentText();
}

void TfrmMarcarConsulta::ValidadeExit(QLineEdit* edit, QDate& data) {
    // An emptied box clears the date: the former one must not be written again.
    if (edit->text().isEmpty()) {
        data = QDate();
        return;
    }
    // TextoParaData throws TEntradaInvalida on text that is no date. The former date then stays in
    // the record, and the focus goes back to the box so it can be corrected.
    try {
        data = TextoParaData(edit->text());
    } catch (const TEntradaInvalida& e) {
        Dialogs::Message(e.mensagem());
        edit->setFocus();
    }
}

void TfrmMarcarConsulta::ExibirDadosDoAtendimento() {
    // m_exibindo stays true until the function returns, and is restored even on an early exit.
    const QScopedValueRollback exibindo(m_exibindo, true);
    // A null date shows as an empty box. This matches ValidadeExit, which stores a null date for
    // an emptied box.
    const auto dia = [](const QDate& d) { return d.isValid() ? d.toString("dd/MM/yyyy") : ""; };
    edtNumeroDaCarteira->setText(agendamento.tiss_numero_da_carteira);
    edtValidadeDaCarteira->setText(dia(agendamento.tiss_validade_da_carteira));
    edtSenha->setText(agendamento.tiss_senha);
    edtValidadeDaSenha->setText(dia(agendamento.tiss_validade_da_senha));
    edtNumeroDaGuiaPrincipal->setText(agendamento.tiss_numero_da_guia_principal);
    ckAtendimentoRN->setChecked(agendamento.tiss_atendimento_rn);
    // findText gives -1 for an empty or unknown value, so the list is left with no item chosen.
    cbTipoDeAtendimento->setCurrentIndex(
        cbTipoDeAtendimento->findText(agendamento.tiss_tipo_de_atendimento));
    cbIndicacaoDeAcidente->setCurrentIndex(
        cbIndicacaoDeAcidente->findText(agendamento.tiss_indicacao_de_acidente));
    cbTipoDeConsulta->setCurrentIndex(
        cbTipoDeConsulta->findText(agendamento.tiss_tipo_de_consulta));
    cbMotivoDeEncerramento->setCurrentIndex(
        cbMotivoDeEncerramento->findText(agendamento.tiss_motivo_de_encerramento));
}

// The list text is looked up in mPlanosDeSaude's "PlanoETabela" column. Empty or unknown text
// filters to table 0, which shows no procedures.
void TfrmMarcarConsulta::AbrirProcedimentosAposEscolhaDoPlanoDeSaude() {
    const QString texto = cbPlanosDeSaude->currentText();
    if (texto.isEmpty() || !dm::DM->mPlanosDeSaude->locate("PlanoETabela", texto)) {
        dm::DM->Filtrar_Procedimentos(0);
        return;
    }
    // locate moved mPlanosDeSaude to the matching row, so this reads that plan's price table.
    const int tabela = int(dm::DM->mPlanosDeSaude->field("plano_de_saude_tabelas_id").asInteger());
    // The table is fetched before the filter so the filter has its procedures to show.
    dm::DM->Get_PlanosDeSaudeProcedimentos_DM(tabela);
    dm::DM->Filtrar_Procedimentos(tabela);
    agendamento.plano_saude_tabela_id = tabela;
}

void TfrmMarcarConsulta::gridProcedimentosCellClick() {
    // An id below 1 is an unsaved booking. Its save may fail or be stopped by its checks, so the
    // id is tested again; no procedure is stored without a booking to own it.
    if (agendamento.id < 1) {
        Salvar_Agendamento(false);
        if (agendamento.id < 1)
            return;
    }
    // Insert, then read the list again, so the grid shows the rows the back end holds.
    Inserir_ProcedimentoAutorizado();
    Get_AgendamentosAutorizacoes();
}

void TfrmMarcarConsulta::Inserir_ProcedimentoAutorizado() {
    // Built from the current rows of the plan and procedure tables. The authorised quantity starts
    // equal to the requested one.
    TNovaAutorizacao nova =
        AutorizacaoDoProcedimento(*dm::DM->mPlanosDeSaude, *dm::DM->mProcedimentos);
    nova.donoId = agendamento.id;
    nova.quantidadeAutorizada = nova.quantidade;
    // A failed insert is only reported; the caller still reads the list again.
    AvisarGravacao(InserirAutorizacao(AutorizacoesDoAgendamento, nova),
                   "Não foi possível incluir o procedimento.");
}

void TfrmMarcarConsulta::Get_AgendamentosAutorizacoes() {
    // Only a 200 reply reloads the table. The status reaches GetRestError in every case.
    const RestResponse r = GetAutorizacoes(AutorizacoesDoAgendamento, agendamento.id);
    if (r.status == 200)
        Carregar_AgendamentosAutorizacoes_Record(r.body);
    GetRestError("get", r.status, QString::fromUtf8(r.body));
}

void TfrmMarcarConsulta::Carregar_AgendamentosAutorizacoes_Record(const QByteArray& body) {
    CarregarAutorizacoes(*mProcedimentosAutorizados, body, AutorizacoesDoAgendamento);
}

void TfrmMarcarConsulta::Apagar_ProcedimentosAutorizados(qint64 id) {
    // The deletion runs first and its result goes to LinhaApagada. The callback reads the list
    // again from the back end.
    LinhaApagada(mProcedimentosAutorizados, id, ApagarAutorizacaoDoAgendamento(id), FalhaAoApagar,
                 [this] { Get_AgendamentosAutorizacoes(); });
}
