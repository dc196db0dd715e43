/*
 * Dialog that opens or closes hours of one agenda on one day. Two exclusive mode buttons switch a
 * stacked widget between the opening page and the closing page, and the combo picks the agenda
 * from the list given to Abrir. Each action hands its input to m_alteracao and then MostrarGrids
 * rewrites both grids from it; typed cells reach m_alteracao as they change. Confirming writes the
 * chosen hours either as extra hours or as closed booking rows. A 409 refusal re-reads what is
 * already stored and keeps the dialog open.
 */
#include "shell/frmalterarhorarios.h"

#include "componentes/cordotexto.h"
#include "componentes/kit.h"
#include "core/gravacao.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "shell/horariosextras.h"
#include "views/agendamentos/agendamento.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Column 3 of each grid stands out: the times that will change.
const QString CorAbrir = QStringLiteral("$00C83200");
const QString CorFechar = QStringLiteral("$005050FA");

// The look both grids share: five columns under their titles, no row numbers.
QTableWidget* ComTitulos(QTableWidget* grid, const QStringList& titulos,
                         const QList<int>& larguras) {
    // There are always five columns, even when larguras gives fewer widths; only the listed
    // columns get a width.
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels(titulos);
    grid->verticalHeader()->hide();
    // A click moves the time from one column to another: a highlight would stay on the cell
    // it left.
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int col = 0; col < larguras.size(); ++col)
        grid->setColumnWidth(col, larguras[col]);
    return grid;
}

// Writes the editor's cells into a grid: column 0 looks fixed, column 3 in its colour, and only
// the editable columns take typing.
void Mostrar(QTableWidget* grid, const TGradeDeHorarios& grade, const QString& corColuna3,
             bool textoBrancoColuna3, int ultimaEditavel) {
    // Row 0 of the editor's cells is not shown, so cell row r lands on table row r - 1.
    grid->setRowCount(grade.RowCount() - 1);
    for (int row = 1; row < grade.RowCount(); ++row) {
        for (int col = 0; col < 5; ++col) {
            QTableWidgetItem* item = grid->item(row - 1, col);
            // Items are made once and reused on later calls, so flags, colours and font are set
            // only at creation and each redraw changes only the text.
            if (!item) {
                item = new QTableWidgetItem;
                Qt::ItemFlags flags = Qt::ItemIsEnabled;
                if (col > 0)
                    flags |= Qt::ItemIsSelectable;
                // An ultimaEditavel of 3 allows typing in columns 1 to 3, and 0 makes no column
                // editable; column 0 is never editable.
                if (col > 0 && col <= ultimaEditavel)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                if (col == 0)
                    item->setBackground(grid->palette().button());
                if (col == 3) {
                    item->setBackground(CorDoTexto(corColuna3));
                    if (textoBrancoColuna3)
                        item->setForeground(Qt::white);
                    QFont negrito = grid->font();
                    negrito.setBold(true);
                    item->setFont(negrito);
                }
                if (col >= 3)
                    item->setTextAlignment(Qt::AlignCenter);
                grid->setItem(row - 1, col, item);
            }
            // Cells takes the column first, then the row.
            item->setText(grade.Cells(col, row));
        }
    }
}

} // namespace

// The dialog lives on the stack and exec runs it modally. The date text set here is what
// Gravar_Horarios and Fechar_Horarios later read back with TextoParaData.
void TfrmAlterarHorarios::Abrir(QWidget* owner, const QDate& dia,
                                const QVector<TAgendaDoEditor>& agendas) {
    TfrmAlterarHorarios janela(owner, agendas);
    janela.edtData->setText(dia.toString(QStringLiteral("dd/MM/yyyy")));
    janela.exec();
}

