/*
 * Checks values the back end derives when rows are written: references stored as 0, change stamps,
 * a surgery's day and start time, a payment's day, and the list of expiring batches. initTestCase
 * runs once and creates a user plus every row the tests point at, keeping their ids in refs by
 * name. It also keeps a random tag that names this run's rows. fill turns SQL templates into
 * queries by replacing {name} with those ids and {tag} with the tag. Most checks go through asUser
 * as the created user. Tests that switch the session TimeZone set it back to America/Sao_Paulo
 * before their first check, because a failing check returns at once and would otherwise leave
 * later tests in the switched zone.
 */
#include "core/relogio.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QDate>
#include <QHash>
#include <QTest>
#include <QUuid>

#include <optional>

namespace tst_schema_values {

// Values the back end computes on write: "no reference" zeros, whole-second change stamps for
// the local price-table copy, the clinic's day of a surgery, and the list of expiring batches.
class TestSchemaValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void zeroMeansNoReference_data();
    void zeroMeansNoReference();
    void changeStampsInWholeSeconds_data();
    void changeStampsInWholeSeconds();
    void clinicDay_data();
    void clinicDay();
    void paymentDay();
    void expiringBatches_data();
    void expiringBatches();

private:
    QString fill(QString sql) const;

    PgSession db;
    // Id of the user created in initTestCase; every asUser call in the tests acts as this user.
    QString userId;
    QString tag;                  // makes the rows of this run distinct from those of other tests
    QHash<QString, QString> refs; // {name} -> id of a row set up for this run
};

void TestSchemaValues::initTestCase() {
    // The tag is a fresh UUID, so names such as tag + "inAlert" differ between runs, and
    // expiringBatches can filter on lote like '{tag}%' to see only this run's batches.
    tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    userId = db.createUser("Valores de teste", {"Recepção"});
    refs["paciente"] = Rows::Paciente(db).nome("Teste").insert();
    refs["agenda"] = Rows::Agenda(db).nome(tag).insert();
    // Today's consultation of the user's: documents may be linked to it.
    refs["agendamento"] = Rows::Agendamento(db, refs["agenda"])
                              .date(relogio::Agora().date().toString(Qt::ISODate))
                              .insert();
    // The record hangs off today's appointment and is given userId as its user, so the documents
    // in zeroMeansNoReference have a consultation of that user's to be linked to.
    refs["prontuario"] = Rows::Prontuario(db, refs["agendamento"]).userId(userId).insert();
    refs["produto"] = Rows::Produto(db).descricao(tag).insert();
    refs["fabricante"] = Rows::ProdutoFabricante(db).razaoSocial(tag).insert();
    refs["cirurgia"] = Rows::Cirurgia(db).sala(tag).insert();
    refs["autorizacao"] = Rows::CirurgiaAutorizacao(db, refs["cirurgia"]).insert();
    refs["plano"] = Rows::PlanoDeSaude(db).nome(tag).insert();
    refs["tabela"] = Rows::PlanoDeSaudeTabela(db, refs["plano"]).descricao("T").insert();

    // Batches named by what they show: warning days, expiry counted from the database's today
    // (none without), stock, product active.
    const QDate hoje = QDate::fromString(db.scalar("select current_date::text"), Qt::ISODate);
    // One entry per batch. lote is appended to the tag, aviso is the product's warning days, and
    // dias is the expiry offset from hoje, with nullopt for no expiry date. For example, inAlert
    // expires on hoje+10 with 30 warning days, so its alert date was 20 days ago.
    const struct {
        const char* lote;
        int aviso;
        std::optional<int> dias;
        int estoque;
        bool ativo;
    } batches[] = {
        {"inAlert", 30, 10, 5, true},
        {"alertToday", 10, 10, 1, true},
        {"notYet", 10, 11, 1, true},
        {"expired", 30, -1, 2, true},
        {"today", 0, 0, 1, true},
        {"noStock", 30, -5, 0, true},
        {"negativeStock", 30, -5, -1, true},
        {"inactiveProduct", 30, -5, 3, false},
        {"noExpiry", 30, std::nullopt, 3, true},
    };
    // Each batch gets a product of its own, so aviso and ativo apply to that batch alone.
    for (const auto& b : batches) {
        const QString produto = Rows::Produto(db)
                                    .descricao(tag + b.lote)
                                    .avisoVencimento(b.aviso)
                                    .ativo(b.ativo)
                                    .insert();
        Rows::ProdutoEstoque(db, produto)
            .lote(tag + b.lote)
            .estoque(b.estoque)
            .dataValidade(b.dias ? hoje.addDays(*b.dias).toString(Qt::ISODate) : QString())
            .insert();
    }
}

