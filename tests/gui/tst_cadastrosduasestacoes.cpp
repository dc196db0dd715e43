// Two desks on one row of a register (finance registers, a surgery type's materials, the stock's
// companies), against the stand-in: the register under test has listed its rows when the other
// desk changes or deletes one. A save or a delete at the stale desk never undoes the other
// desk's change nor brings a deleted row back: it is said, the list is read again, and what was
// typed waits on the row for another "Salvar".
#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/descritordocadastro.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/estoque/frmfabricantes.h"
#include "views/estoque/frmfornecedores.h"
#include "views/financeiro/cadastrofinanceiro.h"
#include "views/financeiro/frmtipocirurgiaprodutos.h"
#include "views/pacientes/frmcadastropaciente.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_cadastrosduasestacoes {

namespace {

const QString Confira = " O que você digitou continua na tela; confira e salve de novo.";

// What the other desk does to the row after this desk listed it.
enum class Outra { Nada, Altera, Apaga };

// The grid row of the list's row `id` (-1: not listed).
int LinhaDoId(TMemoryTable* linhas, qint64 id) {
    return linhas->locate("id", id) ? linhas->recNo() : -1;
}

// Types `texto` into the row's cell and clicks its "Salvar", as the desk does.
void DigitarESalvar(QTableView* grade, TMemoryTable* linhas, qint64 id, const QString& campo,
                    const QString& texto) {
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    const int linha = LinhaDoId(linhas, id);
    QVERIFY(linha >= 0);
    DigitarNaCelula(grade, linha, modelo->columnOf(campo), texto);
    QVERIFY(ClicarNaCelula(grade, linha, modelo->columnOf("salvar")));
}

} // namespace

class TestCadastrosDuasEstacoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void registerRowSaved_data();
    void registerRowSaved();
    void registerRowDeleted_data();
    void registerRowDeleted();
    void companySaved_data();
    void companySaved();
    void typeMaterialSaved_data();
    void typeMaterialSaved();
    void patientSaved_data();
    void patientSaved();

private:
    // The register of the table `tabela`, shown with its rows listed.
    std::unique_ptr<TCadastroFinanceiro> abrirRegistro(const QString& tabela) const;
    QString novaLinha(const QString& tabela, const QString& descricao);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TSegundaEstacao> outra;
    QStringList criadas; // "tabela:id", removed at the end
};

