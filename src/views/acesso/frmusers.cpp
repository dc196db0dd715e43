// The user administration window: building it and moving between its two pages.
#include "views/acesso/frmusers.h"

#include "componentes/colunasnalargura.h"
#include "componentes/dica.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/acesso/usuario.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

const QStringList TfrmUsers::perfilLista = {
    "Admin", "Centro cirúrgico", "Enfermeiro", "Financeiro", "Médico", "Pré exame", "Recepção"};

void TfrmUsers::Abrir(QWidget* owner) {
    TfrmUsers frmUsers(owner);
    frmUsers.exec();
}

TfrmUsers::TfrmUsers(QWidget* owner) : QDialog(owner) {
    setObjectName("frmUsers");
    setWindowTitle("Usuários");
    TamanhoNaTela(this, 1200, 720);

    jUsuarios = NovaTabelaDeUsuarios(this);
    jRoles = NovaTabelaDePerfis(this);

    pnlHeader = NovoRotulo(this, "pnlHeader");
    pnlHeader->setAutoFillBackground(true);
    pnlHeader->setMinimumHeight(56);
    QPalette azul = pnlHeader->palette();
    azul.setColor(QPalette::Window, QColor(0x1b, 0x2a, 0x4e));
    azul.setColor(QPalette::WindowText, Qt::white);
    pnlHeader->setPalette(azul);
    QFont grande = pnlHeader->font();
    grande.setPointSize(16);
    grande.setBold(true);
    pnlHeader->setFont(grande);
    btnHeader = NovoBotao(pnlHeader, "btnHeader", {});
    // The button keeps the application's type, not the header's large bold caption: size and
    // weight set here are the button's own instead of inherited from the header.
    QFont normal = QApplication::font();
    normal.setPointSizeF(QApplication::font().pointSizeF());
    normal.setBold(false);
    btnHeader->setFont(normal);
    auto* cabecalho = new QHBoxLayout(pnlHeader);
    cabecalho->setContentsMargins(9, 9, 9, 9);
    cabecalho->addStretch();
    cabecalho->addWidget(btnHeader);

    pgControl = Novo<QTabWidget>(this, "pgControl");
    pgControl->addTab(CriarListaUsuarios(), "Usuários");
    pgControl->addTab(CriarNovoUsuario(), "Novo usuário");

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    btnFechar = NovoBotao(this, "btnFechar", "Fechar");
    rodape->addWidget(btnFechar);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(pnlHeader);
    layout->addWidget(pgControl, 1);
    auto* margem = new QVBoxLayout;
    margem->setContentsMargins(9, 0, 9, 0);
    margem->addLayout(rodape);
    layout->addLayout(margem);

    connect(btnHeader, &QPushButton::clicked, this, &TfrmUsers::btnHeaderClick);
    PerguntarAoFechar(this, btnFechar, [this] { return HaDigitacao(); });
    connect(jUsuarios, &TMemoryTable::currentChanged, this, [this] {
        if (!m_carregando)
            jUsuariosAfterScroll();
    });
    connect(btnInserirPerfil, &QPushButton::clicked, this, &TfrmUsers::btnInserirPerfilClick);
    connect(btnSalvarUsuario, &QPushButton::clicked, this, &TfrmUsers::btnSalvarUsuarioClick);
    connect(btnRemoverConta, &QPushButton::clicked, this, &TfrmUsers::btnRemoverContaClick);
    connect(btnEnviarEmail, &QPushButton::clicked, this, &TfrmUsers::btnEnviarEmailClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmUsers::SpeedButton1Click);
    connect(btnNovoUsuario, &QPushButton::clicked, this, &TfrmUsers::btnNovoUsuarioClick);
    edtNovoUsuarioPassword1->installEventFilter(this);
    edtNovoUsuarioPassword2->installEventFilter(this);

    FormCreate();
}

QWidget* TfrmUsers::CriarListaUsuarios() {
    tabListaUsuarios = NovoPainel(this, "tabListaUsuarios");
    // An account waiting for its confirmation is neither active nor inactive yet: its "Ativo"
    // shows no box.
    dbgUsuarios = NovaGrade(
        tabListaUsuarios, "dbgUsuarios", jUsuarios,
        {TGridColumn::data("username", "Nome do usuário").setPeso(1),
         TGridColumn::data("email", "Email").setPeso(1), TGridColumn::data("situacao", "Situação"),
         TGridColumn::check("ativo", "Ativo").setActiveWhen([](const TRecordView& usuario) {
             return usuario.asString("situacao") != SituacaoAguardando;
         })});
    new TColunasNaLargura(dbgUsuarios);

    auto* direita = new QVBoxLayout;
    direita->addWidget(NovoTitulo(tabListaUsuarios, nullptr, "Usuário"));
    edtUsuarioSelecionado = NovaCaixa(tabListaUsuarios, "edtUsuarioSelecionado");
    direita->addWidget(edtUsuarioSelecionado);
    auto* salvar = new QHBoxLayout;
    cbAtivo = NovaMarcacao(tabListaUsuarios, "cbAtivo", "Ativo");
    btnSalvarUsuario = NovoBotao(tabListaUsuarios, "btnSalvarUsuario", "Salvar");
    btnRemoverConta = NovoBotao(tabListaUsuarios, "btnRemoverConta", "Remover conta");
    salvar->addWidget(cbAtivo);
    salvar->addStretch();
    salvar->addWidget(btnRemoverConta);
    salvar->addWidget(btnSalvarUsuario);
    direita->addLayout(salvar);

    direita->addSpacing(12);
    direita->addWidget(NovoTitulo(tabListaUsuarios, nullptr, "Tipo de acesso"));
    auto* perfil = new QHBoxLayout;
    cbPerfil = Novo<QComboBox>(tabListaUsuarios, "cbPerfil");
    btnInserirPerfil = NovoBotao(tabListaUsuarios, "btnInserirPerfil", "Novo perfil");
    perfil->addWidget(cbPerfil, 1);
    perfil->addWidget(btnInserirPerfil);
    direita->addLayout(perfil);
    dbgDetalhe = NovaGrade(tabListaUsuarios, "dbgDetalhe", jRoles,
                           {TGridColumn::data("role", "Perfil").setWidth(260),
                            TGridColumn::action("apagar", "", [this] { dbgDetalheCellClick(); })});
    dbgDetalhe->horizontalHeader()->setStretchLastSection(true);
    direita->addWidget(dbgDetalhe, 1);

    direita->addSpacing(12);
    direita->addWidget(NovoTitulo(tabListaUsuarios, nullptr, "Usuário esqueceu a senha"));
    auto* email = new QHBoxLayout;
    btnEnviarEmail = NovoBotao(tabListaUsuarios, "btnEnviarEmail", "Enviar email");
    email->addWidget(btnEnviarEmail);
    email->addStretch();
    direita->addLayout(email);

    auto* layout = new QHBoxLayout(tabListaUsuarios);
    layout->addWidget(dbgUsuarios, 1);
    auto* coluna = new QWidget(tabListaUsuarios);
    coluna->setFixedWidth(420);
    coluna->setLayout(direita);
    direita->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(coluna);
    return tabListaUsuarios;
}

