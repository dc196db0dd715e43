// The prescription window: its tabs and left columns, the opening methods, the tab change and
// the clicks that put a medicine or an exam on a page.
#include "views/prontuario/frmprescricao.h"

#include "componentes/dica.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/gravacao.h"
#include "core/mascara.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "views/prontuario/abadocumentos.h"
#include "views/prontuario/prescricaoexames.h"
#include "views/prontuario/prescricaomedicamentos.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QString TituloDaReceita = QStringLiteral("Receituário Médico");

// Left column: the template list's top and the space above and below an earlier-documents
// label.
constexpr int TopoDosModelos = 72;
constexpr int espacoAcimaLabel = 4;
constexpr int espacoEntreLabelGrid = 24;
constexpr int LarguraDaColuna = 340;
constexpr int LarguraDasListas = 330;

QVariant exameOuGrupo(const TRecordView& linha, int role) {
    // Group rows stand out; no row ever shows as selected.
    const bool grupo = !linha.asString("parent_grupo").isEmpty();
    switch (role) {
    case Qt::BackgroundRole:
        return grupo ? QColor(0xc0, 0xc0, 0xc0) : QColor(0xff, 0xff, 0xff);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole: {
        QFont fonte;
        fonte.setBold(grupo);
        return fonte;
    }
    default:
        return {};
    }
}

} // namespace

void TfrmPrescricao::Abrir(QWidget* owner, const TPrescricaoPaciente& paciente,
                           const TPrescricaoProntuario& prontuario, Abertura abertura) {
    TfrmPrescricao janela(paciente, prontuario, owner);
    (janela.*abertura)();
    janela.exec();
}

TfrmPrescricao::TfrmPrescricao(const TPrescricaoPaciente& paciente,
                               const TPrescricaoProntuario& prontuario, QWidget* parent)
    : QDialog(parent), Paciente(paciente), Prontuario(prontuario) {
    setObjectName("frmPrescricao");
    setWindowTitle(QString("Prescrição – %1").arg(paciente.Nome));
    // Its designed size, or the screen's room when the screen is smaller (1366 x 768): the
    // window resizes, and the pages scroll within their tab.
    setSizeGripEnabled(true);
    TamanhoNaTela(this, 1503, 900);
    CriarTabelas();

    auto* topo = new QWidget(this);
    topo->setFixedHeight(62);
    Progress = Novo<QProgressBar>(topo, "Progress");
    Progress->setRange(0, 0);
    Progress->setFixedHeight(10);
    Progress->setTextVisible(false);
    Progress->hide();
    auto* layoutTopo = new QVBoxLayout(topo);
    layoutTopo->setContentsMargins(0, 0, 0, 0);
    layoutTopo->addWidget(Progress, 0, Qt::AlignVCenter);

    PageControl = Novo<QTabWidget>(this, "PageControl");
    tabMedicamentos = NovoPainel(nullptr, "tabMedicamentos");
    tabExames = NovoPainel(nullptr, "tabExames");
    tabAtestados = NovoPainel(nullptr, "tabAtestados");
    tabLaudos = NovoPainel(nullptr, "tabLaudos");
    ScrollBoxMedicamentos = Novo<QScrollArea>(nullptr, "ScrollBoxMedicamentos");
    ScrollBoxExames = Novo<QScrollArea>(nullptr, "ScrollBoxExames");
    btnMedicamentosNovaPagina = Novo<QToolButton>(nullptr, "btnMedicamentosNovaPagina");
    // A locked consultation's prescriptions are read and printed, never changed.
    btnMedicamentosNovaPagina->setEnabled(!Prontuario.Bloqueado);
    btnExamesNovaPagina = Novo<QToolButton>(nullptr, "btnExamesNovaPagina");
    CriarGrades();
    lblMedicamentosUltimas =
        NovoRotulo(nullptr, "lblMedicamentosUltimas", "Prescrições anteriores");
    lblExamesUltimos = NovoRotulo(nullptr, "lblExamesUltimos", "Últimos exames solicitados");
    m_colunaMedicamentos =
        CriarColuna("Opções", btnMedicamentosNovaPagina, gridTemplatesMedicamentos,
                    lblMedicamentosUltimas, gridMedicamentos);
    m_colunaExames = CriarColuna("Lista de exames", btnExamesNovaPagina, gridTemplatesExames,
                                 lblExamesUltimos, gridExames);
    PageControl->addTab(CriarAba(tabMedicamentos, m_colunaMedicamentos, ScrollBoxMedicamentos),
                        "Medicamentos");
    PageControl->addTab(CriarAba(tabExames, m_colunaExames, ScrollBoxExames), "Exames");
    abaAtestados =
        Nomeado(new TAbaDocumentos(Atestado, Paciente, Prontuario, tabAtestados), "abaAtestados");
    abaLaudos = Nomeado(new TAbaDocumentos(Laudo, Paciente, Prontuario, tabLaudos), "abaLaudos");
    for (auto [aba, documentos] :
         {std::pair{tabAtestados, abaAtestados}, std::pair{tabLaudos, abaLaudos}}) {
        auto* conteudo = new QVBoxLayout(aba);
        conteudo->setContentsMargins(0, 0, 0, 0);
        conteudo->addWidget(documentos);
    }
    PageControl->addTab(tabAtestados, "Atestados");
    PageControl->addTab(tabLaudos, "Laudos");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topo);
    layout->addWidget(PageControl, 1);

    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmPrescricao::PageControlChange);
    connect(gridTemplatesMedicamentos, &QTableView::clicked, this,
            &TfrmPrescricao::gridTemplatesMedicamentosCellClick);
    connect(gridMedicamentos, &QTableView::clicked, this,
            &TfrmPrescricao::gridMedicamentosCellClick);
    connect(gridTemplatesExames, &QTableView::clicked, this,
            &TfrmPrescricao::gridTemplatesExamesCellClick);
    connect(btnMedicamentosNovaPagina, &QToolButton::clicked, this,
            &TfrmPrescricao::btnMedicamentosNovaPaginaClick);
    connect(btnExamesNovaPagina, &QToolButton::clicked, this,
            &TfrmPrescricao::btnExamesNovaPaginaClick);
    LigarImpressao();
}

