#include "views/financeiro/frmplanodesaude.h"

#include "componentes/estilodacelula.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getatualizarplanosdesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/financeiro/planodesaude.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

const QColor Verde(0, 150, 0);

} // namespace

void TfrmPlanoDeSaude::Abrir(QWidget* owner) {
    TfrmPlanoDeSaude frmPlanoDeSaude(owner);
    frmPlanoDeSaude.exec();
}

TfrmPlanoDeSaude::TfrmPlanoDeSaude(QWidget* owner) : QDialog(owner) {
    setObjectName("frmPlanoDeSaude");
    setWindowTitle("Planos de saúde");

    const auto texto = [](const char* acao) {
        return [acao](const TRecordView&) { return QVariant(acao); };
    };
    sqlPlanoDeSaude = NovaTabela(TabelaDosPlanosDeSaude(), this);
    sqlPlanoDeSaude->addCalculatedField("editar", TFieldType::Text, texto("Editar"));
    sqlPlanoDeSaude->addCalculatedField("ver_tabelas", TFieldType::Text, texto("Ver tabelas"));
    sqlPlanoDeSaude->setObjectName("sqlPlanoDeSaude");
    sqlTabelas = NovaTabela(TabelaDasTabelasDosPlanos(), this);
    sqlTabelas->addCalculatedField("ver_procedimentos", TFieldType::Text,
                                   texto("Ver procedimentos"));
    sqlTabelas->addCalculatedField("salvar", TFieldType::Text, texto("Salvar"));
    sqlTabelas->setObjectName("sqlTabelas");

    auto* topo = NovoPainel(this, "pnlTopo");
    auto* linhaDoTopo = new QHBoxLayout(topo);
    linhaDoTopo->setContentsMargins(0, 0, 12, 0);
    pnlHeader = NovoCabecalho(topo, "pnlHeader", "  Planos de saúde");
    btnHeader = NovoBotao(topo, "btnHeader", "Novo plano de saúde");
    btnHeader->setMinimumWidth(180);
    linhaDoTopo->addWidget(pnlHeader, 1);
    linhaDoTopo->addWidget(btnHeader);
    topo->setAutoFillBackground(true);
    topo->setPalette(pnlHeader->palette());

    pgPaginas = Novo<QStackedWidget>(this, "pgPaginas");
    tabListaPlanoDeSaude = CriarListaDePlanos();
    tabNovoEditarPlanoDeSaude = CriarFormularioDoPlano();
    tabTabelas = CriarTabelas();
    tabProcedimentos = CriarProcedimentos();
    for (QWidget* pagina :
         {tabListaPlanoDeSaude, tabNovoEditarPlanoDeSaude, tabTabelas, tabProcedimentos})
        pgPaginas->addWidget(pagina);

    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Salvar");
    btnSalvar->setMinimumWidth(120);
    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(9, 0, 9, 0);
    rodape->addStretch(1);
    rodape->addWidget(btnSalvar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(topo);
    layout->addWidget(pgPaginas, 1);
    layout->addLayout(rodape);
    TamanhoNaTela(this, 1366, 740);

    connect(btnHeader, &QPushButton::clicked, this, &TfrmPlanoDeSaude::btnHeaderClick);
    // "Salvar", Esc and the close box: the rows being edited are saved first (a refused one keeps
    // the window open), then typing not saved is asked about.
    PerguntarAoFechar(
        this, btnSalvar, [this] { return HaDigitacao(); }, PerguntaNaoSalvos,
        [this] { return PostarPendentes(); });
}

QWidget* TfrmPlanoDeSaude::CriarListaDePlanos() {
    auto* pagina = NovoPainel(this, "tabListaPlanoDeSaude");
    // Read-only: a plan is changed on its form, and nothing typed here could be saved.
    dbgPlanosDeSaude = NovaGrade(
        pagina, "dbgPlanosDeSaude", sqlPlanoDeSaude,
        {TGridColumn::data("nome", "Nome").setWidth(420),
         TGridColumn::data("registro_ans", "Registro ANS").setWidth(160),
         TGridColumn::check("ativo", "Ativo").setWidth(70),
         TGridColumn::action("ver_tabelas", "",
                             [this] { VerTabelas(sqlPlanoDeSaude->field("id").asInteger()); })
             .setWidth(140)
             .setRoleData(CelulaColorida(Verde)),
         TGridColumn::action("editar", "", [this] {
             EditarPlanoDeSaude(sqlPlanoDeSaude->field("id").asInteger());
         }).setWidth(110)});
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(dbgPlanosDeSaude);
    return pagina;
}

QWidget* TfrmPlanoDeSaude::CriarFormularioDoPlano() {
    auto* pagina = NovoPainel(this, "tabNovoEditarPlanoDeSaude");
    edtNovoPlanoNome = NovaCaixa(pagina, "edtNovoPlanoNome");
    cbAtivo = NovaMarcacao(pagina, "cbAtivo", "Ativo");
    cbAtivo->setChecked(true);
    edtRegistroANS = NovaCaixa(pagina, "edtRegistroANS");
    edtCEP = NovaCaixa(pagina, "edtCEP");
    edtEndereco = NovaCaixa(pagina, "edtEndereco");
    edtNomeContato = NovaCaixa(pagina, "edtNomeContato");
    edtTelefone = NovaCaixa(pagina, "edtTelefone");
    auto* btnSalvarPlanoDeSaude = NovoBotao(pagina, "btnSalvarPlanoDeSaude", "Salvar alterações");

    auto* grade = new QGridLayout;
    grade->addWidget(NovoRotulo(pagina, nullptr, "Plano de saúde"), 0, 0, 1, 3);
    grade->addWidget(edtNovoPlanoNome, 1, 0, 1, 3);
    grade->addWidget(cbAtivo, 1, 3);
    grade->addWidget(NovoRotulo(pagina, nullptr, "Registro ANS"), 2, 0);
    grade->addWidget(NovoRotulo(pagina, nullptr, "CEP"), 2, 1);
    grade->addWidget(edtRegistroANS, 3, 0);
    grade->addWidget(edtCEP, 3, 1);
    grade->addWidget(NovoRotulo(pagina, nullptr, "Endereço"), 4, 0, 1, 3);
    grade->addWidget(edtEndereco, 5, 0, 1, 4);
    grade->addWidget(NovoRotulo(pagina, nullptr, "Nome do contato"), 6, 0, 1, 2);
    grade->addWidget(NovoRotulo(pagina, nullptr, "Telefone"), 6, 2);
    grade->addWidget(edtNomeContato, 7, 0, 1, 2);
    grade->addWidget(edtTelefone, 7, 2);
    grade->addWidget(btnSalvarPlanoDeSaude, 9, 0, Qt::AlignLeft);
    grade->setRowMinimumHeight(8, 12);
    for (int c = 0; c < 4; ++c)
        grade->setColumnStretch(c, 1);

    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(24, 18, 24, 9);
    layout->addLayout(grade);
    layout->addStretch(1);

    for (QLineEdit* caixa :
         {edtNovoPlanoNome, edtRegistroANS, edtCEP, edtEndereco, edtNomeContato, edtTelefone})
        connect(caixa, &QLineEdit::textEdited, this, [this] { m_planoDigitado = true; });
    connect(cbAtivo, &QCheckBox::clicked, this, [this] { m_planoDigitado = true; });
    connect(btnSalvarPlanoDeSaude, &QPushButton::clicked, this,
            [this] { InserirSalvarNovoPlanoDeSaude(planoDeSaudeId); });
    return pagina;
}

QWidget* TfrmPlanoDeSaude::CriarTabelas() {
    auto* pagina = NovoPainel(this, "tabTabelas");
    dbgTabelas =
        NovaGrade(pagina, "dbgTabelas", sqlTabelas,
                  {TGridColumn::data("id", "id").setWidth(70),
                   // Shown only: the copy never fills it, and the save does not send it.
                   TGridColumn::data("data_inicio", "Data de início do atendimento").setWidth(220),
                   TGridColumn::data("descricao", "Nome da tabela").setEditable().setWidth(360),
                   TGridColumn::check("ativo", "Ativo").setEditable().setWidth(70),
                   TGridColumn::action("ver_procedimentos", "",
                                       [this] {
                                           const qint64 id = sqlTabelas->field("id").asInteger();
                                           if (PostarPendentes())
                                               VerProcedimentos(id);
                                       })
                       .setWidth(160)
                       .setRoleData(CelulaColorida(Verde)),
                   ColunaSalvar(sqlTabelas, 100).setRoleData(nullptr)});
    m_modeloTabelas = ModeloDaGrade(dbgTabelas);
    m_modeloTabelas->setPosting(TPosting::Pending);
    sqlTabelas->setSaveHook(
        [this] { return SalvarAlteracoesTabela(sqlTabelas->field("id").asInteger()); });

    edtNovaTabela = NovaCaixa(pagina, "edtNovaTabela");
    auto* btnInserirNovaTabela = NovoBotao(pagina, "btnInserirNovaTabela", "Nova tabela");
    auto* nova = new QGridLayout;
    nova->addWidget(NovoRotulo(pagina, nullptr, "Nome da tabela"), 0, 0);
    nova->addWidget(edtNovaTabela, 1, 0);
    nova->addWidget(btnInserirNovaTabela, 1, 1);
    nova->setColumnStretch(0, 1);
    nova->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(dbgTabelas, 1);
    layout->addLayout(nova);

    connect(edtNovaTabela, &QLineEdit::textEdited, this, [this] { m_tabelaDigitada = true; });
    connect(btnInserirNovaTabela, &QPushButton::clicked, this,
            [this] { InserirNovaTabela(planoDeSaudeId); });
    return pagina;
}

void TfrmPlanoDeSaude::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_ativado)
        return;
    m_ativado = true;
    FormActivate();
}

