// The surgeries and surgical-centre pages against the stand-in: the day's surgeries of every
// room by start time in both grids, one room after its filter, the other page's box following,
// and the surgical map of the room chosen.
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/report/report.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/grade.h"
#include "support/pdf.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace tst_paginacirurgias {

// The fixture, the report template and the seven surgeries are set up once for the whole class,
// while init and cleanup build and destroy a fresh main window around each test. All three tests
// read the same seeded rows, and each sees only this run's rows through the tag suffix.
class TestPaginaCirurgias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void theDaysSurgeriesByTimeOnBothPages();
    void oneRoomOnBothPages();
    void printsTheMapOfTheRoomChosen();

private:
    // Clicks every tab whose caption equals the title, then checks that such a tab became current,
    // so a title that matches no tab fails here.
    void Pagina(const QString& titulo);
    // Inserts one surgery at the given day and time, in "yyyy-MM-dd hh:mm" form, with the patient
    // name suffixed by a space and the run's tag so the grid readers can pick it out again.
    QString Surgery(const QDate& dia, const QString& hora, const QString& sala,
                    const QString& paciente);
    // This test's rows of a grid column, in grid order ("time room patient").
    QStringList Linhas() const;
    // Same format as Linhas, read from the model behind the surgical-centre grid, whose columns 0
    // to 2 hold the time, room and patient.
    QStringList LinhasDoCentro() const;

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TfrmMain> window;
    // Copied from the fixture in initTestCase, and used as the patient-name suffix that keeps
    // other runs' surgeries out of the checks.
    QString tag;
};

QString TestPaginaCirurgias::Surgery(const QDate& dia, const QString& hora, const QString& sala,
                                     const QString& paciente) {
    return Rows::Cirurgia(db)
        .horario(dia.toString("yyyy-MM-dd") + ' ' + hora)
        .sala(sala)
        .pacienteNome(paciente + ' ' + tag)
        .tipo("Facoemulsificação")
        .planoDeSaude("Vida Plena Saúde")
        .lateralidade("OD")
        .insert();
}

void TestPaginaCirurgias::initTestCase() {
    fixture = std::make_unique<StandInFixture>("cirurgias", "Centro", QStringList{"Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // Report output is collected for TReport::takeOutputs rather than shown, and the map test
    // reads it from there.
    TReport::setTestMode(true);
    // The program's own template, where the program looks for it.
    QVERIFY(QDir(fixture->pasta()).mkpath("relatorios"));
    QVERIFY(QFile::copy(VESMA_SOURCE_DIR "/relatorios/mapa_cirurgico.lrf",
                        fixture->pasta() + "/relatorios/mapa_cirurgico.lrf"));
    tag = fixture->tag;
    // Seeding from relogio::Agora rather than the system date keeps the rows on the same "today"
    // that the program shows.
    const QDate hoje = relogio::Agora().date();
    // Booked out of order, every room, into the evening; one at each midnight.
    Surgery(hoje, "21:30", "Sala 2", "Márcia");
    Surgery(hoje, "10:30", "Sala 1", "Antônio");
    Surgery(hoje, "07:00", "Sala 1", "Irene");
    Surgery(hoje, "13:00", "ARCO", "Raimundo");
    Surgery(hoje, "09:00", "Sala 2", "Benedita");
    // The midnight booking must come first in both grids, and tomorrow's midnight must be absent
    // from today's expected list.
    Surgery(hoje, "00:00", "Sala 1", "Madrugada");
    Surgery(hoje.addDays(1), "00:00", "Sala 1", "Amanhã");

    // Logging in happens once, before init constructs any window.
    QVERIFY(fixture->entrar());
}

void TestPaginaCirurgias::init() {
    window = std::make_unique<TfrmMain>();
    // The global main-window pointer is set for the window's lifetime, and cleanup clears it
    // before the window is destroyed so it never dangles.
    frmmain::frmMain = window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestPaginaCirurgias::cleanup() {
    frmmain::frmMain = nullptr;
    window.reset();
    // Takes and empties the record of shown dialogs, so a test that left an unexpected message
    // fails, and the next test starts with an empty list.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestPaginaCirurgias::Pagina(const QString& titulo) {
    auto* paginas = Controle<QTabWidget>(window, "pgControl");
    QTabBar* bar = paginas->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == titulo)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    QCOMPARE(paginas->tabText(paginas->currentIndex()), titulo);
}

QStringList TestPaginaCirurgias::Linhas() const {
    auto* grid = window->findChild<QTableWidget*>("sgCirurgias");
    QStringList linhas;
    // Only rows whose patient ends with the tag count. chopped(tag.size() + 1) strips the space
    // and tag, so "Irene <tag>" becomes "Irene" and the row reads "07:00 Sala 1 Irene".
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 2)->text().endsWith(tag))
            linhas << QStringList{grid->item(row, 0)->text(), grid->item(row, 1)->text(),
                                  grid->item(row, 2)->text().chopped(tag.size() + 1)}
                          .join(' ');
    return linhas;
}