TfrmPrescricao::~TfrmPrescricao() {
    m_fechando = true;
}

void TfrmPrescricao::CriarTabelas() {
    mTemplatesMedicamentos = NovaTabelaTemplatesMedicamentos(this);
    mMedicamentosPrescritos = NovaTabelaReceitas(this);
    mRxMedicamentos = NovaTabelaReceitas(this);
    mTemplatesExames = NovaTabelaTemplatesExames(this);
    mExames = NovaTabelaExames(this);
    mRxExames = NovaTabelaDasPaginasDeExames(this);
    const std::pair<TMemoryTable*, const char*> nomes[] = {
        {mTemplatesMedicamentos, "mTemplatesMedicamentos"},
        {mMedicamentosPrescritos, "mMedicamentosPrescritos"},
        {mRxMedicamentos, "mRxMedicamentos"},
        {mTemplatesExames, "mTemplatesExames"},
        {mExames, "mExames"},
        {mRxExames, "mRxExames"}};
    for (const auto& [tabela, nome] : nomes)
        tabela->setObjectName(nome);
}

void TfrmPrescricao::CriarGrades() {
    gridTemplatesMedicamentos =
        NovaGrade(nullptr, "gridTemplatesMedicamentos", mTemplatesMedicamentos,
                  {TGridColumn::data("medicamento_completo", "Medicamentos")});
    gridMedicamentos = NovaGrade(nullptr, "gridMedicamentos", mMedicamentosPrescritos,
                                 {TGridColumn::data("data", "Data").setWidth(90).setEditable(),
                                  TGridColumn::data("medicamento", "Medicamentos").setEditable()});
    gridTemplatesExames =
        NovaGrade(nullptr, "gridTemplatesExames", mTemplatesExames,
                  {TGridColumn::data("exame", "Exames").setRoleData(exameOuGrupo)});
    gridExames = NovaGrade(
        nullptr, "gridExames", mExames,
        {TGridColumn::data("data", "Data").setWidth(90), TGridColumn::data("exame", "Exame")});
    for (QTableView* grade :
         {gridTemplatesMedicamentos, gridMedicamentos, gridTemplatesExames, gridExames}) {
        grade->horizontalHeader()->setStretchLastSection(true);
        grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Edits of earlier lines stay in memory: the next click on the row uses them.
    gridMedicamentos->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::AnyKeyPressed);
    gridTemplatesExames->setSelectionMode(QAbstractItemView::NoSelection);
}

