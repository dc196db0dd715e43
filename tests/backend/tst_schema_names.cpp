#include "support/casosdecodigofonetico.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "views/pacientes/codigofonetico.h"

#include <QTest>

namespace tst_schema_names {

// The phonetic codes the back end stores for a patient's name must equal the codes the client
// computes for the same words, or the patient search finds nobody.
class TestSchemaNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void soundex_data();
    void soundex();
    void nameParts_data();
    void nameParts();
    void renameRecomputesCodes();
    void fullTextIgnoresAccents();
    void chartNumbersAreAssignedAndUnique();

private:
    PgSession db;
};

void TestSchemaNames::soundex_data() {
    CasosDeCodigoFonetico();
    QTest::newRow("accented lower-case first letter raised and folded") << "élcio"
                                                                        << "E420";
    QTest::newRow("a digit clears the remembered digit") << "AB1B"
                                                         << "A110";
}

// The back end and the client compute the same code, whatever the database's locale.
void TestSchemaNames::soundex() {
    QFETCH(QString, word);
    QFETCH(QString, code);
    QCOMPARE(db.scalar("select public.soundex_ptbr($1)", {word}), code);
    QCOMPARE(db.scalar("select public.soundex_ptbr($1 collate \"C\")", {word}), code);
    QCOMPARE(CodigoFonetico(word), code);
}

void TestSchemaNames::nameParts_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("partes");
    const QString none;
    QTest::newRow("empty name") << "" << QStringList{none, none, none};
    QTest::newRow("blanks only") << "   " << QStringList{none, none, none};
    QTest::newRow("one word") << "Silva" << QStringList{"S410", none, none};
    QTest::newRow("two words") << "Maria Silva" << QStringList{"M600", "S410", none};
    QTest::newRow("three words") << "José da Silva" << QStringList{"J200", "D000", "S410"};
    QTest::newRow("five words: last word third")
        << "Maria Aparecida dos Santos Souza" << QStringList{"M600", "A162", "S200"};
    QTest::newRow("double and outer blanks")
        << "  Maria  Silva " << QStringList{"M600", "S410", none};
    QTest::newRow("accented first word") << "Álvaro Pereira" << QStringList{"A416", "P660", none};
    QTest::newRow("non-breaking and other Unicode blanks")
        << QString("Ângela\u00a0Maria\u2003Souza") << QStringList{"A524", "M600", "S200"};
}

void TestSchemaNames::nameParts() {
    QFETCH(QString, nome);
    QFETCH(QStringList, partes);
    const PgSession::Result r = db.exec(
        "insert into pacientes (nome) values ($1) returning nome_parte1, nome_parte2, nome_parte3",
        {nome});
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.rows.value(0), partes);
}

void TestSchemaNames::renameRecomputesCodes() {
    const QString id = Rows::Paciente(db).nome("Ana Souza Lima").insert();
    QVERIFY(db.exec("update pacientes set nome = 'Rupert Pfister' where id = $1", {id}).ok);
    PgSession::Result r = db.exec(
        "select nome_parte1, nome_parte2, nome_parte3, search_data @@ to_tsquery('english', "
        "'pfister') from pacientes where id = $1",
        {id});
    QCOMPARE(r.rows.value(0), (QStringList{"R163", "P123", QString(), "t"}));

    // Codes follow the name even when a writer sends them itself.
    QVERIFY(db.exec("update pacientes set nome = '', nome_parte1 = 'X000' where id = $1", {id}).ok);
    r = db.exec("select nome_parte1, nome_parte2 from pacientes where id = $1", {id});
    QCOMPARE(r.rows.value(0), (QStringList{QString(), QString()}));
}

// The search words are kept without accents, so a name typed with or without them finds its
// patient once the client folds what was typed.
void TestSchemaNames::fullTextIgnoresAccents() {
    const QString id = Rows::Paciente(db).nome("Ângela Conceição Gonçalves").insert();
    for (const char* procurado : {"Angela", "Conceicao", "Goncalves", "angela goncalves"}) {
        const PgSession::Result r =
            db.exec("select count(*) from pacientes where id = $1 and search_data @@ "
                    "plainto_tsquery('english', public.sem_acentos($2))",
                    {id, QString::fromUtf8(procurado)});
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(r.value() == "1", procurado);
    }
    QCOMPARE(db.scalar("select public.sem_acentos('Ângela Muñoz Çarah')"),
             QString("Angela Munoz Carah"));
}

void TestSchemaNames::chartNumbersAreAssignedAndUnique() {
    const PgSession::Result r =
        db.exec("insert into pacientes (nome) values ('A'), ('B') returning id_paciente");
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(!r.value(0).isEmpty());
    QCOMPARE(r.value(1).toInt(), r.value(0).toInt() + 1);

    // A number imported from an older register is kept, and a taken one is a conflict.
    const PgSession::Result imported = db.exec(
        "insert into pacientes (nome, id_paciente) values ('C', 900000) returning id_paciente");
    QCOMPARE(imported.value(), QString("900000"));
    QCOMPARE(db.exec("insert into pacientes (nome, id_paciente) values ('D', 900000)").sqlState,
             QString("23505"));
}

VESMA_TEST_GUILESS_MAIN(TestSchemaNames)

} // namespace tst_schema_names

#include "tst_schema_names.moc"
