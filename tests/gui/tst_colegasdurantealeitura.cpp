// Two desks against the stand-in (a cap of 7 rows a reply, so the lists below take two pages):
// while this desk reads, the other books or cancels between the first page and the next. Every
// row that stood through the read is shown once: the payout statement's "Taxa de sala" is the
// database's, the board holds every live booking of the day.
#include "componentes/mcstringgrid.h"
#include "componentes/novagrade.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "shell/frmmain.h"
#include "support/cliques.h"
#include "support/contadordepedidos.h"
#include "support/controle.h"
#include "support/gridsdoquadro.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmrepassecompleto.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace tst_colegasdurantealeitura {

namespace {

// Lets every request through to the stand-in; the first page after the first of the reads
// `daLeitura` names (by their path and query) waits until the other desk's `mudanca` is done.
class Passagem {
public:
    Passagem(std::function<bool(const QByteArray& alvo)> daLeitura, std::function<void()> mudanca)
        : m_contador{QUrl(signinstate::CONFIG_URL)}, m_anterior(signinstate::CONFIG_URL) {
        m_contador.aoPedido = [this, daLeitura, mudanca](int, const QByteArray& pedido) {
            const RecordingServer::Request r = RecordingServer::parse(pedido);
            if (r.method != "GET" || !daLeitura(r.target))
                return QByteArray();
            // A read's first page is the one counted.
            if (r.headers.value("prefer").contains("count=exact"))
                ++m_leituras;
            else if (++m_seguintes == 1)
                mudanca();
            return QByteArray();
        };
        signinstate::CONFIG_URL = m_contador.url();
    }
    ~Passagem() { signinstate::CONFIG_URL = m_anterior; }
    Passagem(const Passagem&) = delete;
    Passagem& operator=(const Passagem&) = delete;
    // The reads begun, and the pages asked after their first.
    int leituras() const { return m_leituras; }
    int seguintes() const { return m_seguintes; }

private:
    ContadorDePedidos m_contador;
    QString m_anterior;
    int m_leituras = 0;
    int m_seguintes = 0;
};

// The patients a board grid shows, each as often as it shows them.
QStringList NomesNaGrade(const TMCStringGrid* grade) {
    QStringList nomes;
    for (int linha = 1; linha < grade->RowCount(); ++linha)
        for (const int coluna : {4, 8})
            if (!grade->OwnText(coluna, linha).isEmpty())
                nomes << grade->OwnText(coluna, linha);
    return nomes;
}

} // namespace

class TestColegasDuranteALeitura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theRoomFeesAreTheDatabases();
    void theBoardHoldsEveryLiveBooking();

private:
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
};

void TestColegasDuranteALeitura::initTestCase() {
    fixture = std::make_unique<StandInFixture>("colegas", "Dra Colega",
                                               QStringList{"Admin", "Financeiro", "Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    QVERIFY(fixture->entrar());
    fixture->criarDM();
}

void TestColegasDuranteALeitura::cleanupTestCase() {
    db.exec("delete from cirurgias where paciente_nome like $1", {fixture->tag + "%"});
    // Off the lists of the boards that run after.
    db.exec("update agendas set ativo = false where profissional_nome like $1",
            {"%" + fixture->tag});
    fixture.reset();
}

// Ten surgeries of the doctor's day, each with a room fee; the other desk books one more at
// 07:30, before the first page's edge, while the statement reads them.
void TestColegasDuranteALeitura::theRoomFeesAreTheDatabases() {
    const QDate dia(2031, 3, 11);
    QStringList cirurgias;
    for (int k = 0; k < 10; ++k) {
        const QString horario = dia.toString(Qt::ISODate) + " " +
                                QTime(8, 0).addSecs(k * 1800).toString("HH:mm") + "-03";
        const QString cirurgia = Rows::Cirurgia(db)
                                     .pacienteNome(fixture->tag + " cirurgia " + QString::number(k))
                                     .horario(horario)
                                     .profissional(fixture->userId)
                                     .insert();
        db.exec("insert into cirurgia_taxas (cirurgia_id, descricao, valor) "
                "values ($1::bigint, 'Sala', 101 + $2::int)",
                {cirurgia, QString::number(k)});
        cirurgias << cirurgia;
    }
    const QString taxas = db.scalar(
        "select sum(t.valor) from cirurgia_taxas t join cirurgias c on c.id = t.cirurgia_id "
        "where c.profissional = $1::uuid",
        {fixture->userId});
    QCOMPARE(taxas, "1055.00");

    TfrmRepasseCompleto janela;
    janela.show();
    auto* medicos = Controle<QComboBox>(&janela, "cbListaDeMedicos");
    EscolherItemNaLista(medicos, medicos->findData(fixture->userId));
    Controle<QDateEdit>(&janela, "dtInicio")->setDate(dia);
    Controle<QDateEdit>(&janela, "dtFinal")->setDate(dia);
    {
        const TSegundaEstacao outra;
        Passagem passagem(
            [](const QByteArray& alvo) { return alvo.startsWith("/rest/v1/cirurgias?"); },
            [&] {
                outra.Insere("cirurgias",
                             QString(R"({"paciente_nome":"%1 marcada","horario":)"
                                     R"("%2T07:30:00-03:00","profissional":"%3"})")
                                 .arg(fixture->tag, dia.toString(Qt::ISODate), fixture->userId));
            });
        QTest::mouseClick(Controle<QPushButton>(&janela, "BitBtn1"), Qt::LeftButton);
        QVERIFY(passagem.seguintes() >= 1);
    }
    // Each surgery that stood through the read once in the tree, its fee in "Taxa de sala".
    auto* arvore = Controle<QTreeWidget>(&janela, "treeCirurgias");
    QStringList naArvore;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i)
        naArvore << arvore->topLevelItem(i)->text(0);
    for (const QString& cirurgia : std::as_const(cirurgias))
        QCOMPARE(naArvore.count(cirurgia), 1);
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(&janela, "gridTaxas"));
    QCOMPARE(modelo->footerText(modelo->columnOf("valor")), QString("1.055,00"));
}