TfrmAlterarHorarios::TfrmAlterarHorarios(QWidget* owner, const QVector<TAgendaDoEditor>& agendas)
    : QDialog(owner), m_agendas(agendas) {
    setObjectName("frmAlterarHorarios");
    setWindowTitle("Alterar horários");
    TamanhoNaTela(this, 1120, 720);

    // Left column: the two modes, exactly one of them down.
    btnAbrirHorarios = Nomeado(new QPushButton("Abrir horários", this), "btnAbrirHorarios");
    btnFecharHorarios = Nomeado(new QPushButton("Fechar horários", this), "btnFecharHorarios");
    auto* modos = new QButtonGroup(this);
    modos->setExclusive(true);
    for (QPushButton* modo : {btnAbrirHorarios, btnFecharHorarios}) {
        modo->setCheckable(true);
        modo->setMinimumHeight(48);
        modos->addButton(modo);
    }
    // Opening mode starts checked, matching the page the constructor shows first.
    btnAbrirHorarios->setChecked(true);
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(btnAbrirHorarios);
    esquerda->addWidget(btnFecharHorarios);
    esquerda->addStretch();

    // Top: the agenda and the day.
    cbListaDeAgendas = Novo<QComboBox>(this, "cbListaDeAgendas");
    cbListaDeAgendas->setEditable(false);
    cbListaDeAgendas->setMinimumWidth(280);
    edtData = NovaCaixa(this, "edtData");
    edtData->setReadOnly(true);
    edtData->setMaximumWidth(120);
    auto* topo = new QHBoxLayout;
    topo->addWidget(NovoRotulo(this, nullptr, "Escolha a agenda"));
    topo->addWidget(cbListaDeAgendas);
    topo->addSpacing(24);
    topo->addWidget(NovoRotulo(this, nullptr, "Data da alteração"));
    topo->addWidget(edtData);
    topo->addStretch();

    // The pages have no tabs: the mode buttons switch them.
    pgControl = Novo<QStackedWidget>(this, "pgControl");
    tabAbrirHorarios = CriarPaginaAbrir();
    tabFecharHorarios = CriarPaginaFechar();
    pgControl->addWidget(tabAbrirHorarios);
    pgControl->addWidget(tabFecharHorarios);

    auto* direita = new QVBoxLayout;
    direita->addLayout(topo);
    direita->addWidget(pgControl, 1);

    btnAlterar = Nomeado(new QPushButton("Confirmar alterações", this), "btnAlterar");
    btnFechar = Nomeado(new QPushButton("Fechar", this), "btnFechar");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnAlterar);
    rodape->addWidget(btnFechar);

    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addLayout(direita, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(corpo, 1);
    layout->addLayout(rodape);

    connect(btnAbrirHorarios, &QPushButton::clicked, this,
            &TfrmAlterarHorarios::btnAbrirHorariosClick);
    connect(btnFecharHorarios, &QPushButton::clicked, this,
            &TfrmAlterarHorarios::btnFecharHorariosClick);
    connect(btnAlterar, &QPushButton::clicked, this, &TfrmAlterarHorarios::btnAlterarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);

    // The combo is filled before its change signal is connected, so neither filling it nor
    // selecting the blank first item calls a handler.
    ExibirListaAgendas();
    pgControl->setCurrentWidget(tabAbrirHorarios);
    connect(cbListaDeAgendas, &QComboBox::currentIndexChanged, this,
            &TfrmAlterarHorarios::cbListaDeAgendasChange);
}

