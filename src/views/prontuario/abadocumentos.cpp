/*
 * Runs one record tab for either medical certificates or reports: a left column with the user's
 * templates and the patient's issued documents, and an editor panel that is hidden until a
 * document is opened. Clicking a template opens a new document with the patient's name filled in,
 * and clicking an issued document loads that row. The title and text boxes write into the shared
 * document record as they change, and the text and date boxes also write on focus-out. Salvar and
 * Apagar send the record along with the row it was loaded from, then react to what the store
 * answers. Nomes gives each kind its own object names and captions.
 */
#include "views/prontuario/abadocumentos.h"

#include "componentes/dica.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/mascara.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/datadotexto.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The names each kind gives its controls and tables.
struct TNomes {
    // The char pointers are the object names given to the tables and widgets; the QStrings at the
    // end are texts the user sees.
    const char* mTemplates;
    const char* mDocumentos;
    const char* gridTemplate;
    const char* gridDocumentos;
    const char* lblEmitidos;
    const char* btnAtualizar;
    const char* scrollBox;
    const char* pnlDocumento;
    const char* btnApagar;
    const char* btnSalvar;
    const char* btnImprimir;
    const char* btnImprimirMenu;
    const char* popupMenu;
    const char* menuItemA5;
    const char* menuItemA4;
    const char* lblNomeDoPaciente;
    const char* lblId;
    const char* edtTitulo;
    const char* mmTexto;
    const char* edtData;
    const char* edtEmitidoPor;
    // opcoes heads the template grid's title column, emitidos is the label above the issued list,
    // and itemA5 and itemA4 are the print menu's entries.
    QString opcoes;
    QString emitidos;
    QString itemA5;
    QString itemA4;
};

// The two tables are function-local statics, built on the first call, so the returned reference
// stays valid; any kind other than Atestado gets the report names.
const TNomes& Nomes(TTipoDocumento tipo) {
    static const TNomes atestados{"mTemplatesAtestados",
                                  "mAtestados",
                                  "gridTemplateAtestados",
                                  "gridAtestados",
                                  "lblAtestadosEmitidos",
                                  "btnTemplatesAtestadosAtualizar",
                                  "ScrollBoxAtestados",
                                  "pnlAtestado",
                                  "btnAtestadoApagar",
                                  "btnAtestadoSalvar",
                                  "btnAtestadosImprimir",
                                  "btnAtestadosImprimirMenu",
                                  "PopupMenuAtestados",
                                  "MenuItemAtestadoA5",
                                  "MenuItemAtestadoA4",
                                  "lblAtestadoNomeDoPaciente",
                                  "lblAtestadoId",
                                  "edtAtestadoTitulo",
                                  "mmAtestadoTexto",
                                  "edtAtestadoData",
                                  "edtAtestadoEmitidoPor",
                                  QStringLiteral("Opções de atestados"),
                                  QStringLiteral("Atestados emitidos"),
                                  QStringLiteral("Atestado - A5"),
                                  QStringLiteral("Atestado - A4")};
    static const TNomes laudos{"mTemplatesLaudos",
                               "mLaudos",
                               "gridTemplateLaudos",
                               "gridLaudos",
                               "lblLaudosEmitidos",
                               "btnTemplatesAtestadosAtualizar1",
                               "ScrollBoxLaudos",
                               "pnlLaudo",
                               "btnLaudoApagar",
                               "btnLaudoSalvar",
                               "btnLaudoImprimir",
                               "btnLaudosImprimirMenu",
                               "PopupMenuLaudos",
                               "MenuItemLaudoA5",
                               "MenuItemLaudoA4",
                               "lblLaudoNomeDoPaciente",
                               "lblLaudoId",
                               "edtLaudoTitulo",
                               "mmLaudoTexto",
                               "edtLaudoData",
                               "edtLaudoEmitidoPor",
                               QStringLiteral("Opções de laudos"),
                               QStringLiteral("Laudos emitidos"),
                               QStringLiteral("Laudo - A5"),
                               QStringLiteral("Laudo - A4")};
    return tipo == TTipoDocumento::Atestado ? atestados : laudos;
}

