// The insurer guide windows against a recording back end: the guide list's search, and the
// guide window's groups, marks and main guide number.
#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/autorizacoes/frmgerarguiasadt.h"
#include "views/faturamento/frmcirurgiaguiassadt.h"
#include "views/pacientes/codigofonetico.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_guiassadt {

// A Qt test object whose private slots QTest runs as cases; init builds a fresh WireFixture before
// each case and cleanup drops it, so recorded requests and set replies never carry over from one
// case to the next.
class TestGuiasSADT : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void theListSearchesByThePatientsNameParts_data();
    void theListSearchesByThePatientsNameParts();
    void theListShowsTheGuidesOfTheMatchingPatients();
    void theGuideWindowGroupsMarksAndShowsTheMainNumber();

private:
    // The recording back end: requests lists what the windows sent, and answer sets the reply
    // before the action that sends the request.
    std::unique_ptr<WireFixture> server;
};

void TestGuiasSADT::init() {
    server = std::make_unique<WireFixture>();
}

void TestGuiasSADT::cleanup() {
    server.reset();
}

// Each word of the name becomes three equality conditions, one per name-part column, all
// comma-joined; outer and doubled blanks are ignored, a fifth word is dropped, and a single letter
// sends no search.
void TestGuiasSADT::theListSearchesByThePatientsNameParts_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("condicoes"); // empty: nothing is sent
    // For "Irene" this gives nome_parte1.eq.C,nome_parte2.eq.C,nome_parte3.eq.C, where C is
    // CodigoFonetico("Irene"), so the expected text follows the same phonetic code the window
    // uses.
    const auto partes = [](const QString& palavra) {
        const QString c = CodigoFonetico(palavra);
        return QString("nome_parte1.eq.%1,nome_parte2.eq.%1,nome_parte3.eq.%1").arg(c);
    };
    QTest::newRow("one word") << "Irene" << partes("Irene");
    QTest::newRow("three words, blanks around")
        << "  Irene  Gomes Souza "
        << partes("Irene") + "," + partes("Gomes") + "," + partes("Souza");
    QTest::newRow("at most four words")
        << "a b c d e" << partes("a") + "," + partes("b") + "," + partes("c") + "," + partes("d");
    QTest::newRow("one letter") << "I" << QString();
}

void TestGuiasSADT::theListSearchesByThePatientsNameParts() {
    QFETCH(QString, nome);
    QFETCH(QString, condicoes);
    TfrmCirurgiaGuiasSADT janela;
    janela.show();
    // Showing the window must fetch nothing, so the search's request is the first one recorded and
    // request(0) is the one compared below.
    QVERIFY(server->requests.isEmpty());
    server->answer(200, "[]");
    Controle<QLineEdit>(janela, "edtProcurarPaciente")->setText(nome);
    Controle<QPushButton>(janela, "btnProcurar")->click();
    if (condicoes.isEmpty()) {
        QVERIFY(server->requests.isEmpty());
        return;
    }
    // The guides come with their patients' name fields embedded, filtered on that embedded table;
    // pacientes=not.is.null keeps only guides whose patient matched, in id order.
    QCOMPARE(QString::fromUtf8(server->request(0).target),
             "/rest/v1/cirurgia_guia_sadt?select=*,pacientes(nome,nome_parte1,nome_parte2,"
             "nome_parte3)&pacientes.or=(" +
                 condicoes + ")&pacientes=not.is.null&order=id");
}

void TestGuiasSADT::theListShowsTheGuidesOfTheMatchingPatients() {
    TfrmCirurgiaGuiasSADT janela;
    server->answer(200, R"([{"id":3,"paciente_id":120,"cirurgia_id":9,)"
                        R"("4_data_autorizacao":"2026-12-01","10_nome":"IRENE GOMES",)"
                        R"("pacientes":{"nome":"Irene Gomes"}}])");
    janela.Get_ListaGuias("Irene");
    TMemoryTableModel* m = ModeloDaGrade(Controle<QTableView>(janela, "gridListaPacientes"));
    QStringList linha;
    for (int c = 0; c < m->columnCount(); ++c)
        linha << m->index(0, c).data().toString();
    // The columns are paciente_id, the embedded patient name, 10_nome, the date turned from
    // 2026-12-01 into 01/12/2026, and a fixed "Ver Guias" text.
    QCOMPARE(linha, QStringList({"120", "Irene Gomes", "IRENE GOMES", "01/12/2026", "Ver Guias"}));

    // A refused search says so and keeps the list.
    server->answer(500, "x");
    janela.Get_ListaGuias("Irene");
    QCOMPARE(UnreadNotices().size(), 1);
    Dialogs::takeShown();
    // The row count is still one after the refused search, so the earlier rows stay.
    QCOMPARE(m->rowCount(), 1);
}