// Twelve bookings of one agenda on a day of the test's own; the other desk cancels one the first
// page holds and one the second will hold while this desk's board reads the day. Read by position,
// the second page would start one row late and lose a live booking.
void TestColegasDuranteALeitura::theBoardHoldsEveryLiveBooking() {
    const QDate dia = QDate(2047, 1, 1).addDays(int(qHash(fixture->tag) % 3000));
    const QString nomeDaAgenda = "Agenda Colega " + fixture->tag;
    // Last in the list, unticked at the start: the boards of tests running beside keep theirs.
    const QString agenda = Rows::Agenda(db).nome(nomeDaAgenda).ordem(2000000000).insert();
    Rows::AgendaHorario(db, agenda).inicio("2020-01-01").semana("08:00", "14:00", 30, {}).insert();
    db.exec("update agendas set ativo = true where id = $1::bigint", {agenda});
    QStringList pacientes;
    QList<qint64> reservas;
    for (int k = 0; k < 12; ++k) {
        pacientes << QString("Paciente %1 %2").arg(k).arg(fixture->tag);
        reservas << Rows::Agendamento(db, agenda)
                        .date(dia.toString(Qt::ISODate))
                        .horario(QTime(8, 0).addSecs(k * 1800).toString("HH:mm"))
                        .pacienteNome(pacientes.last())
                        .situacaoAtendimento("Marcado")
                        .insert()
                        .toLongLong();
    }

    TfrmMain janela;
    frmmain::frmMain = &janela;
    const auto semJanela = qScopeGuard([] { frmmain::frmMain = nullptr; });
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Ticked on today's board: the day under test is read once, when the calendar goes to it.
    auto* filtro = Controle<QListWidget>(&janela, "ckFiltroListaAgendas");
    const QList<QListWidgetItem*> itens = filtro->findItems(nomeDaAgenda, Qt::MatchExactly);
    QCOMPARE(itens.size(), 1);
    itens[0]->setCheckState(Qt::Checked);
    const auto gradeDaAgenda = [&]() -> TMCStringGrid* {
        for (TMCStringGrid* grade : GridsDoQuadro(&janela))
            if (grade->Cells(1, 0) == nomeDaAgenda)
                return grade;
        return nullptr;
    };
    QVERIFY(gradeDaAgenda());
    const QByteArray doDia = "date.eq." + dia.toString(Qt::ISODate).toUtf8();
    {
        const TSegundaEstacao outra;
        const QString cancelada = QString(R"({"deleted_at":"%1"})")
                                      .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        Passagem passagem(
            [&](const QByteArray& alvo) {
                return alvo.startsWith("/rest/v1/agendamentos?") && alvo.contains(doDia);
            },
            [&] {
                outra.Altera("agendamentos", reservas[2], cancelada);
                outra.Altera("agendamentos", reservas[9], cancelada);
            });
        Controle<QCalendarWidget>(&janela, "calendario")->setSelectedDate(dia);
        QCOMPARE(passagem.leituras(), 1);
        QVERIFY(passagem.seguintes() >= 1);
    }
    TMCStringGrid* grade = gradeDaAgenda();
    QVERIFY(grade);
    const QStringList naGrade = NomesNaGrade(grade);
    // The one cancelled before its page came never shows; the one cancelled after its page had
    // come was read while it stood, once at most; every other shows once.
    for (int k = 0; k < pacientes.size(); ++k) {
        const qsizetype vezes = naGrade.count(pacientes[k]);
        const bool certo = k == 9 ? vezes == 0 : k == 2 ? vezes <= 1 : vezes == 1;
        QVERIFY2(certo, qPrintable(QString("%1 shown %2 times").arg(pacientes[k]).arg(vezes)));
    }
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

VESMA_TEST_MAIN(TestColegasDuranteALeitura)

} // namespace tst_colegasdurantealeitura

#include "tst_colegasdurantealeitura.moc"
