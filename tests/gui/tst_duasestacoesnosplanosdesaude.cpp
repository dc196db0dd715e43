// Two desks on a price table, against the stand-in: the health-plan window lists the table's
// procedures from its local copy when a colleague at another computer changes or deletes one.
// A save from the stale list never overwrites the other desk's price nor brings a deleted
// procedure back, and what was typed is kept to be saved again.
#include "core/createlocaldatabase.h"
#include "core/getcopiarplanosdesaude.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmplanodesaude.h"

#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_duasestacoesnosplanosdesaude {

namespace {

// Clicks, with the mouse, the cell of `campo` on the row whose `chave` reads `valor`.
void ClicarNaLinha(QTableView* grade, const QString& chave, const QString& valor,
                   const QString& campo) {
    const int linha = LinhaDaGrade(grade, chave, valor);
    QVERIFY2(linha >= 0, qPrintable("no row " + valor));
    ClicarComOMouse(grade, linha, ColunaDaGrade(grade, campo));
}

void Digitar(QTableView* grade, const QString& id, const QString& campo, const QString& texto) {
    const int linha = LinhaDaGrade(grade, "id", id);
    QVERIFY2(linha >= 0, qPrintable("no row " + id));
    DigitarNaCelula(grade, linha, ColunaDaGrade(grade, campo), texto);
}

} // namespace

class TestDuasEstacoesNosPlanosDeSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aProcedureChangedElsewhereKeepsTheTyping();
    void aProcedureDeletedElsewhereLeavesTheList();

private:
    // A plan of its own with one price table and `procedimentos` procedures; the local copy
    // taken afterwards, and the window shown on that table's procedures.
    QStringList semear(const QString& plano, const QStringList& procedimentos);
    void abrir(const QString& plano);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TSegundaEstacao> outra;
    std::unique_ptr<TfrmPlanoDeSaude> janela;
};

void TestDuasEstacoesNosPlanosDeSaude::initTestCase() {
    fixture = std::make_unique<StandInFixture>("precos", "Preços", QStringList{"Financeiro"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    QVERIFY(fixture->entrar());
    outra = std::make_unique<TSegundaEstacao>();
    fixture->criarDM();
    CreateLocalDataBase();
}

void TestDuasEstacoesNosPlanosDeSaude::cleanupTestCase() {
    janela.reset();
    outra.reset();
    fixture.reset();
}

QStringList TestDuasEstacoesNosPlanosDeSaude::semear(const QString& plano,
                                                     const QStringList& procedimentos) {
    const QString planoId = db.scalar(
        "insert into plano_de_saude (nome, ativo) values ($1, true) returning id", {plano});
    const QString tabelaId = db.scalar("insert into plano_de_saude_tabelas (plano_de_saude_id, "
                                       "descricao, ativo, data_inicio) values ($1, $2, true, "
                                       "'2026-01-01') returning id",
                                       {planoId, "Tabela " + plano});
    QStringList ids;
    int ordem = 0;
    for (const QString& descricao : procedimentos)
        ids << db.scalar("insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, "
                         "descricao, codigo_tuss, ordem, valor, quantidade, tipo_procedimento, "
                         "faturar_guia, ativo) values ($1, $2, '1010', $3, 100, 1, 'Exame', "
                         "true, true) returning id",
                         {tabelaId, descricao, QString::number(++ordem)});
    return ids;
}

void TestDuasEstacoesNosPlanosDeSaude::abrir(const QString& plano) {
    QVERIFY(Get_Copiar_PlanosDeSaude_ParaLocal());
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    janela = std::make_unique<TfrmPlanoDeSaude>();
    janela->show();
    ClicarNaLinha(Controle<QTableView>(janela, "dbgPlanosDeSaude"), "nome", plano, "ver_tabelas");
    ClicarNaLinha(Controle<QTableView>(janela, "dbgTabelas"), "descricao", "Tabela " + plano,
                  "ver_procedimentos");
}

// The other desk raises a price this desk's list shows old; this desk types a code on the same
// procedure. Said, the list shows the new price with the typed code, nothing overwritten; saved
// again, both are stored.
void TestDuasEstacoesNosPlanosDeSaude::aProcedureChangedElsewhereKeepsTheTyping() {
    const QString plano = "Visão Clara " + fixture->tag;
    const QStringList ids = semear(plano, {"Tonometria", "Biometria"});
    abrir(plano);
    auto* grade = Controle<QTableView>(janela, "dbgProcedimentos");
    auto* lista = Controle<TMemoryTable>(janela, "sqlProcedimentos");
    QCOMPARE(lista->recordCount(), 2);
    outra->Altera("plano_de_saude_procedimentos", ids[0].toLongLong(), R"({"valor":150})");

    Digitar(grade, ids[0], "codigo_tuss", "4040");
    ClicarNaLinha(grade, "id", ids[0], "salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este procedimento foi alterado em outra estação. Gravado agora: "
                            "Valor: 150,00. O que você digitou continua na tela; confira e salve "
                            "de novo."});
    Dialogs::takeShown();
    QCOMPARE(
        db.scalar("select codigo_tuss from plano_de_saude_procedimentos where id = $1", {ids[0]}),
        "1010");
    // Read again from the copy, which took the other desk's price: it, with this desk's code.
    QTRY_COMPARE(lista->field("valor").asFloat(), 150.0);
    QCOMPARE(lista->field("id").asString(), ids[0]);
    QCOMPARE(lista->field("codigo_tuss").asString(), "4040");

    ClicarNaLinha(grade, "id", ids[0], "salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{});
    QCOMPARE(db.scalar("select codigo_tuss || ' ' || valor from plano_de_saude_procedimentos "
                       "where id = $1",
                       {ids[0]}),
             "4040 150.00");
    QTRY_VERIFY(lista->locate("id", ids[0].toLongLong()));
    QCOMPARE(lista->field("codigo_tuss").asString(), "4040");
    QCOMPARE(lista->state(), TMemoryTable::State::Browse);
}

// The other desk deletes a procedure; this desk corrects its price. Said, the procedure leaves
// the list, and nothing is stored in its place.
void TestDuasEstacoesNosPlanosDeSaude::aProcedureDeletedElsewhereLeavesTheList() {
    const QString plano = "Olhar Atento " + fixture->tag;
    const QStringList ids = semear(plano, {"Paquimetria", "Campimetria"});
    abrir(plano);
    auto* grade = Controle<QTableView>(janela, "dbgProcedimentos");
    auto* lista = Controle<TMemoryTable>(janela, "sqlProcedimentos");
    QCOMPARE(lista->recordCount(), 2);
    outra->Apaga("plano_de_saude_procedimentos", ids[1].toLongLong());

    Digitar(grade, ids[1], "valor", "120");
    ClicarNaLinha(grade, "id", ids[1], "salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este procedimento foi apagado em outra estação; nada foi gravado."});
    Dialogs::takeShown();
    QTRY_COMPARE(lista->recordCount(), 1);
    QCOMPARE(lista->value(0, "descricao").toString(), "Paquimetria");
    QCOMPARE(db.scalar("select count(*) from plano_de_saude_procedimentos where descricao = "
                       "'Campimetria' and plano_de_saude_tabela_id = (select "
                       "plano_de_saude_tabela_id from plano_de_saude_procedimentos where id = $1)",
                       {ids[0]}),
             "0");
}

VESMA_TEST_MAIN(TestDuasEstacoesNosPlanosDeSaude)

} // namespace tst_duasestacoesnosplanosdesaude

#include "tst_duasestacoesnosplanosdesaude.moc"