// fillIn replaces the keys of refs. {tag} is not one of those keys, so it is replaced afterwards.
QString TestSchemaValues::fill(QString sql) const {
    return fillIn(sql, refs).replace("{tag}", tag);
}

void TestSchemaValues::zeroMeansNoReference_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("columns"); // the other columns of the insert, then the reference
    QTest::addColumn<QString>("values");
    // Key in refs of an existing row that the column is pointed at after the insert.
    QTest::addColumn<QString>("reference");

    QTest::newRow("prescription outside a consultation") << "prontuario_medicamentos"
                                                         << "prontuario_id"
                                                         << "paciente_id, pagina"
                                                         << "{paciente}, 1"
                                                         << "prontuario";
    QTest::newRow("certificate outside a consultation") << "prontuario_atestados"
                                                        << "prontuario_id"
                                                        << "paciente_id"
                                                        << "{paciente}"
                                                        << "prontuario";
    QTest::newRow("report outside a consultation") << "prontuario_laudos"
                                                   << "prontuario_id"
                                                   << "paciente_id"
                                                   << "{paciente}"
                                                   << "prontuario";
    QTest::newRow("stock entry without manufacturer") << "produtos_entrada"
                                                      << "fabricante_id"
                                                      << "produto_id"
                                                      << "{produto}"
                                                      << "fabricante";
    QTest::newRow("payment without authorised procedure") << "cirurgia_pagamento"
                                                          << "cirurgia_autorizacoes_id"
                                                          << "cirurgia_id"
                                                          << "{cirurgia}"
                                                          << "autorizacao";
}

// Written the way the client writes: as a signed-in user, with 0 for "none".
void TestSchemaValues::zeroMeansNoReference() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, columns);
    QFETCH(QString, values);
    QFETCH(QString, reference);

    // The reference column goes last and is given 0. For the first row this builds "insert into
    // prontuario_medicamentos (paciente_id, pagina, prontuario_id) values ({paciente}, 1, 0)
    // returning id, prontuario_id", and fill then puts the patient's id in.
    const PgSession::Result inserted =
        db.asUser(userId, fill(QString("insert into %1 (%2, %3) values (%4, 0) returning id, %3")
                                   .arg(table, columns, column, values)));
    QVERIFY2(inserted.ok, qPrintable(inserted.error));
    const QString id = inserted.value();
    // Row 0, column 1 is the returned reference column: the 0 written must come back as null.
    QVERIFY(inserted.value(0, 1).isNull());

    const QString update = QString("update %1 set %2 = %3 where id = %4 returning %2");
    // refs already holds a plain id, so the update needs no fill.
    const PgSession::Result linked =
        db.asUser(userId, update.arg(table, column, refs.value(reference), id));
    // A document stays out of the consultations it was written outside of.
    if (table.startsWith("prontuario_")) {
        // 42501 is PostgreSQL's insufficient_privilege state: linking a document to a consultation
        // is refused. The other tables must accept the link.
        QCOMPARE(linked.sqlState, QString("42501"));
    } else {
        QVERIFY2(linked.ok, qPrintable(linked.error));
        QCOMPARE(linked.value(), refs.value(reference));
    }

    // Writing 0 again must clear the reference in every table, including the document tables where
    // the link was refused.
    const PgSession::Result unlinked = db.asUser(userId, update.arg(table, column, "0", id));
    QVERIFY2(unlinked.ok, qPrintable(unlinked.error));
    QVERIFY(unlinked.value().isNull());
}

