// Times in the clinic's zone, never the computer's: the test command runs this test on a
// computer in UTC and again in Asia/Kolkata.
#include "core/relogio.h"
#include "core/runstate.h"
#include "platform/fusohorario.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/fieldtype.h"
#include "support/programadetestes.h"
#include "support/settingsfolder.h"
#include "views/acesso/resourcelessloginform.h"

#include <QTest>

namespace tst_fusohorario {

class TestFusoHorario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void storedTimesShownInTheClinicZone_data();
    void storedTimesShownInTheClinicZone();
    void nowAndTodayInTheClinicZone();
    void dayBoundsInTheClinicZone();
    void theLoginDialogLeavesTheZone_data();
    void theLoginDialogLeavesTheZone();
};

void TestFusoHorario::init() {
    ResetRunState();
}

void TestFusoHorario::storedTimesShownInTheClinicZone_data() {
    QTest::addColumn<QString>("fuso");
    QTest::addColumn<QString>("armazenado");
    QTest::addColumn<QString>("exibido");
    // A surgery at 07:00 in São Paulo, as a hosted back end (UTC) and the stand-in write it.
    QTest::newRow("UTC reply") << ""
                               << "2026-03-10T10:00:00+00:00"
                               << "10/03/2026 07:00";
    QTest::newRow("clinic-zone reply") << ""
                                       << "2026-03-10 07:00:00-03"
                                       << "10/03/2026 07:00";
    QTest::newRow("day turns") << ""
                               << "2026-03-11T01:30:00Z"
                               << "10/03/2026 22:30";
    QTest::newRow("another clinic zone") << "America/Manaus"
                                         << "2026-03-10T10:00:00+00:00"
                                         << "10/03/2026 06:00";
}

void TestFusoHorario::storedTimesShownInTheClinicZone() {
    QFETCH(QString, fuso);
    QFETCH(QString, armazenado);
    QFETCH(QString, exibido);
    if (!fuso.isEmpty())
        QVERIFY(fusohorario::Definir(fuso));
    const QDateTime momento = memtable::coerce(armazenado, TFieldType::DateTime).toDateTime();
    QCOMPARE(momento.toString("dd/MM/yyyy HH:mm"), exibido);
}

void TestFusoHorario::nowAndTodayInTheClinicZone() {
    const QDateTime agora = relogio::Agora();
    QCOMPARE(agora.offsetFromUtc(), -3 * 3600);
    QCOMPARE(agora.date(), QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).date());
    // A time stamp written to the back end carries the clinic's offset.
    QVERIFY(JsonObjectWriter().dateTimeIso("deleted_at", agora).toJson().endsWith("-3\"}"));
}

// A back end in UTC bounds the clinic's day, not its own.
void TestFusoHorario::dayBoundsInTheClinicZone() {
    QCOMPARE(fusohorario::InicioDoDia(QDate(2025, 3, 5)), "2025-03-05T00:00:00-03:00");
    QVERIFY(fusohorario::Definir("Asia/Kolkata"));
    QCOMPARE(fusohorario::InicioDoDia(QDate(2025, 3, 5)), "2025-03-05T00:00:00%2B05:30");
}

// The login dialog reads the settings for the address and the key only: a "fuso" there is not
// the clinic's zone, which the sign-in reads from the back end, so the zone stays as it was.
void TestFusoHorario::theLoginDialogLeavesTheZone_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("no fuso") << QByteArray("[Geral]\nurl=x\n");
    QTest::newRow("fuso names another") << QByteArray("[Geral]\nfuso=America/Manaus\n");
}

void TestFusoHorario::theLoginDialogLeavesTheZone() {
    QFETCH(QByteArray, ini);
    QVERIFY(fusohorario::Definir("Asia/Kolkata"));
    const SettingsFolder folder(ini);
    TResourcelessLoginForm login;
    QCOMPARE(fusohorario::Zona().id(), "Asia/Kolkata");
}

VESMA_TEST_MAIN(TestFusoHorario)

} // namespace tst_fusohorario

#include "tst_fusohorario.moc"
