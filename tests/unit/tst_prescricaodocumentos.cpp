// The rules of certificates and reports that hold without a window: the patient's name in a
// template's text and the day after which a document is locked.
#include "platform/fusohorario.h"
#include "support/programadetestes.h"
#include "views/prontuario/prescricaodocumentos.h"

#include <QTest>

namespace tst_prescricaodocumentos {

// Each _data slot adds named rows of inputs and expected results, and the slot of the same name
// without _data reads one row at a time through QFETCH and checks it.
class TestPrescricaoDocumentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nomeDoPaciente_data();
    void nomeDoPaciente();
    void bloqueio_data();
    void bloqueio();
};

void TestPrescricaoDocumentos::nomeDoPaciente_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    // The placeholder is replaced wherever it occurs in the text, so the name can sit between
    // words or appear twice.
    QTest::newRow("between two words") << "Atesto que {{nome_do_paciente}} esteve aqui."
                                       << "Atesto que Ana Lú esteve aqui.";
    QTest::newRow("twice") << "{{nome_do_paciente}}, {{nome_do_paciente}}."
                           << "Ana Lú, Ana Lú.";
    // The placeholder must match exactly: the same words in capitals are left in the text
    // untouched.
    QTest::newRow("capitals stay") << "Eu, {{NOME_DO_PACIENTE}}."
                                   << "Eu, {{NOME_DO_PACIENTE}}.";
    // A text with no placeholder comes back unchanged.
    QTest::newRow("none") << "Sem nome."
                          << "Sem nome.";
}

void TestPrescricaoDocumentos::nomeDoPaciente() {
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(PreencherNomeDoPaciente(texto, "Ana Lú"), esperado);
}

void TestPrescricaoDocumentos::bloqueio_data() {
    QTest::addColumn<QDateTime>("data");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("bloqueado");
    const QDate dia(2025, 3, 5);
    // Every moment is built in fusohorario::Zona(), so the rows mean the same on any computer,
    // whatever its own zone.
    const QDateTime meiaNoite(dia, QTime(0, 0), fusohorario::Zona());
    QTest::newRow("stored today, evening")
        << meiaNoite << QDateTime(dia, QTime(23, 59), fusohorario::Zona()) << false;
    // Exactly 24 hours after the stored time, at the next midnight, the document is still open.
    QTest::newRow("stored today, at the next midnight")
        << meiaNoite << QDateTime(dia.addDays(1), QTime(0, 0), fusohorario::Zona()) << false;
    QTest::newRow("stored yesterday")
        << meiaNoite << QDateTime(dia.addDays(1), QTime(0, 1), fusohorario::Zona()) << true;
    // Together with the rows around it, this row shows the lock counts hours rather than calendar
    // days. A document from 10:00 is still open at 09:00 on the next day, 23 hours later, and is
    // locked at 11:00, 25 hours later.
    QTest::newRow("new, 23 hours old")
        << QDateTime(dia, QTime(10, 0), fusohorario::Zona())
        << QDateTime(dia.addDays(1), QTime(9, 0), fusohorario::Zona()) << false;
    QTest::newRow("new, 25 hours old")
        << QDateTime(dia, QTime(10, 0), fusohorario::Zona())
        << QDateTime(dia.addDays(1), QTime(11, 0), fusohorario::Zona()) << true;
    // A date later than agora does not lock the document.
    QTest::newRow("dated tomorrow")
        << meiaNoite.addDays(1) << QDateTime(dia, QTime(9, 0), fusohorario::Zona()) << false;
}

void TestPrescricaoDocumentos::bloqueio() {
    QFETCH(QDateTime, data);
    QFETCH(QDateTime, agora);
    QFETCH(bool, bloqueado);
    QCOMPARE(DocumentoBloqueadoEm(data, agora), bloqueado);
}

VESMA_TEST_APPLESS_MAIN(TestPrescricaoDocumentos)

} // namespace tst_prescricaodocumentos

#include "tst_prescricaodocumentos.moc"