// Authorizations are grouped by guia_numero: the empty number first as "Guia a emitir", then "Guia
// 12" with its rows sorted by description (Anestesia before Facectomia), then "Guia 12a".
void TestGuiasSADT::theGuideWindowGroupsMarksAndShowsTheMainNumber() {
    server->answer(
        200,
        R"([{"id":1,"descricao":"Facectomia","guia_numero":"12","codigo_tuss":"30306027","valor":900},)"
        R"({"id":2,"descricao":"Lente","guia_numero":"","valor":300},)"
        R"({"id":3,"descricao":"Anestesia","guia_numero":"12","valor":200},)"
        R"({"id":4,"descricao":"Vitrectomia","guia_numero":"12a","valor":100}])");
    TfrmGerarGuiaSADT janela(9);
    QCOMPARE(
        server->request(0).target,
        "/rest/v1/cirurgia_autorizacoes?select=*&cirurgia_id=eq.9&faturar_guia=is.true&order=id");
    auto* grade = Controle<QTableView>(janela, "gridAutorizacoes");
    TMemoryTableModel* m = ModeloDaGrade(grade);
    const int situacao = m->columnOf("situacao");
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r)
        linhas << m->index(r, 2).data().toString() + "|" + m->index(r, situacao).data().toString();
    QCOMPARE(linhas,
             QStringList({"|Guia a emitir", "Lente|", "|Guia 12", "Anestesia|Ver guia SADT",
                          "Facectomia|Ver guia SADT", "|Guia 12a", "Vitrectomia|Ver guia SADT"}));
    // Group rows are grey (C0C0C0), and a "Ver guia SADT" cell is green (0,150,0).
    QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    QCOMPARE(m->index(3, situacao).data(Qt::BackgroundRole).value<QColor>(),
             QColor(0x00, 0x96, 0x00));

    // Marking and unmarking the procedure without a guide; group rows do nothing.
    auto* gerar = Controle<QPushButton>(janela, "btnGerarGuia");
    // btnGerarGuia is enabled only while a row without a guide is marked. Clicking row 0, a group
    // row, leaves the mark alone, and none of these clicks sends a request.
    QVERIFY(!gerar->isEnabled());
    janela.gridAutorizacoesCellClick(m->index(1, situacao));
    QCOMPARE(m->index(1, situacao).data().toString(), "Selecionado");
    QVERIFY(gerar->isEnabled());
    janela.gridAutorizacoesCellClick(m->index(0, situacao));
    janela.gridAutorizacoesCellClick(m->index(1, situacao));
    QCOMPARE(m->index(1, situacao).data().toString(), QString());
    QVERIFY(!gerar->isEnabled());
    QCOMPARE(server->requests.size(), 1);

    // A guide's main number, on its own page.
    server->answer(200, R"([{"id":12,"3_numero_guia_principal":"998877","4_data_autorizacao":)"
                        R"("2026-12-01","10_nome":"IRENE GOMES"}])");
    // Row 3 belongs to guide 12: the click fetches that guide by id, fills the main-number field
    // and turns pgGuias to its second page.
    janela.gridAutorizacoesCellClick(m->index(3, situacao));
    QCOMPARE(server->request(1).target, "/rest/v1/cirurgia_guia_sadt?select=*&id=eq.12&order=id");
    QCOMPARE(Controle<QLineEdit>(janela, "edtNumeroGuiaPrincipal")->text(), "998877");
    QCOMPARE(Controle<QTabWidget>(janela, "pgGuias")->currentIndex(), 1);

    // A number that is no whole number names no guide: nothing is sent.
    janela.gridAutorizacoesCellClick(m->index(6, situacao));
    QCOMPARE(server->requests.size(), 2);
    // The message quotes the guide number as stored.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Número de guia inválido: 12a"});
}

VESMA_TEST_MAIN(TestGuiasSADT)

} // namespace tst_guiassadt

#include "tst_guiassadt.moc"