QWidget* TfrmUsers::CriarNovoUsuario() {
    tabNovoUsuario = NovoPainel(this, "tabNovoUsuario");
    edtNovoUsuarioNome = NovaCaixa(tabNovoUsuario, "edtNovoUsuarioNome");
    edtNovoUsuarioemail = NovaCaixa(tabNovoUsuario, "edtNovoUsuarioemail");
    edtNovoUsuarioPassword1 = NovaCaixa(tabNovoUsuario, "edtNovoUsuarioPassword1");
    edtNovoUsuarioPassword1->setEchoMode(QLineEdit::Password);
    edtNovoUsuarioPassword2 = NovaCaixa(tabNovoUsuario, "edtNovoUsuarioPassword2");
    edtNovoUsuarioPassword2->setEchoMode(QLineEdit::Password);
    m_caixasDoNovoUsuario = {edtNovoUsuarioNome, edtNovoUsuarioemail, edtNovoUsuarioPassword1,
                             edtNovoUsuarioPassword2};
    lblStatusSenha = NovoRotulo(tabNovoUsuario, "lblStatusSenha");
    QPalette vermelho = lblStatusSenha->palette();
    vermelho.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    lblStatusSenha->setPalette(vermelho);
    SpeedButton1 = Novo<QToolButton>(tabNovoUsuario, "SpeedButton1");
    SpeedButton1->setText("Mostrar");
    Dica(SpeedButton1, "Mostrar as senhas");
    btnNovoUsuario = NovoBotao(tabNovoUsuario, "btnNovoUsuario", "Novo usuário");

    auto* senha = new QHBoxLayout;
    senha->addWidget(edtNovoUsuarioPassword1, 1);
    senha->addWidget(SpeedButton1);
    auto* form = new QFormLayout;
    form->addRow("Nome do usuário", edtNovoUsuarioNome);
    form->addRow("Email", edtNovoUsuarioemail);
    form->addRow("Senha", senha);
    form->addRow("Confirmar senha", edtNovoUsuarioPassword2);
    form->addRow(QString(), lblStatusSenha);

    auto* coluna = new QVBoxLayout;
    coluna->addLayout(form);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnNovoUsuario);
    coluna->addLayout(botoes);
    coluna->addStretch();

    auto* layout = new QHBoxLayout(tabNovoUsuario);
    auto* caixa = new QWidget(tabNovoUsuario);
    caixa->setFixedWidth(560);
    caixa->setLayout(coluna);
    layout->addWidget(caixa);
    layout->addStretch();
    return tabNovoUsuario;
}

void TfrmUsers::FormCreate() {
    pgControl->tabBar()->hide();
    VerTabUsuarios();
    GetUsuarios();
}

void TfrmUsers::VerTabUsuarios() {
    pgControl->setCurrentWidget(tabListaUsuarios);
    pnlHeader->setText("  Usuários");
    btnHeader->setText("Novo usuário");
}

void TfrmUsers::VerTabNovoUsuario() {
    pgControl->setCurrentWidget(tabNovoUsuario);
    edtNovoUsuarioNome->setFocus();
    for (QLineEdit* edit : m_caixasDoNovoUsuario)
        edit->clear();
    pnlHeader->setText("  Novo usuário");
    btnHeader->setText("Ver usuários");
}

// A new user typed and not saved: leaving the form by its button, "Fechar", the close box or
// Esc asks first.
bool TfrmUsers::HaDigitacao() const {
    if (pgControl->currentWidget() != tabNovoUsuario)
        return false;
    return std::any_of(m_caixasDoNovoUsuario.cbegin(), m_caixasDoNovoUsuario.cend(),
                       [](const QLineEdit* caixa) { return !caixa->text().isEmpty(); });
}

void TfrmUsers::btnHeaderClick() {
    if (pgControl->currentWidget() == tabListaUsuarios)
        VerTabNovoUsuario();
    else if (PodeFechar(
                 nullptr, [this] { return HaDigitacao(); }, PerguntaNaoSalvos))
        VerTabUsuarios();
}

bool TfrmUsers::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        if (watched == edtNovoUsuarioPassword1)
            edtNovoUsuarioPassword1KeyUp();
        else if (watched == edtNovoUsuarioPassword2)
            edtNovoUsuarioPassword2KeyUp();
    }
    return QDialog::eventFilter(watched, event);
}