void TfrmPlanoDeSaude::FormActivate() {
    VerPlanosDeSaude(0);
}

void TfrmPlanoDeSaude::GetPlanoDeSaude() {
    const QJsonArray linhas = LinhasDoBancoLocal("select * from plano_de_saude order by nome");
    sqlPlanoDeSaude->emptyTable();
    sqlPlanoDeSaude->appendJson(linhas);
    sqlPlanoDeSaude->first();
}

void TfrmPlanoDeSaude::GetTabelas(qint64 planoId) {
    const qint64 atual = sqlTabelas->isEmpty() ? 0 : sqlTabelas->field("id").asInteger();
    const QJsonArray linhas =
        LinhasDoBancoLocal("select * from plano_de_saude_tabelas where plano_de_saude_id = :plano",
                           {{"plano", planoId}});
    sqlTabelas->emptyTable();
    sqlTabelas->appendJson(linhas);
    if (!sqlTabelas->locate("id", atual))
        sqlTabelas->first();
}

void TfrmPlanoDeSaude::Mostrar(QWidget* pagina, const QString& cabecalho, const QString& botao) {
    pgPaginas->setCurrentWidget(pagina);
    pnlHeader->setText(cabecalho);
    btnHeader->setText(botao);
}

QString TfrmPlanoDeSaude::NomeDoPlano(qint64 planoId) const {
    for (int r = 0; r < sqlPlanoDeSaude->recordCount(); ++r)
        if (sqlPlanoDeSaude->value(r, "id").toLongLong() == planoId)
            return sqlPlanoDeSaude->value(r, "nome").toString();
    return {};
}

