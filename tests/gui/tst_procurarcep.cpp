// The postal-code lookup of the patient register against the stand-in's postal-code service.
#include "core/procurarcep.h"
#include "platform/dialogs.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/standinhttp.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace tst_procurarcep {

// Each test gets a fresh window with two line edits. The service URL is written to settings once
// for the class.
class TestProcurarCep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void fillsTheAddressAndWaitsForTheNumber();
    void unknownCodeEmptiesTheBox();

private:
    QString novoCep();

    PgSession db;
    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<QWidget> janela;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtOutro = nullptr;
};

void TestProcurarCep::initTestCase() {
    const StandinHttp http;
    if (!http.available())
        QSKIP("the stand-in is not built");
    folder = std::make_unique<SettingsFolder>("[Geral]\ncepUrl=" + http.baseUrl() + "/\n");
}

void TestProcurarCep::init() {
    Dialogs::setTestMode(true);
    janela = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(janela.get());
    edtOutro = new QLineEdit;
    edtEndereco = new QLineEdit;
    layout->addWidget(edtOutro);
    layout->addWidget(edtEndereco);
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    // Focus starts on the other box, so the later focus check proves the lookup moved it to the
    // address box.
    edtOutro->setFocus();
}

void TestProcurarCep::cleanup() {
    janela.reset();
    Dialogs::setTestMode(false);
}

// A code no other test uses, not in the service's table yet.
QString TestProcurarCep::novoCep() {
    for (;;) {
        // bounded(low, high) excludes high, so the code is always eight digits from 10000000 to
        // 99999998.
        const QString cep =
            QString::number(QRandomGenerator::global()->bounded(10000000, 99999999));
        // scalar returns the count as text, so an unused code compares equal to "0".
        if (db.scalar("SELECT count(*) FROM standin.local_ceps WHERE cep = $1", {cep}) == "0")
            return cep;
    }
}

void TestProcurarCep::fillsTheAddressAndWaitsForTheNumber() {
    const QString cep = novoCep();
    Rows::LocalCep(db, cep)
        .logradouro("Avenida São João")
        .bairro("República")
        .localidade("São Paulo")
        .uf("SP")
        .insert();

    edtEndereco->setText("endereço antigo");
    // The code is passed in formatted form, such as "12345-678", and the old text is replaced.
    ProcurarCEP(cep.left(5) + "-" + cep.mid(5), edtEndereco);
    // The number slot after "n. " is left empty, and the address box receives focus.
    QCOMPARE(edtEndereco->text(), "Avenida São João, n. , República, São Paulo - SP");
    QCOMPARE(QApplication::focusWidget(), edtEndereco);
    // The number typed next lands between "n. " and the comma.
    QTest::keyClicks(edtEndereco, "123");
    QCOMPARE(edtEndereco->text(), "Avenida São João, n. 123, República, São Paulo - SP");
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestProcurarCep::unknownCodeEmptiesTheBox() {
    edtEndereco->setText("endereço antigo");
    // An unregistered, unformatted code empties the box and shows exactly one message.
    ProcurarCEP(novoCep(), edtEndereco);
    QCOMPARE(edtEndereco->text(), QString());
    const QList<Dialogs::Shown> shown = Dialogs::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).text, "CEP não encontrado.");
}

VESMA_TEST_MAIN(TestProcurarCep)

} // namespace tst_procurarcep

#include "tst_procurarcep.moc"
