#include "views/estoque/cadastrodeempresas.h"

#include "componentes/colunasnalargura.h"
#include "componentes/dica.h"
#include "componentes/kit.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "core/clearedits.h"
#include "core/leitura.h"
#include "core/procurarcep.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/estoque/empresa.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

QString EnderecoDoCEP(const QJsonObject& resposta) {
    const auto tem = [&](const char* membro) {
        return resposta.contains(membro) && !resposta.value(membro).isNull();
    };
    QString endereco;
    const std::pair<const char*, const char*> pecas[] = {{"logradouro", ""},
                                                         {"bairro", ", "},
                                                         {"complemento", ", "},
                                                         {"localidade", ", "},
                                                         {"uf", " - "}};
    for (const auto& [membro, antes] : pecas)
        if (tem(membro))
            endereco += QString(antes) + JsonText(resposta, membro);
    return endereco;
}

TCadastroDeEmpresas::TCadastroDeEmpresas(const TDescritorEmpresas& descritor, QWidget* owner)
    : QDialog(owner), m_descritor(descritor) {
    setObjectName(m_descritor.janela);
    setWindowTitle(m_descritor.titulo);
    tabela = NovaTabela(m_descritor.tabela(), this);
    tabela->addCalculatedField("salvar", TFieldType::Text,
                               [](const TRecordView&) { return QVariant("Salvar"); });
    // No company is ever deleted: the cell stays without a button.
    tabela->addCalculatedField("apagar", TFieldType::Text,
                               [](const TRecordView&) { return QVariant(); });
    tabela->setObjectName(m_descritor.tabelaMem);

    QWidget* entradas = CriarEntradas();
    CriarGrade();
    pnlRodape = MontarCadastro(this, m_descritor.cabecalho, entradas, m_grade,
                               [this] { return HaDigitacao(); });
    TamanhoNaTela(this, 1100, 660);
}

QWidget* TCadastroDeEmpresas::CriarEntradas() {
    auto* painel = NovoPainel(this, "pnlEntradas");
    edtRazaoSocial = NovaCaixa(painel, "edtRazaoSocial");
    edtCNPJ = NovaCaixa(painel, "edtCNPJ");
    edtEmail = NovaCaixa(painel, "edtEmail");
    edtTelefone01 = NovaCaixa(painel, "edtTelefone01");
    edtTelefone02 = NovaCaixa(painel, "edtTelefone02");
    edtCEP = NovaCaixa(painel, "edtCEP");
    edtEndereco = NovaCaixa(painel, "edtEndereco");
    mmObservacoes = Novo<QPlainTextEdit>(painel, "mmObservacoes");
    mmObservacoes->setTabChangesFocus(true);
    mmObservacoes->setFixedHeight(52);
    auto* cep = NovoBotao(painel, "SpeedButton1", "");
    cep->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    Dica(cep, "Procurar o endereço pelo CEP");
    cep->setFixedWidth(32);
    auto* adicionar = NovoBotao(painel, "btnAdicionar", "Adicionar");
    connect(cep, &QPushButton::clicked, this, &TCadastroDeEmpresas::SpeedButton1Click);
    connect(adicionar, &QPushButton::clicked, this, &TCadastroDeEmpresas::Inserir);

    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 9, 0, 9);
    const auto rotulo = [&](const QString& texto, int linha, int coluna) {
        grade->addWidget(NovoRotulo(painel, nullptr, texto), linha, coluna);
    };
    rotulo("Razão social", 0, 0);
    grade->addWidget(edtRazaoSocial, 1, 0, 1, 2);
    rotulo("CNPJ", 0, 2);
    grade->addWidget(edtCNPJ, 1, 2);
    rotulo("Email", 0, 3);
    grade->addWidget(edtEmail, 1, 3, 1, 2);
    rotulo("Telefone", 2, 0);
    grade->addWidget(edtTelefone01, 3, 0);
    rotulo("Telefone", 2, 1);
    grade->addWidget(edtTelefone02, 3, 1);
    rotulo("CEP", 2, 2);
    auto* caixaCep = new QHBoxLayout;
    caixaCep->addWidget(edtCEP);
    caixaCep->addWidget(cep);
    grade->addLayout(caixaCep, 3, 2);
    rotulo("Endereco", 2, 3);
    grade->addWidget(edtEndereco, 3, 3, 1, 2);
    rotulo("Observações", 4, 0);
    grade->addWidget(mmObservacoes, 5, 0, 1, 4);
    grade->addWidget(adicionar, 5, 4, Qt::AlignBottom | Qt::AlignRight);
    for (int c = 0; c < 5; ++c)
        grade->setColumnStretch(c, c == 3 || c == 4 ? 2 : 1);
    return painel;
}

