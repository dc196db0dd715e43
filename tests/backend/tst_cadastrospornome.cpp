// Registers that payments and statement lines name by description: a row still named is not
// deleted, and where the windows pick a row by its description a second row of the same
// description (case and accents aside) is refused, while the repeats stored before stay.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>
#include <memory>

namespace tst_cadastrospornome {

class TestCadastrosPorNome : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aRowInUseIsNotDeleted_data();
    void aRowInUseIsNotDeleted();
    void aRepeatedNameIsRefused_data();
    void aRepeatedNameIsRefused();

private:
    PgSession db;
    std::unique_ptr<RestCaller> caller;
};

// Signs in with the "Financeiro" role. An empty token means the sign-in failed, and every later
// call would then be refused, so the whole case stops here.
void TestCadastrosPorNome::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Financeiro"});
    QVERIFY(!caller->token().isEmpty());
}

// Each row pairs a register with the payment or statement column that refers to it. The second
// column only picks which referencing row the test plants. The bank account appears twice: once
// named by a payment's conta text, once pointed at by a statement line's conta_id.
void TestCadastrosPorNome::aRowInUseIsNotDeleted_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("usadoPor"); // payment or statement column that names it
    QTest::newRow("payment type") << "tipo_pagamento"
                                  << "tipo_pagamento";
    QTest::newRow("bank account") << "contas_recebimento"
                                  << "conta";
    QTest::newRow("bank account with statement lines") << "contas_recebimento"
                                                       << "conta_id";
    QTest::newRow("expense place") << "extrato_local_da_despesa"
                                   << "local_da_despesa";
    QTest::newRow("chart entry") << "extrato_plano_de_contas"
                                 << "tipo_de_despesa";
}

// Inserts "Usado <tag>" and "Livre <tag>" and makes one referencing row point at the first. It
// then expects 409 with the desk's message for deleting the first and 204 for the second. Exactly
// one row ending in the tag must remain.
void TestCadastrosPorNome::aRowInUseIsNotDeleted() {
    QFETCH(QString, tabela);
    QFETCH(QString, usadoPor);
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Return=representation makes the reply a one-element array holding the new row. A failed
    // insert yields no id, so toInteger gives 0 and the check below catches it.
    const auto inserir = [&](const QString& nome) {
        const auto r = caller->call("POST", tabela, QString(R"({"descricao":"%1"})").arg(nome),
                                    {{"Prefer", "return=representation"}});
        return r.json().array().at(0).toObject().value("id").toInteger();
    };
    const qint64 usado = inserir("Usado " + tag);
    const qint64 livre = inserir("Livre " + tag);
    QVERIFY(usado > 0 && livre > 0);
    // Only this case links by id. Every other branch links by description text, so the planted
    // value must be exactly "Usado " + tag.
    if (usadoPor == "conta_id")
        Rows::Extrato(db, QString::number(usado)).fitid(tag).insert();
    else if (usadoPor == "local_da_despesa")
        Rows::Extrato(db, Rows::ContaRecebimento(db).descricao("Conta " + tag).insert())
            .fitid(tag)
            .localDaDespesa("Usado " + tag)
            .insert();
    else if (usadoPor == "tipo_de_despesa")
        Rows::Extrato(db, Rows::ContaRecebimento(db).descricao("Conta " + tag).insert())
            .fitid(tag)
            .tipoDeDespesa("Usado " + tag)
            .insert();
    else if (usadoPor == "conta")
        Rows::CirurgiaPagamento(db, Rows::Cirurgia(db).insert()).conta("Usado " + tag).insert();
    else
        Rows::CirurgiaPagamento(db, Rows::Cirurgia(db).insert())
            .tipoPagamento("Usado " + tag)
            .insert();

    const auto recusado = caller->call("DELETE", tabela + "?id=eq." + QString::number(usado));
    QCOMPARE(recusado.status, 409);
    // The way out, as the desk's own warning of a refused delete offers it.
    QCOMPARE(jsonOf(recusado.body)["message"].toString(),
             QString("Não é possível apagar o registro porque há dados associados a ele. Veja se "
                     "existe a opção para inativá-lo."));
    QCOMPARE(caller->call("DELETE", tabela + "?id=eq." + QString::number(livre)).status, 204);
    // The pattern '%' || $1 matches descriptions ending in the tag. Both rows were inserted and
    // the free one was deleted, so a count of "1" shows the used row survived the refused delete.
    QCOMPARE(db.scalar("select count(*) from " + tabela + " where descricao like '%' || $1", {tag}),
             "1");
}