QWidget* TfrmAlterarHorarios::CriarPaginaAbrir() {
    auto* pagina = NovoPainel(pgControl, "tabAbrirHorarios");

    edtInicial = Nomeado(new QLineEdit("08:00", pagina), "edtInicial");
    edtFinal = Nomeado(new QLineEdit("18:00", pagina), "edtFinal");
    edtIntervalo = Novo<QComboBox>(pagina, "edtIntervalo");
    // The combo is editable, so a duration not in the list can be typed; ValidarVerAlteracoes
    // checks the text before Button1Click uses it.
    edtIntervalo->setEditable(true);
    edtIntervalo->addItems({"15", "20", "30", "45", "60", "120"});
    edtIntervalo->setCurrentText("15");
    Button1 = Nomeado(new QPushButton("Ver alterações", pagina), "Button1");
    edtUmHorarioExtra = NovaCaixa(pagina, "edtUmHorarioExtra");
    btnAbrirUmHorarioExtra =
        Nomeado(new QPushButton("Abrir um horário extra", pagina), "btnAbrirUmHorarioExtra");
    for (QLineEdit* horario : {edtInicial, edtFinal, edtUmHorarioExtra}) {
        horario->setMaximumWidth(80);
        UsarMascaraHorario(horario);
    }

    gridHorarios =
        ComTitulos(Novo<QTableWidget>(pagina, "gridHorarios"),
                   {"", "Horários", "Horários após as mudanças", "Horários que serão abertos", ""},
                   {80, 150, 240, 298, 80});
    gridHorarios->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);

    auto* faixa = new QHBoxLayout;
    faixa->addWidget(NovoRotulo(pagina, nullptr, "Abrir das"));
    faixa->addWidget(edtInicial);
    faixa->addWidget(NovoRotulo(pagina, nullptr, "às"));
    faixa->addWidget(edtFinal);
    faixa->addSpacing(12);
    faixa->addWidget(NovoRotulo(pagina, nullptr, "Duração"));
    faixa->addWidget(edtIntervalo);
    faixa->addWidget(NovoRotulo(pagina, nullptr, "minutos"));
    faixa->addSpacing(12);
    faixa->addWidget(Button1);
    faixa->addStretch();
    auto* umHorario = new QHBoxLayout;
    umHorario->addWidget(NovoRotulo(pagina, nullptr, "Abrir um horário"));
    umHorario->addWidget(edtUmHorarioExtra);
    umHorario->addWidget(btnAbrirUmHorarioExtra);
    umHorario->addStretch();
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(faixa);
    layout->addLayout(umHorario);
    layout->addWidget(gridHorarios, 1);

    connect(Button1, &QPushButton::clicked, this, &TfrmAlterarHorarios::Button1Click);
    connect(btnAbrirUmHorarioExtra, &QPushButton::clicked, this,
            &TfrmAlterarHorarios::btnAbrirUmHorarioExtraClick);
    connect(gridHorarios, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { gridHorariosSelectCell(col, row + 1); });
    // gridHorariosClick acts on the row last stored by gridHorariosSelectCell.
    connect(gridHorarios, &QTableWidget::cellClicked, this, [this] { gridHorariosClick(); });
    // Writing the grids from code blocks its signals: what arrives here was typed.
    connect(gridHorarios, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Typed text is passed on with the same one-row shift that Mostrar uses.
        m_alteracao.EditarCelula(item->column(), item->row() + 1, item->text());
    });
    return pagina;
}

QWidget* TfrmAlterarHorarios::CriarPaginaFechar() {
    auto* pagina = NovoPainel(pgControl, "tabFecharHorarios");
    gridFecharHorarios =
        ComTitulos(Novo<QTableWidget>(pagina, "gridFecharHorarios"),
                   {"", "Horários abertos", "Horários fechados", "Horários que serão fechados", ""},
                   {64, 160, 160, 240, 80});
    // This page takes no typing: hours are marked for closing only by clicks.
    gridFecharHorarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gridFecharHorarios);
    connect(gridFecharHorarios, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { gridFecharHorariosSelectCell(col, row + 1); });
    connect(gridFecharHorarios, &QTableWidget::cellClicked, this,
            [this] { gridFecharHorariosClick(); });
    return pagina;
}

// The combo is cleared and refilled from m_agendas, so its positions follow that order.
void TfrmAlterarHorarios::ExibirListaAgendas() {
    cbListaDeAgendas->clear();
    // The blank first item stands for no agenda; item k (k ≥ 1) is m_agendas[k - 1].
    cbListaDeAgendas->addItem(QString());
    for (const TAgendaDoEditor& agenda : m_agendas)
        cbListaDeAgendas->addItem(agenda.profissionalNome);
    cbListaDeAgendas->setCurrentIndex(0);
}

void TfrmAlterarHorarios::cbListaDeAgendasChange(int index) {
    // Index 0, or an index beyond the list, picks no agenda and leaves the editor as it is.
    if (index <= 0 || index > m_agendas.size())
        return;
    m_alteracao.EscolherAgenda(m_agendas[index - 1]);
    // Both stored rows go back to 0, a row the grids never show, so no row chosen for the previous
    // agenda carries over.
    HorarioSelecionado = 0;
    HorarioSelecionadoFechar = 0;
    MostrarGrids();
}

void TfrmAlterarHorarios::Button1Click() {
    // Validation runs on the raw texts before anything is parsed. On an error the message is shown
    // and the editor is left unchanged.
    const QString erro =
        ValidarVerAlteracoes(cbListaDeAgendas->currentIndex() > 0, edtInicial->text(),
                             edtFinal->text(), edtIntervalo->currentText());
    if (!erro.isEmpty()) {
        Dialogs::Message(erro);
        return;
    }
    // The interval is read from the combo text, so a typed value counts as well as a listed one.
    m_alteracao.CriarListaDeHorarios(TextoParaHorario(edtInicial->text()),
                                     TextoParaHorario(edtFinal->text()),
                                     edtIntervalo->currentText().trimmed().toInt());
    MostrarGrids();
}

