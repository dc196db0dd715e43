// The booking's insurer guide: the guide fields as they reach the record, the procedures of the
// chosen price table, and the authorised procedures added to and deleted from a booking.
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/tablecolumn.h"
#include "support/wirefixture.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_autorizacoes {

namespace {

const QByteArray Planos =
    R"([{"id":12,"descricao":"Tabela 2026","plano_de_saude":{"id":1,"nome":"Vida"}},)"
    R"({"id":13,"descricao":"Particular","plano_de_saude":{"id":2,"nome":"Clínica"}}])";

const QByteArray Procedimentos12 =
    R"([{"id":501,"plano_de_saude_tabela_id":12,)"
    "\"descricao\":\"Tonometria \\\"ar\\\"\","
    R"("fator":1.5,)"
    R"("quantidade":2,"valor":80.5,"tipo_procedimento":"Exame","codigo_tuss":"41301420",)"
    R"("faturar_guia":true}])";
const QByteArray Procedimentos13 =
    R"([{"id":601,"plano_de_saude_tabela_id":13,"descricao":"Mapeamento","fator":1,)"
    R"("quantidade":1,"valor":120,"tipo_procedimento":"Exame","codigo_tuss":"41301250",)"
    R"("faturar_guia":false}])";

const QByteArray Reserva =
    R"([{"id":55,"paciente_id":null,"paciente_nome":"Joana Lima","telefone":"(11) 95555-6666",)"
    R"("date":"2026-03-10","horario":"09:00:00","agenda_id":3,"situacao_atendimento":"Marcado",)"
    R"("tiss_validade_da_senha":"2026-04-30","tiss_tipo_de_consulta":"Consulta",)"
    R"("tiss_atendimento_rn":true}])";

const QByteArray Autorizados =
    R"([{"id":900,"agendamento_id":55,"plano_de_saude_nome":"Vida-Tabela 2026",)"
    R"("plano_de_saude_tabela_id":12,"descricao":"Tonometria","fator":1.5,"quantidade":2,)"
    R"("quantidade_autorizada":2,"valor":80.5,"codigo_tuss":"41301420","faturar_guia":true,)"
    R"("conferido":false,"faturado":false},)"
    R"({"id":901,"agendamento_id":55,"descricao":"Mapeamento","quantidade":1,)"
    R"("valor":120,"faturar_guia":false}])";

QByteArray linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

// Finds the named grid and returns its model as a TMemoryTableModel; qobject_cast gives null when
// the model is of another class.
TMemoryTableModel* modelo(const QWidget* janela, const char* grade) {
    return qobject_cast<TMemoryTableModel*>(Controle<QTableView>(janela, grade)->model());
}

// Qt emits activated only for a user's choice, so after setting the index by text the signal is
// emitted by hand to reach the form's plan handler as a click would.
void escolherPlano(TfrmMarcarConsulta* frm, const QString& texto) {
    auto* planos = Controle<QComboBox>(frm, "cbPlanosDeSaude");
    planos->setCurrentIndex(planos->findText(texto));
    Q_EMIT planos->activated(planos->currentIndex());
}

// Leaves a box the way the user does, by moving the focus on.
void sair(QWidget* campo, QWidget* proximo) {
    // Giving the box the focus first makes sure the second call takes it away, so the box's
    // focus-out handling runs even if it did not hold the focus before.
    campo->setFocus(Qt::TabFocusReason);
    proximo->setFocus(Qt::TabFocusReason);
}

} // namespace

// Each test builds a fresh WireFixture in init and drops it in cleanup, so queued replies and
// recorded requests never carry from one test to the next.
class TestAutorizacoes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void guideListsInOrder();
    void plusOnAnUnsavedSlot();
    void failedChecksSendNothing();
    void eachTableFetchedOncePerRun();
    void storedBookingShowsGuideAndList();
    void deletingAnAuthorisedProcedure_data();
    void deletingAnAuthorisedProcedure();
    void guideFieldsReachTheRecordOnExit();

private:
    std::unique_ptr<TfrmMarcarConsulta> abrirLivre();
    std::unique_ptr<TfrmMarcarConsulta> abrirReserva();
    qsizetype contar(const QByteArray& parte) const;

    std::unique_ptr<WireFixture> server;
};

void TestAutorizacoes::init() {
    server = std::make_unique<WireFixture>();
    server->criarDM();
    // The plan list is loaded from Planos directly into the data module, without a server read.
    dm::DM->Carregar_ListaDePlanosDeSaude_NoDataSet(Planos);
    // Clears whatever was recorded while the data module was built, so each test counts only its
    // own requests from zero.
    server->requests.clear();
}