void TCadastroDeEmpresas::CriarGrade() {
    const auto texto = [](const char* campo, const char* titulo, int largura) {
        return TGridColumn::data(campo, titulo).setEditable().setWidth(largura);
    };
    m_grade = NovaGrade(
        this, m_descritor.grade, tabela,
        {texto("razao_social", "Razão social", 240).setPeso(3), texto("cnpj", "CNPJ", 130),
         texto("email", "e-mail", 160), texto("cep", "CEP", 80),
         texto("telefone01", "Telefone", 110), texto("telefone02", "Telefone", 110),
         texto("endereco", "Endereço", 260).setPeso(3),
         texto("observacoes", "Observações", 160).setPeso(2),
         TGridColumn::check("ativo", "Ativo").setEditable().setWidth(50), ColunaSalvar(tabela, 65),
         TGridColumn::action("apagar", "", [] {}).setWidth(20)});
    // Every title and every action whole, without scrolling sideways on a laptop screen; the
    // CNPJ and the e-mail whole too.
    new TColunasNaLargura(m_grade);
    m_modelo = ModeloDaGrade(m_grade);
    m_modelo->setPosting(TPosting::Pending);
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        m_modelo->setHeaderData(c, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    tabela->setSaveHook([this] { return SalvarAlteracoes(); });
}

void TCadastroDeEmpresas::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_aberto)
        return;
    m_aberto = true;
    ClearEdits(this);
    Get();
}

void TCadastroDeEmpresas::Get() {
    const RestResponse r = Ler(m_descritor.consulta);
    if (r.status == 200)
        Carregar(r.body);
}

void TCadastroDeEmpresas::Carregar(const QByteArray& resposta) {
    m_grade->setUpdatesEnabled(false);
    tabela->emptyTable();
    tabela->appendJson(resposta);
    tabela->sortOnFields(QStringList{"razao_social"});
    tabela->first();
    m_grade->setUpdatesEnabled(true);
}

bool TCadastroDeEmpresas::CamposPreenchidos() {
    if (!edtRazaoSocial->text().trimmed().isEmpty())
        return true;
    Dialogs::Message(m_descritor.razaoSocialVazia);
    return false;
}

void TCadastroDeEmpresas::Inserir() {
    if (!CamposPreenchidos())
        return;
    const TEmpresa empresa{
        edtRazaoSocial->text(), edtCNPJ->text(), edtEmail->text(),    edtTelefone01->text(),
        edtTelefone02->text(),  edtCEP->text(),  edtEndereco->text(), mmObservacoes->toPlainText()};
    const TGravacao g = InserirEmpresa(m_descritor.tabela(), empresa);
    if (!g.gravado()) {
        AvisarGravacao(g, m_descritor.erroAoAdicionar);
        return;
    }
    Get();
    ClearEdits(this);
}

bool TCadastroDeEmpresas::SalvarAlteracoes() {
    if (tabela->field("razao_social").asString().trimmed().isEmpty()) {
        Dialogs::Message(m_descritor.razaoSocialVazia);
        return false;
    }
    const TGravacao g = GravarEmpresa(m_descritor.tabela(), *tabela, m_descritor.ativoEntreAspas);
    if (g.gravado()) {
        pnlRodape->clear();
    } else if (g.resultado == TResultadoDaGravacao::Recusado) {
        pnlRodape->setText("Erro ao salvar alterações.");
    }
    return VersaoGravada(this, tabela, g, "Erro ao salvar alterações.", [this] { Get(); });
}

void TCadastroDeEmpresas::SpeedButton1Click() {
    const TEnderecoCEP endereco = ConsultarCEP(edtCEP->text(), "CEP não localizado.");
    if (!endereco.enviado || (endereco.respondeu && !endereco.encontrado))
        return;
    if (!endereco.respondeu) {
        Dialogs::Message("CEP não localizado.");
        return;
    }
    edtEndereco->setText(EnderecoDoCEP(endereco.resposta));
}

bool TCadastroDeEmpresas::HaDigitacao() const {
    for (const QLineEdit* caixa :
         {edtRazaoSocial, edtCNPJ, edtEmail, edtTelefone01, edtTelefone02, edtCEP, edtEndereco})
        if (!caixa->text().isEmpty())
            return true;
    return false;
}
