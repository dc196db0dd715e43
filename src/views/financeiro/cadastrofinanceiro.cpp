#include "views/financeiro/cadastrofinanceiro.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/listanagrade.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "componentes/rotulado.h"
#include "core/clearedits.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/financeiro/frmtipocirurgiaprodutos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TCadastroFinanceiro::TCadastroFinanceiro(const TDescritorCadastro& descritor, QWidget* owner)
    : QDialog(owner), m_descritor(descritor) {
    setObjectName(m_descritor.janela);
    setWindowTitle(m_descritor.titulo);

    tabela = NovaTabelaDoCadastro(m_descritor, this);
    tabela->setObjectName(m_descritor.tabelaMem);
    const auto texto = [](const char* acao) {
        return [acao](const TRecordView&) { return QVariant(acao); };
    };
    if (m_descritor.materiais)
        tabela->addCalculatedField("listadeprodutos", TFieldType::Text,
                                   texto("Adicionar materiais"));
    tabela->addCalculatedField("salvar", TFieldType::Text, texto("Salvar"));
    tabela->addCalculatedField("apagar", TFieldType::Text, texto("Apagar"));

    QWidget* entradas = CriarEntradas();
    CriarGrade();
    pnlRodape = MontarCadastro(this, m_descritor.cabecalho, entradas, m_grade,
                               [this] { return HaDigitacao(); });
    const bool larga = m_descritor.materiais || m_descritor.membros.size() > 2;
    TamanhoNaTela(this, larga ? 1000 : 720, larga ? 620 : 560);
}

QWidget* TCadastroFinanceiro::CriarEntradas() {
    auto* painel = NovoPainel(this, "pnlEntradas");
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 9, 0, 9);
    for (const TMembroDoCadastro& m : m_descritor.membros) {
        if (!m.controle)
            continue;
        QWidget* controle = nullptr;
        const TFieldType tipo = TipoDoMembro(m_descritor, m);
        if (tipo == TFieldType::Boolean) {
            auto* marcacao = NovaMarcacao(painel, m.controle, m.rotulo);
            // A flag the user types before adding starts ticked and stays as left after an
            // addition ("Permitir parcelar o valor").
            marcacao->setChecked(true);
            linha->addWidget(marcacao, 0, Qt::AlignBottom);
            m_entradas.insert(m.membro, marcacao);
            continue;
        }
        if (!m.opcoes.isEmpty()) {
            auto* lista = NovaLista(painel, m.controle, m.opcoes);
            lista->setCurrentIndex(0);
            controle = lista;
        } else if (tipo == TFieldType::Text) {
            auto* caixa = NovaCaixa(painel, m.controle);
            if (m.membro == "descricao")
                edtDescricao = caixa;
            controle = caixa;
        } else {
            auto* numero = NovoNumero(painel, m.controle, *m_descritor.declaracao.coluna(m.membro));
            numero->setMinimumWidth(110);
            controle = numero;
        }
        linha->addLayout(Rotulado(painel, m.rotulo, controle), m.membro == "descricao" ? 3 : 1);
        m_entradas.insert(m.membro, controle);
    }
    auto* adicionar = NovoBotao(painel, m_descritor.botaoAdicionar, "Adicionar");
    linha->addWidget(adicionar, 0, Qt::AlignBottom);
    connect(adicionar, &QPushButton::clicked, this, &TCadastroFinanceiro::Inserir);
    return painel;
}

void TCadastroFinanceiro::CriarGrade() {
    QList<TGridColumn> colunas;
    for (const TMembroDoCadastro& m : m_descritor.membros) {
        const QString titulo = m_descritor.declaracao.coluna(m.membro)->rotulo;
        if (TipoDoMembro(m_descritor, m) == TFieldType::Boolean)
            colunas << TGridColumn::check(m.membro, titulo).setEditable();
        else
            colunas << TGridColumn::data(m.membro, titulo)
                           .setEditable()
                           .setWidth(m.membro == "descricao" ? 300 : 120);
    }
    colunas << TGridColumn::check("ativo", "Ativo?").setEditable().setWidth(70);
    if (m_descritor.materiais)
        colunas << TGridColumn::action("listadeprodutos", "", [this] { AbrirMateriais(); })
                       .setWidth(160)
                       .setRoleData(CelulaColorida(QColor(0, 150, 0)));
    colunas << ColunaSalvar(tabela, 90).setRoleData(CelulaColorida(QColor(0x00, 0x00, 0x8b)));
    colunas << TGridColumn::action("apagar", "", [this] {
                   Apagar(tabela->field("id").asInteger());
               }).setWidth(90);
    m_grade = NovaGrade(this, m_descritor.grade, tabela, colunas);
    m_grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_modelo = ModeloDaGrade(m_grade);
    for (const TMembroDoCadastro& m : m_descritor.membros)
        if (!m.opcoes.isEmpty())
            ListaNaGrade(m_grade, m_modelo->columnOf(m.membro), m.opcoes);
    m_modelo->setPosting(TPosting::Pending);
    tabela->setSaveHook([this] { return SalvarAlteracoes(); });
}

