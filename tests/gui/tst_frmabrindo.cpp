// The opening window and the menu's full copy against the demo clinic, as the program meets
// them: a working folder's first start, later starts after prices, plans and tables were
// changed, added and deleted, the menu entry, and the main window's first activation.
#include "core/dm.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/bancolocal.h"
#include "support/contadordepedidos.h"
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "views/acesso/frmabrindo.h"

#include "support/showntexts.h"
#include "support/standinfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace tst_frmabrindo {

namespace {

const char* const Tabelas[] = {"plano_de_saude", "plano_de_saude_tabelas",
                               "plano_de_saude_procedimentos"};

// What the label shows each time the window paints it, repeats left out.
class Passos : public QObject {
public:
    QStringList textos;

    // Watches the next opening window from the moment it is on screen.
    void observarProximaJanela() {
        QTimer::singleShot(0, this, [this] {
            auto* janela = qobject_cast<TfrmAbrindo*>(QApplication::activeModalWidget());
            if (!janela)
                return observarProximaJanela();
            janela->findChild<QLabel*>("lblMsg")->installEventFilter(this);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QString texto = static_cast<QLabel*>(watched)->text();
            if (textos.isEmpty() || textos.last() != texto)
                textos << texto;
        }
        return false;
    }
};

} // namespace

class TestFrmAbrindo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowAsCreated();
    void firstStartCopiesEverything();
    void laterStartReplacesWhatChanged();
    void laterStartLeavesTheFileAsTheBackEnd();
    void aFileWithAnotherProcedureIsMended();
    void aColleaguesChangeWhileTheCopyReads_data();
    void aColleaguesChangeWhileTheCopyReads();
    void menuEntryTwiceLeavesTheSameRows();
    void firstActivationShowsItOnce();
    void backEndOutOfReachOnTheFirstStart();

private:
    QStringList abrir();
    QStringList linhas(const QString& sql) const;
    QStringList todasAsLinhas() const;
    // The columns the clinic reads of the three tables, in the file and on the back end.
    QStringList comparaveisLocais() const;
    QStringList comparaveisDoBackEnd() const;

    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
};

void TestFrmAbrindo::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    fixture->criarDM();
}

void TestFrmAbrindo::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

QStringList TestFrmAbrindo::abrir() {
    Passos passos;
    passos.observarProximaJanela();
    TfrmAbrindo::Abrir(nullptr);
    return passos.textos;
}

QStringList TestFrmAbrindo::linhas(const QString& sql) const {
    return LinhasDoArquivo(QDir(fixture->pasta()).filePath("localDB.db3"), sql);
}

QStringList TestFrmAbrindo::todasAsLinhas() const {
    QStringList todas;
    for (const char* tabela : Tabelas)
        todas << linhas(QString("select * from %1 order by id").arg(tabela));
    return todas;
}

namespace {

// Of each table: the SQL of its compared columns as the file gives them ("|"-joined, SQL null
// as "NULL").
const char* const Comparaveis[][2] = {
    {"plano_de_saude", "id || '|' || nome"},
    {"plano_de_saude_tabelas", "id || '|' || plano_de_saude_id || '|' || descricao"},
    {"plano_de_saude_procedimentos",
     "id || '|' || coalesce(cast(plano_de_saude_tabela_id as text), 'NULL') || '|' || descricao "
     "|| '|' || coalesce(%1, 'NULL')"},
};

} // namespace

QStringList TestFrmAbrindo::comparaveisLocais() const {
    QStringList todas;
    for (const auto& [tabela, colunas] : Comparaveis)
        todas << linhas(QString("select %1 from %2 order by id")
                            .arg(QString(colunas).arg("valor"), tabela))
                     .join(';');
    return todas;
}

QStringList TestFrmAbrindo::comparaveisDoBackEnd() const {
    QStringList todas;
    for (const auto& [tabela, colunas] : Comparaveis)
        todas << demo->scalar(
            QString("select coalesce(string_agg(%1, ';' order by id), '') "
                    "from %2")
                .arg(QString(colunas).arg("cast(cast(valor as float8) as text)"), tabela));
    return todas;
}