void TestAutorizacoes::cleanup() {
    // plusOnAnUnsavedSlot switches the default locale to pt_BR; putting it back here keeps the
    // comma decimal separator out of later tests.
    QLocale::setDefault(QLocale::c());
    server.reset();
}

std::unique_ptr<TfrmMarcarConsulta> TestAutorizacoes::abrirLivre() {
    // Opens a new slot, id 0, on agenda 3 at 09:00 on 10 March. No reply is queued, and
    // eachTableFetchedOncePerRun reads request 0 as the plan's procedures, so this opening sends
    // no request.
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    frm->InserirHorariosNoComboBox({"08:00:00", "09:00:00"}, {}, QTime(9, 0));
    frm->Abrir_Agendamento(0, 3, "u-3", QDate(2026, 3, 10), QTime(9, 0));
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    return frm;
}

std::unique_ptr<TfrmMarcarConsulta> TestAutorizacoes::abrirReserva() {
    // The replies are queued in the order the form reads on opening: the booking first, then its
    // authorised procedures, which storedBookingShowsGuideAndList finds at request 1.
    server->answer(200, Reserva);
    server->answer(200, Autorizados);
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    frm->InserirHorariosNoComboBox({"08:00:00", "09:00:00"}, {}, QTime(9, 0));
    frm->Abrir_Agendamento(55, 3, "u-3", QDate(2026, 3, 10), QTime(9, 0));
    return frm;
}

qsizetype TestAutorizacoes::contar(const QByteArray& parte) const {
    // Counts the recorded requests whose target holds the given piece anywhere in it, so one
    // table's reads can be counted among the others.
    qsizetype n = 0;
    for (qsizetype k = 0; k < server->requests.size(); ++k)
        n += server->request(k).target.contains(parte) ? 1 : 0;
    return n;
}

void TestAutorizacoes::guideListsInOrder() {
    TfrmMarcarConsulta frm;
    // Collects a combo's items in their order, so each QCOMPARE below fails on any missing, extra
    // or reordered item.
    const auto itens = [&frm](const char* nome) {
        QStringList lista;
        auto* combo = Controle<QComboBox>(&frm, nome);
        for (int k = 0; k < combo->count(); ++k)
            lista << combo->itemText(k);
        return lista;
    };
    QCOMPARE(itens("cbTipoDeAtendimento"),
             QStringList({"Primeira consulta", "Retorno", "Pré natal", "Por acompanhamento"}));
    QCOMPARE(itens("cbIndicacaoDeAcidente"),
             QStringList({"Trabalho", "Trânsito", "Outros", "Não acidente"}));
    QCOMPARE(itens("cbTipoDeConsulta"),
             QStringList({"Remoção", "Pequena cirurgia", "Outras terapias", "Consulta",
                          "Exame laboratorial", "Atendimento domiciliar"}));
    QCOMPARE(itens("cbMotivoDeEncerramento"),
             QStringList({"Alta curado", "Alta melhorado", "Alta a pedido"}));
}