void TestSchemaValues::changeStampsInWholeSeconds_data() {
    QTest::addColumn<QString>("insert"); // returns the new row's id
    QTest::addColumn<QString>("table");

    // Each insert supplies its own stamp, with a fraction and a date far in the past; the checks
    // expect a recent stamp in whole seconds instead.
    QTest::newRow("plans") << "insert into plano_de_saude (nome, updated_at) values ('{tag}', "
                              "'2001-01-01 10:00:00.75') returning id"
                           << "plano_de_saude";
    QTest::newRow("price tables")
        << "insert into plano_de_saude_tabelas (plano_de_saude_id, descricao, updated_at) "
           "values ({plano}, '{tag}', '2001-01-01 10:00:00.75') returning id"
        << "plano_de_saude_tabelas";
    QTest::newRow("procedures")
        << "insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao, "
           "updated_at) values ({tabela}, '{tag}', '2001-01-01 10:00:00.75') returning id"
        << "plano_de_saude_procedimentos";
}

// The local copy asks for rows changed after the first 19 characters of its newest stamp: a
// row whose stamp is exactly that second must not come back as newer, and a writer cannot
// choose the stamp.
void TestSchemaValues::changeStampsInWholeSeconds() {
    QFETCH(QString, insert);
    QFETCH(QString, table);

    const QString id = db.scalar(fill(insert));
    const QString stamp = QString("select updated_at::text from %1 where id = %2").arg(table, id);
    // left(…, 19) keeps "YYYY-MM-DD HH:MM:SS". For example, "2024-05-10 10:00:00.75-03" becomes
    // "2024-05-10 10:00:00", so a stored fraction would make this count 1 rather than 0.
    const QString newerThanItsOwnText =
        QString("select count(*) from %1 where id = %2 and updated_at > "
                "left(updated_at::text, 19)::timestamptz")
            .arg(table, id);
    // $1 is the stamp's text. The result is true only when the stamp lies within the last minute
    // and not in the future, which rules out the 2001 value having been kept.
    const QString recent =
        "select ($1::timestamptz > now() - interval '1 minute' and $1::timestamptz <= now())::text";

    // Two passes run. The empty string checks the stamp left by the insert. The second pass first
    // writes the same fractional 2001 stamp, and changes ativo, as the signed-in user.
    for (const QString& write :
         {QString(), QString("update %1 set updated_at = '2001-01-01 10:00:00.75', ativo = "
                             "false where id = %2")
                         .arg(table, id)}) {
        if (!write.isEmpty())
            QVERIFY(db.asUser(userId, write).ok);
        const QString value = db.scalar(stamp);
        // Text with no '.' means the stamp has no fractional seconds.
        QVERIFY2(!value.contains('.'), qPrintable(value));
        QCOMPARE(db.scalar(recent, {value}), QString("true"));
        QCOMPARE(db.scalar(newerThanItsOwnText), QString("0"));
    }
}

void TestSchemaValues::clinicDay_data() {
    QTest::addColumn<QString>("sessionZone");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("horarioInicial");

    // 22:30-3 is 01:30 UTC on the 11th, yet the surgery belongs to the 10th at 22:30. The next row
    // writes that same moment from a UTC session.
    QTest::newRow("22:30 local, as the client writes it") << "America/Sao_Paulo"
                                                          << "2024-05-10 22:30-3"
                                                          << "2024-05-10"
                                                          << "22:30:00";
    QTest::newRow("22:30 local from a session in UTC") << "UTC"
                                                       << "2024-05-11 01:30+00"
                                                       << "2024-05-10"
                                                       << "22:30:00";
    // 23:59:59-03 is 02:59:59 UTC on the 11th, and it must still fall on the 10th.
    QTest::newRow("last second of the day") << "UTC"
                                            << "2024-05-10 23:59:59-03"
                                            << "2024-05-10"
                                            << "23:59:59";
    QTest::newRow("midnight starts the next day") << "America/Sao_Paulo"
                                                  << "2024-05-11 00:00-3"
                                                  << "2024-05-11"
                                                  << "00:00:00";
    // 00:30 UTC less two hours is 22:30 on the 10th. The expected values follow the zone's rules
    // for that date, not a fixed -3 offset.
    QTest::newRow("summer time of an older year") << "UTC"
                                                  << "2018-12-11 00:30+00"
                                                  << "2018-12-10"
                                                  << "22:30:00";
}