void TestFrmAbrindo::windowAsCreated() {
    TfrmAbrindo janela;
    QCOMPARE(janela.windowTitle(), "Abrindo...");
    QCOMPARE(janela.size(), QSize(718, 418));
    const QLabel* lblMsg = janela.findChild<QLabel*>("lblMsg");
    QVERIFY(lblMsg);
    QCOMPARE(lblMsg->text(), "Abrindo banco de dados local");
    QCOMPARE(lblMsg->font().pixelSize(), 30);
    QVERIFY(lblMsg->wordWrap());
    QVERIFY(lblMsg->alignment() & Qt::AlignHCenter);
}

void TestFrmAbrindo::firstStartCopiesEverything() {
    QVERIFY(!QFile::exists(QDir(fixture->pasta()).filePath("localDB.db3")));
    const QStringList passos = abrir();
    QCOMPARE(
        passos.mid(passos.indexOf("Verificando banco de dados")),
        (QStringList{"Verificando banco de dados", "Copiando banco de dados dos Planos de Saúde",
                     "Copiando banco de dados dos Planos de Saúde e tabelas",
                     "Copiando banco de dados dos procedimentos", "Verificaçao concluída. "}));
    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    QCOMPARE(linhas("select count(*) from plano_de_saude"), QStringList{"2"});
    QCOMPARE(linhas("select count(*) from plano_de_saude_tabelas"), QStringList{"3"});
    QCOMPARE(linhas("select count(*) from plano_de_saude_procedimentos"), QStringList{"30"});
    // Rows as the back end holds them.
    const QString consulta = demo->scalar(
        "select string_agg(id || '|' || descricao || '|' || valor::float8, ';' order by id) "
        "from plano_de_saude_procedimentos");
    QCOMPARE(linhas("select id, descricao, valor from plano_de_saude_procedimentos order by id")
                 .join(';'),
             consulta);
    QCOMPARE(dm::DM->mPlanosDeSaude->recordCount(), 3);
}

void TestFrmAbrindo::laterStartReplacesWhatChanged() {
    const QString id = demo->scalar("select min(id) from plano_de_saude_procedimentos");
    const QStringList antes = linhas("select id, valor from plano_de_saude_procedimentos "
                                     "where id <> " +
                                     id + " order by id");
    QTest::qWait(1100); // a later second than the copy's newest row
    QVERIFY(demo->exec("update plano_de_saude_procedimentos set valor = 999.99 where id = " + id));

    const QStringList passos = abrir();
    QCOMPARE(passos.mid(passos.indexOf("Copiando banco de dados dos planos de saúde.")),
             (QStringList{"Copiando banco de dados dos planos de saúde.",
                          "Atualizando banco de dados dos procedimentos."}));
    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(linhas("select valor from plano_de_saude_procedimentos where id = " + id),
             QStringList{"999.99"});
    QCOMPARE(linhas("select id, valor from plano_de_saude_procedimentos where id <> " + id +
                    " order by id"),
             antes);
    QCOMPARE(linhas("select count(*) from plano_de_saude_procedimentos"), QStringList{"30"});
}