QWidget* TfrmPrescricao::CriarColuna(const QString& titulo, QToolButton* novaPagina,
                                     QTableView* modelos, QLabel* anteriores, QTableView* lista) {
    auto* coluna = new QWidget;
    coluna->setFixedWidth(LarguraDaColuna);
    coluna->setAutoFillBackground(true);
    QPalette cores = coluna->palette();
    cores.setColor(QPalette::Window, QColor(0xfd, 0xfd, 0xfd));
    coluna->setPalette(cores);
    auto* rotulo = NovoRotulo(coluna, nullptr, titulo);
    rotulo->move(8, 10);
    novaPagina->setParent(coluna);
    novaPagina->setIcon(QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    novaPagina->setIconSize(QSize(24, 24));
    Dica(novaPagina, "Nova página");
    novaPagina->setGeometry(LarguraDaColuna - 45, 34, 36, 34);
    for (QWidget* w : {static_cast<QWidget*>(modelos), static_cast<QWidget*>(anteriores),
                       static_cast<QWidget*>(lista)})
        w->setParent(coluna);
    anteriores->setFixedWidth(LarguraDasListas);
    coluna->installEventFilter(this);
    return coluna;
}

QWidget* TfrmPrescricao::CriarAba(QWidget* aba, QWidget* coluna, QScrollArea* area) {
    area->setWidgetResizable(false);
    area->setFrameShape(QFrame::NoFrame);
    auto* folhas = NovoPainel(nullptr, "pnlPaginas");
    area->setWidget(folhas);
    area->installEventFilter(this);
    auto* layout = new QHBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(coluna);
    layout->addWidget(area, 1);
    return aba;
}

void TfrmPrescricao::FormResize() {
    for (const auto& [coluna, modelos, rotulo, lista] :
         {std::tuple{m_colunaMedicamentos, gridTemplatesMedicamentos, lblMedicamentosUltimas,
                     gridMedicamentos},
          std::tuple{m_colunaExames, gridTemplatesExames, lblExamesUltimos, gridExames}}) {
        const int altura =
            (coluna->height() - TopoDosModelos - espacoAcimaLabel - espacoEntreLabelGrid) / 2;
        const int esquerda = (LarguraDaColuna - LarguraDasListas) / 2;
        modelos->setGeometry(esquerda, TopoDosModelos, LarguraDasListas, altura);
        rotulo->move(esquerda, TopoDosModelos + altura + espacoAcimaLabel);
        lista->setGeometry(esquerda, rotulo->y() + espacoEntreLabelGrid, LarguraDasListas, altura);
    }
}

void TfrmPrescricao::AbrirReceitasPorPaciente() {
    LerJuntas({LeituraDosTemplatesMedicamentos(signinstate::USER_ID, *mTemplatesMedicamentos),
               LeituraDasReceitas(Paciente.Id, *mMedicamentosPrescritos)});
    if (!mMedicamentosPrescritos->isEmpty()) {
        // Only the consultation's own lines make pages; without a consultation none do (lines
        // stored without one come back with no consultation at all).
        const qint64 consulta = Prontuario.Id;
        if (consulta > 0) {
            mMedicamentosPrescritos->setFilter([consulta](const TRecordView& linha) {
                return !linha.isNull("prontuario_id") &&
                       linha.asInteger("prontuario_id") == consulta;
            });
            mMedicamentosPrescritos->sortOnFields(QStringList{"pagina", "id"});
            ScrollBoxMedicamentos->setUpdatesEnabled(false);
            const QString pacienteId = QString::number(Paciente.Id);
            for (int i = 0; i < mMedicamentosPrescritos->recordCount(); ++i) {
                const TRecordView linha = mMedicamentosPrescritos->record(i);
                MedicamentosInserirMedicamento(
                    int(linha.asInteger("pagina")), Paciente.Nome, pacienteId,
                    linha.asDate("data").toString("dd/MM/yyyy"), linha.asString("titulo"),
                    linha.asInteger("id"), linha.asString("via"), linha.asString("medicamento"),
                    linha.asString("posologia"));
                // The line's saves name the version it was read with.
                if (mRxMedicamentos->locate("id", linha.asInteger("id"))) {
                    mRxMedicamentos->field("versao").setValue(linha.value("versao"));
                    mRxMedicamentos->post();
                }
            }
            ScrollBoxMedicamentos->setUpdatesEnabled(true);
            mMedicamentosPrescritos->clearFilter();
        }
        // "Prescrições anteriores", newest first.
        mMedicamentosPrescritos->sortOnFields(QStringList{"data"}, true);
        mMedicamentosPrescritos->first();
    }
    MostrarAba(tabMedicamentos);
}

void TfrmPrescricao::AbrirExamesPorPaciente() {
    LerJuntas({LeituraDosTemplatesExames(signinstate::USER_ID, *mTemplatesExames),
               LeituraDosExamesPedidos(Paciente.Id, *mExames)});
    MostrarAba(tabExames);
}

void TfrmPrescricao::MostrarAba(QWidget* aba) {
    // An opening chooses the tab; only the user's change of tab loads lists.
    const QSignalBlocker semCarga(PageControl);
    PageControl->setCurrentWidget(aba);
}

void TfrmPrescricao::PageControlChange(int index) {
    QWidget* aba = PageControl->widget(index);
    if (aba == tabMedicamentos) {
        QList<TLeituraJunta> leituras;
        if (mTemplatesMedicamentos->isEmpty())
            leituras << LeituraDosTemplatesMedicamentos(signinstate::USER_ID,
                                                        *mTemplatesMedicamentos);
        leituras << LeituraDasReceitas(Paciente.Id, *mMedicamentosPrescritos);
        LerJuntas(leituras);
    } else if (aba == tabExames) {
        QList<TLeituraJunta> leituras;
        if (mTemplatesExames->isEmpty())
            leituras << LeituraDosTemplatesExames(signinstate::USER_ID, *mTemplatesExames);
        if (mExames->isEmpty())
            leituras << LeituraDosExamesPedidos(Paciente.Id, *mExames);
        if (!leituras.isEmpty())
            LerJuntas(leituras);
    } else if (aba == tabAtestados) {
        abaAtestados->Carregar();
    } else if (aba == tabLaudos) {
        abaLaudos->Carregar();
    }
}

void TfrmPrescricao::AbrirAtestadosPorPaciente() {
    abaAtestados->AbrirPorPaciente();
    const QSignalBlocker semTrocaDeAba(PageControl);
    PageControl->setCurrentWidget(tabAtestados);
}

void TfrmPrescricao::AbrirLaudosPorPaciente() {
    abaLaudos->AbrirPorPaciente();
    const QSignalBlocker semTrocaDeAba(PageControl);
    PageControl->setCurrentWidget(tabLaudos);
}

void TfrmPrescricao::gridTemplatesMedicamentosCellClick(const QModelIndex& index) {
    if (Prontuario.Bloqueado)
        return;
    mTemplatesMedicamentos->setRecNo(index.row());
    Progress->show();
    InserirMedicamentoDaLista(*mTemplatesMedicamentos);
    Progress->hide();
}

void TfrmPrescricao::gridMedicamentosCellClick(const QModelIndex& index) {
    if (Prontuario.Bloqueado)
        return;
    mMedicamentosPrescritos->setRecNo(index.row());
    InserirMedicamentoDaLista(*mMedicamentosPrescritos);
}

void TfrmPrescricao::InserirMedicamentoDaLista(const TMemoryTable& lista) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QList<TPaginaMedicamento>& paginas = PaginasMedicamentos;
    if (MedicamentosPaginaSelecionada == -1)
        MedicamentosPaginaSelecionada = int(paginas.size()) + 1;
    const int pagina = MedicamentosPaginaSelecionada;
    // A page on screen gives the line its own title and date, as the user may have changed
    // them; a page still to be built takes the consultation's.
    QString titulo = TituloDaReceita;
    QDate data = Prontuario.DataConsulta.date();
    if (pagina <= paginas.size() && paginas.at(pagina - 1).NaTela()) {
        const TPaginaPrescricao& naTela = paginas.at(pagina - 1);
        titulo = naTela.edtTitulo->text();
        try {
            data = TextoParaData(naTela.edtData->text());
        } catch (const TEntradaInvalida& e) {
            Dialogs::Message(e.mensagem());
            return;
        }
    }
    const QString via = lista.field("via").asString();
    const QString medicamento = lista.field("medicamento").asString();
    const QString posologia = lista.field("posologia").asString();
    const TGravacao gravacao = SalvarPrescricaoDeMedicamento(
        pagina, Paciente.Id, Prontuario.Id, data, titulo, via, medicamento, posologia);
    AvisarGravacao(gravacao, "Erro ao inserir medicamento. Tente novamente.");
    if (gravacao.gravado()) {
        MedicamentosInserirMedicamento(
            pagina, Paciente.Nome, QString::number(Paciente.Id), data.toString("dd/MM/yyyy"),
            titulo, CapturarIdDaResposta(gravacao.linhas), via, medicamento, posologia);
        MedicamentosTomarLinhaGravada(gravacao.linha());
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPrescricao::btnMedicamentosNovaPaginaClick() {
    if (Prontuario.Bloqueado)
        return;
    MedicamentosPaginaSelecionada = int(PaginasMedicamentos.size()) + 1;
    MedicamentosInserirMedicamento(
        MedicamentosPaginaSelecionada, Paciente.Nome, QString::number(Paciente.Id),
        Prontuario.DataConsulta.toString("dd/MM/yyyy"), TituloDaReceita, -1, {}, {}, {});
}

void TfrmPrescricao::btnExamesNovaPaginaClick() {
    ExamesPaginaSelecionada = int(PaginasExames.size()) + 1;
    ExamesInserirExame(ExamesPaginaSelecionada, {}, Paciente.Nome, QString::number(Paciente.Id), {},
                       {});
}

void TfrmPrescricao::gridTemplatesExamesCellClick(const QModelIndex& index) {
    Progress->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    mTemplatesExames->setRecNo(index.row());
    const TRecordView clicada = mTemplatesExames->record(index.row());
    // A selected page wins over the page of the exam's group.
    int pagina = VerificarSeExistePaginaExamesComGrupo(PaginasExames, clicada.asString("grupo"));
    if (pagina == -1)
        pagina = int(PaginasExames.size()) + 1;
    if (ExamesPaginaSelecionada > 0)
        pagina = ExamesPaginaSelecionada;
    QList<TRecordView> exames{clicada};
    const QString grupo = clicada.asString("parent_grupo");
    if (!grupo.isEmpty()) {
        // A group row puts every exam of its group on the page, in the list's order.
        exames.clear();
        for (int i = 0; i < mTemplatesExames->recordCount(); ++i)
            if (ExameDoGrupo(mTemplatesExames->record(i), grupo))
                exames << mTemplatesExames->record(i);
    }
    const QString pacienteId = QString::number(Paciente.Id);
    for (const TRecordView& exame : exames)
        ExamesInserirExame(pagina, exame.asString("grupo"), Paciente.Nome, pacienteId,
                           exame.asString("exame"), exame.asString("obs"));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Progress->hide();
}

bool TfrmPrescricao::eventFilter(QObject* watched, QEvent* event) {
    if (m_fechando)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_colunaMedicamentos || watched == m_colunaExames)
            FormResize();
        else if (watched == ScrollBoxMedicamentos)
            AjustarArea(TPaginas::Medicamentos);
        else if (watched == ScrollBoxExames)
            AjustarArea(TPaginas::Exames);
        else if (watched->objectName() == "pnlMedicamento" || watched->objectName() == "pnlExame")
            PosicionarLinha(static_cast<QWidget*>(watched));
        break;
    case QEvent::FocusOut: {
        // Switching windows (a message box included) is not leaving the field.
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            SairDoCampo(static_cast<QWidget*>(watched));
        break;
    }
    case QEvent::KeyPress: {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        if (memo && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            QWidget* linha = memo->parentWidget();
            QList<QWidget*> crescem{linha};
            if (linha->objectName() == "pnlMedicamento")
                crescem << linha->parentWidget();
            AjustarAlturaDoMemo(memo, QChar(13), crescem);
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPrescricao::done(int r) {
    if (!m_fechando) {
        if (QWidget* campo = focusWidget())
            SairDoCampo(campo);
        m_fechando = true;
    }
    QDialog::done(r);
}
