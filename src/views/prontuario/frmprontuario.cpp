// The record window's controls, built once when it is created.
#include "views/prontuario/frmprontuario.h"

#include "componentes/caixadenumero.h"
#include "componentes/gravadoas.h"
#include "componentes/kit.h"
#include "componentes/rotulado.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "platform/memtable/memorytable.h"
#include "views/agendamentos/agendamento.h"
#include "views/prontuario/prontuario.h"

#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

const QColor Cabecalho(0x5a, 0x5a, 0x5a);

// A memo under its caption in bold, filling its column.
constexpr TRotulo Memo{.titulo = true, .junto = true, .esticar = 1};

// A box of the refraction or the pressure: short numbers at a fixed width.
QLineEdit* Medida(QLineEdit* caixa, int largura) {
    caixa->setMaxLength(20);
    caixa->setFixedWidth(largura);
    return caixa;
}

} // namespace

void TfrmProntuario::Abrir(QWidget* owner, const TExamesController& exames, qint32 pacienteId,
                           qint32 agendamentoId) {
    TfrmProntuario janela(owner);
    // The consultation change of the load has read the authorised procedures already.
    janela.AbrirProntuarioEExames(exames, pacienteId, agendamentoId);
    AbrirMaximizada(janela);
}

void TfrmProntuario::AbrirProntuarioEExames(const TExamesController& exames, qint32 pacienteId,
                                            qint32 agendamentoId) {
    LerJuntas(
        {LeituraDoProntuario(pacienteId, agendamentoId), LeituraDosExames(exames, pacienteId)});
}

