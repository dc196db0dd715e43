/*
 * Lists the refunds of a period, optionally for one professional, in a grid, and adds, edits,
 * deletes and prints them. The "Adicionar" tab validates and sends a new refund; the "Pesquisar"
 * tab sets the period and the filter. Every change goes to the back end, and then Get_Reembolsos
 * loads the list again from the back end with the current dates and FiltroProfissional. The
 * professionals' list must be loaded before the refunds, which are loaded with it. A paid refund
 * keeps its description and value locked in the grid and cannot be deleted.
 */
#include "views/financeiro/frmreembolsos.h"

#include "componentes/barradeperiodo.h"
#include "componentes/estilodacelula.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/report/report.h"
#include "views/cirurgia/listademedicos.h"
#include "views/financeiro/reembolso.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The date box of a new refund can be emptied: its first day stands for "no date" and shows
// blank.
const QDate SemData(1900, 1, 1);

// A paid refund keeps its description and value until its mark is cleared and saved alone.
const TLinhaPaga ReembolsoPago{.marca = "pago", .travados = {"descricao", "valor"}};

// Makes the description and value cells editable only while the row is not paid.
bool ReembolsoNaoPago(const TRecordView& linha) {
    return !linha.asBoolean("pago");
}

} // namespace

// The window lives on the stack and is destroyed when the modal loop returns.
void TfrmReembolsos::Abrir(QWidget* owner) {
    TfrmReembolsos janela(owner);
    janela.exec();
}

// The tabs are built before the opening dates are set, because dtInicio and dtFinal come from
// CriarAbaPesquisar.
TfrmReembolsos::TfrmReembolsos(QWidget* owner) : QDialog(owner) {
    setObjectName("frmReembolsos");
    setWindowTitle("Reembolsos");
    TamanhoNaTela(this, 1000, 640);

    mListaDeMedicos = NovaListaDeMedicos(this);
    mReembolsos = NovaTabelaDeReembolsos(this);

    pgReembolsos = Novo<QTabWidget>(this, "pgReembolsos");
    tabAdicionarReembolso = CriarAbaAdicionar();
    tabFiltrar = CriarAbaPesquisar();
    pgReembolsos->addTab(tabAdicionarReembolso, "Adicionar");
    pgReembolsos->addTab(tabFiltrar, "Pesquisar");
    // Fixed height for the tabs, so any extra height goes to the grid.
    pgReembolsos->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    CriarGrade();

    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");
    // "Fechar", Esc and the close box: the row being corrected is saved first (a refused one keeps
    // the window open), then a refund typed and not added is asked about.
    PerguntarAoFechar(
        this, btnSalvar, [this] { return !edtDescricao->text().isEmpty(); }, PerguntaNaoAdicionados,
        [this] { return m_modelo->postPending(); });
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnSalvar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Reembolsos"));
    layout->addWidget(pgReembolsos);
    layout->addWidget(gridReembolsos, 1);
    layout->addLayout(rodape);

    // Opening: the current month, a new refund dated today, every professional.
    const TIntervaloDeDatas mes = IntervaloDoPeriodo(TPeriodo::MesAtual, relogio::Hoje());
    dtInicio->setDate(mes.inicio);
    dtFinal->setDate(mes.fim);
    data->setDate(relogio::Hoje());
    pgReembolsos->setCurrentWidget(tabAdicionarReembolso);
    // Professionals first: CarregarReembolsos takes mListaDeMedicos.
    Get_ListaDeMedicos();
    Get_Reembolsos();
}

// Builds the row of boxes for a new refund: the date, the professional, the description, the value
// and the add button.
QWidget* TfrmReembolsos::CriarAbaAdicionar() {
    auto* aba = NovoPainel(this, "tabAdicionarReembolso");
    data = NovaData(aba, "data");
    // At its minimum the box shows the special text, a space, so SemData looks blank.
    data->setMinimumDate(SemData);
    data->setSpecialValueText(" ");
    cbProfissional = NovaLista(aba, "cbProfissional");
    cbProfissional->setMinimumWidth(220);
    edtDescricao = NovaCaixa(aba, "edtDescricao");
    // The value box takes the valor column's limits.
    edtValor = NovoNumero(aba, "edtValor", *TabelaDeReembolsos().coluna("valor"));
    edtValor->setMinimumWidth(110);
    auto* btnAdicionar = NovoBotao(aba, "btnAdicionar", "Adicionar");
    connect(btnAdicionar, &QPushButton::clicked, this, &TfrmReembolsos::btnAdicionarClick);

    auto* layout = new QGridLayout(aba);
    layout->addWidget(NovoRotulo(aba, nullptr, "Data"), 0, 0);
    layout->addWidget(NovoRotulo(aba, nullptr, "Reembolso para"), 0, 1);
    layout->addWidget(NovoRotulo(aba, nullptr, "Descrição"), 0, 2);
    layout->addWidget(NovoRotulo(aba, nullptr, "Valor"), 0, 3);
    layout->addWidget(data, 1, 0);
    layout->addWidget(cbProfissional, 1, 1);
    layout->addWidget(edtDescricao, 1, 2);
    layout->addWidget(edtValor, 1, 3);
    layout->addWidget(btnAdicionar, 1, 4);
    layout->setColumnStretch(2, 1);
    return aba;
}