// The booking is stored by its first procedure, which then goes with the new id; the numbers
// keep their point under a comma locale.
void TestAutorizacoes::plusOnAnUnsavedSlot() {
    // The pt_BR locale writes decimals with a comma; the POST body below must still carry 1.50 and
    // 80.50 with a point.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto frm = abrirLivre();
    Controle<QLineEdit>(frm.get(), "edtNome")->setText("Joana Lima");
    QTest::keyClicks(Controle<QLineEdit>(frm.get(), "edtTelefone"), "11955556666");
    server->answer(200, Procedimentos12);
    escolherPlano(frm.get(), "Vida-Tabela 2026");
    // Choosing the plan sends only the read of table 12's procedures; clearing afterwards makes
    // the add's requests start at index 0.
    QCOMPARE(server->requests.size(), 1);
    server->requests.clear();

    server->answer(200, "[]"); // the slot, read again: still free
    // After the slot read come, in order: the booking's insert answering with id 55, the booking
    // read back, the procedure's insert and the list of authorised procedures read again.
    server->answer(201, R"([{"id":55}])");
    server->answer(200, Reserva);
    server->answer(201, "[]");
    server->answer(200, Autorizados);
    auto* procedimentos = modelo(frm.get(), "gridProcedimentos");
    // Column 1 of the procedures grid holds the "+" action that adds the row to the booking.
    QCOMPARE(procedimentos->index(0, 1).data().toString(), "+");
    QVERIFY(procedimentos->triggerAction(procedimentos->index(0, 1)));

    QCOMPARE(server->requests.size(), 5);
    QCOMPARE(server->request(0).method, "GET");
    // The first of the five requests is the slot read; removing it leaves the insert at index 0
    // and the rest after it.
    server->requests.removeFirst();
    QCOMPARE(linha(server->request(0)), "POST /rest/v1/agendamentos");
    QCOMPARE(linha(server->request(1)),
             "GET /rest/v1/agendamentos?id=eq.55&select=*,agendas(id,profissional_nome)&order=id");
    const RecordingServer::Request post = server->request(2);
    QCOMPARE(linha(post), "POST /rest/v1/agendamentos_autorizacoes");
    // PostgREST's return=representation header asks for the inserted row in the reply.
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    // The body takes the new id 55, the plan's shown text, the quantity twice (as quantidade and
    // quantidade_autorizada) and faturar_guia as the string "true"; the escaped quotes of the
    // description survive the trip.
    QCOMPARE(post.body,
             R"({"agendamento_id":55,"plano_de_saude_nome":"Vida-Tabela 2026",)"
             R"("plano_de_saude_tabela_id":12,)"
             "\"descricao\":\"Tonometria \\\"ar\\\"\","
             R"("fator":1.50,)"
             R"("quantidade":2,"quantidade_autorizada":2,"valor":80.50,)"
             R"("tipo_procedimento":"Exame","codigo_tuss":"41301420","faturar_guia":"true"})");
    QCOMPARE(linha(server->request(3)),
             "GET /rest/v1/agendamentos_autorizacoes?agendamento_id=eq.55&select=*&order=id");
    // Adding a procedure saves the booking but leaves the form open.
    QVERIFY(frm->result() != QDialog::Accepted);

    auto* lista = modelo(frm.get(), "gridAutorizacoes");
    QCOMPARE(lista->rowCount(), 2);
    // Column 6 follows faturar_guia: row 900 (true) shows "Guia SADT", row 901 (false) shows
    // "Receber"; columns 7 and 8 hold the save and delete actions.
    QCOMPARE(lista->index(0, 6).data().toString(), "Guia SADT");
    QCOMPARE(lista->index(1, 6).data().toString(), "Receber");
    QCOMPARE(lista->index(0, 7).data().toString(), "Salvar");
    QCOMPARE(lista->index(1, 8).data().toString(), "Apagar");
    // Nothing typed into a listed row could be saved: the cells take no edits.
    for (int coluna = 0; coluna < lista->columnCount(); ++coluna)
        QVERIFY(!(lista->flags(lista->index(0, coluna)) & Qt::ItemIsEditable));
    QVERIFY(Dialogs::takeShown().isEmpty());

    // The same procedure again: a second row, no second booking.
    server->requests.clear();
    // With the booking stored, only the procedure's insert and the list's read are answered, and
    // exactly those two requests are sent.
    server->answer(201, "[]");
    server->answer(200, Autorizados);
    QVERIFY(procedimentos->triggerAction(procedimentos->index(0, 1)));
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(linha(server->request(0)), "POST /rest/v1/agendamentos_autorizacoes");
}

void TestAutorizacoes::failedChecksSendNothing() {
    // The patient's name is left empty, so the add stops at its first check with a message and no
    // request.
    auto frm = abrirLivre();
    server->answer(200, Procedimentos12);
    escolherPlano(frm.get(), "Vida-Tabela 2026");
    server->requests.clear();
    auto* procedimentos = modelo(frm.get(), "gridProcedimentos");
    QVERIFY(procedimentos->triggerAction(procedimentos->index(0, 1)));
    QCOMPARE(server->requests.size(), 0);
    QCOMPARE(Dialogs::takeShown().value(0).text, "Informe o nome do paciente.");
}

