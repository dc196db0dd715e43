#include "core/createlocaldatabase.h"
#include "core/dm.h"
#include "core/runstate.h"
#include "support/bancolocal.h"
#include "support/programadetestes.h"
#include "support/settingsfolder.h"
#include "support/wirefixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace tst_createlocaldatabase {

namespace {

// Runs `sql` on the database file in the current folder; each row comes back as its fields joined
// by '|', with a null field shown as NULL (as in "7|Vida|NULL" below).
QStringList rows(const QString& sql) {
    return LinhasDoArquivo(QDir::current().filePath("localDB.db3"), sql);
}

} // namespace

class TestCreateLocalDataBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newFileHoldsTheThreeTables_data();
    void newFileHoldsTheThreeTables();
    void knownFileKeepsItsRowsAndGainsWhatItLacks();
    void fileFromBeforeTheVersionsIsUpgraded();

private:
    // Settings folder seeded with an ini holding only an empty [Geral] group.
    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<WireFixture> server;
};

// Runs before every test, so each test has its own settings folder and a DM created by the wire
// fixture; the tests below read the file path from dm::DM's SQLite connection.
void TestCreateLocalDataBase::init() {
    folder = std::make_unique<SettingsFolder>("[Geral]\n");
    server = std::make_unique<WireFixture>();
    server->criarDM();
}

// Tears down in reverse order of creation (server, then folder), then resets the run state so no
// test sees another's.
void TestCreateLocalDataBase::cleanup() {
    server.reset();
    folder.reset();
    ResetRunState();
}

void TestCreateLocalDataBase::newFileHoldsTheThreeTables_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // name|declared type|not null|default|key
    QTest::addColumn<QStringList>("foreignKeys");

    // Only this table declares id NOT NULL; the other two have notnull 0 on their integer key. The
    // plans have no foreign key, hence the empty list.
    QTest::newRow("plans") << "plano_de_saude"
                           << QStringList{"id|INTEGER|1|NULL|1",
                                          "created_at|TEXT (100)|0|NULL|0",
                                          "nome|TEXT (360)|1|NULL|0",
                                          "ativo|boolean|0|true|0",
                                          "registro_ans|TEXT (10)|0|NULL|0",
                                          "updated_at|TEXT (100)|0|NULL|0",
                                          "cep|TEXT (20)|0|NULL|0",
                                          "endereco|TEXT (100)|0|NULL|0",
                                          "telefone|TEXT (25)|0|NULL|0",
                                          "nome_contato|TEXT (100)|0|NULL|0",
                                          "versao|INTEGER|0|NULL|0"}
                           << QStringList{};
    // Each price table points at its plan by plano_de_saude_id, and an update of the plan's id
    // cascades to it.
    QTest::newRow("price tables") << "plano_de_saude_tabelas"
                                  << QStringList{"id|INTEGER|0|NULL|1",
                                                 "created_at|TEXT (100)|0|NULL|0",
                                                 "plano_de_saude_id|INTEGER|1|NULL|0",
                                                 "descricao|TEXT (100)|1|NULL|0",
                                                 "ativo|boolean|0|true|0",
                                                 "updated_at|TEXT (100)|0|NULL|0",
                                                 "bubble_id|TEXT (100)|0|NULL|0",
                                                 "data_inicio|TEXT (100)|0|NULL|0",
                                                 "bubble_plano|TEXT (100)|0|NULL|0",
                                                 "versao|INTEGER|0|NULL|0"}
                                  << QStringList{"plano_de_saude|plano_de_saude_id|id|CASCADE"};
    // The procedures point at their price table with the same cascade; these 21 columns are the
    // count checked after the table is rebuilt.
    QTest::newRow("procedures")
        << "plano_de_saude_procedimentos"
        << QStringList{"id|INTEGER|0|NULL|1",
                       "created_at|TEXT (100)|0|NULL|0",
                       "plano_de_saude_tabela_id|INTEGER|0|NULL|0",
                       "ativo|boolean|0|true|0",
                       "updated_at|TEXT (100)|0|NULL|0",
                       "descricao|TEXT (360)|1|NULL|0",
                       "codigo_tuss|TEXT (30)|0|NULL|0",
                       "custo|NUMERIC (10, 2)|0|NULL|0",
                       "fator|NUMERIC (10, 2)|0|NULL|0",
                       "numero_auxiliares|INTEGER|0|NULL|0",
                       "ordem|INTEGER|0|NULL|0",
                       "porte_anestesico|TEXT (100)|0|NULL|0",
                       "quantidade|NUMERIC (10, 2)|0|NULL|0",
                       "tipo_procedimento|TEXT (100)|0|NULL|0",
                       "valor|NUMERIC (10, 2)|0|NULL|0",
                       "co|NUMERIC (10, 2)|0|NULL|0",
                       "bubble_id_table|TEXT|0|NULL|0",
                       "porte|TEXT (100)|0|NULL|0",
                       "faturar_guia|boolean|1|NULL|0",
                       "repasse_fixo|NUMERIC (10, 2)|0|NULL|0",
                       "versao|INTEGER|0|NULL|0"}
        << QStringList{"plano_de_saude_tabelas|plano_de_saude_tabela_id|id|CASCADE"};
}

