// The address the booking's register page writes from a postal code, and where the caret goes.
#include "core/procurarcep.h"
#include "support/programadetestes.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QTest>

namespace tst_frmmarcarconsulta {

// Each row runs one street through the booking window's two static helpers, using the same
// neighbourhood, city and state every time.
class TestFrmMarcarConsultaEndereco : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressAndCaret_data();
    void addressAndCaret();
};

void TestFrmMarcarConsultaEndereco::addressAndCaret_data() {
    QTest::addColumn<QString>("logradouro");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("caret");
    // Counted in characters: the two-byte letters must not push the caret further.
    QTest::newRow("accented street") << "Praça São João"
                                     << "Praça São João, n. ,Sé, São Paulo - SP" << 18;
    // "Rua A, n." is 9 characters: five for the street, then the comma, the blank, "n" and the
    // dot, so the caret sits right after the dot.
    QTest::newRow("plain street") << "Rua A"
                                  << "Rua A, n. ,Sé, São Paulo - SP" << 9;
    // With no street the text starts at the comma, and the caret is just the length of ", n.",
    // which is 4.
    QTest::newRow("no street") << ""
                               << ", n. ,Sé, São Paulo - SP" << 4;
}

void TestFrmMarcarConsultaEndereco::addressAndCaret() {
    QFETCH(QString, logradouro);
    QFETCH(QString, texto);
    QFETCH(int, caret);
    TEnderecoCEP endereco;
    // Both flags are set, as for a lookup that was answered and found; only that case is checked
    // here.
    endereco.respondeu = endereco.encontrado = true;
    endereco.logradouro = logradouro;
    endereco.bairro = "Sé";
    endereco.localidade = "São Paulo";
    endereco.uf = "SP";
    QCOMPARE(TfrmMarcarConsulta::EnderecoDoCadastro(endereco), texto);
    QCOMPARE(TfrmMarcarConsulta::PosicaoDoNumero(endereco), caret);
    // Ties the two helpers together: the text up to the caret must be the street followed by ",
    // n.".
    QCOMPARE(texto.left(caret), logradouro + ", n.");
}

VESMA_TEST_GUILESS_MAIN(TestFrmMarcarConsultaEndereco)

} // namespace tst_frmmarcarconsulta

#include "tst_frmmarcarconsulta.moc"