void TestAutorizacoes::eachTableFetchedOncePerRun() {
    auto frm = abrirLivre();
    auto* procedimentos = modelo(frm.get(), "gridProcedimentos");
    QCOMPARE(procedimentos->rowCount(), 0);
    server->answer(200, Procedimentos12);
    escolherPlano(frm.get(), "Vida-Tabela 2026");
    // The first choice of table 12 reads its procedures ordered by ordem, nulls last, then by id.
    QCOMPARE(linha(server->request(0)),
             "GET /rest/v1/plano_de_saude_procedimentos?plano_de_saude_tabela_id=eq.12&select=*"
             "&order=ordem.nullslast,id");
    server->answer(200, Procedimentos13);
    escolherPlano(frm.get(), "Clínica-Particular");
    QCOMPARE(procedimentos->rowCount(), 1);
    QCOMPARE(procedimentos->index(0, 0).data().toString(), "Mapeamento");
    // Going back to table 12 shows its rows again without a third read: contar finds two procedure
    // reads in all, and they are the only requests.
    escolherPlano(frm.get(), "Vida-Tabela 2026");
    QCOMPARE(procedimentos->index(0, 0).data().toString(), "Tonometria \"ar\"");
    QCOMPARE(contar("plano_de_saude_procedimentos"), 2);
    QCOMPARE(server->requests.size(), 2);
    // The empty item shows none.
    escolherPlano(frm.get(), "");
    QCOMPARE(procedimentos->rowCount(), 0);
}

void TestAutorizacoes::storedBookingShowsGuideAndList() {
    auto frm = abrirReserva();
    QCOMPARE(linha(server->request(1)),
             "GET /rest/v1/agendamentos_autorizacoes?agendamento_id=eq.55&select=*&order=id");
    // The stored ISO date 2026-04-30 is shown as 30/04/2026.
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtValidadeDaSenha")->text(), "30/04/2026");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbTipoDeConsulta")->currentText(), "Consulta");
    // The booking carries no tiss_tipo_de_atendimento, so that combo selects no item and its index
    // stays -1.
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbTipoDeAtendimento")->currentIndex(), -1);
    QVERIFY(Controle<QCheckBox>(frm.get(), "ckAtendimentoRN")->isChecked());
    QCOMPARE(modelo(frm.get(), "gridAutorizacoes")->rowCount(), 2);
}

void TestAutorizacoes::deletingAnAuthorisedProcedure_data() {
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<QList<QByteArray>>("respostas");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QStringList>("ficam");
    QTest::addColumn<QString>("mensagem");
    // The three targets a deletion can send: the DELETE of row 900, the read of that row, and the
    // read of booking 55's whole list.
    const QString apagar = "DELETE /rest/v1/agendamentos_autorizacoes?id=eq.900";
    const QString lerALinha = "GET /rest/v1/agendamentos_autorizacoes?select=*&id=eq.900";
    const QString lerALista =
        "GET /rest/v1/agendamentos_autorizacoes?agendamento_id=eq.55&select=*&order=id";
    const QByteArray so901 = R"([{"id":901,"agendamento_id":55,"descricao":"Mapeamento"}])";
    // The DELETE answers with the deleted row 900: one request, only 901 left, and nothing is
    // said.
    QTest::newRow("taken") << QList<int>{200} << QList<QByteArray>{R"([{"id":900}])"}
                           << QStringList{apagar} << QStringList({"901"}) << QString();
    // The table keeps no version: a row gone already is told apart from a deletion by the
    // row it gives back, and said.
    QTest::newRow("deleted elsewhere")
        << QList<int>{200, 200, 200} << QList<QByteArray>{"[]", "[]", so901}
        << QStringList{apagar, lerALinha, lerALista} << QStringList({"901"})
        << "Este procedimento foi apagado em outra estação; nada foi gravado.";
    // A 500 on the DELETE leads to the list read again; both rows stay and the message carries the
    // code.
    QTest::newRow("refused") << QList<int>{500, 200} << QList<QByteArray>{"", Autorizados}
                             << QStringList{apagar, lerALista} << QStringList({"900", "901"})
                             << "Não foi possível apagar.\nO servidor respondeu com o código 500.";
}