void TfrmPlanoDeSaude::VerPlanosDeSaude(qint64 planoId) {
    Mostrar(tabListaPlanoDeSaude, "  Planos de saúde", "Novo plano de saúde");
    planoDeSaudeId = planoId;
    GetPlanoDeSaude();
    sqlPlanoDeSaude->locate("id", planoId);
}

void TfrmPlanoDeSaude::VerNovoPlanoDeSaude() {
    Mostrar(tabNovoEditarPlanoDeSaude, "  Novo plano de saúde", "Ver planos de saúde");
    planoDeSaudeId = 0;
    for (QLineEdit* caixa :
         {edtNovoPlanoNome, edtRegistroANS, edtCEP, edtEndereco, edtNomeContato, edtTelefone})
        caixa->clear();
    m_planoDigitado = false;
    edtNovoPlanoNome->setFocus();
}

void TfrmPlanoDeSaude::EditarPlanoDeSaude(qint64 planoId) {
    sqlPlanoDeSaude->locate("id", planoId);
    Mostrar(tabNovoEditarPlanoDeSaude,
            "  Editar plano de saúde: " + sqlPlanoDeSaude->field("nome").asString(),
            "Ver planos de saúde");
    planoDeSaudeId = planoId;
    edtNovoPlanoNome->setText(sqlPlanoDeSaude->field("nome").asString());
    edtRegistroANS->setText(sqlPlanoDeSaude->field("registro_ans").asString());
    edtCEP->setText(sqlPlanoDeSaude->field("cep").asString());
    edtEndereco->setText(sqlPlanoDeSaude->field("endereco").asString());
    edtNomeContato->setText(sqlPlanoDeSaude->field("nome_contato").asString());
    edtTelefone->setText(sqlPlanoDeSaude->field("telefone").asString());
    cbAtivo->setChecked(sqlPlanoDeSaude->field("ativo").asBoolean());
    m_planoDigitado = false;
    GetTabelas(planoDeSaudeId);
}