void TestCadastrosDuasEstacoes::initTestCase() {
    fixture = std::make_unique<StandInFixture>("financeiro", "Financeiro", QStringList{"Admin"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    QVERIFY(fixture->entrar());
    outra = std::make_unique<TSegundaEstacao>(QStringList{"Admin"});
}

void TestCadastrosDuasEstacoes::cleanupTestCase() {
    // Other tests list every row of these tables: this test's rows leave with it.
    for (const QString& criada : std::as_const(criadas)) {
        const QStringList partes = criada.split(':');
        db.exec("delete from " + partes[0] + " where id = $1", {partes[1]});
    }
    outra.reset();
    fixture.reset();
}

void TestCadastrosDuasEstacoes::cleanup() {
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

std::unique_ptr<TCadastroFinanceiro>
TestCadastrosDuasEstacoes::abrirRegistro(const QString& tabela) const {
    auto janela = NovoCadastroFinanceiro(CadastroDaTabela(tabela));
    janela->show();
    if (!QTest::qWaitForWindowActive(janela.get()))
        qFatal("the register did not open");
    return janela;
}

QString TestCadastrosDuasEstacoes::novaLinha(const QString& tabela, const QString& descricao) {
    const QString coluna =
        tabela == "produtos_fabricantes" || tabela == "fornecedores" ? "razao_social" : "descricao";
    const QString id = db.scalar(
        "insert into " + tabela + " (" + coluna + ") values ($1) returning id", {descricao});
    criadas << tabela + ":" + id;
    return id;
}

// A description typed into a register's row and saved, the other desk having done `outra`
// first: stored; changed elsewhere (said, the other desk's "inactive" shown with the typed
// description, stored at the second "Salvar"); deleted elsewhere (said, the row dropped, nothing
// written); refused (a description another row has: said, the stored one back).
void TestCadastrosDuasEstacoes::registerRowSaved_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<int>("outraFaz");
    QTest::addColumn<QString>("mensagem"); // the notice, or the warning of a refusal
    QTest::newRow("payment type, stored") << "tipo_pagamento" << int(Outra::Nada) << "";
    QTest::newRow("payment type, changed elsewhere")
        << "tipo_pagamento" << int(Outra::Altera)
        << "Este tipo de pagamento foi alterado em outra estação. Gravado agora: Ativo: Não." +
               Confira;
    QTest::newRow("payment type, deleted elsewhere")
        << "tipo_pagamento" << int(Outra::Apaga)
        << "Este tipo de pagamento foi apagado em outra estação; nada foi gravado.";
    QTest::newRow("payment type, refused")
        << "tipo_pagamento" << int(Outra::Nada)
        << "Erro ao salvar\nNão é possível inserir o dado porque ele já existe no sistema.";
    QTest::newRow("bank account, changed elsewhere")
        << "contas_recebimento" << int(Outra::Altera)
        << "Esta conta foi alterada em outra estação. Gravado agora: Ativo: Não." + Confira;
    QTest::newRow("bank account, deleted elsewhere")
        << "contas_recebimento" << int(Outra::Apaga)
        << "Esta conta foi apagada em outra estação; nada foi gravado.";
    QTest::newRow("expense place, changed elsewhere")
        << "extrato_local_da_despesa" << int(Outra::Altera)
        << "Este local da despesa foi alterado em outra estação. Gravado agora: Ativo: Não." +
               Confira;
    QTest::newRow("chart of accounts, deleted elsewhere")
        << "extrato_plano_de_contas" << int(Outra::Apaga)
        << "Esta conta do plano de contas foi apagada em outra estação; nada foi gravado.";
    QTest::newRow("surgery type, changed elsewhere")
        << "tipo_cirurgia_taxas" << int(Outra::Altera)
        << "Este tipo de cirurgia foi alterado em outra estação. Gravado agora: Ativo: Não." +
               Confira;
}

void TestCadastrosDuasEstacoes::registerRowSaved() {
    QFETCH(QString, tabela);
    QFETCH(int, outraFaz);
    QFETCH(QString, mensagem);
    const bool recusado = mensagem.startsWith("Erro");
    const QString nome = QString("Linha %1 %2").arg(QTest::currentDataTag(), fixture->tag);
    const QString id = novaLinha(tabela, nome);
    // A refusal: the description of another row of the table.
    const QString outroNome = "Outra " + nome;
    if (recusado)
        novaLinha(tabela, outroNome);
    auto janela = abrirRegistro(tabela);
    const TDescritorCadastro& descritor = DescritorDoCadastro(janela.get());
    auto* linhas = Controle<TMemoryTable>(janela.get(), descritor.tabelaMem);
    auto* grade = Controle<QTableView>(janela.get(), descritor.grade);
    QVERIFY(LinhaDoId(linhas, id.toLongLong()) >= 0);
    if (outraFaz == int(Outra::Altera))
        outra->Altera(tabela, id.toLongLong(), R"({"ativo":false})");
    else if (outraFaz == int(Outra::Apaga))
        outra->Apaga(tabela, id.toLongLong());

    const QString digitado = recusado ? outroNome : nome + " digitado";
    DigitarESalvar(grade, linhas, id.toLongLong(), "descricao", digitado);
    const auto guardado = [&] {
        return db.scalar("select descricao from " + tabela + " where id = $1", {id});
    };
    if (mensagem.isEmpty()) {
        QCOMPARE(guardado(), digitado);
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
        QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
        return;
    }
    QCOMPARE(ShownTexts(recusado ? Dialogs::Kind::Warning : Dialogs::Kind::Message), {mensagem});
    Dialogs::takeShown();
    // The list as read again: a row deleted elsewhere is gone; the typed description waits on a
    // row changed elsewhere, beside the other desk's change; a refused one shows what is stored.
    QTRY_COMPARE(LinhaDoId(linhas, id.toLongLong()) >= 0, outraFaz != int(Outra::Apaga));
    if (outraFaz == int(Outra::Apaga)) {
        QCOMPARE(guardado(), QString());
        return;
    }
    QCOMPARE(guardado(), nome);
    QTRY_COMPARE(linhas->field("descricao").asString(), recusado ? nome : digitado);
    if (recusado)
        return;
    QVERIFY(!linhas->field("ativo").asBoolean());
    // Saved again as it shows: the typed description with the other desk's "inactive".
    QVERIFY(ClicarNaCelula(grade, LinhaDoId(linhas, id.toLongLong()),
                           ModeloDaGrade(grade)->columnOf("salvar")));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
    QCOMPARE(guardado(), digitado);
    QCOMPARE(db.scalar("select ativo from " + tabela + " where id = $1", {id}), "f");
}

// "Apagar" on a register's row the other desk changed (said, the row stays, read again) or
// deleted (said, the row dropped), and on one nobody touched (gone).
void TestCadastrosDuasEstacoes::registerRowDeleted_data() {
    QTest::addColumn<int>("outraFaz");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("deleted") << int(Outra::Nada) << "";
    QTest::newRow("changed elsewhere")
        << int(Outra::Altera)
        << "Este local da despesa foi alterado em outra estação. Gravado agora: Ativo: Não." +
               Confira;
    QTest::newRow("deleted elsewhere")
        << int(Outra::Apaga)
        << "Este local da despesa foi apagado em outra estação; nada foi gravado.";
}

void TestCadastrosDuasEstacoes::registerRowDeleted() {
    QFETCH(int, outraFaz);
    QFETCH(QString, mensagem);
    const QString tabela = "extrato_local_da_despesa";
    const QString id =
        novaLinha(tabela, QString("Apagar %1 %2").arg(QTest::currentDataTag(), fixture->tag));
    auto janela = abrirRegistro("extrato_local_da_despesa");
    const TDescritorCadastro& descritor = DescritorDoCadastro(janela.get());
    auto* linhas = Controle<TMemoryTable>(janela.get(), descritor.tabelaMem);
    auto* grade = Controle<QTableView>(janela.get(), descritor.grade);
    if (outraFaz == int(Outra::Altera))
        outra->Altera(tabela, id.toLongLong(), R"({"ativo":false})");
    else if (outraFaz == int(Outra::Apaga))
        outra->Apaga(tabela, id.toLongLong());

    Dialogs::setNextAnswer(true);
    QVERIFY(ClicarNaCelula(grade, LinhaDoId(linhas, id.toLongLong()),
                           ModeloDaGrade(grade)->columnOf("apagar")));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             mensagem.isEmpty() ? QList<QString>{} : QList<QString>{mensagem});
    Dialogs::takeShown();
    const bool fica = outraFaz == int(Outra::Altera);
    QCOMPARE(LinhaDoId(linhas, id.toLongLong()) >= 0, fica);
    QCOMPARE(db.scalar("select count(*) from " + tabela + " where id = $1", {id}),
             fica ? "1" : "0");
    if (fica)
        QVERIFY(!linhas->field("ativo").asBoolean());
}

// A company's name typed and saved, the other desk having changed its phone or deleted it.
void TestCadastrosDuasEstacoes::companySaved_data() {
    QTest::addColumn<bool>("fabricantes");
    QTest::addColumn<int>("outraFaz");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("supplier, stored") << false << int(Outra::Nada) << "";
    QTest::newRow("supplier, changed elsewhere")
        << false << int(Outra::Altera)
        << "Este fornecedor foi alterado em outra estação. Gravado agora: Telefone: (11) "
           "3333-4444." +
               Confira;
    QTest::newRow("supplier, deleted elsewhere")
        << false << int(Outra::Apaga)
        << "Este fornecedor foi apagado em outra estação; nada foi gravado.";
    QTest::newRow("manufacturer, changed elsewhere")
        << true << int(Outra::Altera)
        << "Este fabricante foi alterado em outra estação. Gravado agora: Telefone: (11) "
           "3333-4444." +
               Confira;
    QTest::newRow("manufacturer, deleted elsewhere")
        << true << int(Outra::Apaga)
        << "Este fabricante foi apagado em outra estação; nada foi gravado.";
}

void TestCadastrosDuasEstacoes::companySaved() {
    QFETCH(bool, fabricantes);
    QFETCH(int, outraFaz);
    QFETCH(QString, mensagem);
    const QString tabela = fabricantes ? "produtos_fabricantes" : "fornecedores";
    const QString nome = QString("Empresa %1 %2").arg(QTest::currentDataTag(), fixture->tag);
    const QString id = novaLinha(tabela, nome);
    std::unique_ptr<TCadastroDeEmpresas> janela;
    if (fabricantes)
        janela = std::make_unique<TfrmFabricantes>();
    else
        janela = std::make_unique<TfrmFornecedores>();
    janela->show();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    auto* linhas =
        Controle<TMemoryTable>(janela.get(), fabricantes ? "mFabricantes" : "mFornecedores");
    auto* grade =
        Controle<QTableView>(janela.get(), fabricantes ? "gridFabricantes" : "gridFornecedores");
    if (outraFaz == int(Outra::Altera))
        outra->Altera(tabela, id.toLongLong(), R"({"telefone01":"(11) 3333-4444"})");
    else if (outraFaz == int(Outra::Apaga))
        outra->Apaga(tabela, id.toLongLong());

    const QString digitado = nome + " Ltda";
    DigitarESalvar(grade, linhas, id.toLongLong(), "razao_social", digitado);
    const auto guardado = [&] {
        return db.scalar("select razao_social || '|' || coalesce(telefone01, '') from " + tabela +
                             " where id = $1",
                         {id});
    };
    if (mensagem.isEmpty()) {
        QCOMPARE(guardado(), digitado + "|");
        QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
        Dialogs::takeShown();
        return;
    }
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
    Dialogs::takeShown();
    if (outraFaz == int(Outra::Apaga)) {
        QTRY_COMPARE(LinhaDoId(linhas, id.toLongLong()), -1);
        QCOMPARE(guardado(), QString());
        return;
    }
    // The other desk's phone shows, the typed name waits; the second "Salvar" keeps both.
    QTRY_COMPARE(linhas->field("razao_social").asString(), digitado);
    QCOMPARE(linhas->field("telefone01").asString(), "(11) 3333-4444");
    QCOMPARE(guardado(), nome + "|(11) 3333-4444");
    QVERIFY(ClicarNaCelula(grade, LinhaDoId(linhas, id.toLongLong()),
                           ModeloDaGrade(grade)->columnOf("salvar")));
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    Dialogs::takeShown();
    QCOMPARE(guardado(), digitado + "|(11) 3333-4444");
}

// A surgery type's material: its quantity typed and saved, the other desk having changed the
// same quantity (said with the stored one; the typed one waits) or deleted the material.
void TestCadastrosDuasEstacoes::typeMaterialSaved_data() {
    QTest::addColumn<int>("outraFaz");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("stored") << int(Outra::Nada) << "";
    QTest::newRow("changed elsewhere")
        << int(Outra::Altera)
        << "Este material foi alterado em outra estação. Gravado agora: Quantidade: 2,00." +
               Confira;
    QTest::newRow("deleted elsewhere")
        << int(Outra::Apaga) << "Este material foi apagado em outra estação; nada foi gravado.";
}

void TestCadastrosDuasEstacoes::typeMaterialSaved() {
    QFETCH(int, outraFaz);
    QFETCH(QString, mensagem);
    const QString nome = QString("Tipo %1 %2").arg(QTest::currentDataTag(), fixture->tag);
    const QString tipo = novaLinha("tipo_cirurgia_taxas", nome);
    const QString produto = Rows::Produto(db).descricao("Gaze " + nome).insert();
    criadas << "produtos:" + produto;
    const QString id = Rows::TipoCirurgiaProduto(db, tipo, produto).quantidade("1").insert();
    TfrmTipoCirurgiaProdutos janela;
    janela.Abrir(tipo.toLongLong(), nome);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    auto* linhas = Controle<TMemoryTable>(&janela, "mTipoCirurgiaProduto");
    auto* grade = Controle<QTableView>(&janela, "dbProdutos");
    if (outraFaz == int(Outra::Altera))
        outra->Altera("tipo_cirurgia_produtos", id.toLongLong(), R"({"quantidade":2})");
    else if (outraFaz == int(Outra::Apaga))
        outra->Apaga("tipo_cirurgia_produtos", id.toLongLong());

    DigitarESalvar(grade, linhas, id.toLongLong(), "quantidade", "3");
    const auto guardado = [&] {
        return db.scalar("select quantidade from tipo_cirurgia_produtos where id = $1", {id});
    };
    if (mensagem.isEmpty()) {
        QCOMPARE(guardado(), "3.00");
        return;
    }
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
    Dialogs::takeShown();
    if (outraFaz == int(Outra::Apaga)) {
        QTRY_COMPARE(LinhaDoId(linhas, id.toLongLong()), -1);
        return;
    }
    QTRY_COMPARE(linhas->field("quantidade").asFloat(), 3.0);
    QCOMPARE(guardado(), "2.00");
    QVERIFY(ClicarNaCelula(grade, LinhaDoId(linhas, id.toLongLong()),
                           ModeloDaGrade(grade)->columnOf("salvar")));
    QCOMPARE(guardado(), "3.00");
}

// The patient register: an RG typed and saved, the other desk having changed the e-mail or
// deleted the patient. Changed: said with the stored e-mail, which shows beside the typed RG,
// and the next "Salvar" stores both. Deleted: said, and a second "Salvar" never creates the
// patient again.
void TestCadastrosDuasEstacoes::patientSaved_data() {
    QTest::addColumn<int>("outraFaz");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("stored") << int(Outra::Nada) << "";
    QTest::newRow("changed elsewhere")
        << int(Outra::Altera)
        << "Este paciente foi alterado em outra estação. Gravado agora: Email: rita@outra.test." +
               Confira;
    QTest::newRow("deleted elsewhere")
        << int(Outra::Apaga) << "Este paciente foi apagado em outra estação; nada foi gravado.";
}

void TestCadastrosDuasEstacoes::patientSaved() {
    QFETCH(int, outraFaz);
    QFETCH(QString, mensagem);
    const QString nome = QString("Rita %1 %2").arg(QTest::currentDataTag(), fixture->tag);
    const QString id = Rows::Paciente(db).nome(nome).telefoneCelular("(11) 98888-7777").insert();
    criadas << "pacientes:" + id;
    TfrmCadastroPaciente janela(id.toLongLong());
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    if (outraFaz == int(Outra::Altera))
        outra->Altera("pacientes", id.toLongLong(), R"({"email":"rita@outra.test"})");
    else if (outraFaz == int(Outra::Apaga))
        outra->Apaga("pacientes", id.toLongLong());

    auto* rg = Controle<QLineEdit>(&janela, "edtCadastroRG");
    rg->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "12.345.678-9");
    auto* salvar = Controle<QPushButton>(&janela, "btnSalvarEAgendar");
    QTest::mouseClick(salvar, Qt::LeftButton);
    const auto guardado = [&] {
        return db.scalar("select coalesce(rg, '') || '|' || coalesce(email, '') from pacientes "
                         "where id = $1",
                         {id});
    };
    if (mensagem.isEmpty()) {
        QCOMPARE(guardado(), "12.345.678-9|");
        QCOMPARE(Dialogs::takeShown().size(), 0);
        return;
    }
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
    Dialogs::takeShown();
    QCOMPARE(rg->text(), "12.345.678-9");
    if (outraFaz == int(Outra::Apaga)) {
        QTest::mouseClick(salvar, Qt::LeftButton);
        QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
        Dialogs::takeShown();
        QCOMPARE(db.scalar("select count(*) from pacientes where nome = $1", {nome}), "0");
        return;
    }
    QCOMPARE(Controle<QLineEdit>(&janela, "edtCadastroEmail")->text(), "rita@outra.test");
    QCOMPARE(guardado(), "|rita@outra.test");
    QTest::mouseClick(salvar, Qt::LeftButton);
    QCOMPARE(Dialogs::takeShown().size(), 0);
    QCOMPARE(guardado(), "12.345.678-9|rita@outra.test");
}

VESMA_TEST_MAIN(TestCadastrosDuasEstacoes)

} // namespace tst_cadastrosduasestacoes

#include "tst_cadastrosduasestacoes.moc"
