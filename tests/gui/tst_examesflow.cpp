// Exam files against the stand-in and the demo data: the record window opens a stored file
// with the bytes that were uploaded, and on the pre-exam page files are uploaded, classified
// and deleted, storage and rows agreeing at every step.
#include "componentes/gradedodia.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/tabeladodia.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/preexames/tabpreexame.h"
#include "views/prontuario/frmprontuario.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace tst_examesflow {

namespace {

QByteArray LerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the display texts of column c from top to bottom; an empty model gives an empty list.
QStringList Coluna(const QAbstractItemModel* m, int c) {
    QStringList textos;
    for (int k = 0; k < m->rowCount(); ++k)
        textos << m->index(k, c).data().toString();
    return textos;
}

// The texts a progress panel showed, one per time it appeared.
class TTextosDoPainel : public QObject {
public:
    // One entry per Show event, so a panel shown twice for two uploads leaves two texts.
    QStringList textos;
    // The static_cast assumes the filter is installed only on a QLabel; returning false lets the
    // event go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            textos << static_cast<QLabel*>(watched)->text();
        return false;
    }
};

} // namespace

class TestExamesFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void prontuarioAbreOArquivoGuardado();
    void preExameEnviaClassificaEApaga();

private:
    // Gives the first column of the first row as text, so counts and ids are compared as strings
    // such as "2".
    QString banco(const QString& sql) const { return demo->scalar(sql); }

    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
    // The patient's id as text; it is joined into SQL and storage keys and converted with toInt
    // where a number is needed.
    QString jose;
    TExamesController controller;
};

void TestExamesFlow::initTestCase() {
    // Test mode points the standard writable locations at test folders, so the files this test
    // writes stay out of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "medico");
    QVERIFY(fixture->entrar());
    // Empty when the demo data has no such patient, and the test stops here.
    jose = banco("select id from pacientes where nome = 'José Carlos Souza'");
    QVERIFY(!jose.isEmpty());
}

void TestExamesFlow::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

void TestExamesFlow::prontuarioAbreOArquivoGuardado() {
    TfrmProntuario janela;
    janela.AbrirExames(controller, jose.toInt());
    auto* modelo =
        qobject_cast<TMemoryTableModel*>(Controle<QTableView>(&janela, "gridExames")->model());
    // Turns days ago into the grid's date text; for example, 30 gives today's date minus 30 days
    // as dd/MM/yyyy. The expected rows are newest first.
    const auto data = [](int dias) {
        return relogio::Agora().date().addDays(-dias).toString("dd/MM/yyyy");
    };
    QCOMPARE(Coluna(modelo, 0), (QStringList{data(30), data(90), data(200)}));
    // A file stored without a type is listed by its file name.
    QCOMPARE(Coluna(modelo, 1),
             (QStringList{"biometria.pdf", "Topografia de córnea", "OCT - retina"}));

    const QString chave = "exames/" + jose + "/mapeamento retina ã.pdf";
    // The local copy is removed so that the bytes compared below come from this open.
    QFile::remove(TExamesController::CaminhoLocal(chave));
    // Column 2 of the third row, the file stored 200 days ago.
    QVERIFY(modelo->triggerAction(modelo->index(2, 2)));
    QCOMPARE(ShownTexts(Dialogs::Kind::OpenWithDefaultApp),
             QList<QString>{TExamesController::CaminhoLocal(chave)});
    QCOMPARE(
        LerArquivo(TExamesController::CaminhoLocal(chave)),
        LerArquivo(QString(VESMA_SOURCE_DIR) + "/backend/seed/exames/mapeamento retina ã.pdf"));
    Dialogs::takeShown();
}