void TfrmPlanoDeSaude::VerTabelas(qint64 planoId) {
    Mostrar(tabTabelas, "  Tabelas do " + NomeDoPlano(planoId), "Ver planos de saúde");
    planoDeSaudeId = planoId;
    GetTabelas(planoId);
}

void TfrmPlanoDeSaude::btnHeaderClick() {
    if (!PostarPendentes())
        return;
    // Leaving a page drops what was typed in its "Novo plano" or "Nova tabela" form.
    if (HaDigitacao() && !Dialogs::Question(PerguntaNaoSalvos))
        return;
    m_planoDigitado = false;
    m_tabelaDigitada = false;
    QWidget* pagina = pgPaginas->currentWidget();
    if (pagina == tabListaPlanoDeSaude)
        VerNovoPlanoDeSaude();
    else if (pagina == tabProcedimentos)
        VerTabelas(planoDeSaudeId);
    else
        VerPlanosDeSaude(0);
}

void TfrmPlanoDeSaude::InserirSalvarNovoPlanoDeSaude(qint64 planoId) {
    if (edtNovoPlanoNome->text().trimmed().isEmpty()) {
        Dialogs::Message("Favor inserir o nome do plano de saúde " +
                         sqlPlanoDeSaude->field("nome").asString() + ".");
        edtNovoPlanoNome->setFocus();
        return;
    }
    const TPlanoDeSaude plano{
        edtNovoPlanoNome->text(), cbAtivo->isChecked(), edtRegistroANS->text(), edtCEP->text(),
        edtEndereco->text(),      edtTelefone->text(),  edtNomeContato->text()};
    TGravacao gravacao;
    if (planoId > 0) {
        sqlPlanoDeSaude->locate("id", planoId);
        gravacao =
            GravarPlanoDeSaude(LinhaCarregada(*sqlPlanoDeSaude, TabelaDosPlanosDeSaude()), plano);
    } else {
        gravacao = InserirPlanoDeSaude(plano);
    }
    if (!gravacao.gravado()) {
        AvisarGravacao(gravacao, "Não foi possível salvar o plano de saúde.");
        if (gravacao.resultado == TResultadoDaGravacao::Recusado)
            return;
        // The list takes the plan as stored now; the form keeps what was typed, to be saved
        // again against the new version, unless the plan is gone.
        try {
            Get_Copiar_PlanosDeSaude_ParaLocal();
        } catch (const std::exception& erro) {
            AvisarCopiaLocal(QString::fromUtf8(erro.what()));
        }
        if (gravacao.resultado == TResultadoDaGravacao::ApagadoEmOutraEstacao) {
            m_planoDigitado = false;
            VerPlanosDeSaude(0);
        } else {
            GetPlanoDeSaude();
            sqlPlanoDeSaude->locate("id", planoId);
        }
        return;
    }
    const qint64 salvo = PegarPlanoDeSaudeIdDaResposta(gravacao.linhas);
    planoDeSaudeId = salvo > 0 ? salvo : planoId;
    m_planoDigitado = false;
    try {
        if (!Get_Copiar_PlanosDeSaude_ParaLocal())
            throw std::runtime_error("o servidor não enviou os planos de saúde");
    } catch (const std::exception& erro) {
        AvisarCopiaLocal(QString::fromUtf8(erro.what()));
        VerPlanosDeSaude(planoDeSaudeId);
        return;
    }
    VerPlanosDeSaude(planoDeSaudeId);
    VerTabelas(planoDeSaudeId);
}

