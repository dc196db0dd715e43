// The opening window and the menu's full copy against the demo clinic, as the program meets
// them: a working folder's first start, a later start after a price changed, the menu entry,
// and the main window's first activation.
#include "core/dm.h"
#include "core/frmabrindo.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/bancolocal.h"
#include "support/demobackend.h"

#include "support/standinfixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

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
    void menuEntryTwiceLeavesTheSameRows();
    void firstActivationShowsItOnce();

private:
    QStringList abrir();
    QStringList linhas(const QString& sql) const;
    QStringList todasAsLinhas() const;

    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
};

void TestFrmAbrindo::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    dm::DM = new TDM(qApp);
}

void TestFrmAbrindo::cleanupTestCase() {
    delete dm::DM;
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

void TestFrmAbrindo::menuEntryTwiceLeavesTheSameRows() {
    const QStringList depoisDaAbertura = todasAsLinhas();
    TfrmMain janela;
    QAction* entrada = janela.findChild<QAction*>("MenuItem23");
    QVERIFY(entrada && entrada->isEnabled());
    entrada->trigger();
    const QStringList primeira = todasAsLinhas();
    entrada->trigger();
    QCOMPARE(todasAsLinhas(), primeira);
    QCOMPARE(primeira, depoisDaAbertura);
    QCOMPARE(primeira.size(), 2 + 3 + 30);
    // No window and no message of its own.
    QVERIFY(Dialogs::shown().isEmpty());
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

QTEST_MAIN(TestFrmAbrindo)
#include "tst_frmabrindo.moc"