void TestExamesFlow::preExameEnviaClassificaEApaga() {
    // The day's table gets one row copied from the first appointment José has today, set to
    // "Exames", so the page has a patient to show.
    const auto dia = TabelaDoDia();
    const QString onde = " from agendamentos where paciente_nome = 'José Carlos Souza' "
                         "and date = current_date order by horario limit 1";
    dia->append();
    dia->field("id").setValue(banco("select id" + onde).toInt());
    dia->field("agenda_id").setValue(banco("select agenda_id" + onde).toInt());
    dia->field("user_id").setValue(banco("select user_id" + onde));
    dia->field("paciente_id").setValue(jose.toInt());
    dia->field("horario").setValue("08:15:00");
    dia->field("paciente_nome").setValue("José Carlos Souza");
    dia->field("situacao_atendimento").setValue("Exames");
    dia->post();

    TPaineisDeExames exames(controller);
    TTabPreExame pagina(
        dia.get(), [](bool) { return relogio::Agora().date(); }, QPixmap(), exames);
    pagina.resize(1200, 700);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.AbrirPreExames();
    pagina.KGridPreExamesMouseClickCell(6, 1);
    auto* abas = Controle<QTabWidget>(&pagina, "PageControlPreExame");
    // Clicks the second tab at its centre so the page change goes through the tab bar, as a user's
    // would.
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(1).center());
    QCOMPARE(abas->currentWidget(), Controle<QWidget>(&pagina, "tabPreExamesExame"));
    auto* modelo = qobject_cast<TMemoryTableModel*>(
        Controle<QTableView>(&pagina, "gridPreExamesExames")->model());
    QCOMPARE(modelo->rowCount(), 3);

    QTemporaryDir pasta;
    const QStringList arquivos = {pasta.filePath("novo um.pdf"), pasta.filePath("novo dois.png")};
    for (const QString& a : arquivos) {
        QFile f(a);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each file's bytes include its own path, so the two uploads differ.
        f.write("bytes de " + a.toUtf8());
    }
    TTextosDoPainel painel;
    Controle<QLabel>(&pagina, "pnlPreExameUpload")->installEventFilter(&painel);
    // The file dialog will answer with these two paths.
    Dialogs::setNextFileNames(arquivos);
    QTest::mouseClick(Controle<QPushButton>(&pagina, "btnPreExameInserirArquivos"), Qt::LeftButton);
    QCOMPARE(painel.textos,
             (QStringList{"Fazendo upload do arquivo 1", "Fazendo upload do arquivo 2"}));
    QVERIFY2(ShownTexts(Dialogs::Kind::Message).isEmpty(),
             qPrintable(ShownTexts(Dialogs::Kind::Message).join("; ")));
    // Reloaded: the two new files on top, dated today, not classified yet.
    QCOMPARE(modelo->rowCount(), 5);
    // Column 2 holds file names; the two new rows come first, "novo dois.png" above "novo um.pdf".
    QCOMPARE(Coluna(modelo, 2).mid(0, 2), (QStringList{"novo dois.png", "novo um.pdf"}));
    QCOMPARE(Coluna(modelo, 0).mid(0, 2),
             QStringList(2, relogio::Agora().date().toString("dd/MM/yyyy")));
    // Not classified yet: known by their file names.
    QCOMPARE(Coluna(modelo, 1).mid(0, 2), (QStringList{"novo dois.png", "novo um.pdf"}));
    // Storage object names lack the "exames/" prefix that storage_key carries, so the pattern
    // starts with the patient's id.
    QCOMPARE(banco("select count(*) from storage.objects where name like '" + jose + "/novo %'"),
             "2");

    // A type picked in the grid is saved when the row is left.
    auto* grade = Controle<QTableView>(&pagina, "gridPreExamesExames");
    // Row 1 is "novo um.pdf". Column 1 opens a combo box editor, and moving the current index to
    // row 0 leaves the row, which saves the picked type.
    const QModelIndex tipo = modelo->index(1, 1);
    grade->setCurrentIndex(tipo);
    grade->edit(tipo);
    auto* lista = grade->findChild<QComboBox*>();
    QVERIFY(lista);
    lista->setCurrentText("OCT - retina");
    grade->setCurrentIndex(modelo->index(0, 1));
    QCOMPARE(
        banco("select descricao from exames where storage_key = 'exames/" + jose + "/novo um.pdf'"),
        "OCT - retina");

    // The untyped one is asked about by its file name; file and row go together.
    Dialogs::takeShown();
    // The next confirmation is answered yes.
    Dialogs::setNextAnswer(true);
    // Column 5 of row 0 is the delete action for "novo dois.png".
    QVERIFY(modelo->triggerAction(modelo->index(0, 5)));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja apagar o exame novo dois.png?"});
    // Five rows minus the deleted one leave four.
    QCOMPARE(modelo->rowCount(), 4);
    QCOMPARE(banco("select count(*) from exames where storage_key like '%novo dois.png'"), "0");
    QCOMPARE(banco("select count(*) from storage.objects where name like '%novo dois.png'"), "0");
}

VESMA_TEST_MAIN(TestExamesFlow)

} // namespace tst_examesflow

#include "tst_examesflow.moc"