// Plans, price tables and procedures created, renamed and deleted on the back end between two
// starts: after the second, the file holds what the back end holds.
void TestFrmAbrindo::laterStartLeavesTheFileAsTheBackEnd() {
    const QString plano =
        demo->scalar("insert into plano_de_saude (nome) values ('Plano Novo') returning id");
    const QString tabela = demo->scalar("insert into plano_de_saude_tabelas (plano_de_saude_id, "
                                        "descricao) values (" +
                                        plano + ", 'Tabela Nova') returning id");
    QVERIFY(demo->exec("insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, "
                       "descricao, valor) select " +
                       tabela + ", 'Novo ' || n, n from generate_series(1, 3) n"));
    abrir();
    QCOMPARE(comparaveisLocais(), comparaveisDoBackEnd());

    const QString demoTabela =
        demo->scalar("select plano_de_saude_tabela_id from plano_de_saude_procedimentos "
                     "where id = (select min(id) from plano_de_saude_procedimentos)");
    QVERIFY(demo->exec("delete from plano_de_saude_procedimentos where id in (select min(id) from "
                       "plano_de_saude_procedimentos group by plano_de_saude_tabela_id)"));
    QVERIFY(demo->exec("update plano_de_saude_procedimentos set descricao = 'Renomeado' "
                       "where id = (select max(id) from plano_de_saude_procedimentos "
                       "where plano_de_saude_tabela_id = " +
                       demoTabela + ")"));
    QVERIFY(demo->exec("update plano_de_saude set nome = 'Plano Renomeado' where id = " + plano));
    QVERIFY(demo->exec("update plano_de_saude_tabelas set descricao = 'Tabela Renomeada' "
                       "where id = " +
                       tabela));
    const QString outroPlano =
        demo->scalar("insert into plano_de_saude (nome) values ('Outro Plano') returning id");
    const QString outraTabela =
        demo->scalar("insert into plano_de_saude_tabelas (plano_de_saude_id, descricao) values (" +
                     outroPlano + ", 'Outra Tabela') returning id");
    QVERIFY(demo->exec("insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, "
                       "descricao, valor) values (" +
                       outraTabela + ", 'Outro', 12.5)"));
    // A price table deleted with its procedures, and its plan with it.
    const QString apagar =
        demo->scalar("insert into plano_de_saude (nome) values ('Plano Apagado') returning id");
    const QString apagada =
        demo->scalar("insert into plano_de_saude_tabelas (plano_de_saude_id, descricao) values (" +
                     apagar + ", 'Apagada') returning id");
    QVERIFY(demo->exec("insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, "
                       "descricao) values (" +
                       apagada + ", 'Apagado')"));
    abrir();
    QVERIFY(linhas("select count(*) from plano_de_saude_tabelas where id = " + apagada) ==
            QStringList{"1"});
    QVERIFY(demo->exec(
        "delete from plano_de_saude_procedimentos where plano_de_saude_tabela_id = " + apagada));
    QVERIFY(demo->exec("delete from plano_de_saude_tabelas where id = " + apagada));
    QVERIFY(demo->exec("delete from plano_de_saude where id = " + apagar));

    const QStringList passos = abrir();
    QVERIFY(Dialogs::shown().isEmpty());
    QVERIFY(passos.contains("Atualizando banco de dados dos procedimentos."));
    const QStringList esperadas = comparaveisDoBackEnd();
    QVERIFY(esperadas[0].contains("Plano Renomeado") && !esperadas[0].contains("Apagado"));
    QVERIFY(esperadas[2].contains("Renomeado") && esperadas[2].contains("Outro"));
    QCOMPARE(comparaveisLocais(), esperadas);
}

// A file whose counts and newest times agree with the back end's while its rows do not (a
// procedure the back end does not have in place of one it has, as a copy read while a colleague
// deleted and added rows may leave it): the next start copies that price table again.
void TestFrmAbrindo::aFileWithAnotherProcedureIsMended() {
    abrir();
    QCOMPARE(comparaveisLocais(), comparaveisDoBackEnd());
    const QString id = demo->scalar("select min(id) from plano_de_saude_procedimentos");
    linhas("update plano_de_saude_procedimentos set id = id + 1000000 where id = " + id);
    QVERIFY(comparaveisLocais() != comparaveisDoBackEnd());
    abrir();
    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(comparaveisLocais(), comparaveisDoBackEnd());
}

// A colleague deletes or adds procedures between the full copy's first page and the next (a
// pass-through runs the statement): the pages sent ahead no longer start where the first ended
// and are asked again by the key, and a procedure deleted after its page had come is mended by
// the ids check. The file's procedures are the back end's.
void TestFrmAbrindo::aColleaguesChangeWhileTheCopyReads_data() {
    QTest::addColumn<QString>("mudanca");
    QTest::newRow("one deleted from the first page")
        << "delete from plano_de_saude_procedimentos where id = "
           "(select min(id) from plano_de_saude_procedimentos)";
    QTest::newRow("one deleted past it, one added")
        << "delete from plano_de_saude_procedimentos where id = "
           "(select max(id) from plano_de_saude_procedimentos); "
           "insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao, valor) "
           "select plano_de_saude_tabela_id, 'Acrescentado', 10 from plano_de_saude_procedimentos "
           "where id = (select min(id) from plano_de_saude_procedimentos)";
}