void TfrmAlterarHorarios::btnAbrirUmHorarioExtraClick() {
    const QString erro =
        ValidarUmHorarioExtra(cbListaDeAgendas->currentIndex() > 0, edtUmHorarioExtra->text());
    if (!erro.isEmpty()) {
        Dialogs::Message(erro);
        return;
    }
    m_alteracao.AbrirUmHorarioExtra(TextoParaHorario(edtUmHorarioExtra->text()));
    MostrarGrids();
}

void TfrmAlterarHorarios::btnAbrirHorariosClick() {
    if (btnAbrirHorarios->isChecked())
        pgControl->setCurrentWidget(tabAbrirHorarios);
}

void TfrmAlterarHorarios::btnFecharHorariosClick() {
    // Closing needs a chosen agenda. Without one, the message shows and the opening button is
    // checked again, which the exclusive group turns into unchecking this one; the page stays on
    // opening.
    if (cbListaDeAgendas->currentIndex() <= 0) {
        Dialogs::Message("Escolha uma agenda.");
        btnAbrirHorarios->setChecked(true);
        return;
    }
    if (!btnFecharHorarios->isChecked())
        return;
    pgControl->setCurrentWidget(tabFecharHorarios);
    m_alteracao.PreencherHorariosParaFechar();
    MostrarGrids();
}

void TfrmAlterarHorarios::gridHorariosSelectCell(int aCol, int aRow) {
    // Only columns 3 and 4 store the row; a cell in columns 0 to 2 leaves the last stored row in
    // place.
    if (aCol == 3 || aCol == 4)
        HorarioSelecionado = aRow;
}

void TfrmAlterarHorarios::gridHorariosClick() {
    m_alteracao.MarcarHorarioParaAbrir(HorarioSelecionado);
    MostrarGrids();
}

void TfrmAlterarHorarios::gridFecharHorariosSelectCell(int aCol, int aRow) {
    // On the closing grid, columns 1, 3 and 4 store the row; columns 0 and 2 do not.
    if (aCol == 1 || aCol == 3 || aCol == 4)
        HorarioSelecionadoFechar = aRow;
}

void TfrmAlterarHorarios::gridFecharHorariosClick() {
    m_alteracao.MarcarHorarioParaFechar(HorarioSelecionadoFechar);
    MostrarGrids();
}

void TfrmAlterarHorarios::btnAlterarClick() {
    // The checked mode button decides which write runs. Answering no to the question writes
    // nothing and leaves the dialog open.
    const QString inicio = "Os horários do dia  " + edtData->text() + " serão alterados. ";
    if (btnAbrirHorarios->isChecked()) {
        if (Dialogs::Question(inicio + "Você tem certeza que deseja ABRIR os horários contidos "
                                       "na coluna Horários que serão abertos?"))
            Gravar_Horarios();
    } else if (btnFecharHorarios->isChecked()) {
        if (Dialogs::Question(inicio + "Você tem certeza que deseja FECHAR os horários contidos "
                                       "na coluna Horários que serão fechados?"))
            Fechar_Horarios();
    }
}

void TfrmAlterarHorarios::Gravar_Horarios() {
    const QDate dia = TextoParaData(edtData->text());
    const TGravacao g = InserirHorariosExtras(m_alteracao.CorpoHorariosExtras(dia));
    // Another desk opened one of these hours first: nothing was stored, and the agenda is read
    // again so that only the hours still closed are offered.
    if (g.resultado == TResultadoDaGravacao::Recusado && g.status == 409 && HorarioJaAberto(dia))
        return;
    // This is reached on any result except a 409 whose conflicting hours were found.
    // AvisarGravacao reports the result, and only a stored write closes the dialog.
    AvisarGravacao(g, "Erro ao abrir os horários.");
    if (g.gravado())
        accept();
}

