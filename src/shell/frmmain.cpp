#include "shell/frmmain.h"

#include "core/encode_url.h"
#include "core/resourceless_login_form.h"
#include "core/rest.h"
#include "core/rest_error.h"
#include "core/signin_state.h"
#include "platform/dialogs.h"
#include "platform/json_reader.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmMain* frmMain = nullptr;

namespace {

// Roles are stored in lower case; only a first letter a to z is raised ("médico" -> "Médico").
QString roleCaption(const QString& role) {
    if (role.isEmpty() || role[0] < 'a' || role[0] > 'z')
        return role;
    return role[0].toUpper() + role.mid(1);
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnlTopo = new QWidget(central);
    pnlTopo->setObjectName("pnlTopo");
    auto* topLayout = new QHBoxLayout(pnlTopo);
    pnlUsername = new QLabel("usuário", pnlTopo);
    pnlUsername->setObjectName("pnlUsername");
    pnlRole = new QLabel("credenciais", pnlTopo);
    pnlRole->setObjectName("pnlRole");
    Button6 = new QPushButton("Login", pnlTopo);
    Button6->setObjectName("Button6");
    topLayout->addWidget(pnlUsername);
    topLayout->addWidget(pnlRole);
    topLayout->addStretch();
    topLayout->addWidget(Button6);
    connect(Button6, &QPushButton::clicked, this, &TfrmMain::Button6Click);

    pnlCentral = new QWidget(central);
    pnlCentral->setObjectName("pnlCentral");
    layout->addWidget(pnlTopo);
    layout->addWidget(pnlCentral, 1);
    setCentralWidget(central);

    auto* centralLayout = new QHBoxLayout(pnlCentral);
    auto* pnlCalendar = new QWidget(pnlCentral);
    pnlCalendar->setObjectName("pnlCalendar");
    auto* calendarLayout = new QVBoxLayout(pnlCalendar);
    calendario = new QCalendarWidget(pnlCalendar);
    calendario->setObjectName("calendario");
    ckFiltroListaAgendas = new QListWidget(pnlCalendar);
    ckFiltroListaAgendas->setObjectName("ckFiltroListaAgendas");
    calendarLayout->addWidget(calendario);
    calendarLayout->addWidget(ckFiltroListaAgendas, 1);
    pgControl = new QTabWidget(pnlCentral);
    pgControl->setObjectName("pgControl");
    centralLayout->addWidget(pnlCalendar);
    centralLayout->addWidget(pgControl, 1);

    tabConsultas = new QWidget;
    tabConsultas->setObjectName("tabConsultas");
    auto* consultasLayout = new QVBoxLayout(tabConsultas);
    consultasLayout->setContentsMargins(0, 0, 0, 0);
    auto* topoConsultas = new QWidget(tabConsultas);
    auto* topoLayout = new QHBoxLayout(topoConsultas);
    pnlConsultasTop = new QLabel(topoConsultas);
    pnlConsultasTop->setObjectName("pnlConsultasTop");
    btnConsultasAtualizar = new QPushButton("Atualizar", topoConsultas);
    btnConsultasAtualizar->setObjectName("btnConsultasAtualizar");
    topoLayout->addWidget(pnlConsultasTop, 1);
    topoLayout->addWidget(btnConsultasAtualizar);
    scrollAgenda2 = new QWidget(tabConsultas);
    scrollAgenda2->setObjectName("scrollAgenda2");
    consultasLayout->addWidget(topoConsultas);
    consultasLayout->addWidget(scrollAgenda2, 1);
    pgControl->addTab(tabConsultas, "Consultas");
    connect(btnConsultasAtualizar, &QPushButton::clicked, this,
            &TfrmMain::btnConsultasAtualizarClick);
    connect(calendario, &QCalendarWidget::selectionChanged, this, [this] {
        pnlConsultasTop->setText(QLocale().toString(calendario->selectedDate(), "dd MMMM yyyy"));
        if (pgControl->currentWidget() == tabConsultas)
            RecarregarQuadro();
    });

    SetReloginHandler([this] {
        LoginIsCorrectDlg();
        CarregarRespostaDoLoginNasVariaveis();
    });
    AbrirConfiguracoes();
    exibirPrimeiraAgenda = 0;
    CarregarRespostaDoLoginNasVariaveis();
    pnlConsultasTop->setText(QLocale().toString(calendario->selectedDate(), "dd MMMM yyyy"));
    GetListaAgendas();
    pgControl->setCurrentWidget(tabConsultas);
    RecarregarQuadro();
}

TfrmMain::~TfrmMain() {
    SetReloginHandler({});
}

void TfrmMain::CarregarRespostaDoLoginNasVariaveis() {
    const QJsonObject login = JsonParseObject(LOGIN_JSON.toUtf8());
    if (JsonHas(login, "access_token"))
        TOKEN = JsonText(login, "access_token");
    if (JsonHas(login, "user.id"))
        USER_ID = JsonText(login, "user.id");
    GetUser();
}

void TfrmMain::GetUser() {
    const RestResponse reply = RestGet("users?select=*,user_roles(role)&and=(id.eq." +
                                       EncodeListValue(USER_ID) + ",ativo.is.true)");
    if (reply.status == 200)
        CarregarUsuarioNasVariaveis(reply.body);
    else if (reply.status == 400)
        Dialogs::Message("Usuário ou senha inválido!");
}

void TfrmMain::CarregarUsuarioNasVariaveis(const QByteArray& reply) {
    // A re-login may have switched to a user whose reply is empty: what the bar shows must
    // never be the previous user's while requests already run as the new one.
    USER_NAME.clear();
    CONSELHO_PROFISSIONAL.clear();
    USER_ROLE.clear();
    for (const QJsonValue user : JsonParseArray(reply)) {
        if (JsonHas(user, "username"))
            USER_NAME = JsonText(user, "username");
        if (JsonHas(user, "conselho_profissional"))
            CONSELHO_PROFISSIONAL = JsonText(user, "conselho_profissional");
        const QJsonArray roles = JsonPath(user, "user_roles").toArray();
        USER_ROLE = QStringList(roles.size(), QString());
        for (qsizetype k = 0; k < roles.size(); ++k) {
            if (JsonHas(roles[k], "role"))
                USER_ROLE[k] = roleCaption(JsonText(roles[k], "role"));
        }
    }
    pnlUsername->setText(USER_NAME);
    pnlRole->setText(USER_ROLE.join(','));
}

void TfrmMain::Button6Click() {
    LoginIsCorrectDlg();
    CarregarRespostaDoLoginNasVariaveis();
}
