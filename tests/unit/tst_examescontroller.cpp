// Exam files kept on this computer: which storage keys may name a local file and under which
// name, where downloads go, and which types are ever opened.
#include "support/programadetestes.h"
#include "views/exames/examescontroller.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace tst_examescontroller {

class TestExamesController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void nomeLocal_data();
    void nomeLocal();
    void tipoPermitido_data();
    void tipoPermitido();
    void pastaTempSoDoUsuario();
    void listaDeExamesNaOrdemDaClinica();
};

void TestExamesController::initTestCase() {
    // Test mode points QStandardPaths at test-only folders, so PastaTemp's removal and recreation
    // below stay away from the real user cache.
    QStandardPaths::setTestModeEnabled(true);
}

void TestExamesController::nomeLocal_data() {
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("nome"); // empty: the key is refused
    QTest::newRow("plain") << "exames/7/retina.pdf"
                           << "retina.pdf";
    QTest::newRow("blank and accent") << "exames/7/mapeamento retina ã.pdf"
                                      << "mapeamento retina ã.pdf";
    // Hash and percent signs are neither decoded nor replaced, because the name is treated as
    // plain text.
    QTest::newRow("hash and percent kept") << "exames/7/a#1%20.pdf"
                                           << "a#1%20.pdf";
    QTest::newRow("deeper folder") << "exames/7/2024/a.pdf"
                                   << "a.pdf";
    // Backslashes do not split segments, so '..\..' stays inside the last segment and each
    // backslash becomes '_'.
    QTest::newRow("backslashes climb nowhere") << "exames/7/..\\..\\boot.ini"
                                               << ".._.._boot.ini";
    QTest::newRow("drive letter") << "exames/7/C:x.pdf"
                                  << "C_x.pdf";
    // Each of < > | ? * and the quote becomes one '_': a<b>|c?*" gives a_b__c___.
    QTest::newRow("reserved characters") << "exames/7/a<b>|c?*\".pdf"
                                         << "a_b__c___.pdf";
    // A control character such as a newline is also replaced by '_'.
    QTest::newRow("control character") << "exames/7/a\nb.pdf"
                                       << "a_b.pdf";
    // Trailing dots and blanks are stripped off the name.
    QTest::newRow("trailing dots and blanks") << "exames/7/a.pdf. . "
                                              << "a.pdf";
    // A device name gets a leading '_', whatever its case and with or without an extension.
    QTest::newRow("device name") << "exames/7/CON.pdf"
                                 << "_CON.pdf";
    QTest::newRow("device name, lower case") << "exames/7/lpt1"
                                             << "_lpt1";
    QTest::newRow("other bucket") << "outro/7/a.pdf"
                                  << "";
    QTest::newRow("no bucket") << "7/a.pdf"
                               << "";
    // A leading slash leaves an empty first segment, so the bucket test fails.
    QTest::newRow("absolute") << "/exames/7/a.pdf"
                              << "";
    QTest::newRow("parent segment") << "exames/7/../../../.bashrc"
                                    << "";
    QTest::newRow("dot segment") << "exames/./a.pdf"
                                 << "";
    QTest::newRow("empty segment") << "exames//a.pdf"
                                   << "";
    QTest::newRow("ends in a slash") << "exames/7/"
                                     << "";
    QTest::newRow("bucket alone") << "exames"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
    // Stripping the trailing dots and blanks leaves nothing, so there is no name, yet ChaveValida
    // still accepts this key.
    QTest::newRow("only dots left") << "exames/7/. ."
                                    << "";
}

void TestExamesController::nomeLocal() {
    QFETCH(QString, chave);
    QFETCH(QString, nome);
    QCOMPARE(TExamesController::NomeLocal(chave), nome);
    // ChaveValida judges only the shape of the key. It agrees with a non-empty name in every row
    // except the one whose last segment cleans down to nothing.
    QCOMPARE(TExamesController::ChaveValida(chave), !nome.isEmpty() || chave == "exames/7/. .");
    // A refused key must give an empty path, never a path into the temp folder.
    const QString caminho = TExamesController::CaminhoLocal(chave);
    if (nome.isEmpty()) {
        QVERIFY(caminho.isEmpty());
    } else {
        // Always right inside the temp folder.
        QCOMPARE(QFileInfo(caminho).absolutePath(),
                 QFileInfo(TExamesController::PastaTemp()).absoluteFilePath());
        // Folders of the key such as 2024 are dropped: the file sits directly in PastaTemp under
        // the cleaned name.
        QCOMPARE(QFileInfo(caminho).fileName(), nome);
    }
}

void TestExamesController::tipoPermitido_data() {
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<bool>("abre");
    // Each allowed suffix gets its own row, named after the suffix.
    for (const char* tipo : {"pdf", "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "txt"})
        QTest::newRow(tipo) << QString("exame.") + tipo << true;
    QTest::newRow("upper case") << "EXAME.PDF" << true;
    QTest::newRow("full path") << "/tmp/x.y/exame.png" << true;
    QTest::newRow("executable") << "exame.exe" << false;
    // Only the final suffix counts, so exame.pdf.bat is judged as bat and refused.
    QTest::newRow("script behind a document") << "exame.pdf.bat" << false;
    QTest::newRow("shortcut") << "exame.lnk" << false;
    QTest::newRow("html") << "laudo.html" << false;
    QTest::newRow("no extension") << "exame" << false;
    // A dot in a folder name gives the file no suffix.
    QTest::newRow("dot in the folder only") << "/tmp/x.pdf/exame" << false;
    // A trailing dot leaves an empty final suffix, which matches no allowed type.
    QTest::newRow("trailing dot") << "exame.pdf." << false;
}

void TestExamesController::tipoPermitido() {
    QFETCH(QString, arquivo);
    QFETCH(bool, abre);
    QCOMPARE(TExamesController::TipoPermitido(arquivo), abre);
}

void TestExamesController::pastaTempSoDoUsuario() {
    const QString pasta = TExamesController::PastaTemp();
    // The folder is removed first to show that the next call creates it again when it is missing.
    QDir(pasta).removeRecursively();
    QVERIFY(!QFileInfo::exists(pasta));
    QCOMPARE(TExamesController::PastaTemp(), pasta);
    const QFileInfo info(pasta);
    QVERIFY(info.isDir());
    QCOMPARE(info.fileName(), "temp");
    // The folder must lie under the per-user cache location.
    QVERIFY(pasta.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
    // No group or other permission bit may be set on the folder, only the owner's.
    QCOMPARE(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
}

void TestExamesController::listaDeExamesNaOrdemDaClinica() {
    TExamesController controller;
    // ListaDeExames starts null and is filled only by Gerar_Lista_de_exames. The checks fix its
    // size and three positions of the clinic's order.
    QVERIFY(!controller.ListaDeExames);
    controller.Gerar_Lista_de_exames();
    QCOMPARE(controller.ListaDeExames->size(), 14);
    QCOMPARE(controller.ListaDeExames->first(), "Biometria óptica");
    QCOMPARE(controller.ListaDeExames->at(6), "OCT - retina");
    QCOMPARE(controller.ListaDeExames->last(), "UBM");
}

VESMA_TEST_MAIN(TestExamesController)

} // namespace tst_examescontroller

#include "tst_examescontroller.moc"