void TestSchemaValues::clinicDay() {
    QFETCH(QString, sessionZone);
    QFETCH(QString, written);
    QFETCH(QString, data);
    QFETCH(QString, horarioInicial);

    // false makes the setting last for the session rather than just the current transaction, so
    // the insert below is read in sessionZone.
    db.scalar("select set_config('TimeZone', $1, false)", {sessionZone});
    // A room of each case's own: several cases write the same moment.
    const PgSession::Result r = db.exec("insert into cirurgias (horario, sala) values ($1, $2) "
                                        "returning id, data::text, horario_inicial::text",
                                        {written, tag + QTest::currentDataTag()});
    // Restored before any check, because a failing QVERIFY returns at once and would leave later
    // tests in sessionZone.
    db.scalar("select set_config('TimeZone', 'America/Sao_Paulo', false)");
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.value(0, 1), data);
    QCOMPARE(r.value(0, 2), horarioInicial);

    // The surgeries page asks for the day with a bare date.
    const PgSession::Result listed =
        db.asUser(userId, QString("select count(*) from cirurgias where id = %1 and data = '%2'")
                              .arg(r.value(), data));
    // The bare date must match data exactly, which is how the surgery shows up in the day's list.
    QCOMPARE(listed.value(), QString("1"));
}

// Payments are written as a local date-time but read and filtered as a day: a payment late in
// the evening stays on its day and inside a period that ends on that day.
void TestSchemaValues::paymentDay() {
    // The same literal is inserted from both zones, and each pass adds a payment row of its own.
    // 23:30-3 is 02:30 UTC on the 11th, yet data_pagamento must read 2024-05-10, and a period
    // ending '2024-05-10' must include it.
    for (const QString zone : {"America/Sao_Paulo", "UTC"}) {
        db.scalar("select set_config('TimeZone', $1, false)", {zone});
        const PgSession::Result r =
            db.exec(fill("insert into cirurgia_pagamento (cirurgia_id, data_pagamento) values "
                         "({cirurgia}, '2024-05-10 23:30-3') returning id, data_pagamento::text"));
        db.scalar("select set_config('TimeZone', 'America/Sao_Paulo', false)");
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.value(0, 1), QString("2024-05-10"));
        const PgSession::Result listed = db.asUser(
            userId, QString("select count(*) from cirurgia_pagamento where id = %1 and "
                            "data_pagamento >= '2024-05-01' and data_pagamento <= '2024-05-10'")
                        .arg(r.value()));
        QCOMPARE(listed.value(), QString("1"));
    }
}

void TestSchemaValues::expiringBatches_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("batches"); // in the order of the reply

    // Alert dates, as expiry minus warning days: expired −31, inAlert −20, alertToday 0, today 0.
    // notYet's alert date is tomorrow, so it is left out. noStock, negativeStock, inactiveProduct
    // and noExpiry are expected in neither list. alertToday sorts before today by product
    // description.
    QTest::newRow("a_vencer: alert date reached, expired included")
        << "a_vencer" << QStringList{"expired", "inAlert", "alertToday", "today"};
    QTest::newRow("vencido: expiry date reached") << "vencido" << QStringList{"expired", "today"};
    // An unknown option must return no rows rather than an error; r.ok is still checked.
    QTest::newRow("unknown option") << "todos" << QStringList{};
}

// Ordered by alert date, then product: ties are the two batches whose alert date is today.
void TestSchemaValues::expiringBatches() {
    QFETCH(QString, option);
    QFETCH(QStringList, batches);

    const PgSession::Result r =
        db.asUser(userId,
                  fill("select substr(lote, length('{tag}') + 1), data_aviso - data_validade "
                       "from produtos_vencidos($1) where lote like '{tag}%'"),
                  {option});
    QVERIFY2(r.ok, qPrintable(r.error));
    QStringList got;
    for (const QStringList& row : r.rows)
        got << row.at(0);
    QCOMPARE(got, batches);
    for (const QStringList& row : r.rows) {
        // inAlert's gap of -30 matches its product's 30 warning days.
        if (row.at(0) == "inAlert")
            QCOMPARE(row.at(1), QString("-30"));
    }
}

VESMA_TEST_GUILESS_MAIN(TestSchemaValues)

} // namespace tst_schema_values

#include "tst_schema_values.moc"