// The "extra" text is spliced right after descricao inside the JSON object, so it must start with
// a comma. Products refuse a repeat only while the new row is active.
void TestCadastrosPorNome::aRepeatedNameIsRefused_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("extra"); // members the register sends besides
    QTest::addColumn<bool>("recusa");
    QTest::newRow("payment types") << "tipo_pagamento"
                                   << "" << true;
    QTest::newRow("bank accounts") << "contas_recebimento"
                                   << "" << true;
    QTest::newRow("surgery types") << "tipo_cirurgia_taxas"
                                   << R"(,"valor":10)" << true;
    QTest::newRow("active products") << "produtos"
                                     << "" << true;
    QTest::newRow("an inactive product") << "produtos"
                                         << R"(,"ativo":false)" << false;
    QTest::newRow("expense places keep repeats") << "extrato_local_da_despesa"
                                                 << "" << false;
}

// Plants two equal rows behind the rule's back and stores an accented name. It then tries a near
// copy of that name, a rename onto it, and a rename of a planted repeat to a fresh name.
void TestCadastrosPorNome::aRepeatedNameIsRefused() {
    QFETCH(QString, tabela);
    QFETCH(QString, extra);
    QFETCH(bool, recusa);
    // The tag is eight lowercase hex digits of the UUID. The repeat upper-cases it, so the tag
    // differs by case too.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const auto inserir = [&](const QString& nome, const QString& mais) {
        return caller->call("POST", tabela, QString(R"({"descricao":"%1"%2})").arg(nome, mais),
                            {{"Prefer", "return=representation"}});
    };
    // Two rows of one name stored before the rule stay as they are.
    QVERIFY(db.exec("set session_replication_role = replica").ok);
    // PostgreSQL skips ordinary triggers while the session role is replica, so both "Seringa" rows
    // go in despite the rule.
    QVERIFY(
        db.exec("insert into " + tabela + " (descricao) values ($1), ($1)", {"Seringa " + tag}).ok);
    QVERIFY(db.exec("set session_replication_role = origin").ok);
    // The first insert never carries "extra", so an inactive product is only the second one.
    QCOMPARE(inserir("Pix Ágil " + tag, "").status, 201);

    // Trimming, case folding and accent removal turn "  pix agil ABCD1234 " into the same name as
    // "Pix Ágil abcd1234".
    const auto repetido = inserir("  pix agil " + tag.toUpper() + " ", extra);
    QCOMPARE(repetido.status, recusa ? 409 : 201);
    if (recusa)
        QVERIFY(repetido.body.contains("já existe"));
    // A rename onto another row's name is refused the same way; a rename of a repeat kept
    // from before to a new name is taken.
    const QString outro =
        db.scalar("select min(id) from " + tabela + " where descricao = $1", {"Seringa " + tag});
    // outro holds the lower id of the planted pair. Renaming it to the taken name in capitals must
    // fail like an insert does.
    if (recusa)
        QCOMPARE(caller
                     ->call("PATCH", tabela + "?id=eq." + outro,
                            QString(R"({"descricao":"PIX ÁGIL %1"})").arg(tag))
                     .status,
                 409);
    // Accepted even though its twin keeps the old name: the repeat left behind does not block a
    // rename away from it.
    QCOMPARE(caller
                 ->call("PATCH", tabela + "?id=eq." + outro,
                        QString(R"({"descricao":"Seringa 3 ml %1"})").arg(tag))
                 .status,
             204);
    // The pattern matches "Seringa <tag>" and "Seringa 3 ml <tag>". A count of 2 shows both
    // planted rows survived and the rename was stored.
    QCOMPARE(db.scalar("select count(*) from " + tabela + " where descricao like 'Seringa%' || $1",
                       {tag}),
             "2");
}

VESMA_TEST_GUILESS_MAIN(TestCadastrosPorNome)

} // namespace tst_cadastrospornome

#include "tst_cadastrospornome.moc"
