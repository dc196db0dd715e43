// The agenda board as the receptionist works it, against the stand-in: the day's bookings in
// their rows and colours, the calendar, the agenda filter and the double click on any grid.
#include "componentes/cordotexto.h"
#include "componentes/mcstringgrid.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "shell/larguraagendas.h"
#include "shell/quadroagendas.h"
#include "support/bookingdriver.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/gridsdoquadro.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "support/standinhttp.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace tst_board {

namespace {

const QString TipoCor = "$000080FF"; // orange

QString Dia(const QDate& dia) {
    return dia.toString("yyyy-MM-dd");
}

// The row of a grid whose time cell reads hhmm, -1 when none does.
int LinhaDoHorario(const TMCStringGrid* grid, const QString& hhmm) {
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->OwnText(0, row) == hhmm)
            return row;
    return -1;
}

// The patients a grid shows (closed slots left out).
QStringList Nomes(const TMCStringGrid* grid) {
    QStringList nomes;
    for (int row = 1; row < grid->RowCount(); ++row)
        for (int col : {4, 8})
            if (!grid->OwnText(col, row).isEmpty() && grid->OwnText(col, row) != "Fechado")
                nomes << grid->OwnText(col, row);
    return nomes;
}

QPoint CentroDaCelula(const TMCStringGrid* grid, int col, int row) {
    return grid->visualRect(grid->model()->index(row, col)).center();
}

// A pixel of the cell's background, clear of the text drawn over it.
QColor FundoDaCelula(TMCStringGrid* grid, int col, int row) {
    const QRect rect = grid->visualRect(grid->model()->index(row, col));
    return grid->viewport()->grab().toImage().pixelColor(rect.left() + 2, rect.top() + 2);
}

} // namespace

class TestBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheDayInRowsAndColours();
    void anotherDayRebuildsWithoutYesterdaysRows();
    void filterKeepsOneAgenda();
    void fifthAgendaSelectsAndDoubleClicksLikeTheFirst();
    void scrolledGridKeepsItsHeaderAndRebuildsAtTop();

private:
    QVector<TMCStringGrid*> grids() const { return GridsDoQuadro(window.get()); }
    TQuadroAgendas* quadro() const { return window->findChild<TQuadroAgendas*>("tabConsultas"); }
    QCalendarWidget* calendario() const {
        return window->findChild<QCalendarWidget*>("calendario");
    }
    // Open every day with the same hours; inactive until switched on.
    QString NovaAgenda(int ordem, const QString& nome, const QString& userId,
                       const QString& inicial = "08:00", const QString& termino = "11:00",
                       int intervalo = 30, const QStringList& fechados = {"10:30"});
    QString NovoAgendamento(const QString& agenda, const QDate& dia, const QString& horario,
                            const QString& paciente, const QString& situacao);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TfrmMain> window;
    QString tag;
    QString tipo;
    QString profissionalId;
    QStringList agendas; // in filter order
    QDate hoje;
};

QString TestBoard::NovaAgenda(int ordem, const QString& nome, const QString& userId,
                              const QString& inicial, const QString& termino, int intervalo,
                              const QStringList& fechados) {
    const QString id = Rows::Agenda(db).nome(nome).userId(userId).ordem(ordem).insert();
    Rows::AgendaHorario(db, id)
        .inicio("2020-01-01")
        .semana(inicial, termino, intervalo, fechados)
        .insert();
    return id;
}

QString TestBoard::NovoAgendamento(const QString& agenda, const QDate& dia, const QString& horario,
                                   const QString& paciente, const QString& situacao) {
    return Rows::Agendamento(db, agenda)
        .date(Dia(dia))
        .horario(horario)
        .pacienteNome(paciente)
        .situacaoAtendimento(situacao)
        .agendamentoTipo(tipo)
        .insert();
}