QWidget* TfrmReembolsos::CriarAbaPesquisar() {
    auto* aba = NovoPainel(this, "tabFiltrar");
    // The period boxes and the buttons for the month and the quarters come from the bar; its two
    // date boxes are kept as dtInicio and dtFinal.
    auto* barra = new TBarraDePeriodo(aba, relogio::Agora, {.botoes = BotoesDoMesEDosTrimestres()});
    dtInicio = barra->inicio;
    dtFinal = barra->fim;
    auto* SpeedButton1 = barra->Aplicar("SpeedButton1", QStyle::SP_BrowserReload, "Pesquisar");
    connect(SpeedButton1, &QPushButton::clicked, this, &TfrmReembolsos::SpeedButton1Click);
    cbFiltrarProfissional = NovaLista(aba, "cbFiltrarProfissional");
    cbFiltrarProfissional->setMinimumWidth(220);
    // QComboBox::activated fires only on the user's choice, so setting the index in code does not
    // reload.
    connect(cbFiltrarProfissional, &QComboBox::activated, this,
            &TfrmReembolsos::cbFiltrarProfissionalChange);
    auto* btnImprimir = NovoBotao(aba, "btnImprimir", "Imprimir");
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmReembolsos::btnImprimirClick);

    auto* linha = new QHBoxLayout(aba);
    barra->Dispor(linha);
    // Choosing a period on the bar reloads the list at once.
    connect(barra, &TBarraDePeriodo::Escolhido, this, &TfrmReembolsos::Get_Reembolsos);
    linha->addSpacing(12);
    linha->addWidget(NovoRotulo(aba, nullptr, "Filtrar por"));
    linha->addWidget(cbFiltrarProfissional);
    linha->addStretch();
    linha->addWidget(btnImprimir);
    return aba;
}

// Builds the grid over mReembolsos. Its rows are saved only as pending rows through
// Salvar_AlteracoesEmReembolso.
void TfrmReembolsos::CriarGrade() {
    gridReembolsos =
        NovaGrade(this, "gridReembolsos", mReembolsos,
                  {TGridColumn::data("data", "Data").setWidth(100),
                   TGridColumn::data("profissional", "Reembolso para").setWidth(220),
                   TGridColumn::data("descricao", "Descrição")
                       .setWidth(300)
                       .setEditable()
                       .setActiveWhen(ReembolsoNaoPago),
                   TGridColumn::data("valor", "Valor")
                       .setWidth(110)
                       .setEditable()
                       .setActiveWhen(ReembolsoNaoPago)
                       .setRoleData(CelulaADireita),
                   TGridColumn::check("pago", "Pago?").setWidth(60).setEditable(),
                   ColunaSalvar(mReembolsos, 80).setRoleData(CelulaCentrada),
                   TGridColumn::action("apagar", "", [this] { gridReembolsosApagarClick(); })
                       .setWidth(80)
                       .setRoleData(CelulaCentrada)});
    // Column 2, the description, takes the width that is left.
    gridReembolsos->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_modelo = ModeloDaGrade(gridReembolsos);
    m_modelo->setPosting(TPosting::Pending);
    mReembolsos->setSaveHook([this] { return Salvar_AlteracoesEmReembolso(); });
}

// If the list cannot be read, both boxes are left as they were.
void TfrmReembolsos::Get_ListaDeMedicos() {
    if (!GetListaDeMedicos(mListaDeMedicos))
        return;
    PreencherComMedicos(cbProfissional, mListaDeMedicos, false);
    // No professional is chosen, so Inserir_Reembolso makes the user pick one.
    cbProfissional->setCurrentIndex(-1);
    // The filter box gets the extra first entry, whose empty data means every professional.
    PreencherComMedicos(cbFiltrarProfissional, mListaDeMedicos, true);
}