// Background of both the left column and the editor panel, painted by Pintar.
const QColor FundoDaAba(0xfd, 0xfd, 0xfd);

void Pintar(QWidget* widget) {
    // Without autoFillBackground the palette's Window colour is not painted behind the children,
    // so the colour set below would not show.
    widget->setAutoFillBackground(true);
    QPalette cores = widget->palette();
    cores.setColor(QPalette::Window, FundoDaAba);
    widget->setPalette(cores);
}

// The issued list's cells: bold and centred.
QVariant Destacada(const TRecordView&, int role) {
    // Ignores the record; every role other than alignment and font gets an empty QVariant.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::FontRole) {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    return {};
}

} // namespace

// A certificate hands over its CID field, so loading and saving read and write it through m_cid.
TAbaDocumentos::TAbaDocumentos(TAtestado& atestado, const TPrescricaoPaciente& paciente,
                               const TPrescricaoProntuario& prontuario, QWidget* parent)
    : TAbaDocumentos(TTipoDocumento::Atestado, atestado, &atestado.CID, paciente, prontuario,
                     parent) {}

// A report has no CID: with m_cid null, the cid is neither written on load nor sent on save.
TAbaDocumentos::TAbaDocumentos(TLaudo& laudo, const TPrescricaoPaciente& paciente,
                               const TPrescricaoProntuario& prontuario, QWidget* parent)
    : TAbaDocumentos(TTipoDocumento::Laudo, laudo, nullptr, paciente, prontuario, parent) {}

// The two tables are created first because CriarColunaEsquerda binds its grids to mTemplates and
// mDocumentos; the editor sits inside a scroll area that takes all width beyond the fixed left
// column.
TAbaDocumentos::TAbaDocumentos(TTipoDocumento tipo, TDocumento& documento, QString* cid,
                               const TPrescricaoPaciente& paciente,
                               const TPrescricaoProntuario& prontuario, QWidget* parent)
    : QWidget(parent), m_tipo(tipo), m_documento(documento), m_cid(cid), m_paciente(paciente),
      m_prontuario(prontuario) {
    const TNomes& nomes = Nomes(tipo);
    mTemplates = NovaTabelaTemplates(this);
    mTemplates->setObjectName(nomes.mTemplates);
    mDocumentos = NovaTabelaDocumentos(tipo, this);
    mDocumentos->setObjectName(nomes.mDocumentos);

    auto* trabalho = Novo<QScrollArea>(this, nomes.scrollBox);
    trabalho->setWidgetResizable(true);
    // Created without a parent; setWidget below hands it to the scroll area.
    auto* area = new QWidget;
    auto* areaLayout = new QHBoxLayout(area);
    areaLayout->setContentsMargins(8, 8, 8, 8);
    areaLayout->addWidget(CriarEditor());
    // The stretch keeps the fixed-width panel at the left edge instead of centring or widening it.
    areaLayout->addStretch();
    trabalho->setWidget(area);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CriarColunaEsquerda());
    layout->addWidget(trabalho, 1);
}