void TestAutorizacoes::deletingAnAuthorisedProcedure() {
    QFETCH(QList<int>, status);
    QFETCH(QList<QByteArray>, respostas);
    QFETCH(QStringList, pedidos);
    QFETCH(QStringList, ficam);
    QFETCH(QString, mensagem);
    auto frm = abrirReserva();
    server->requests.clear();
    // The replies are queued in the order the requests are expected, the i-th status going with
    // the i-th body.
    for (qsizetype i = 0; i < status.size(); ++i)
        server->answer(status[i], respostas[i]);
    auto* lista = modelo(frm.get(), "gridAutorizacoes");
    // Without a question.
    QVERIFY(lista->triggerAction(lista->index(0, 8)));
    QStringList feitos;
    for (qsizetype i = 0; i < server->requests.size(); ++i)
        feitos << QString::fromUtf8(linha(server->request(i)));
    QCOMPARE(feitos, pedidos);
    // The DELETE asks for the deleted row back; that row, or an empty array, is what tells a
    // deletion from a row already gone.
    QCOMPARE(server->request(0).headers.value("prefer"), "return=representation");
    // Reads the id column of the form's mProcedimentosAutorizados table as text to see which rows
    // remain after the reply.
    QCOMPARE(Column(Controle<TMemoryTable>(frm, "mProcedimentosAutorizados"), "id"), ficam);
    QList<QString> mostradas;
    for (const Dialogs::Shown& s : Dialogs::takeShown())
        mostradas << s.text;
    // An empty mensagem in the data row means no dialog at all.
    QCOMPARE(mostradas, mensagem.isEmpty() ? QList<QString>{} : QList<QString>{mensagem});
    // "Receber" and "Salvar" send nothing.
    server->requests.clear();
    lista->triggerAction(lista->index(0, 6));
    lista->triggerAction(lista->index(0, 7));
    QCOMPARE(server->requests.size(), 0);
}

void TestAutorizacoes::guideFieldsReachTheRecordOnExit() {
    auto frm = abrirReserva();
    frm->show();
    // Focus changes only take effect in an active window, so the form is shown and the test waits
    // for it before moving the focus.
    QVERIFY(QTest::qWaitForWindowActive(frm.get()));
    auto* senha = Controle<QLineEdit>(frm.get(), "edtSenha");
    auto* validade = Controle<QLineEdit>(frm.get(), "edtValidadeDaSenha");
    auto* carteira = Controle<QLineEdit>(frm.get(), "edtNumeroDaCarteira");

    // What a save would send now: the reply holds only the id, so the booking is left as is.
    const auto enviado = [&](const QByteArray& membro) {
        // Queues the reply first, then saves and looks for the member in the body of the last
        // recorded request, the save's own.
        server->answer(200, R"([{"id":55}])");
        frm->Salvar_Agendamento(false);
        return server->request(server->requests.size() - 1).body.contains(membro);
    };

    senha->setFocus();
    QTest::keyClicks(senha, "S9");
    // While the box still has the focus the typed "S9" has not reached the record, so a save sends
    // an empty password.
    QVERIFY(enviado(R"("tiss_senha":"",)"));
    sair(senha, carteira);
    // Once the focus moves on, the same save carries "S9".
    QVERIFY(enviado(R"("tiss_senha":"S9",)"));

    validade->clear();
    validade->setFocus(Qt::TabFocusReason);
    // "31022026" reads as 31/02/2026, no real date: leaving the box shows "Data inválida.", keeps
    // the focus in it, and the record keeps 2026-04-30.
    QTest::keyClicks(validade, "31022026");
    carteira->setFocus(Qt::TabFocusReason);
    QCOMPARE(Dialogs::takeShown().value(0).text, "Data inválida.");
    QVERIFY(validade->hasFocus());
    QVERIFY(enviado(R"("tiss_validade_da_senha":"2026-04-30",)"));

    // Emptied, the validity is written as none, not as the former date.
    validade->clear();
    carteira->setFocus(Qt::TabFocusReason);
    QVERIFY(enviado(R"("tiss_validade_da_senha":null,)"));

    auto* tipo = Controle<QComboBox>(frm.get(), "cbTipoDeAtendimento");
    tipo->setCurrentText("Retorno");
    // The combo gets a focus exit like the boxes; the check box is changed without one.
    sair(tipo, carteira);
    Controle<QCheckBox>(frm.get(), "ckAtendimentoRN")->setChecked(false);

    server->requests.clear();
    // A real save through btnSalvarEAgendar, whose first request body must hold every value from
    // the steps above, the RN flag sent as the string "false".
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    const QByteArray corpo = server->request(0).body;
    QVERIFY(corpo.contains(R"("tiss_senha":"S9",)"));
    QVERIFY(corpo.contains(R"("tiss_validade_da_senha":null,)"));
    QVERIFY(corpo.contains(R"("tiss_atendimento_rn":"false",)"));
    QVERIFY(corpo.contains(R"("tiss_tipo_de_atendimento":"Retorno",)"));
}

VESMA_TEST_MAIN(TestAutorizacoes)

} // namespace tst_autorizacoes

#include "tst_autorizacoes.moc"
