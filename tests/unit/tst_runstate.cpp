/*
 * Checks that ResetRunState returns run-wide variables from several modules to their starting
 * values. The test first sets each listed variable to a non-empty or non-null value, then calls
 * the reset once, then verifies that each is empty, zero or null again.
 */
#include "core/dm.h"
#include "core/filtros.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "shell/frmmain.h"
#include "support/programadetestes.h"
#include "views/acesso/resourcelessloginform.h"
#include "views/maindm.h"

#include <QTest>

namespace tst_runstate {

// Every module's run-wide variables go back to what a new run starts with; a module that
// forgets to register its reset leaves one of these behind.
class TestRunState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearsEveryModule();
};

void TestRunState::clearsEveryModule() {
    using namespace signinstate;
    for (QString* text : {&API_KEY, &CONFIG_URL, &CONFIG_DOMAIN, &TOKEN, &USER_ID, &LOGIN_JSON,
                          &USER_NAME, &CONSELHO_PROFISSIONAL})
        *text = "x";
    USER_ROLE = {"Admin"};
    resourcelessloginform::i = 3;
    filtros::Filtros = {"(1,2)", "Aguardando", "&sala=eq.Sala%201"};
    dm::listaMedicos = TSortedTextList();
    dm::ListaAgendamentosTipos = TSortedTextList();
    dm::IdDasTabelasDoProcedimentosNoDataSet = {4};
    // The casts only give the three global pointers a non-null address taken from a local object;
    // afterwards the test compares them with null and nothing more.
    QObject owner;
    dm::DM = reinterpret_cast<TDM*>(&owner);
    frmmain::frmMain = reinterpret_cast<TfrmMain*>(&owner);
    maindm::Main_DM = reinterpret_cast<TMain_DM*>(&owner);

    // One call must clear every module listed above; the checks below follow the same order as the
    // assignments.
    ResetRunState();

    for (const QString* text : {&API_KEY, &CONFIG_URL, &CONFIG_DOMAIN, &TOKEN, &USER_ID,
                                &LOGIN_JSON, &USER_NAME, &CONSELHO_PROFISSIONAL})
        QVERIFY(text->isEmpty());
    QVERIFY(USER_ROLE.isEmpty());
    QCOMPARE(resourcelessloginform::i, 0);
    QVERIFY(filtros::Filtros.AgendasExibidas.isEmpty());
    QVERIFY(filtros::Filtros.PreExamesSituacaoAtendimento.isEmpty());
    QVERIFY(filtros::Filtros.CirurgiaSala.isEmpty());
    QVERIFY(!dm::listaMedicos && !dm::ListaAgendamentosTipos);
    QVERIFY(dm::IdDasTabelasDoProcedimentosNoDataSet.isEmpty());
    QVERIFY(!dm::DM && !frmmain::frmMain && !maindm::Main_DM);
}

VESMA_TEST_GUILESS_MAIN(TestRunState)

} // namespace tst_runstate

#include "tst_runstate.moc"