TfrmProntuario::TfrmProntuario(QWidget* parent) : QDialog(parent) {
    setObjectName("frmProntuario");
    setWindowTitle("Prontuário");
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Restored from maximised, it still fits the screen.
    TamanhoNaTela(this, 1400, 900);
    CriarTabelas();

    auto* corpo = new QHBoxLayout;
    corpo->addWidget(CriarColunaEsquerda());
    corpo->addWidget(CriarProntuario(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CriarCabecalho());
    layout->addLayout(corpo, 1);
    layout->addWidget(CriarRodape());
    BloquearMemosEEdits(true);
}

void TfrmProntuario::CriarTabelas() {
    mAgendamentos = NovaListaDoProntuario(this);
    mProntuarios = NovaTabelaDeProntuarios(this);
    mTonometriaGrafico = NovaTabelaDaTonometria(this);
}

QWidget* TfrmProntuario::CriarCabecalho() {
    auto* barra = new QWidget(this);
    barra->setAutoFillBackground(true);
    QPalette cores = barra->palette();
    cores.setColor(QPalette::Window, Cabecalho);
    cores.setColor(QPalette::WindowText, QColor(0xfd, 0xfd, 0xfd));
    barra->setPalette(cores);
    dbPacienteID = NovoRotulo(barra, "dbPacienteID");
    dbPacienteNome = NovoRotulo(barra, "dbPacienteNome");
    QFont grande = dbPacienteNome->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    dbPacienteNome->setFont(grande);
    dbDataNascimento = NovoRotulo(barra, "dbDataNascimento");
    lblIdade = NovoRotulo(barra, "lblIdade");
    lblProfissao = NovoRotulo(barra, "lblProfissao");
    lblHpp = NovoRotulo(barra, "lblHpp");
    lblHpp->setWordWrap(true);
    Panel1 = NovoBotao(barra, "Panel1", "Prescrição");
    connect(Panel1, &QPushButton::clicked, this, &TfrmProntuario::AbrirPrescricao);

    auto* layout = new QHBoxLayout(barra);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(dbPacienteID);
    layout->addSpacing(12);
    layout->addWidget(dbPacienteNome);
    layout->addSpacing(30);
    auto* nascimento = new QVBoxLayout;
    nascimento->addWidget(dbDataNascimento);
    nascimento->addWidget(lblIdade);
    layout->addLayout(nascimento);
    layout->addSpacing(100);
    auto* pessoa = new QVBoxLayout;
    pessoa->addWidget(lblProfissao);
    pessoa->addWidget(lblHpp);
    layout->addLayout(pessoa, 1);
    layout->addWidget(Panel1);
    return barra;
}

QWidget* TfrmProntuario::CriarColunaEsquerda() {
    auto* coluna = NovoPainel(this, "pnlEsquerdo");
    coluna->setFixedWidth(300);
    scrollConsultas = Novo<QScrollArea>(coluna, "scrollConsultas");
    scrollConsultas->setWidgetResizable(true);
    auto* lista = new QWidget;
    m_consultas = new QVBoxLayout(lista);
    m_consultas->setContentsMargins(0, 0, 0, 0);
    m_consultas->setSpacing(0);
    m_consultas->addStretch();
    scrollConsultas->setWidget(lista);
    gridAutorizacoes = CriarAutorizacoes(coluna);
    auto* layout = new QVBoxLayout(coluna);
    layout->addWidget(NovoTitulo(coluna, nullptr, "Consultas anteriores"));
    layout->addWidget(scrollConsultas, 1);
    layout->addWidget(NovoTitulo(coluna, nullptr, "Procedimentos autorizados"));
    layout->addWidget(gridAutorizacoes);
    return coluna;
}

QWidget* TfrmProntuario::CriarProntuario() {
    auto* area = new QWidget(this);
    dbAnamnese = Novo<QPlainTextEdit>(area, "dbAnamnese");
    dbBiomicroscopia = Novo<QPlainTextEdit>(area, "dbBiomicroscopia");
    dbMapeamento = Novo<QPlainTextEdit>(area, "dbMapeamento");
    mmObservacoes = Novo<QPlainTextEdit>(area, "mmObservacoes");
    dbDiagnostico = Novo<QPlainTextEdit>(area, "dbDiagnostico");
    dbConduta = Novo<QPlainTextEdit>(area, "dbConduta");
    mmCID = Novo<QPlainTextEdit>(area, "mmCID");
    for (QPlainTextEdit* memo : {dbAnamnese, dbBiomicroscopia, dbMapeamento, mmObservacoes,
                                 dbDiagnostico, dbConduta, mmCID})
        memo->setTabChangesFocus(true);

    auto* pnl01 = NovoPainel(area, "pnl01");
    auto* l01 = new QHBoxLayout(pnl01);
    l01->setContentsMargins(0, 0, 0, 0);
    l01->addLayout(Rotulado(pnl01, "Anamnese", dbAnamnese, Memo));
    l01->addLayout(Rotulado(pnl01, "Biomicroscopia", dbBiomicroscopia, Memo));

    auto* pnl03 = NovoPainel(area, "pnl03");
    auto* l03 = new QHBoxLayout(pnl03);
    l03->setContentsMargins(0, 0, 0, 0);
    l03->addWidget(CriarTonometria());
    l03->addLayout(Rotulado(pnl03, "Mapeamento de retina", dbMapeamento, Memo), 2);
    l03->addLayout(Rotulado(pnl03, "Observações", mmObservacoes, Memo), 1);

    auto* pnl04 = NovoPainel(area, "pnl04");
    auto* grafico = new QChart;
    grafico->legend()->hide();
    grafico->setMargins(QMargins(4, 4, 4, 4));
    m_serieOD = new QLineSeries(grafico);
    m_serieOE = new QLineSeries(grafico);
    const std::pair<QLineSeries*, QColor> series[] = {{m_serieOD, QColor(0x00, 0x32, 0x96)},
                                                      {m_serieOE, QColor(0x9f, 0x1c, 0x1c)}};
    for (const auto& [serie, cor] : series) {
        // Silver lines between points in each eye's colour: the series colour would paint both.
        QImage ponto(7, 7, QImage::Format_ARGB32_Premultiplied);
        ponto.fill(Qt::transparent);
        QPainter pintor(&ponto);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(cor);
        pintor.drawEllipse(QRectF(0.5, 0.5, 6, 6));
        pintor.end();
        serie->setPen(QPen(QColor(Qt::lightGray), 1));
        serie->setLightMarker(ponto);
        serie->setMarkerSize(7);
        grafico->addSeries(serie);
    }
    m_eixoData = new QDateTimeAxis(grafico);
    m_eixoData->setFormat("dd/MM/yyyy");
    m_eixoPressao = new QValueAxis(grafico);
    m_eixoPressao->setRange(0, 40);
    m_eixoPressao->setTickCount(5);
    m_eixoPressao->setLabelFormat("%d");
    grafico->addAxis(m_eixoData, Qt::AlignBottom);
    grafico->addAxis(m_eixoPressao, Qt::AlignLeft);
    for (QLineSeries* serie : {m_serieOD, m_serieOE}) {
        serie->attachAxis(m_eixoData);
        serie->attachAxis(m_eixoPressao);
    }
    chartTonometria = Nomeado(new QChartView(grafico, pnl04), "chartTonometria");
    chartTonometria->setRenderHint(QPainter::Antialiasing);
    auto* l04 = new QHBoxLayout(pnl04);
    l04->setContentsMargins(0, 0, 0, 0);
    l04->addWidget(chartTonometria, 2);
    l04->addWidget(CriarExames(pnl04), 1);

    auto* pnl05 = NovoPainel(area, "pnl05");
    auto* l05 = new QHBoxLayout(pnl05);
    l05->setContentsMargins(0, 0, 0, 0);
    l05->addLayout(Rotulado(pnl05, "Diagnóstico", dbDiagnostico, Memo), 2);
    l05->addLayout(Rotulado(pnl05, "Conduta", dbConduta, Memo), 2);
    l05->addLayout(Rotulado(pnl05, "CID", mmCID, Memo), 1);

    auto* layout = new QVBoxLayout(area);
    layout->addWidget(pnl01, 3);
    layout->addWidget(CriarRefracao());
    layout->addWidget(pnl03, 2);
    layout->addWidget(pnl04, 3);
    layout->addWidget(pnl05, 2);

    for (QObject* campo :
         {static_cast<QObject*>(edtTonometriaOD), static_cast<QObject*>(edtTonometriaOE),
          static_cast<QObject*>(edtTonometriaHorario), static_cast<QObject*>(cbAdicaoOD),
          static_cast<QObject*>(cbAVPertoOD), static_cast<QObject*>(edtEsfOD),
          static_cast<QObject*>(edtCilOD), static_cast<QObject*>(edtEixoOD),
          static_cast<QObject*>(edtEsfOE), static_cast<QObject*>(edtCilOE),
          static_cast<QObject*>(edtEixoOE)})
        campo->installEventFilter(this);
    return area;
}

QWidget* TfrmProntuario::CriarRefracao() {
    auto* pnl02 = NovoPainel(this, "pnl02");
    auto* grade = new QGridLayout(pnl02);
    grade->setContentsMargins(0, 4, 0, 4);
    grade->addWidget(NovoTitulo(pnl02, nullptr, "Refração"), 0, 0);
    grade->addWidget(NovoRotulo(pnl02, nullptr, "AV"), 0, 5);
    grade->addWidget(NovoRotulo(pnl02, nullptr, "Perto - Adição"), 0, 7, 1, 2);
    grade->addWidget(NovoRotulo(pnl02, nullptr, "Óculos - observações"), 0, 9);
    // Each eye's row, its boxes named after the eye ("edtEsfOD", "cbAVPertoOE"...).
    const struct {
        QByteArray olho;
        QLineEdit **esf, **cil, **eixo;
        QComboBox **av, **tipo, **adicao, **perto;
    } olhos[] = {
        {"OD", &edtEsfOD, &edtCilOD, &edtEixoOD, &cbAVOD, &cbAVTipoOD, &cbAdicaoOD, &cbAVPertoOD},
        {"OE", &edtEsfOE, &edtCilOE, &edtEixoOE, &cbAVOE, &cbAVTipoOE, &cbAdicaoOE, &cbAVPertoOE}};
    int linha = 1;
    for (const auto& o : olhos) {
        *o.esf = Medida(NovaCaixa(pnl02, "edtEsf" + o.olho), 70);
        *o.cil = Medida(NovaCaixa(pnl02, "edtCil" + o.olho), 70);
        *o.eixo = Medida(NovaCaixa(pnl02, "edtEixo" + o.olho), 50);
        *o.av = NovaLista(pnl02, "cbAV" + o.olho, av_longe);
        *o.tipo = NovaLista(pnl02, "cbAVTipo" + o.olho, av_tipo);
        *o.adicao = NovaLista(pnl02, "cbAdicao" + o.olho, adicao);
        *o.perto = NovaLista(pnl02, "cbAVPerto" + o.olho, av_perto);
        grade->addWidget(NovoRotulo(pnl02, nullptr, o.olho), linha, 0);
        grade->addWidget(*o.esf, linha, 1);
        grade->addWidget(*o.cil, linha, 2);
        grade->addWidget(NovoRotulo(pnl02, nullptr, "x"), linha, 3);
        grade->addWidget(*o.eixo, linha, 4);
        grade->addWidget(*o.av, linha, 5);
        grade->addWidget(*o.tipo, linha, 6);
        grade->addWidget(*o.adicao, linha, 7);
        grade->addWidget(*o.perto, linha, 8);
        ++linha;
    }
    cbOculosObservacoes = Novo<QComboBox>(pnl02, "cbOculosObservacoes");
    cbOculosObservacoes->setEditable(true);
    cbOculosObservacoes->lineEdit()->setMaxLength(360);
    Button1 = NovoBotao(pnl02, "Button1", "Cartão");
    Button2 = NovoBotao(pnl02, "Button2", "A5");
    grade->addWidget(cbOculosObservacoes, 1, 9);
    auto* impressao = new QHBoxLayout;
    impressao->addWidget(Button1);
    impressao->addWidget(Button2);
    impressao->addStretch();
    grade->addLayout(impressao, 2, 9);
    grade->setColumnStretch(9, 1);
    LigarOculos();
    return pnl02;
}

QWidget* TfrmProntuario::CriarTonometria() {
    auto* bloco = new QWidget(this);
    edtTonometriaOD =
        NovoNumero(bloco, "edtTonometriaOD", *TabelaDoProntuario().coluna("tonometria_od"));
    edtTonometriaOE =
        NovoNumero(bloco, "edtTonometriaOE", *TabelaDoProntuario().coluna("tonometria_oe"));
    edtTonometriaHorario = Medida(NovaCaixa(bloco, "edtTonometriaHorario"), 60);
    // A pressure is taken once its box has read it: a refused text has gone back to the stored
    // value by then.
    for (TCaixaDeNumero* pressao : {edtTonometriaOD, edtTonometriaOE}) {
        pressao->setFixedWidth(60);
        connect(pressao, &QAbstractSpinBox::editingFinished, this,
                [this, pressao] { SairDoCampo(pressao); });
    }
    UsarMascaraHorario(edtTonometriaHorario);
    auto* sopro = NovoBotao(bloco, "btnSopro", "Sopro");
    sopro->setFocusPolicy(Qt::NoFocus);
    auto* grade = new QGridLayout(bloco);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->addWidget(NovoTitulo(bloco, nullptr, "Tonometria"), 0, 0, 1, 2);
    grade->addWidget(NovoRotulo(bloco, nullptr, "OD"), 1, 0);
    grade->addWidget(edtTonometriaOD, 1, 1);
    grade->addWidget(NovoRotulo(bloco, nullptr, "OE"), 2, 0);
    grade->addWidget(edtTonometriaOE, 2, 1);
    grade->addWidget(NovoRotulo(bloco, nullptr, "às"), 3, 0);
    grade->addWidget(edtTonometriaHorario, 3, 1);
    grade->addWidget(sopro, 4, 1);
    grade->setRowStretch(5, 1);
    return bloco;
}

QWidget* TfrmProntuario::CriarRodape() {
    auto* rodape = new QWidget(this);
    lblBloqueio = NovoRotulo(rodape, "lblBloqueio");
    m_gravadoAs = NovaLinhaGravadoAs(rodape, "lblGravado");
    btnSalvar = NovoBotao(rodape, "btnSalvar", "Salvar");
    btnExames = NovoBotao(rodape, "btnExames", "Fazer exames");
    btnConcluir = NovoBotao(rodape, "btnConcluir", "Concluir");
    btnFechar = NovoBotao(rodape, "btnFechar", "Fechar");
    auto* layout = new QHBoxLayout(rodape);
    layout->addWidget(lblBloqueio);
    layout->addWidget(m_gravadoAs);
    layout->addStretch();
    for (QPushButton* b : {btnSalvar, btnExames, btnConcluir, btnFechar}) {
        b->setMinimumWidth(140);
        layout->addWidget(b);
    }
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        if (!mProntuarios->isEmpty())
            Salvar_Prontuario(mProntuarios->field("id").asInteger());
    });
    connect(btnExames, &QPushButton::clicked, this, [this] { Finalizar("Exames"); });
    connect(btnConcluir, &QPushButton::clicked, this, [this] { Finalizar("Liberado"); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    return rodape;
}

void TfrmProntuario::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    dbAnamnese->setFocus();
}

bool TfrmProntuario::eventFilter(QObject* watched, QEvent* event) {
    // The pressures are taken on their own editingFinished, once their boxes have read them.
    const bool pressao = watched == edtTonometriaOD || watched == edtTonometriaOE;
    if (event->type() == QEvent::FocusOut && !pressao)
        SairDoCampo(watched);
    if (event->type() == QEvent::KeyPress && (qobject_cast<QLineEdit*>(watched) || pressao)) {
        // Enter in a refraction or pressure box goes on to the next box, as Tab does.
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmProntuario::keyPressEvent(QKeyEvent* event) {
    // Esc would close the window on what was typed; it is left to the close box and "Fechar",
    // which ask first.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
