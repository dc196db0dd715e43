#include "shell/frmmain.h"

#include "componentes/kit.h"
#include "core/dm.h"
#include "core/filtros.h"
#include "core/fusodaclinica.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/signin.h"
#include "core/signinstate.h"
#include "platform/memtable/memorytable.h"
#include "platform/tamanhonatela.h"
#include "shell/quadroagendas.h"
#include "views/acesso/frmabrindo.h"
#include "views/atendimentos/tabatendimentos.h"
#include "views/cirurgia/paginacentrocirurgico.h"
#include "views/cirurgia/paginacirurgias.h"
#include "views/estoque/paginaestoque.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/pacientes/frmprocurarpacientes.h"
#include "views/pacientes/pacientecontroller.h"
#include "views/pacientes/paginapacientes.h"
#include "views/preexames/tabpreexame.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

TfrmMain* frmmain::frmMain = nullptr;

namespace {

// The window belongs to whoever made it (the start of the run, or a test); a reset only
// forgets it.
void clearMain() {
    frmmain::frmMain = nullptr;
}

const bool mainRegistered = runstate::Register(&clearMain);

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("frmMain");

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CriarTopo());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(CriarColunaDoCalendario());
    // The patients page searches with it.
    PacienteController = std::make_unique<TPacienteController>();
    ExamesController = std::make_unique<TExamesController>();
    PaineisDeExames = new TPaineisDeExames(*ExamesController, this);
    body->addWidget(CriarPaginas(), 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    CriarMenu();
    connect(Button4, &QPushButton::clicked, this, [this] { TfrmProcurarPacientes::Abrir(this); });

    // Whoever signs in again (this window's "Login" or the re-login of a refused request),
    // the top band shows the user the requests now run as.
    connect(&AvisoDeUsuario(), &TAvisoDeUsuario::UsuarioCarregado, this, &TfrmMain::MostrarUsuario);

    IncorporarFonte();
    QFont base = font();
    base.setPointSize(11);
    setFont(base);
    // Today in the clinic's zone, whatever the computer's.
    calendario->setSelectedDate(relogio::Hoje());
    setWindowTitle("Vesmarundalo " + VersaoDoPrograma());
    // Restored, the laptop's whole screen less the frame, once its pages are built in the font
    // they show: its pages ask more room than they did when the window was made (the patient of
    // the pre-exam), and the day's lists keep their names.
    TamanhoNaTela(this, 1366, 768);
    Maximizar(this);
    tabConsultas->AbrirConfiguracoes();
    tabConsultas->exibirPrimeiraAgenda = 0;
    // After the token, the user, the agenda list and the data module's appointment types go
    // together: one wait for all of them. The first board takes its agendas from the list, so
    // only the day's appointments are read after it.
    CarregarTokenDoLogin();
    TLeituraDoFuso fuso;
    QByteArray listaDeAgendas;
    QList<TLeituraJunta> leituras = LeiturasDoLogin();
    leituras << GetListaAgendas(listaDeAgendas);
    // The run's data module is made before this window; a window made without one reads no
    // types.
    if (dm::DM)
        leituras << dm::DM->LeituraDosAgendamentosTipos();
    LerJuntas(leituras);
    // No board, no times, in a zone that is not the clinic's: the sign-in is repeated instead.
    if (!fuso.usar())
        throw TFusoNaoLido();
    // The back end's zone, read with them, may put today on another day than the settings'
    // did: the board then opens on the clinic's today, its agendas read again for that day.
    const QDate hoje = relogio::Hoje();
    const bool outroDia = hoje != calendario->selectedDate();
    calendario->setSelectedDate(hoje);
    m_usuarioExibido = signinstate::USER_ID;
    AtualizarMenuDoUsuario();
    EscreverDataNosCabecalhos();
    pgControl->setCurrentWidget(tabConsultas);
    if (outroDia)
        tabConsultas->RecarregarQuadro(hoje);
    else
        tabConsultas->MontarPrimeiroQuadro(hoje, AgendasMarcadasDaLista(listaDeAgendas));

    // Connected last: what the start sets from code is not a user's change.
    connect(calendario, &QCalendarWidget::selectionChanged, this, &TfrmMain::calendarioChange);
    connect(pgControl, &QTabWidget::currentChanged, this, &TfrmMain::pgControlChange);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormResize() {
    for (QWidget* painel : {tabPacientes->pnlUpload, tabPreExame->pnlPreExameUpload})
        painel->resize(int(std::lround(0.4 * width())), 200);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfrmMain::MostrarUsuario() {
    pnlUsername->setText(signinstate::USER_NAME);
    pnlRole->setText(signinstate::USER_ROLE.join(','));
    AtualizarMenuDoUsuario();
    if (signinstate::USER_ID == m_usuarioExibido)
        return;
    // The window's own first load names no user before: it reads the pages itself.
    const bool outraConta = !m_usuarioExibido.isEmpty();
    m_usuarioExibido = signinstate::USER_ID;
    LimparDetalhesDasPaginas();
    // What the pages show was read as the account before, which may reach what this one does
    // not. Read again once the action that signed it in has ended (a refused request's re-login
    // returns into that action first).
    if (outraConta)
        QTimer::singleShot(0, this, &TfrmMain::LerDeNovoComoOUsuario);
}

void TfrmMain::LerDeNovoComoOUsuario() {
    ckFiltroListaAgendas->clear();
    FiltroAgendas.clear();
    mListaAgendas->emptyTable();
    filtros::Filtros.AgendasExibidas.clear();
    QByteArray lista;
    LerJuntas({GetListaAgendas(lista)});
    // No agenda read: the board asks for none.
    if (FiltroAgendas.isEmpty())
        filtros::Filtros.AgendasExibidas.clear();
    tabConsultas->RecarregarQuadro(calendario->selectedDate());
    QWidget* pagina = pgControl->currentWidget();
    if (pagina == tabEstoque)
        tabEstoque->cbProdutosVencidosFiltroChange();
    else if (pagina != tabConsultas)
        CarregarODia(pagina);
}

void TfrmMain::LimparDetalhesDasPaginas() {
    tabAtendimentos->EsconderDetalhes();
    tabPreExame->EsconderDetalhes();
    tabPacientes->Limpar();
}

void TfrmMain::Button6Click() {
    RefazerLogin();
}

void TfrmMain::IncorporarFonte() {
    // Only this program sees the font; a missing or unreadable file leaves the fonts as
    // they are, without a word.
    const QString path =
        QDir(QCoreApplication::applicationDirPath()).filePath("fonts/Roboto-Regular.ttf");
    if (!QFile::exists(path))
        return;
    const int id = QFontDatabase::addApplicationFont(path);
    if (id >= 0)
        m_familiasDaFonte = QFontDatabase::applicationFontFamilies(id);
}

void TfrmMain::calendarioChange() {
    EscreverDataNosCabecalhos();
    tabPreExame->DiaTrocado();
    QWidget* pagina = pgControl->currentWidget();
    // The attendance and pre-exam lists read the board's tables for the calendar's day
    // themselves.
    if (pagina == tabConsultas)
        tabConsultas->RecarregarQuadro(calendario->selectedDate());
    else
        CarregarODia(pagina);
}

void TfrmMain::CarregarODia(QWidget* pagina) {
    if (pagina == tabAtendimentos)
        tabAtendimentos->AbrirAtendimentos();
    else if (pagina == tabPreExame)
        tabPreExame->AbrirPreExames();
    else if (pagina == tabCirurgias)
        tabCirurgias->GetCirurgias(calendario->selectedDate());
    else if (pagina == tabCentroCirurgico)
        tabCentroCirurgico->GetCirurgias(calendario->selectedDate());
}

void TfrmMain::pgControlChange() {
    // The calendar may have moved while another page was current; the board knows which day
    // its grids show.
    QWidget* pagina = pgControl->currentWidget();
    if (pagina == tabConsultas)
        tabConsultas->PaginaExibida(calendario->selectedDate());
    else if (pagina == tabEstoque)
        tabEstoque->cbProdutosVencidosFiltroChange();
    else
        CarregarODia(pagina);
    // The pre-exam's patient stays on screen only beside the day lists.
    if (pagina != tabAtendimentos && pagina != tabPreExame)
        tabPreExame->EsconderDetalhes();
}

void TfrmMain::UsarFonteDoPrograma() {
    QFont roboto = font();
    // The entry asks for "Roboto-Regular", which is the file's name, not a family any font
    // carries: the family the bundled file registered follows it, so that the window does
    // switch to that font whenever the file was there.
    roboto.setFamilies(QStringList{"Roboto-Regular"} + m_familiasDaFonte);
    roboto.setPointSize(10);
    setFont(roboto);
}

void TfrmMain::MostrarAbrindoAoAtivar() {
    m_abrindoPendente = true;
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmMain::FormActivate() {
    if (!m_abrindoPendente)
        return;
    m_abrindoPendente = false;
    // Out of the activation itself, so the window is up before the modal one runs.
    QTimer::singleShot(0, this, [this] { TfrmAbrindo::Abrir(this); });
}

void TfrmMain::EscreverDataNosCabecalhos() {
    const QString date = DataDoCabecalho(calendario->selectedDate());
    tabConsultas->pnlConsultasTop->setText(date);
    tabCirurgias->pnlCirurgiasTop->setText(date);
    tabCentroCirurgico->pnlCentroCirurgicoTop->setText(date);
}

QString VersaoDoPrograma() {
    QStringList numbers = QString(VESMARUNDALO_VERSION).split('.');
    while (numbers.size() < 4)
        numbers.append("0");
    return numbers.join('.');
}

QString DataDoCabecalho(const QDate& date) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(date, "dd MMMM yyyy");
}