QWidget* TAbaDocumentos::CriarColunaEsquerda() {
    const TNomes& nomes = Nomes(m_tipo);
    auto* coluna = new QWidget(this);
    coluna->setFixedWidth(340);
    Pintar(coluna);

    auto* atualizar = Novo<QToolButton>(coluna, nomes.btnAtualizar);
    atualizar->setIcon(QIcon::fromTheme("view-refresh"));
    Dica(atualizar, "Atualizar");
    atualizar->setAutoRaise(true);
    // Without an icon theme (Windows has none) the picture would be blank: the word stands in.
    if (atualizar->icon().isNull())
        atualizar->setText("Atualizar");

    // Titles sit in column 0, which stretches over the width that the narrow button column leaves.
    m_gridTemplates = NovaGrade(
        coluna, nomes.gridTemplate, mTemplates,
        {TGridColumn::data("titulo", nomes.opcoes), TGridColumn::button({}, {}, {}).setWidth(20)});
    m_gridTemplates->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    // Abbreviation (width 44), date (width 100) and title, which stretches in column 2; every cell
    // goes through Destacada.
    m_gridDocumentos =
        NovaGrade(coluna, nomes.gridDocumentos, mDocumentos,
                  {TGridColumn::data("abreviatura", {}).setWidth(44).setRoleData(Destacada),
                   TGridColumn::data("data", "Data").setWidth(100).setRoleData(Destacada),
                   TGridColumn::data("titulo", "Título").setRoleData(Destacada)});
    m_gridDocumentos->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(NovoRotulo(coluna, nullptr, "Opções"));
    cabecalho->addStretch();
    cabecalho->addWidget(atualizar);
    auto* layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(cabecalho);
    // The templates take a fifth of the height, the issued documents the rest.
    layout->addWidget(m_gridTemplates, 1);
    layout->addWidget(NovoRotulo(coluna, nomes.lblEmitidos, nomes.emitidos));
    layout->addWidget(m_gridDocumentos, 4);

    connect(atualizar, &QToolButton::clicked, this, &TAbaDocumentos::btnTemplatesAtualizarClick);
    connect(m_gridTemplates, &QTableView::clicked, this, &TAbaDocumentos::gridTemplateCellClick);
    connect(m_gridDocumentos, &QTableView::clicked, this, &TAbaDocumentos::gridDocumentosCellClick);
    return coluna;
}

QWidget* TAbaDocumentos::CriarEditor() {
    const TNomes& nomes = Nomes(m_tipo);
    // Parentless until the returned panel is added to the scroll area's layout;
    // Carregar_Documento_Edit shows it and FecharEditor hides it again.
    m_pnlDocumento = Nomeado(new QWidget, nomes.pnlDocumento);
    m_pnlDocumento->setFixedWidth(628);
    Pintar(m_pnlDocumento);
    m_pnlDocumento->hide();

    m_btnApagar = NovoBotao(m_pnlDocumento, nomes.btnApagar, "Apagar");
    m_btnSalvar = NovoBotao(m_pnlDocumento, nomes.btnSalvar, "Salvar");
    btnImprimir = NovoBotao(m_pnlDocumento, nomes.btnImprimir, "Imprimir");
    btnImprimirMenu = Novo<QToolButton>(m_pnlDocumento, nomes.btnImprimirMenu);
    btnImprimirMenu->setArrowType(Qt::DownArrow);
    PopupMenu = Novo<QMenu>(this, nomes.popupMenu);
    MenuItemA5 = Nomeado(PopupMenu->addAction(nomes.itemA5), nomes.menuItemA5);
    MenuItemA4 = Nomeado(PopupMenu->addAction(nomes.itemA4), nomes.menuItemA4);

    m_lblNomeDoPaciente = NovoRotulo(m_pnlDocumento, nomes.lblNomeDoPaciente);
    QFont grande = m_lblNomeDoPaciente->font();
    // The patient's name is six points larger than the default font and wraps instead of widening
    // the panel.
    grande.setPointSize(grande.pointSize() + 6);
    m_lblNomeDoPaciente->setFont(grande);
    m_lblNomeDoPaciente->setWordWrap(true);
    m_lblId = NovoRotulo(m_pnlDocumento, nomes.lblId);
    m_edtTitulo = NovaCaixa(m_pnlDocumento, nomes.edtTitulo);
    m_edtTitulo->setAlignment(Qt::AlignCenter);
    m_mmTexto = Novo<QPlainTextEdit>(m_pnlDocumento, nomes.mmTexto);
    m_mmTexto->setFixedSize(506, 340);
    m_edtData = NovaCaixa(m_pnlDocumento, nomes.edtData);
    m_edtData->setAlignment(Qt::AlignCenter);
    m_edtData->setFixedWidth(110);
    UsarMascaraData(m_edtData);
    m_edtEmitidoPor = NovoRotulo(m_pnlDocumento, nomes.edtEmitidoPor);
    QFont italico = m_edtEmitidoPor->font();
    italico.setItalic(true);
    m_edtEmitidoPor->setFont(italico);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_btnApagar);
    botoes->addStretch();
    botoes->addWidget(m_btnSalvar);
    botoes->addWidget(btnImprimir);
    botoes->setSpacing(2);
    botoes->addWidget(btnImprimirMenu);

    auto* texto = new QVBoxLayout;
    texto->setSpacing(6);
    texto->addWidget(m_lblNomeDoPaciente);
    texto->addWidget(m_lblId);
    texto->addWidget(m_edtTitulo);
    texto->addWidget(m_mmTexto);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_edtEmitidoPor);
    rodape->addStretch();
    rodape->addWidget(m_edtData);
    texto->addLayout(rodape);
    auto* centro = new QHBoxLayout;
    centro->addStretch();
    centro->addLayout(texto);
    centro->addStretch();

    auto* layout = new QVBoxLayout(m_pnlDocumento);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(botoes);
    layout->addSpacing(12);
    layout->addLayout(centro);
    layout->addStretch();

    // Each change to the title or text goes straight into m_documento, so the record follows the
    // boxes; programmatic setText and setPlainText fire these handlers too.
    connect(m_edtTitulo, &QLineEdit::textChanged, this,
            [this](const QString& titulo) { m_documento.Titulo = titulo; });
    connect(m_mmTexto, &QPlainTextEdit::textChanged, this,
            [this] { m_documento.Texto = m_mmTexto->toPlainText(); });
    // The date is read only on focus-out, since a half-typed date would not parse; the text is
    // also copied there.
    m_mmTexto->installEventFilter(this);
    m_edtData->installEventFilter(this);
    connect(m_btnSalvar, &QPushButton::clicked, this, &TAbaDocumentos::btnSalvarClick);
    connect(m_btnApagar, &QPushButton::clicked, this, &TAbaDocumentos::btnApagarClick);
    return m_pnlDocumento;
}

