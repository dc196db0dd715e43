// "Procurar paciente" of the main window against the stand-in: the phonetic search finds both
// spellings of a name, the search by words finds the patient whose name holds them all.
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/pacientes/frmprocurarpacientes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>

namespace tst_frmprocurarpacientes {

namespace {

// Runs `acao` on the search window once it is up, then closes it with "Fechar".
void QuandoAbrir(std::function<void(TfrmProcurarPacientes*)> acao, int tentativas = 1000) {
    // Polls every 10 ms, up to 1000 times, for the search window to be the active modal; the timer
    // lets the caller's click reach the modal loop first.
    QTimer::singleShot(10, [acao, tentativas] {
        auto* frm = qobject_cast<TfrmProcurarPacientes*>(QApplication::activeModalWidget());
        if (!frm && tentativas > 0) {
            QuandoAbrir(acao, tentativas - 1);
            return;
        }
        // When the tries run out, this check fails and returns before the action runs.
        QVERIFY2(frm, "the search window did not open");
        acao(frm);
        // Closing with "Fechar" ends the modal loop, so the click that opened it returns.
        QTest::mouseClick(Controle<QPushButton>(frm, "btnFechar"), Qt::LeftButton);
    });
}

QStringList Nomes(const TfrmProcurarPacientes* frm) {
    const QAbstractItemModel* lista = Controle<QTableView>(frm, "dbgListaPacientes")->model();
    QStringList nomes;
    // Column 1 of the list holds the names.
    for (int k = 0; k < lista->rowCount(); ++k)
        nomes << lista->index(k, 1).data().toString();
    return nomes;
}

} // namespace

class TestFrmProcurarPacientesGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchesBySoundAndByWords();

private:
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString tag;
};

void TestFrmProcurarPacientesGui::initTestCase() {
    // A tag starting with "Zq" and followed by six random hexadecimal characters, unique to this
    // run, becomes part of the patients' names.
    fixture = std::make_unique<StandInFixture>(
        "procura", "Recepção", QStringList{"Recepção"},
        "Zq" + QUuid::createUuid().toString(QUuid::Id128).left(6).toLower());
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // A surname of this run only, so that other tests' patients stay out of the lists.
    tag = fixture->tag;
    // "Thaís" and "Taís" differ only in spelling; "Taís Outra" lacks the tag and must match
    // neither search.
    for (const QString& nome : QStringList{"Thaís " + tag, "Taís " + tag, "Taís Outra"})
        Rows::Paciente(db).nome(nome).insert();
    QVERIFY(fixture->entrar());
}

void TestFrmProcurarPacientesGui::searchesBySoundAndByWords() {
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList pelaFonetica;
    QStringList pelasPalavras;
    QString codigo;
    QuandoAbrir([&](TfrmProcurarPacientes* frm) {
        // The words are given in reverse order for the phonetic search.
        Controle<QLineEdit>(frm, "edtProcurarPaciente")->setText(tag + " Taís");
        QTest::mouseClick(Controle<QPushButton>(frm, "Button1"), Qt::LeftButton);
        codigo = Controle<QLabel>(frm, "Label1")->text();
        pelaFonetica = Nomes(frm);
        Controle<QLineEdit>(frm, "edtProcurarPaciente")->setText("Taís " + tag);
        QTest::mouseClick(Controle<QPushButton>(frm, "Button3"), Qt::LeftButton);
        pelasPalavras = Nomes(frm);
    });
    // Opens the search window; the queued action runs while it is modal and closes it.
    QTest::mouseClick(Controle<QPushButton>(&window, "Button4"), Qt::LeftButton);
    // The label read after the phonetic search holds a four-character code.
    QCOMPARE(codigo.size(), 4);
    QVERIFY2(pelaFonetica.contains("Thaís " + tag) && pelaFonetica.contains("Taís " + tag),
             qPrintable(pelaFonetica.join(", ")));
    // The word search returns exactly the one name holding both words, leaving out "Thaís" and
    // "Taís Outra".
    QCOMPARE(pelasPalavras, QStringList{"Taís " + tag});
    QVERIFY(Dialogs::takeShown().isEmpty());
}

VESMA_TEST_MAIN(TestFrmProcurarPacientesGui)

} // namespace tst_frmprocurarpacientes

#include "tst_frmprocurarpacientes.moc"