void TestCreateLocalDataBase::newFileHoldsTheThreeTables() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, foreignKeys);

    // True here because the folder is new and the file does not exist yet.
    QVERIFY(CreateLocalDataBase());
    // AppDir is the current folder in native form with a trailing separator, so appending the file
    // name gives the full path compared two lines below.
    QCOMPARE(QDir::fromNativeSeparators(createlocaldatabase::AppDir), QDir::currentPath() + '/');
    QVERIFY(QFile::exists(QDir::current().filePath("localDB.db3")));
    QCOMPARE(dm::DM->SQLite3Conn.databaseName(), createlocaldatabase::AppDir + "localDB.db3");
    QCOMPARE(rows("select name, type, \"notnull\", dflt_value, pk from pragma_table_info('" +
                  table + "')"),
             columns);
    QCOMPARE(rows("select \"table\", \"from\", \"to\", on_update from pragma_foreign_key_list('" +
                  table + "')"),
             foreignKeys);
}

// A file that exists keeps its data: a plan row survives, and a dropped table is created again.
void TestCreateLocalDataBase::knownFileKeepsItsRowsAndGainsWhatItLacks() {
    QVERIFY(CreateLocalDataBase());
    {
        // Writes through a separate named connection; the braces end `db` before removeDatabase,
        // since Qt warns about a connection still in use if a QSqlDatabase for it is alive.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "escrita");
        db.setDatabaseName(QDir::current().filePath("localDB.db3"));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec("insert into plano_de_saude (id, nome) values (7, 'Vida')"));
        QVERIFY(QSqlQuery(db).exec("drop table plano_de_saude_procedimentos"));
    }
    QSqlDatabase::removeDatabase("escrita");

    // False because the file was already there; the call still adds the missing procedures table.
    QVERIFY(!CreateLocalDataBase());
    QCOMPARE(rows("select id, nome from plano_de_saude"), QStringList{"7|Vida"});
    // 21 is the column count of the procedures row in the data above, so the table comes back
    // whole.
    QCOMPARE(rows("select count(*) from pragma_table_info('plano_de_saude_procedimentos')"),
             QStringList{"21"});
}

// A file written before the rows carried their versions, and before the procedures' counts:
// every table gains the column; the procedures, whose versions it cannot know, go for the next
// update to copy whole; the plans stay (a start copies them whole anyway); the counts are taken.
void TestCreateLocalDataBase::fileFromBeforeTheVersionsIsUpgraded() {
    QVERIFY(CreateLocalDataBase());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "antigo");
        db.setDatabaseName(QDir::current().filePath("localDB.db3"));
        QVERIFY(db.open());
        // Turns the new file into an old one: no counts table, no versao column anywhere, and one
        // plan, one price table and one procedure linking them.
        for (const char* sql :
             {"drop table plano_de_saude_procedimentos_contagem",
              "alter table plano_de_saude drop column versao",
              "alter table plano_de_saude_tabelas drop column versao",
              "alter table plano_de_saude_procedimentos drop column versao",
              "insert into plano_de_saude (id, nome) values (7, 'Vida')",
              "insert into plano_de_saude_tabelas (id, plano_de_saude_id, descricao) "
              "values (3, 7, 'Tabela')",
              "insert into plano_de_saude_procedimentos (id, plano_de_saude_tabela_id, descricao, "
              "faturar_guia, updated_at) values (1, 3, 'Consulta', 1, '2024-05-10T17:30:00')"})
            QVERIFY2(QSqlQuery(db).exec(sql), sql);
    }
    QSqlDatabase::removeDatabase("antigo");

    // Upgrades the old file; false again because it existed.
    QVERIFY(!CreateLocalDataBase());
    for (const char* tabela :
         {"plano_de_saude", "plano_de_saude_tabelas", "plano_de_saude_procedimentos"})
        QCOMPARE(rows(QString("select count(*) from pragma_table_info('%1') where name = 'versao'")
                          .arg(tabela)),
                 QStringList{"1"});
    // The plan keeps its row with versao left null.
    QCOMPARE(rows("select id, nome, versao from plano_de_saude"), QStringList{"7|Vida|NULL"});
    // The procedure's version cannot be known, so the table is emptied.
    QCOMPARE(rows("select count(*) from plano_de_saude_procedimentos"), QStringList{"0"});
    // With no procedures left, the counts table is created empty.
    QCOMPARE(rows("select count(*) from plano_de_saude_procedimentos_contagem"), QStringList{"0"});

    // A file with versions but without the counts keeps its procedures, and counts them.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "novo");
        db.setDatabaseName(QDir::current().filePath("localDB.db3"));
        QVERIFY(db.open());
        // With versao set this time, the file counts as one that has versions, so only the counts
        // table is missing.
        QVERIFY(QSqlQuery(db).exec(
            "insert into plano_de_saude_procedimentos (id, plano_de_saude_tabela_id, descricao, "
            "faturar_guia, versao) values (1, 3, 'Consulta', 1, 2)"));
        QVERIFY(QSqlQuery(db).exec("drop table plano_de_saude_procedimentos_contagem"));
    }
    QSqlDatabase::removeDatabase("novo");
    QVERIFY(!CreateLocalDataBase());
    QCOMPARE(rows("select id, versao from plano_de_saude_procedimentos"), QStringList{"1|2"});
    // The procedure survives with its version 2, and the counts table gets one row "3|1", which is
    // price table 3 and its one procedure.
    QCOMPARE(rows("select * from plano_de_saude_procedimentos_contagem"), QStringList{"3|1"});
}

VESMA_TEST_GUILESS_MAIN(TestCreateLocalDataBase)

} // namespace tst_createlocaldatabase

#include "tst_createlocaldatabase.moc"