// Returns true only when some chosen hours were found already stored and have been shown. Stored
// extra hours reach the editor as read, in "hh:mm:ss".
bool TfrmAlterarHorarios::HorarioJaAberto(const QDate& dia) {
    return JaGravados("agendas_horarios_extras?select=horario&data=eq." + dia.toString(Qt::ISODate),
                      m_alteracao.HorariosAAbrir(), "aberto", [this](const QStringList& gravados) {
                          m_alteracao.HorariosExtrasGravados(gravados);
                      });
}

bool TfrmAlterarHorarios::HorarioJaFechado(const QDate& dia) {
    // Closed hours are booking rows with situação "Fechado" that are not deleted. The editor gets
    // them cut to "hh:mm", so "14:30:00" becomes "14:30".
    return JaGravados("agendamentos?select=horario&date=eq." + dia.toString(Qt::ISODate) +
                          "&situacao_atendimento=eq.Fechado&deleted_at=is.null",
                      m_alteracao.HorariosAFechar(), "fechado",
                      [this](const QStringList& gravados) {
                          QStringList fechados;
                          for (const QString& horario : gravados)
                              fechados << horario.left(5);
                          m_alteracao.HorariosFechadosGravados(fechados);
                      });
}

// Reads the stored times of the chosen agenda. When some chosen times are among them, it updates
// the editor, redraws and lists them; true tells the caller the conflict was already shown, so it
// returns without reporting.
bool TfrmAlterarHorarios::JaGravados(const QString& consulta, const QStringList& horarios,
                                     const QString& estado,
                                     const std::function<void(const QStringList&)>& atualizar) {
    // With no agenda chosen nothing is read, and false sends the caller on to its error report.
    const int agenda = cbListaDeAgendas->currentIndex();
    if (agenda <= 0 || agenda > m_agendas.size())
        return false;
    // consulta already carries its own filters, so the agenda and the order are appended with "&".
    const RestResponse r = Ler(consulta + "&agenda_id=eq." +
                               QString::number(m_agendas[agenda - 1].id) + "&order=horario");
    // A failed read also returns false, since without the stored list no conflict can be shown.
    if (r.status != 200)
        return false;
    QStringList gravados;
    for (const QJsonValue& linha : JsonParseArray(r.body))
        gravados << JsonText(linha.toObject(), "horario");
    QStringList ja;
    // Chosen times are "hh:mm" and stored ones "hh:mm:ss", so "14:30" matches "14:30:00". Each
    // time already stored adds one line to the message.
    for (const QString& horario : horarios)
        if (gravados.contains(horario + ":00"))
            ja << "O horário " + horario + " já está " + estado + " nesta agenda.";
    // With no chosen time among the stored ones, the refusal is left to the caller to report.
    if (ja.isEmpty())
        return false;
    // The editor is updated and the grids redrawn before the message, so the message appears over
    // the redrawn grids.
    atualizar(gravados);
    MostrarGrids();
    Dialogs::Message(ja.join('\n'));
    return true;
}

void TfrmAlterarHorarios::Fechar_Horarios() {
    // A closed time is a booking row of its own.
    const QDate dia = TextoParaData(edtData->text());
    const TGravacao g = InserirHorariosFechados(m_alteracao.CorpoFecharHorarios(dia));
    // Another desk closed one of these hours first: nothing was stored, and the day's closed
    // hours are read again so that only the others are offered.
    if (g.resultado == TResultadoDaGravacao::Recusado && g.status == 409 && HorarioJaFechado(dia))
        return;
    // As with opening: a 409 with conflicts found returns before this report. Anything else is
    // reported here, and only a stored write closes the dialog.
    AvisarGravacao(g, "Erro ao fechar os horários.");
    if (g.gravado())
        accept();
}

void TfrmAlterarHorarios::MostrarGrids() {
    // The blockers lift when MostrarGrids returns. Until then, neither setText nor new items emit
    // itemChanged, so redrawn text never reaches EditarCelula.
    const QSignalBlocker abrir(gridHorarios);
    const QSignalBlocker fechar(gridFecharHorarios);
    // The opening grid allows typing up to column 3 and shows white bold text there; the closing
    // grid allows no typing.
    Mostrar(gridHorarios, m_alteracao.gridHorarios(), CorAbrir, true, 3);
    Mostrar(gridFecharHorarios, m_alteracao.gridFecharHorarios(), CorFechar, false, 0);
}