void TfrmReembolsos::Get_Reembolsos() {
    const RestResponse r =
        Ler(UrlDosReembolsos(dtInicio->date(), dtFinal->date(), FiltroProfissional));
    // An error keeps the rows that are already shown.
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    gridReembolsos->setUpdatesEnabled(false);
    CarregarReembolsos(mReembolsos, r.body, mListaDeMedicos);
    gridReembolsos->setUpdatesEnabled(true);
}

// A start after the end is moved onto the end: from day 10 to day 5 becomes day 5 only.
void TfrmReembolsos::SpeedButton1Click() {
    if (dtInicio->date() > dtFinal->date())
        dtInicio->setDate(dtFinal->date());
    Get_Reembolsos();
}

void TfrmReembolsos::cbFiltrarProfissionalChange(int indice) {
    // Builds the fragment added to the list's query; an entry with empty data removes the filter.
    const QString usuario = cbFiltrarProfissional->itemData(indice).toString();
    FiltroProfissional = usuario.isEmpty() ? QString() : "&profissional=eq." + usuario;
    Get_Reembolsos();
}

void TfrmReembolsos::btnAdicionarClick() {
    // The list after an addition holds every professional, and the filter box says so.
    FiltroProfissional.clear();
    // Setting it in code does not fire activated, so Inserir_Reembolso's reload is the only one.
    cbFiltrarProfissional->setCurrentIndex(0);
    Inserir_Reembolso();
}

// Checks the date, then the professional, then the description, stopping at the first missing one
// and putting the focus on its box.
void TfrmReembolsos::Inserir_Reembolso() {
    if (data->date() == SemData) {
        Dialogs::Message("Favor escolher uma data.");
        data->setFocus();
        return;
    }
    if (cbProfissional->currentIndex() < 0) {
        Dialogs::Message("Favor escolher o profissional que receberá o reembolso.");
        cbProfissional->setFocus();
        return;
    }
    if (edtDescricao->text().trimmed().isEmpty()) {
        Dialogs::Message("Favor detalhar o reembolso.");
        edtDescricao->setFocus();
        return;
    }
    const TNovoReembolso novo{data->date(), edtDescricao->text(),
                              cbProfissional->currentData().toString(),
                              qRound64(edtValor->value() * 100)};
    const TGravacao g = InserirReembolso(novo);
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir o reembolso.");
        return;
    }
    // On success the list is reloaded, and only the description and value are cleared; the date
    // and professional stay for the next refund.
    Get_Reembolsos();
    edtDescricao->clear();
    edtValor->setValue(0);
}

// Runs as the grid's save hook. The ReembolsoPago rule keeps a paid row's description and value
// unless the mark is cleared and saved alone.
bool TfrmReembolsos::Salvar_AlteracoesEmReembolso() {
    return VersaoGravada(
        this, mReembolsos, GravarReembolso(*mReembolsos), "Não foi possível salvar o reembolso.",
        [this] { Get_Reembolsos(); }, ReembolsoPago);
}

void TfrmReembolsos::gridReembolsosApagarClick() {
    // Reads the row under the cursor; a paid refund is refused before any question is asked.
    if (mReembolsos->field("pago").asBoolean()) {
        Dialogs::Warning("Não é possível apagar o reembolso selecionado.");
        return;
    }
    if (Dialogs::Question("Deseja apagar o reembolso selecionado?"))
        Apagar_Reembolsos(mReembolsos->field("id").asInteger());
}

void TfrmReembolsos::Apagar_Reembolsos(qint64 id) {
    // The cursor must be on the row, since the delete call takes the current record.
    if (!mReembolsos->locate("id", id))
        return;
    LinhaApagada(mReembolsos, id, ApagarReembolso(*mReembolsos), FalhaAoApagar,
                 [this] { Get_Reembolsos(); });
}

void TfrmReembolsos::btnImprimirClick() {
    gridReembolsos->setUpdatesEnabled(false);
    // The list stays in this order on screen until the next load.
    mReembolsos->sortOnFields(QStringList{"profissional"});
    TReport frReport1;
    frReport1.SetDataset("frDBReembolsos", mReembolsos);
    frReport1.SetDataset("frDBListaMedicos", mListaDeMedicos);
    // The report file path is relative to the working directory, and it is previewed only if it
    // loads.
    if (frReport1.LoadFromFile("relatorios\\reembolsos.lrf"))
        frReport1.Preview();
    gridReembolsos->setUpdatesEnabled(true);
}