QStringList TestPaginaCirurgias::LinhasDoCentro() const {
    const QAbstractItemModel* modelo = window->findChild<QTableView*>("RxDBGrid1")->model();
    QStringList linhas;
    for (int row = 0; row < modelo->rowCount(); ++row) {
        const QString paciente = modelo->index(row, 2).data().toString();
        if (paciente.endsWith(tag))
            linhas << QStringList{modelo->index(row, 0).data().toString(),
                                  modelo->index(row, 1).data().toString(),
                                  paciente.chopped(tag.size() + 1)}
                          .join(' ');
    }
    return linhas;
}

void TestPaginaCirurgias::theDaysSurgeriesByTimeOnBothPages() {
    // The seeding order was shuffled, so this order proves a sort by start time. "Amanhã" is left
    // out because it belongs to tomorrow.
    const QStringList dia = {"00:00 Sala 1 Madrugada", "07:00 Sala 1 Irene",
                             "09:00 Sala 2 Benedita",  "10:30 Sala 1 Antônio",
                             "13:00 ARCO Raimundo",    "21:30 Sala 2 Márcia"};
    Pagina("Cirurgias");
    QCOMPARE(Linhas(), dia);
    Pagina("Centro cirúrgico");
    QCOMPARE(LinhasDoCentro(), dia);
}

void TestPaginaCirurgias::oneRoomOnBothPages() {
    Pagina("Centro cirúrgico");
    // Setting the text of the room box is enough to filter the grid, with no button press.
    window->findChild<QComboBox*>("cbFiltroCirurgiaSala1")->setCurrentText("Sala 1");
    const QStringList sala1 = {"00:00 Sala 1 Madrugada", "07:00 Sala 1 Irene",
                               "10:30 Sala 1 Antônio"};
    QCOMPARE(LinhasDoCentro(), sala1);
    const QAbstractItemModel* modelo = window->findChild<QTableView*>("RxDBGrid1")->model();
    // This check covers every row, tagged or not, so it also proves that other runs' surgeries in
    // other rooms are filtered out.
    for (int row = 0; row < modelo->rowCount(); ++row)
        QCOMPARE(modelo->index(row, 1).data().toString(), "Sala 1");

    Pagina("Cirurgias");
    // The Cirurgias page's room box follows the choice made on the centre page, and the check at
    // the end of this test covers the other direction.
    QCOMPARE(window->findChild<QComboBox*>("cbFiltroCirurgiaSala")->currentText(), "Sala 1");
    QCOMPARE(Linhas(), sala1);
    window->findChild<QComboBox*>("cbFiltroCirurgiaSala")->setCurrentText("ARCO");
    QCOMPARE(Linhas(), QStringList{"13:00 ARCO Raimundo"});
    QCOMPARE(window->findChild<QComboBox*>("cbFiltroCirurgiaSala1")->currentText(), "ARCO");
    // printsTheMapOfTheRoomChosen, which runs next, expects no room to be chosen when it starts.
    window->findChild<QComboBox*>("cbFiltroCirurgiaSala")->setCurrentIndex(0);
}

void TestPaginaCirurgias::printsTheMapOfTheRoomChosen() {
    Pagina("Cirurgias");
    // With no room chosen, printing yields exactly one message and no report.
    QTest::mouseClick(window->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const auto semSala = Dialogs::takeShown();
    QCOMPARE(semSala.size(), 1);
    QCOMPARE(semSala[0].text, "Favor escolher a sala do centro cirúrgico.");
    QVERIFY(TReport::takeOutputs().isEmpty());

    Pagina("Centro cirúrgico");
    window->findChild<QComboBox*>("cbFiltroCirurgiaSala1")->setCurrentText("Sala 2");
    // Prints once from the centre page with Sala 2 chosen, then once from the Cirurgias page,
    // whose box now follows. Two identical maps are therefore expected.
    QTest::mouseClick(window->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    Pagina("Cirurgias");
    QTest::mouseClick(window->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    const QList<TReportOutput> mapas = TReport::takeOutputs();
    QCOMPARE(mapas.size(), 2);
    for (const TReportOutput& mapa : mapas) {
        QCOMPARE(mapa.templateName, "relatorios/mapa_cirurgico.lrf");
        QCOMPARE(mapa.kind, TReportOutput::Kind::Preview);
        const QString texto = PdfText(mapa.pdfPath);
        QVERIFY2(texto.contains("Mapa cirúrgico"), qPrintable(texto));
        QVERIFY2(texto.contains("\nSala 2\n"), qPrintable(texto)); // the room chosen
        // Sala 2's surgeries are at 09:00 (Benedita) and 21:30 (Márcia), so they print in time
        // order. Irene's surgery is in Sala 1 and must not appear.
        QVERIFY(texto.indexOf("Benedita " + tag) < texto.indexOf("Márcia " + tag));
        QVERIFY(!texto.contains("Irene " + tag));
    }
    window->findChild<QComboBox*>("cbFiltroCirurgiaSala")->setCurrentIndex(0);
}

VESMA_TEST_MAIN(TestPaginaCirurgias)

} // namespace tst_paginacirurgias

#include "tst_paginacirurgias.moc"