void TCadastroFinanceiro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_carregado)
        return;
    m_carregado = true;
    if (m_descritor.limparAoAbrir)
        LimparEntradas();
    Get();
}

void TCadastroFinanceiro::Get() {
    const RestResponse r = Ler(m_descritor.declaracao.tabela + "?select=*");
    if (r.status == 200)
        Carregar(r.body);
}

void TCadastroFinanceiro::Carregar(const QByteArray& resposta) {
    m_grade->setUpdatesEnabled(false);
    tabela->emptyTable();
    tabela->appendJson(resposta);
    // Case-sensitive: the texts' code points, every capital before every small letter.
    tabela->sortOnFields(QStringList{"descricao"});
    tabela->first();
    m_grade->setUpdatesEnabled(true);
}

QVariantMap TCadastroFinanceiro::ValoresDigitados() const {
    QVariantMap valores;
    for (const TMembroDoCadastro& m : m_descritor.membros) {
        QWidget* controle = m_entradas.value(m.membro);
        if (auto* caixa = qobject_cast<QLineEdit*>(controle))
            valores.insert(m.membro, caixa->text());
        else if (auto* lista = qobject_cast<QComboBox*>(controle))
            valores.insert(m.membro, lista->currentText());
        else if (auto* numero = dynamic_cast<TCaixaDeNumero*>(controle))
            valores.insert(m.membro, TipoDoMembro(m_descritor, m) == TFieldType::Money
                                         ? QVariant(qRound64(numero->value() * 100))
                                         : QVariant(numero->value()));
        else if (auto* marcacao = qobject_cast<QCheckBox*>(controle))
            valores.insert(m.membro, marcacao->isChecked());
    }
    return valores;
}

bool TCadastroFinanceiro::CamposPreenchidos() {
    for (const TMembroDoCadastro& m : m_descritor.membros) {
        auto* caixa = qobject_cast<QLineEdit*>(m_entradas.value(m.membro));
        // Blanks are no name: the register's own message, as for an empty box.
        if (!m.mensagemSeVazio.isEmpty() && caixa && caixa->text().trimmed().isEmpty()) {
            Dialogs::Message(m.mensagemSeVazio);
            return false;
        }
    }
    return true;
}

void TCadastroFinanceiro::Inserir() {
    if (!CamposPreenchidos())
        return;
    const TGravacao g = InserirNoCadastro(m_descritor, ValoresDigitados());
    if (!g.gravado()) {
        // A description another row has is the back end's own refusal, said after the text.
        AvisarGravacao(g, m_descritor.erroAoAdicionar);
        return;
    }
    Get();
    LimparEntradas();
    if (m_descritor.focoAposAdicionar)
        edtDescricao->setFocus();
}

bool TCadastroFinanceiro::SalvarAlteracoes() {
    if (tabela->field("descricao").asString().trimmed().isEmpty()) {
        Dialogs::Message(m_descritor.descricaoVazia);
        return true;
    }
    const TGravacao g = GravarNoCadastro(m_descritor, *tabela);
    if (g.resultado == TResultadoDaGravacao::Recusado)
        pnlRodape->setText(m_descritor.erroAoSalvar);
    return VersaoGravada(this, tabela, g, m_descritor.erroAoSalvar, [this] { Get(); });
}

void TCadastroFinanceiro::Apagar(qint64 id) {
    if (!Dialogs::Question(m_descritor.perguntaApagar + tabela->field("descricao").asString()))
        return;
    LinhaApagada(tabela, id, ApagarDoCadastro(m_descritor, *tabela), FalhaAoApagar,
                 [this] { Get(); });
}

void TCadastroFinanceiro::LimparEntradas() {
    ClearEdits(this);
    // Emptied, a list would add the next row with no value; it starts again at a new row's.
    for (QWidget* controle : std::as_const(m_entradas))
        if (auto* lista = qobject_cast<QComboBox*>(controle))
            lista->setCurrentIndex(0);
}

void TCadastroFinanceiro::AbrirMateriais() {
    if (tabela->state() != TMemoryTable::State::Browse && !tabela->post())
        return;
    TfrmTipoCirurgiaProdutos::Abrir(this, tabela->field("id").asInteger(),
                                    tabela->field("descricao").asString());
}

bool TCadastroFinanceiro::HaDigitacao() const {
    for (QWidget* controle : m_entradas) {
        if (auto* caixa = qobject_cast<QLineEdit*>(controle); caixa && !caixa->text().isEmpty())
            return true;
        if (auto* numero = dynamic_cast<TCaixaDeNumero*>(controle); numero && numero->value() != 0)
            return true;
    }
    return false;
}
