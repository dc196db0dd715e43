// An exam file opened from the record window while its download breaks off midway: the copy
// already on the computer stays whole, no part of the new one is left beside it, and the user
// is told. Against a recording back end that stops halfway through the body it announced.
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/exames/examescontroller.h"
#include "views/prontuario/frmprontuario.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

namespace tst_downloadcortado {

namespace {

QByteArray LerArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A click of the mouse on a cell of the grid, as the user opens a file.
void Clicar(QTableView* grade, int linha, int coluna) {
    const QPoint ponto = grade->visualRect(grade->model()->index(linha, coluna)).center();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, ponto);
}

} // namespace

class TestDownloadCortado : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void copiaAnteriorFicaInteira();
};

void TestDownloadCortado::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestDownloadCortado::copiaAnteriorFicaInteira() {
    WireFixture server;
    TExamesController controller;
    TfrmProntuario janela;
    server.answer(200, R"([{"id":1,"data":"2024-03-01","storage_key":"exames/5/laudo.pdf"}])");
    janela.AbrirExames(controller, 5);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* grade = Controle<QTableView>(&janela, "gridExames");
    const QString local = TExamesController::CaminhoLocal("exames/5/laudo.pdf");
    QFile::remove(local);

    // Larger than one read of the socket, so that part of the new copy is written before the
    // transfer breaks.
    const QByteArray primeira(3 * 1024 * 1024, 'a');
    server.answer(200, primeira);
    Clicar(grade, 0, 2);
    QCOMPARE(ShownTexts(Dialogs::Kind::OpenWithDefaultApp), QList<QString>{local});
    QCOMPARE(LerArquivo(local), primeira);
    Dialogs::takeShown();

    server.cutOff(200, QByteArray(3 * 1024 * 1024, 'b'));
    Clicar(grade, 0, 2);
    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(LerArquivo(local), primeira);
    QCOMPARE(QDir(TExamesController::PastaTemp()).entryList({"laudo*"}, QDir::Files),
             QStringList{"laudo.pdf"});
    QVERIFY(ShownTexts(Dialogs::Kind::OpenWithDefaultApp).isEmpty());
    const QList<QString> avisos = ShownTexts(Dialogs::Kind::Message);
    QVERIFY(!avisos.isEmpty());
    QCOMPARE(avisos.last(), "Erro ao baixar o arquivo. Tente novamente.");
}

VESMA_TEST_MAIN(TestDownloadCortado)

} // namespace tst_downloadcortado

#include "tst_downloadcortado.moc"
