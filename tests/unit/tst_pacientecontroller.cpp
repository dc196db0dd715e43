// The query of the phonetic search: which words it codes and how it quotes them.
#include "support/programadetestes.h"
#include "views/pacientes/pacientecontroller.h"

#include <QTest>

namespace tst_pacientecontroller {

class TestPacienteController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void query_data();
    void query();
};

void TestPacienteController::query_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("consulta");
    // tres yields the three equality clauses, one per name-part column, for a single code; each
    // word of the name brings all three, so two words give six clauses inside one or=(...).
    const auto tres = [](const QString& codigo) {
        return "nome_parte1.eq." + codigo + ",nome_parte2.eq." + codigo + ",nome_parte3.eq." +
               codigo;
    };
    // The expected code begins with a plain A, not Â, so the accent never reaches the phonetic
    // code.
    QTest::newRow("accented initial found by the plain one")
        << "Ângela"
        << "or=(" + tres("A524") + ")&select=*";
    // A non-breaking space separates words just as a plain space does, and each word's triple
    // follows in the name's order.
    QTest::newRow("non-breaking space splits words")
        << QString("Ana\u00a0Silva") << "or=(" + tres("A500") + "," + tres("S410") + ")&select=*";
    QTest::newRow("tab and ideographic space too")
        << QString("Ana\tSilva\u3000Rocha")
        << "or=(" + tres("A500") + "," + tres("S410") + "," + tres("R200") + ")&select=*";
}

void TestPacienteController::query() {
    QFETCH(QString, nome);
    QFETCH(QString, consulta);
    // The result is compared as an exact string, so clause order, commas and the trailing
    // &select=* all count.
    QCOMPARE(TPacienteController::ConsultaFonetica(nome), consulta);
}

VESMA_TEST_GUILESS_MAIN(TestPacienteController)

} // namespace tst_pacientecontroller

#include "tst_pacientecontroller.moc"