// For example, if the templates once came back with rows but the documents came back empty, later
// visits reread only the documents.
void TAbaDocumentos::Carregar() {
    // A list that has never held a row is read again at each visit.
    LerListas(!m_templatesAbertos, !m_documentosAbertos);
}

// A patient change or a save rereads both lists, whatever was read before.
void TAbaDocumentos::AbrirPorPaciente() {
    LerListas(true, true);
}

void TAbaDocumentos::LerListas(bool templates, bool documentos) {
    // Both lists are read together; each is kept as opened once it has held a row.
    TLeitura templatesLidos = TLeitura::Falhou;
    TLeitura documentosLidos = TLeitura::Falhou;
    QList<TLeituraJunta> leituras;
    if (templates)
        leituras << LeituraDosTemplatesDocumentos(m_tipo, signinstate::USER_ID, mTemplates,
                                                  templatesLidos);
    if (documentos)
        leituras << LeituraDosDocumentos(m_tipo, m_paciente.Id, mDocumentos, documentosLidos);
    // When both lists are already opened, Carregar reads nothing.
    if (leituras.isEmpty())
        return;
    LerJuntas(leituras);
    if (templatesLidos == TLeitura::ComLinhas)
        m_templatesAbertos = true;
    if (documentosLidos == TLeitura::ComLinhas)
        m_documentosAbertos = true;
}

// Rereads the templates alone; the flag can only be set here, never cleared.
void TAbaDocumentos::btnTemplatesAtualizarClick() {
    if (AbrirTemplatesDocumentos(m_tipo, signinstate::USER_ID, mTemplates) == TLeitura::ComLinhas)
        m_templatesAbertos = true;
}