void TfrmPlanoDeSaude::InserirNovaTabela(qint64 planoId) {
    if (planoId == 0) {
        VerPlanosDeSaude(0);
        return;
    }
    if (edtNovaTabela->text().trimmed().isEmpty()) {
        Dialogs::Message("Favor inserir o nome da tabela do plano de saúde " +
                         NomeDoPlano(planoId) + ".");
        edtNovaTabela->setFocus();
        return;
    }
    const TGravacao gravacao =
        InserirTabelaDoPlano(planoId, edtNovaTabela->text(), relogio::Hoje());
    if (!gravacao.gravado()) {
        AvisarGravacao(gravacao, "Não foi possível salvar a tabela do plano de saúde.");
        return;
    }
    m_tabelaDigitada = false;
    try {
        if (!Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal())
            throw std::runtime_error("o servidor não enviou as tabelas");
    } catch (const std::exception& erro) {
        AvisarCopiaLocal(QString::fromUtf8(erro.what()));
    }
    VerTabelas(planoId);
}

bool TfrmPlanoDeSaude::SalvarAlteracoesTabela(qint64) {
    // Whatever the reply, the list shows the local copy again once the row is posted; the
    // local write waits on requests too, and the read must not come before it.
    const auto depois = LerAoFimDoSalvamento();
    const TGravacao gravacao = GravarTabelaDoPlano(*sqlTabelas);
    if (gravacao.gravado()) {
        try {
            AtualizarTabelaLocal(gravacao.linhas);
        } catch (const std::exception& erro) {
            AvisarCopiaLocal(QString::fromUtf8(erro.what()));
        }
    }
    m_semReleitura = gravacao.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao ||
                     gravacao.resultado == TResultadoDaGravacao::ApagadoEmOutraEstacao;
    return VersaoGravada(this, sqlTabelas, gravacao, "Não foi possível salvar a tabela.", [this] {
        AtualizarTabelasLocais();
        GetTabelas(planoDeSaudeId);
    });
}

void TfrmPlanoDeSaude::AtualizarTabelasLocais() {
    try {
        Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal();
    } catch (const std::exception& erro) {
        AvisarCopiaLocal(QString::fromUtf8(erro.what()));
    }
}

TfrmPlanoDeSaude::TLeituraAoFim TfrmPlanoDeSaude::LerAoFimDoSalvamento() {
    ++m_salvando;
    m_semReleitura = false;
    return TLeituraAoFim(this, [](TfrmPlanoDeSaude* janela) {
        --janela->m_salvando;
        if (!std::exchange(janela->m_semReleitura, false))
            janela->LerNovamente();
    });
}

void TfrmPlanoDeSaude::LerNovamente() {
    if (m_releitura)
        return;
    m_releitura = true;
    // Queued: the grid is still posting the row, and a read replaces every row. A save still
    // under way queues it again when it ends.
    QTimer::singleShot(0, this, [this] {
        m_releitura = false;
        if (m_salvando > 0)
            return;
        const qint64 plano = planoDeSaudeId;
        GetPlanoDeSaude();
        sqlPlanoDeSaude->locate("id", plano);
        const auto mudados = std::exchange(m_procedimentosMudados, std::nullopt);
        if (pgPaginas->currentWidget() == tabTabelas)
            GetTabelas(planoDeSaudeId);
        else if (pgPaginas->currentWidget() == tabProcedimentos && mudados)
            MostrarProcedimentosMudados(*mudados);
        else if (pgPaginas->currentWidget() == tabProcedimentos)
            GetProcedimentos(tabelaId);
    });
}

void TfrmPlanoDeSaude::AvisarCopiaLocal(const QString& erro) {
    Dialogs::Warning(AvisoDeCopiaLocal(erro));
}

bool TfrmPlanoDeSaude::PostarPendentes() {
    return m_modeloProcedimentos->postPending() && m_modeloTabelas->postPending();
}

bool TfrmPlanoDeSaude::HaDigitacao() const {
    return m_planoDigitado || m_tabelaDigitada || !cbNovoDescricao->currentText().isEmpty();
}