void TestBoard::initTestCase() {
    fixture =
        std::make_unique<StandInFixture>("quadro", "Recepção", QStringList{"Recepção", "Admin"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    hoje = relogio::Agora().date();
    tag = fixture->tag;

    profissionalId = StandinHttp::createUser("medica." + tag + "@clinica.test", "senha-forte-1",
                                             "Dra. Quinta " + tag, {"Médico"});
    tipo = Rows::AgendamentoTipo(db).descricao("Consulta " + tag).cor(TipoCor).insert();
    // Placed before every other agenda of the shared database, so the filter ticks these.
    for (int k = 0; k < 5; ++k)
        agendas << NovaAgenda(-2000000000 + k, QString("Agenda %1 %2").arg(k + 1).arg(tag),
                              k == 4 ? profissionalId : QString());
    // A whole day every 15 minutes: more rows than any screen shows.
    agendas << NovaAgenda(-2000000000 + 5, "Agenda Longa " + tag, QString(), "00:00", "23:45", 15,
                          {});
    // Switched on together once their hours are in: the boards of tests running beside would
    // otherwise catch one without hours and warn about it.
    db.exec("update agendas set ativo = true where id = any($1::bigint[])",
            {"{" + agendas.join(',') + "}"});
    NovoAgendamento(agendas[0], hoje, "08:30", "Ana Hoje " + tag, "Marcado");
    NovoAgendamento(agendas[0], hoje, "09:00", "Bia Hoje " + tag, "Confirmado");
    NovoAgendamento(agendas[0], hoje, "09:00", "Caio Hoje " + tag, "Recepção");
    NovoAgendamento(agendas[1], hoje, "10:00", "Davi Hoje " + tag, "Em consulta");
    NovoAgendamento(agendas[0], hoje.addDays(1), "10:00", "Eva Amanhã " + tag, "Marcado");
    NovoAgendamento(agendas[4], hoje, "09:30", "Fabi Quinta " + tag, "Marcado");
    // Deleted bookings never show.
    db.scalar("update agendamentos set deleted_at = now() where id = $1 returning id",
              {NovoAgendamento(agendas[1], hoje, "08:00", "Apagado " + tag, "Marcado")});

    QVERIFY(fixture->entrar());
}

void TestBoard::init() {
    window = std::make_unique<TfrmMain>();
    frmmain::frmMain = window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(grids().size(), 4);
    fixture->criarDM();
}

void TestBoard::cleanup() {
    frmmain::frmMain = nullptr;
    window.reset();
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestBoard::showsTheDayInRowsAndColours() {
    TMCStringGrid* grid = grids()[0];
    QCOMPARE(grid->Cells(1, 0), "Agenda 1 " + tag);
    QCOMPARE(grid->Cells(6, 0), "Agenda 1 " + tag); // the merged header
    QCOMPARE(grids()[3]->Cells(1, 0), "Agenda 4 " + tag);
    // 08:00 to 11:00 every 30 minutes; the two bookings at 09:00 share one row.
    QStringList horas;
    for (int row = 1; row < grid->RowCount(); ++row)
        horas << grid->OwnText(0, row);
    QCOMPARE(horas, QStringList({"08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00"}));
    const int r0830 = LinhaDoHorario(grid, "08:30");
    QCOMPARE(grid->OwnText(4, r0830), "Ana Hoje " + tag);
    QCOMPARE(grid->OwnText(1, r0830), "$00DBE5FF");
    const int r0900 = LinhaDoHorario(grid, "09:00");
    QCOMPARE(QStringList({grid->OwnText(4, r0900), grid->OwnText(8, r0900)}),
             QStringList({"Bia Hoje " + tag, "Caio Hoje " + tag}));
    QCOMPARE(grid->OwnText(4, LinhaDoHorario(grid, "10:30")), "Fechado");
    QVERIFY(!Nomes(grids()[1]).contains("Apagado " + tag));
    QCOMPARE(Nomes(grids()[1]), QStringList{"Davi Hoje " + tag});

    // Painted: the situation strip, the name in the type's colour, the closed time's cell.
    QCOMPARE(FundoDaCelula(grid, 1, r0830), CorDoTexto("$00DBE5FF"));
    QCOMPARE(FundoDaCelula(grid, 4, r0830), CorDoTexto(TipoCor));
    QCOMPARE(FundoDaCelula(grid, 5, r0900), CorDoTexto("$00009B00"));
    QCOMPARE(FundoDaCelula(grid, 8, r0900), CorDoTexto(TipoCor));
    QCOMPARE(FundoDaCelula(grid, 0, LinhaDoHorario(grid, "10:30")), CorDoTexto("$00A07878"));
    QCOMPARE(FundoDaCelula(grid, 0, r0830), CorDoTexto("$00EEE8E6"));
    // The corner above the times: the first grid keeps its header look, the others take the
    // time column's colour.
    QCOMPARE(FundoDaCelula(grid, 0, 0), grid->palette().color(QPalette::Active, QPalette::Button));
    for (int k = 1; k < 4; ++k)
        QCOMPARE(FundoDaCelula(grids()[k], 0, 0), CorDoTexto("$00EEE8E6"));

    // The grids share the page and stay side by side.
    const QRect g0 = grids()[0]->geometry();
    const QRect g1 = grids()[1]->geometry();
    QCOMPARE(g1.left(), g0.right() + 1);
    QCOMPARE(g0.width(), quadro()->findChild<QScrollArea*>("scrollAgenda2")->widget()->width() / 4);
}

void TestBoard::anotherDayRebuildsWithoutYesterdaysRows() {
    calendario()->setSelectedDate(hoje.addDays(1));
    TMCStringGrid* grid = grids()[0];
    QCOMPARE(Nomes(grid), QStringList{"Eva Amanhã " + tag});
    QCOMPARE(grid->OwnText(4, LinhaDoHorario(grid, "10:00")), "Eva Amanhã " + tag);
    QVERIFY(Nomes(grids()[1]).isEmpty());

    calendario()->setSelectedDate(hoje);
    QCOMPARE(Nomes(grid).size(), 3);
}

void TestBoard::filterKeepsOneAgenda() {
    QListWidget* filtro = window->findChild<QListWidget*>("ckFiltroListaAgendas");
    QCOMPARE(filtro->item(0)->text(), "Agenda 1 " + tag);
    // Every build lays the grids out again for the agendas it shows.
    const int pagina = quadro()->findChild<QScrollArea*>("scrollAgenda2")->widget()->width();
    // A grid without a second booking at any time gives its first names the width.
    const auto segundas = [](const TMCStringGrid* grid) {
        for (int row = 1; row < grid->RowCount(); ++row)
            if (!grid->OwnText(8, row).isEmpty())
                return true;
        return false;
    };
    for (int k : {3, 2, 1}) {
        filtro->item(k)->setCheckState(Qt::Unchecked);
        QCOMPARE(grids().size(), k);
        for (const TMCStringGrid* grid : {grids()[0], grids()[k - 1]}) {
            const TLarguraAgendas largura = CalcularLarguraAgendas(pagina, k, segundas(grid));
            QCOMPARE(grid->width(), largura.largura);
            QCOMPARE(grid->ColWidth(4), largura.colunas[4]);
            QCOMPARE(grid->ColWidth(8), largura.colunas[8]);
        }
    }
    filtro->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(filtro->item(0)->checkState(), Qt::Checked);
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Warning);
    QCOMPARE(shown[0].text, "Você deve selecionar no mínimo uma agenda.");
    QCOMPARE(grids().size(), 1);
    QCOMPARE(grids()[0]->Cells(1, 0), "Agenda 1 " + tag);
}

void TestBoard::fifthAgendaSelectsAndDoubleClicksLikeTheFirst() {
    QListWidget* filtro = window->findChild<QListWidget*>("ckFiltroListaAgendas");
    filtro->item(4)->setCheckState(Qt::Checked);
    QCOMPARE(grids().size(), 5);

    // The dialog opens on the clicked slot: what it saves lands on that agenda, day and time,
    // and shows on the board once it closes.
    QString nome;
    QStringList horarios;
    const auto salvar = [&](TfrmMarcarConsulta* frm) {
        QCOMPARE(frm->parentWidget(), window.get());
        nome = Controle<QLineEdit>(frm, "edtNome")->text();
        horarios.clear();
        for (int k = 0; k < Controle<QComboBox>(frm, "cbHorario")->count(); ++k)
            horarios << Controle<QComboBox>(frm, "cbHorario")->itemText(k);
        QCOMPARE(Controle<QLineEdit>(frm, "edtData")->text(), hoje.toString("dd/MM/yyyy"));
        Controle<QLineEdit>(frm, "edtTelefone")->setText("(11) 95555-4444");
        Controle<QPushButton>(frm, "btnSalvarEAgendar")->click();
        QVERIFY(!frm->isVisible());
    };
    const auto gravado = [&](const QString& condicao, const QString& valor) {
        return db.scalar("select agenda_id || ' ' || date || ' ' || horario || ' ' || "
                         "coalesce(user_id::text, '-') from agendamentos where " +
                             condicao,
                         {valor});
    };

    // A booked half of the fifth grid opens that appointment.
    TMCStringGrid* quinta = grids()[4];
    QCOMPARE(quinta->Cells(1, 0), "Agenda 5 " + tag);
    const int r0930 = LinhaDoHorario(quinta, "09:30");
    QTest::mouseClick(quinta->viewport(), Qt::LeftButton, {}, CentroDaCelula(quinta, 4, r0930));
    const QString reserva = quinta->OwnText(3, r0930);
    QVERIFY(reserva.toInt() > 0);
    const QString outra = "Outra Quinta " + tag;
    OnNextBookingDialog([&](TfrmMarcarConsulta* frm) {
        // Another desk books the slot's second half meanwhile.
        NovoAgendamento(agendas[4], hoje, "09:30", outra, "Marcado");
        salvar(frm);
    });
    DuploCliqueComOMouse(quinta->viewport(), CentroDaCelula(quinta, 4, r0930));
    QCOMPARE(nome, "Fabi Quinta " + tag);
    // Saved as the same booking, now with the agenda's professional.
    QCOMPARE(gravado("id = $1", reserva),
             agendas[4] + ' ' + Dia(hoje) + " 09:30:00 " + profissionalId);
    // Every slot of the day is free but 09:30, which is the booking's own; 10:30 is closed.
    QCOMPARE(horarios, QStringList({"08:00", "08:30", "09:00", "09:30", "10:00", "11:00"}));
    // The board was reloaded after the dialog closed: the slot holds both bookings, in the
    // order the back end lists them (the board's read asks for none).
    QStringList metades({quinta->OwnText(4, r0930), quinta->OwnText(8, r0930)});
    metades.sort();
    QCOMPARE(metades, QStringList({"Fabi Quinta " + tag, outra}));

    // The right half of a free slot of the first grid books a new appointment at its time,
    // even after the fifth grid's click.
    TMCStringGrid* primeira = grids()[0];
    const int r0800 = LinhaDoHorario(primeira, "08:00");
    const QString novo = "Novo Primeira " + tag;
    QTest::mouseClick(primeira->viewport(), Qt::LeftButton, {}, CentroDaCelula(primeira, 8, r0800));
    OnNextBookingDialog([&](TfrmMarcarConsulta* frm) {
        Controle<QPushButton>(frm, "btnMarcarSemCadastrar")->click();
        Controle<QLineEdit>(frm, "edtNome")->setText(novo);
        salvar(frm);
    });
    DuploCliqueComOMouse(primeira->viewport(), CentroDaCelula(primeira, 8, r0800));
    QCOMPARE(gravado("paciente_nome = $1", novo), agendas[0] + ' ' + Dia(hoje) + " 08:00:00 -");
    QCOMPARE(primeira->OwnText(4, r0800), novo);

    // A click on a time cell, then a double click: nothing opens.
    QTest::mouseClick(quinta->viewport(), Qt::LeftButton, {}, CentroDaCelula(quinta, 0, r0930));
    DuploCliqueComOMouse(quinta->viewport(), CentroDaCelula(quinta, 0, r0930));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestBoard::scrolledGridKeepsItsHeaderAndRebuildsAtTop() {
    window->findChild<QListWidget*>("ckFiltroListaAgendas")->item(5)->setCheckState(Qt::Checked);
    QCOMPARE(grids().size(), 5);
    TMCStringGrid* longa = grids()[4];
    QCOMPARE(longa->Cells(1, 0), "Agenda Longa " + tag);
    QCOMPARE(longa->RowCount(), 1 + 96);

    QScrollBar* rolagem = longa->verticalScrollBar();
    rolagem->setValue(rolagem->maximum());
    QVERIFY(rolagem->value() > 0);
    // Where the header row is drawn, the header still shows, not a time slot.
    const QPoint cabecalho =
        longa->viewport()->pos() + QPoint(longa->columnViewportPosition(4) + 2, 2);
    QCOMPARE(longa->grab().toImage().pixelColor(cabecalho),
             longa->palette().color(QPalette::Active, QPalette::Button));

    QTest::mouseClick(window->findChild<QPushButton*>("btnConsultasAtualizar"), Qt::LeftButton);
    QCOMPARE(grids()[4], longa);
    QCOMPARE(rolagem->value(), 0);
}

VESMA_TEST_MAIN(TestBoard)

} // namespace tst_board

#include "tst_board.moc"