// Only the certificate list drops its header, grid lines and row selection; repeated calls change
// nothing more.
void TAbaDocumentos::EsconderTitulosDaLista() {
    if (m_tipo != TTipoDocumento::Atestado)
        return;
    m_gridDocumentos->horizontalHeader()->hide();
    m_gridDocumentos->setShowGrid(false);
    m_gridDocumentos->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void TAbaDocumentos::gridTemplateCellClick() {
    EsconderTitulosDaLista();
    // A locked consultation gets no new document.
    if (mTemplates->isEmpty() || m_prontuario.Bloqueado)
        return;
    // A new document has id 0, the template's title, the template text with the patient's name
    // filled in, the current time as its date, and no cid.
    Carregar_Documento_NoRecord(
        0, mTemplates->field("titulo").asString(),
        PreencherNomeDoPaciente(mTemplates->field("texto").asString(), m_paciente.Nome),
        relogio::Agora(), {});
}

void TAbaDocumentos::gridDocumentosCellClick() {
    EsconderTitulosDaLista();
    if (mDocumentos->isEmpty())
        return;
    // Reports have no cid column, so they get an empty one.
    const QString cid =
        m_tipo == TTipoDocumento::Atestado ? mDocumentos->field("cid").asString() : QString();
    Carregar_Documento_NoRecord(qint32(mDocumentos->field("id").asInteger()),
                                mDocumentos->field("titulo").asString(),
                                mDocumentos->field("texto").asString(),
                                fusohorario::MeiaNoite(mDocumentos->field("data").asDate()), cid);
    // This must come after Carregar_Documento_NoRecord, which resets m_carregado; the other order
    // would lose the loaded row sent with Salvar and Apagar.
    m_carregado = LinhaCarregada(*mDocumentos, TabelaGravadaDoDocumento(m_tipo));
}

void TAbaDocumentos::Carregar_Documento_NoRecord(qint32 id, const QString& titulo,
                                                 const QString& texto, const QDateTime& data,
                                                 const QString& cid) {
    TDocumento& documento = m_documento;
    documento.Id = id;
    // Cleared so that a document opened from a template carries no loaded row;
    // gridDocumentosCellClick sets it again afterwards.
    m_carregado = {};
    documento.Titulo = titulo;
    documento.Texto = texto;
    documento.Data = data;
    // Only a certificate has a CID to overwrite.
    if (m_cid)
        *m_cid = cid;
    Carregar_Documento_Edit();
}

void TAbaDocumentos::Carregar_Documento_Edit() {
    // A copy is used because filling the boxes fires the textChanged handlers that write back into
    // m_documento.
    const TDocumento documento = m_documento;
    m_lblNomeDoPaciente->setText(m_paciente.Nome);
    m_lblId->setText(QString::number(m_paciente.Id));
    m_edtTitulo->setText(documento.Titulo);
    m_mmTexto->setPlainText(documento.Texto);
    m_edtData->setText(documento.Data.toString("dd/MM/yyyy"));
    // The issued list's current row is the document opened from it; a new document has no
    // issuer yet.
    const QString profissional = documento.Id != 0 && !mDocumentos->isEmpty()
                                     ? mDocumentos->field("profissional").asString()
                                     : QString();
    m_edtEmitidoPor->setText("Emitido por " + profissional);
    m_edtEmitidoPor->setVisible(!profissional.isEmpty());
    // What cannot be stored any more cannot be typed either.
    m_bloqueado = m_prontuario.Bloqueado || DocumentoBloqueadoEm(documento.Data, relogio::Agora());
    m_btnApagar->setVisible(!m_bloqueado);
    m_btnSalvar->setVisible(!m_bloqueado);
    m_edtTitulo->setReadOnly(m_bloqueado);
    m_mmTexto->setReadOnly(m_bloqueado);
    m_edtData->setReadOnly(m_bloqueado);
    m_pnlDocumento->show();
    // Records the boxes as loaded, so that m_texto.Digitado can later return, keyed by object
    // name, what was typed since.
    m_texto.Guardar(m_pnlDocumento);
}

// Every event is still passed on, so the boxes keep their normal focus handling.
bool TAbaDocumentos::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_mmTexto)
            m_documento.Texto = m_mmTexto->toPlainText();
        else if (watched == m_edtData)
            edtDataExit();
    }
    return QWidget::eventFilter(watched, event);
}

void TAbaDocumentos::edtDataExit() {
    const QString texto = m_edtData->text();
    // An empty box leaves the stored date as it was.
    if (texto.isEmpty())
        return;
    try {
        m_documento.Data = fusohorario::MeiaNoite(TextoParaData(texto));
    } catch (const TEntradaInvalida& erro) {
        Dialogs::Message(erro.mensagem());
    }
}