void TestFrmAbrindo::aColleaguesChangeWhileTheCopyReads() {
    QFETCH(QString, mudanca);
    QVERIFY(QFile::exists(QDir(fixture->pasta()).filePath("localDB.db3")));
    ContadorDePedidos passagem{QUrl(demo->url())};
    bool mudou = false;
    passagem.aoPedido = [&](int numero, const QByteArray&) {
        if (numero == 2)
            mudou = demo->exec(mudanca);
        return QByteArray();
    };
    const QString backEnd = signinstate::CONFIG_URL;
    signinstate::CONFIG_URL = passagem.url();
    const bool copiou = Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal();
    signinstate::CONFIG_URL = backEnd;
    QVERIFY(copiou);
    QVERIFY(mudou);
    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(linhas("select id from plano_de_saude_procedimentos order by id").join(','),
             demo->scalar("select string_agg(id::text, ',' order by id) "
                          "from plano_de_saude_procedimentos"));
}

void TestFrmAbrindo::menuEntryTwiceLeavesTheSameRows() {
    const QStringList depoisDaAbertura = todasAsLinhas();
    TfrmMain janela;
    QAction* entrada = janela.findChild<QAction*>("MenuItem23");
    QVERIFY(entrada && entrada->isEnabled());
    // The steps show in the opening window, which closes itself.
    Passos passos;
    passos.observarProximaJanela();
    entrada->trigger();
    // The first step may be painted before the watch is on.
    const QString primeiroPasso = "Copiando banco de dados dos Planos de Saúde";
    QCOMPARE(passos.textos.mid(passos.textos.indexOf(primeiroPasso)),
             (QStringList{primeiroPasso, "Copiando banco de dados dos Planos de Saúde e tabelas",
                          "Copiando banco de dados dos procedimentos", "Verificaçao concluída. "}));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Banco de dados local atualizado."});
    Dialogs::takeShown();
    const QStringList primeira = todasAsLinhas();
    entrada->trigger();
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Banco de dados local atualizado."});
    Dialogs::takeShown();
    QCOMPARE(todasAsLinhas(), primeira);
    QCOMPARE(primeira, depoisDaAbertura);
    QCOMPARE(comparaveisLocais(), comparaveisDoBackEnd());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestFrmAbrindo::firstActivationShowsItOnce() {
    int aberturas = 0;
    struct Contador : QObject {
        int* total;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && qobject_cast<TfrmAbrindo*>(watched))
                ++*total;
            return false;
        }
    } contador;
    contador.total = &aberturas;
    qApp->installEventFilter(&contador);

    TfrmMain janela;
    janela.MostrarAbrindoAoAtivar();
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QTRY_COMPARE(aberturas, 1);
    QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);

    // Active again after another window: no second opening.
    QWidget outra;
    outra.show();
    outra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&outra));
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QTest::qWait(50);
    QCOMPARE(aberturas, 1);
    qApp->removeEventFilter(&contador);
    QVERIFY(Dialogs::shown().isEmpty());
}

// A first start with the back end out of reach: the plans do not come and the window says so,
// yet the file is made with its tables, so the health-plan register finds them empty rather than
// missing ("no such table").
void TestFrmAbrindo::backEndOutOfReachOnTheFirstStart() {
    QVERIFY(QFile::remove(QDir(fixture->pasta()).filePath("localDB.db3")));
    const QString url = signinstate::CONFIG_URL;
    signinstate::CONFIG_URL = "http://127.0.0.1:1"; // nothing listens there
    abrir();
    signinstate::CONFIG_URL = url;
    QCOMPARE(ShownTexts(Dialogs::Kind::Error), QList<QString>{"O servidor recusou a conexão."});
    Dialogs::takeShown();
    for (const char* tabela : Tabelas)
        QCOMPARE(linhas(QString("select count(*) from %1").arg(tabela)), QStringList{"0"});
}

VESMA_TEST_MAIN(TestFrmAbrindo)

} // namespace tst_frmabrindo

#include "tst_frmabrindo.moc"
