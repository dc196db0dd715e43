// The user administration window: building it and moving between its two pages.
#include "core/frmusers.h"

#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"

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

const QStringList TfrmUsers::perfilLista = {
    "Admin", "Centro cirúrgico", "Enfermeiro", "Financeiro", "Médico", "Pré exame", "Recepção"};

namespace {

template <typename Widget> Widget* criar(const char* nome, QWidget* parent) {
    auto* widget = new Widget(parent);
    widget->setObjectName(nome);
    return widget;
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent) {
    auto* button = criar<QPushButton>(nome, parent);
    button->setText(texto);
    return button;
}

// A caption above the control it names.
QLabel* titulo(const QString& texto, QWidget* parent) {
    auto* label = new QLabel(texto, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QTableView* grade(const char* nome, QWidget* parent) {
    auto* view = criar<QTableView>(nome, parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

} // namespace

void TfrmUsers::Abrir(QWidget* owner) {
    TfrmUsers frmUsers(owner);
    frmUsers.exec();
}

TfrmUsers::TfrmUsers(QWidget* owner) : QDialog(owner) {
    setObjectName("frmUsers");
    setWindowTitle("Usuários");
    resize(1200, 720);

    jUsuarios = new TMemoryTable({{"id", TFieldType::Text},
                                  {"username", TFieldType::Text},
                                  {"email", TFieldType::Text},
                                  {"ativo", TFieldType::Boolean}},
                                 this);
    jUsuarios->setObjectName("jUsuarios");
    jRoles = new TMemoryTable({{"id", TFieldType::Integer},
                               {"user_id", TFieldType::Text},
                               {"role", TFieldType::Text},
                               {"apagar", TFieldType::Text}},
                              this);
    jRoles->setObjectName("jRoles");

    pnlHeader = criar<QLabel>("pnlHeader", this);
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
    btnHeader = botao("btnHeader", {}, pnlHeader);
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

    pgControl = criar<QTabWidget>("pgControl", this);
    pgControl->addTab(CriarListaUsuarios(), "Usuários");
    pgControl->addTab(CriarNovoUsuario(), "Novo usuário");

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    btnFechar = botao("btnFechar", "Fechar", this);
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
    connect(btnFechar, &QPushButton::clicked, this, &TfrmUsers::btnFecharClick);
    connect(jUsuarios, &TMemoryTable::currentChanged, this, [this] {
        if (!m_carregando)
            jUsuariosAfterScroll();
    });
    connect(btnInserirPerfil, &QPushButton::clicked, this, &TfrmUsers::btnInserirPerfilClick);
    connect(btnSalvarUsuario, &QPushButton::clicked, this, &TfrmUsers::btnSalvarUsuarioClick);
    connect(btnEnviarEmail, &QPushButton::clicked, this, &TfrmUsers::btnEnviarEmailClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmUsers::SpeedButton1Click);
    connect(btnNovoUsuario, &QPushButton::clicked, this, &TfrmUsers::btnNovoUsuarioClick);
    edtNovoUsuarioPassword1->installEventFilter(this);
    edtNovoUsuarioPassword2->installEventFilter(this);

    FormCreate();
}

QWidget* TfrmUsers::CriarListaUsuarios() {
    tabListaUsuarios = criar<QWidget>("tabListaUsuarios", this);
    dbgUsuarios = grade("dbgUsuarios", tabListaUsuarios);
    (new TMemoryTableModel(jUsuarios,
                           {TGridColumn::data("username", "Nome do usuário").setWidth(320),
                            TGridColumn::data("email", "Email").setWidth(320),
                            TGridColumn::check("ativo", "Ativo")},
                           this))
        ->attach(dbgUsuarios);

    auto* direita = new QVBoxLayout;
    direita->addWidget(titulo("Usuário", tabListaUsuarios));
    edtUsuarioSelecionado = criar<QLineEdit>("edtUsuarioSelecionado", tabListaUsuarios);
    direita->addWidget(edtUsuarioSelecionado);
    auto* salvar = new QHBoxLayout;
    cbAtivo = criar<QCheckBox>("cbAtivo", tabListaUsuarios);
    cbAtivo->setText("Ativo");
    btnSalvarUsuario = botao("btnSalvarUsuario", "Salvar", tabListaUsuarios);
    salvar->addWidget(cbAtivo);
    salvar->addStretch();
    salvar->addWidget(btnSalvarUsuario);
    direita->addLayout(salvar);

    direita->addSpacing(12);
    direita->addWidget(titulo("Tipo de acesso", tabListaUsuarios));
    auto* perfil = new QHBoxLayout;
    cbPerfil = criar<QComboBox>("cbPerfil", tabListaUsuarios);
    btnInserirPerfil = botao("btnInserirPerfil", "Novo perfil", tabListaUsuarios);
    perfil->addWidget(cbPerfil, 1);
    perfil->addWidget(btnInserirPerfil);
    direita->addLayout(perfil);
    dbgDetalhe = grade("dbgDetalhe", tabListaUsuarios);
    auto* modelo = new TMemoryTableModel(
        jRoles,
        {TGridColumn::data("role", "Perfil").setWidth(260),
         TGridColumn::action("apagar", "", [this] { dbgDetalheCellClick(); })},
        this);
    modelo->attach(dbgDetalhe);
    direita->addWidget(dbgDetalhe, 1);

    direita->addSpacing(12);
    direita->addWidget(titulo("Usuário esqueceu a senha", tabListaUsuarios));
    auto* email = new QHBoxLayout;
    btnEnviarEmail = botao("btnEnviarEmail", "Enviar email", tabListaUsuarios);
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
    tabNovoUsuario = criar<QWidget>("tabNovoUsuario", this);
    edtNovoUsuarioNome = criar<QLineEdit>("edtNovoUsuarioNome", tabNovoUsuario);
    edtNovoUsuarioemail = criar<QLineEdit>("edtNovoUsuarioemail", tabNovoUsuario);
    edtNovoUsuarioPassword1 = criar<QLineEdit>("edtNovoUsuarioPassword1", tabNovoUsuario);
    edtNovoUsuarioPassword1->setEchoMode(QLineEdit::Password);
    edtNovoUsuarioPassword2 = criar<QLineEdit>("edtNovoUsuarioPassword2", tabNovoUsuario);
    edtNovoUsuarioPassword2->setEchoMode(QLineEdit::Password);
    lblStatusSenha = criar<QLabel>("lblStatusSenha", tabNovoUsuario);
    QPalette vermelho = lblStatusSenha->palette();
    vermelho.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    lblStatusSenha->setPalette(vermelho);
    SpeedButton1 = criar<QToolButton>("SpeedButton1", tabNovoUsuario);
    SpeedButton1->setText("Mostrar");
    SpeedButton1->setToolTip("Mostrar as senhas");
    btnNovoUsuario = botao("btnNovoUsuario", "Novo usuário", tabNovoUsuario);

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
    for (QLineEdit* edit : {edtNovoUsuarioNome, edtNovoUsuarioemail, edtNovoUsuarioPassword1,
                            edtNovoUsuarioPassword2})
        edit->clear();
    pnlHeader->setText("  Novo usuário");
    btnHeader->setText("Ver usuários");
}

void TfrmUsers::btnHeaderClick() {
    if (pgControl->currentWidget() == tabListaUsuarios)
        VerTabNovoUsuario();
    else
        VerTabUsuarios();
}

void TfrmUsers::btnFecharClick() {
    close();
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