// True tells btnSalvarClick to reread the lists, and false keeps the editor as it stands; a locked
// document returns true without storing anything.
bool TAbaDocumentos::Salvar() {
    // A locked document stays as it was stored.
    if (m_bloqueado)
        return true;
    const QString cid = m_cid ? *m_cid : QString();
    // The loaded row is sent along, which is what lets the store answer with a change or a
    // deletion made at another station.
    const TGravacao g =
        Salvar_Documento(m_tipo, m_paciente.Id, m_documento, cid, m_prontuario.Id, m_carregado);
    AvisarGravacao(g, "Não foi possível salvar o documento.");
    switch (g.resultado) {
    // The stored row becomes the new loaded row, and the boxes as they are become the new
    // typed-text baseline.
    case TResultadoDaGravacao::Gravado:
        m_carregado = LinhaCarregada(g.linha(), TabelaGravadaDoDocumento(m_tipo));
        m_texto.Guardar(m_pnlDocumento);
        return true;
    case TResultadoDaGravacao::Recusado:
        return false;
    case TResultadoDaGravacao::AlteradoEmOutraEstacao:
        MostrarGravadoComODigitado(g.linha());
        return false;
    // Deleted at another station: the switch falls through to close the editor and reread the
    // lists here, and returns false so btnSalvarClick does not reread them a second time.
    case TResultadoDaGravacao::ApagadoEmOutraEstacao:
        break;
    }
    FecharEditor();
    AbrirPorPaciente();
    return false;
}

void TAbaDocumentos::MostrarGravadoComODigitado(const QJsonObject& gravado) {
    // Taken before the reload, which overwrites the boxes.
    const QHash<QString, QString> digitado = m_texto.Digitado(m_pnlDocumento);
    // The editor shows the other station's save; what was typed here goes back over it, and
    // the record follows the boxes.
    const QString cid = m_cid ? JsonText(gravado, "cid") : QString();
    const QDate data = DataDoTexto(JsonText(gravado, "data"));
    // The id stays the same, and the record is rebuilt from the other station's title, text, date
    // and, for a certificate, cid.
    Carregar_Documento_NoRecord(m_documento.Id, JsonText(gravado, "titulo"),
                                JsonText(gravado, "texto"), fusohorario::MeiaNoite(data), cid);
    // The other station's row becomes the loaded row, so the next save is sent against it.
    m_carregado = LinhaCarregada(gravado, TabelaGravadaDoDocumento(m_tipo));
    TTextoDigitado::Devolver(m_pnlDocumento, digitado);
    // A restored date is only text in the box; edtDataExit turns it into m_documento.Data, while
    // the title and text follow through their textChanged handlers.
    if (digitado.contains(m_edtData->objectName()))
        edtDataExit();
}

// Clearing the boxes fires their textChanged handlers, which write the same empty values into the
// record.
void TAbaDocumentos::FecharEditor() {
    m_pnlDocumento->hide();
    TDocumento& documento = m_documento;
    documento.Id = 0;
    documento.Titulo.clear();
    documento.Texto.clear();
    documento.Data = {};
    m_edtTitulo->clear();
    m_mmTexto->clear();
    m_edtData->clear();
}

void TAbaDocumentos::btnSalvarClick() {
    if (Salvar())
        AbrirPorPaciente();
}

// The user is asked first; answering no changes nothing.
void TAbaDocumentos::btnApagarClick() {
    TDocumento& documento = m_documento;
    if (!Dialogs::Question("Deseja apagar o(a) " + documento.Titulo + " selecionado(a)?"))
        return;
    // A document never stored has no row to delete: the editor just closes.
    if (documento.Id != 0) {
        const TGravacao g = Apagar_ProntuarioDocumento(m_tipo, m_carregado);
        AvisarGravacao(g, FalhaAoApagar);
        // Changed at another station: the editor shows that save with the typed text over it and
        // stays open, and a refusal also leaves it open.
        if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao)
            MostrarGravadoComODigitado(g.linha());
        if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao ||
            g.resultado == TResultadoDaGravacao::Recusado)
            return;
    }
    // Reached after a deletion, a deletion already made elsewhere, or a document never stored.
    FecharEditor();
    AbrirPorPaciente();
}
