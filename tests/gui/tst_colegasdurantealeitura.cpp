// Two desks against the stand-in (a cap of 7 rows a reply, so the list below takes two pages):
// while this desk reads, the other books between the first page and the next. Every row that
// stood through the read is shown once: the payout statement's "Taxa de sala" is the database's.
#include "componentes/novagrade.h"
#include "core/signinstate.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/contadordepedidos.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmrepassecompleto.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTime>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace tst_colegasdurantealeitura {

namespace {

// Lets every request through to the stand-in; the second read of `recurso` ("cirurgias") waits
// until the other desk's `mudanca` is done.
class Passagem {
public:
    Passagem(const QByteArray& recurso, std::function<void()> mudanca)
        : m_contador{QUrl(signinstate::CONFIG_URL)}, m_anterior(signinstate::CONFIG_URL) {
        m_contador.aoPedido = [this, recurso, mudanca](int, const QByteArray& pedido) {
            const RecordingServer::Request r = RecordingServer::parse(pedido);
            if (r.method == "GET" && r.target.startsWith("/rest/v1/" + recurso + "?") &&
                ++m_leituras == 2)
                mudanca();
            return QByteArray();
        };
        signinstate::CONFIG_URL = m_contador.url();
    }
    ~Passagem() { signinstate::CONFIG_URL = m_anterior; }
    Passagem(const Passagem&) = delete;
    Passagem& operator=(const Passagem&) = delete;
    int leituras() const { return m_leituras; }

private:
    ContadorDePedidos m_contador;
    QString m_anterior;
    int m_leituras = 0;
};

} // namespace

class TestColegasDuranteALeitura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theRoomFeesAreTheDatabases();

private:
    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
};

void TestColegasDuranteALeitura::initTestCase() {
    fixture = std::make_unique<StandInFixture>("colegas", "Dra Colega",
                                               QStringList{"Admin", "Financeiro", "Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    QVERIFY(fixture->entrar());
    fixture->criarDM();
}

void TestColegasDuranteALeitura::cleanupTestCase() {
    db.exec("delete from cirurgias where paciente_nome like $1", {fixture->tag + "%"});
    fixture.reset();
}

// Ten surgeries of the doctor's day, each with a room fee; the other desk books one more at
// 07:30, before the first page's edge, while the statement reads them.
void TestColegasDuranteALeitura::theRoomFeesAreTheDatabases() {
    const QDate dia(2031, 3, 11);
    QStringList cirurgias;
    for (int k = 0; k < 10; ++k) {
        const QString horario = dia.toString(Qt::ISODate) + " " +
                                QTime(8, 0).addSecs(k * 1800).toString("HH:mm") + "-03";
        const QString cirurgia = Rows::Cirurgia(db)
                                     .pacienteNome(fixture->tag + " cirurgia " + QString::number(k))
                                     .horario(horario)
                                     .profissional(fixture->userId)
                                     .insert();
        db.exec("insert into cirurgia_taxas (cirurgia_id, descricao, valor) "
                "values ($1::bigint, 'Sala', 101 + $2::int)",
                {cirurgia, QString::number(k)});
        cirurgias << cirurgia;
    }
    const QString taxas = db.scalar(
        "select sum(t.valor) from cirurgia_taxas t join cirurgias c on c.id = t.cirurgia_id "
        "where c.profissional = $1::uuid",
        {fixture->userId});
    QCOMPARE(taxas, "1055.00");

    TfrmRepasseCompleto janela;
    janela.show();
    auto* medicos = Controle<QComboBox>(&janela, "cbListaDeMedicos");
    EscolherItemNaLista(medicos, medicos->findData(fixture->userId));
    Controle<QDateEdit>(&janela, "dtInicio")->setDate(dia);
    Controle<QDateEdit>(&janela, "dtFinal")->setDate(dia);
    {
        const TSegundaEstacao outra;
        Passagem passagem("cirurgias", [&] {
            outra.Insere("cirurgias",
                         QString(R"({"paciente_nome":"%1 marcada","horario":)"
                                 R"("%2T07:30:00-03:00","profissional":"%3"})")
                             .arg(fixture->tag, dia.toString(Qt::ISODate), fixture->userId));
        });
        QTest::mouseClick(Controle<QPushButton>(&janela, "BitBtn1"), Qt::LeftButton);
        QVERIFY(passagem.leituras() >= 2);
    }
    // Each surgery that stood through the read once in the tree, its fee in "Taxa de sala".
    auto* arvore = Controle<QTreeWidget>(&janela, "treeCirurgias");
    QStringList naArvore;
    for (int i = 0; i < arvore->topLevelItemCount(); ++i)
        naArvore << arvore->topLevelItem(i)->text(0);
    for (const QString& cirurgia : std::as_const(cirurgias))
        QCOMPARE(naArvore.count(cirurgia), 1);
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(&janela, "gridTaxas"));
    QCOMPARE(modelo->footerText(modelo->columnOf("valor")), QString("1.055,00"));
}

VESMA_TEST_MAIN(TestColegasDuranteALeitura)

} // namespace tst_colegasdurantealeitura

#include "tst_colegasdurantealeitura.moc"
