// What the patient register sends: the hand-built body, the PATCH after a first POST, the
// checks that keep a save from going out, and the delete of a patient with appointments.
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/pacientes/cadastropaciente.h"
#include "views/pacientes/frmcadastropaciente.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tst_frmcadastropaciente {

namespace {

// The stored row of patient 77 at version 3. editar's read and the POST and PATCH replies all
// return it, so every save that follows names id 77 and version 3.
const QByteArray Armazenado =
    // Written without a raw string: the source generator reads a raw string's \" as an escape.
    "[{\"id\":77,\"id_paciente\":1234,\"nome\":\"Ana \\\"Bia\\\" Souza\",\"telefone_celular\":"
    R"("(11) 98765-4321","data_nascimento":"1990-03-05","cpf":"123.456.789-09",)"
    "\"sexo\":\"Feminino\",\"estado_civil\":\"Casado(a)\",\"rede_social_1\":\"Instagram\","
    R"("rede_social_1_tipo":"@ana","obs":"linha 1\nlinha 2","nome_parte1":"A500","versao":3}])";

// The same patient as another desk left it: a new phone, a newer version.
const QByteArray MudadoNaOutra = QByteArray(Armazenado)
                                     .replace(R"("versao":3)", R"("versao":4)")
                                     .replace("(11) 98765-4321", "(11) 91111-2222");

} // namespace

// Each slot is one QtTest case. init and cleanup give it a WireFixture of its own.
class TestFrmCadastroPaciente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newPatientBodyThenPatchToTheNewId();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void storedPatientFillsTheRegister();
    void renameAsksFirst();
    void renameOfAPatientJustCreatedNamesTheStoredName();
    void deletingAPatientWithAppointments();
    void savedAtAnotherDesk_data();
    void savedAtAnotherDesk();

private:
    // editar opens the register of stored patient 77. The form reads the patient as soon as it is
    // built, so every case that uses editar begins with one recorded request, index 0.
    std::unique_ptr<TfrmCadastroPaciente> editar();

    std::unique_ptr<WireFixture> server;
};

void TestFrmCadastroPaciente::init() {
    server = std::make_unique<WireFixture>();
}

void TestFrmCadastroPaciente::cleanup() {
    server.reset();
}

std::unique_ptr<TfrmCadastroPaciente> TestFrmCadastroPaciente::editar() {
    // The reply must be queued before the constructor runs, because construction is what sends the
    // read.
    server->answer(200, Armazenado);
    auto frm = std::make_unique<TfrmCadastroPaciente>(77);
    return frm;
}

void TestFrmCadastroPaciente::newPatientBodyThenPatchToTheNewId() {
    // Id 0 opens an empty register. No request is sent, and the delete button stays hidden.
    TfrmCadastroPaciente frm(0);
    QCOMPARE(server->requests.size(), 0);
    QVERIFY(Controle<QPushButton>(&frm, "btnApagar")->isHidden());
    // The expected body holds the name with its outer spaces trimmed and its quotes escaped.
    Controle<QLineEdit>(&frm, "edtCadastroNome")->setText("  Ana \"Bia\" Souza ");
    // The digits are typed through the box's mask: the phone goes out as "(11) 98765-4321", the
    // date 05031990 as "1990-03-05", and the CPF with its dots and dash.
    QTest::keyClicks(Controle<QLineEdit>(&frm, "edtCadastroTelefoneCelular"), "11987654321");
    QTest::keyClicks(Controle<QLineEdit>(&frm, "edtCadastroDataDeNascimento"), "05031990");
    QTest::keyClicks(Controle<QLineEdit>(&frm, "edtCadastroCPF"), "12345678909");
    Controle<QComboBox>(&frm, "cbCadastroSexo")->setCurrentText("Feminino");
    Controle<QComboBox>(&frm, "cbCadastroEstadoCivil")->setCurrentText("Casado(a)");
    Controle<QComboBox>(&frm, "cbCadastroRedeSocial1")->setCurrentText("Instagram");
    Controle<QLineEdit>(&frm, "edtCadastroRedeSocialEndereco1")->setText("@ana");
    Controle<QPlainTextEdit>(&frm, "mmCadastroMaisInformacoes")->setPlainText("linha 1\nlinha 2");
    // The 201 reply carries Armazenado, which gives the form id 77 and version 3 for the next
    // save.
    server->answer(201, Armazenado);
    Controle<QPushButton>(&frm, "btnSalvarEAgendar")->click();

    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request post = server->request(0);
    QCOMPARE(post.method + ' ' + post.target, "POST /rest/v1/pacientes");
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    // The expected body lists every field in a fixed order, with untouched boxes as empty strings.
    // It carries no id, id_paciente or versao.
    QCOMPARE(post.body,
             R"({"nome" : "Ana \"Bia\" Souza","telefone_celular" : "(11) 98765-4321",)"
             R"("data_nascimento" : "1990-03-05","nome_social" : "",)"
             R"("cpf" : "123.456.789-09","rg" : "","cns" : "","sexo" : "Feminino",)"
             "\"estado_civil\" : \"Casado(a)\",\"profissao\" : \"\",\"hpp\" : \"\","
             R"("nome_pai" : "",)"
             R"("nome_mae" : "","cep" : "","endereco" : "","email" : "",)"
             R"("rede_social_1" : "Instagram","rede_social_1_tipo" : "@ana",)"
             R"("rede_social_2" : "","rede_social_2_tipo" : "","obs" : "linha 1\nlinha 2"})");
    // Still the new-patient layout, but the next save changes the stored row.
    QVERIFY(Controle<QPushButton>(&frm, "btnApagar")->isHidden());
    // The first save leaves the dialog open, without the Accepted result.
    QVERIFY(frm.result() != QDialog::Accepted);

    // Clearing the birth date makes the PATCH send "data_nascimento" : null rather than an empty
    // string.
    Controle<QLineEdit>(&frm, "edtCadastroDataDeNascimento")->clear();
    server->answer(200, Armazenado);
    Controle<QPushButton>(&frm, "btnSalvarEAgendar")->click();
    const RecordingServer::Request patch = server->request(1);
    // The second save goes to the row the POST created, 77, with the version its reply gave, 3.
    QCOMPARE(patch.method + ' ' + patch.target, "PATCH /rest/v1/pacientes?id=eq.77&versao=eq.3");
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    QVERIFY(patch.body.contains(R"(,"data_nascimento" : null,)"));
    // Neither save shows any dialog.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestFrmCadastroPaciente::checksBeforeSaving_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("telefone");
    QTest::addColumn<QString>("nascimento");
    QTest::addColumn<QString>("message");
    // Each row sets the three boxes and names the one message expected. The birth-date rows fail
    // on an impossible date, 31/02, and on an incomplete one.
    QTest::newRow("no name") << ""
                             << "(11) 98765-4321"
                             << ""
                             << "Favor inserir o nome do paciente.";
    QTest::newRow("a name of zero-width spaces")
        << QString("\u200b\u200c\u200b") << "(11) 98765-4321"
        << ""
        << "Favor inserir o nome do paciente.";
    QTest::newRow("no phone") << "Ana"
                              << ""
                              << ""
                              << "Favor inserir o telefone de contato do paciente.";
    QTest::newRow("a birth date that is no date") << "Ana"
                                                  << "(11) 98765-4321"
                                                  << "31/02/1990"
                                                  << "Data inválida.";
    QTest::newRow("half a birth date") << "Ana"
                                       << "(11) 98765-4321"
                                       << "05/03/"
                                       << "Data inválida.";
}

// Nothing is sent: a mistyped birth date must not go out as the last valid one.
void TestFrmCadastroPaciente::checksBeforeSaving() {
    QFETCH(QString, nome);
    QFETCH(QString, telefone);
    QFETCH(QString, nascimento);
    QFETCH(QString, message);
    auto frm = editar();
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setText(nome);
    Controle<QLineEdit>(frm.get(), "edtCadastroTelefoneCelular")->setText(telefone);
    Controle<QLineEdit>(frm.get(), "edtCadastroDataDeNascimento")->setText(nascimento);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // The one request is editar's read. The failed check adds nothing.
    QCOMPARE(server->requests.size(), 1); // the read
    // Exactly one message-kind dialog is expected, holding the row's text.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{message});
}

void TestFrmCadastroPaciente::storedPatientFillsTheRegister() {
    auto frm = editar();
    // The read filters by id 77, selects every column and orders by id.
    QCOMPARE(server->request(0).target, "/rest/v1/pacientes?id=eq.77&select=*&order=id");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroId")->text(), "77");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroNome")->text(), "Ana \"Bia\" Souza");
    // The stored ISO date 1990-03-05 is shown as 05/03/1990, and id_paciente 1234 fills the
    // record-number box.
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroDataDeNascimento")->text(), "05/03/1990");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroNumeroDoProntuario")->text(), "1234");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbCadastroSexo")->currentText(), "Feminino");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbCadastroEstadoCivil")->currentText(), "Casado(a)");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbCadastroRedeSocial1")->currentText(), "Instagram");
    QCOMPARE(Controle<QPlainTextEdit>(frm.get(), "mmCadastroMaisInformacoes")->toPlainText(),
             "linha 1\nlinha 2");
    // A stored patient shows both the delete and the save button.
    QVERIFY(!Controle<QPushButton>(frm.get(), "btnApagar")->isHidden());
    QVERIFY(!Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->isHidden());
}

void TestFrmCadastroPaciente::renameAsksFirst() {
    auto frm = editar();
    frm->show();
    // The focus changes below only trigger the question when the window is active, so the test
    // waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(frm.get()));
    // Entering and leaving without a change asks nothing.
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setFocus();
    Controle<QLineEdit>(frm.get(), "edtCadastroRG")->setFocus();
    QVERIFY(Dialogs::shown().isEmpty());
    // No puts the old name back.
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setFocus();
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setText("Ana Lima");
    // The queued No answers the question the form asks when focus leaves the changed name box.
    Dialogs::setNextAnswer(false);
    Controle<QLineEdit>(frm.get(), "edtCadastroRG")->setFocus();
    // The question names the stored name in capitals, then the new name as typed.
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Este cadastro pertence a ANA \"BIA\" SOUZA. Deseja mudar o nome "
                            "para Ana Lima?"});
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroNome")->text(), "Ana \"Bia\" Souza");
    Dialogs::takeShown();
    // nomeSalvo saves and returns the start of the last body, up to and including the quote that
    // closes the nome value. For {"nome" : "Ana Lima","telefone_celular"…, indexOf finds that
    // quote and the +1 keeps it.
    const auto nomeSalvo = [&] {
        // Each save is answered with Armazenado, so the version stays at 3 between saves.
        server->answer(200, Armazenado);
        Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
        const QByteArray corpo = server->request(server->requests.size() - 1).body;
        return corpo.mid(0, corpo.indexOf(R"(","telefone_celular")") + 1);
    };
    QCOMPARE(nomeSalvo(), R"({"nome" : "Ana \"Bia\" Souza")");
    // Yes keeps the new one.
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setFocus();
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setText("Ana Lima");
    Dialogs::setNextAnswer(true);
    Controle<QLineEdit>(frm.get(), "edtCadastroRG")->setFocus();
    QCOMPARE(nomeSalvo(), R"({"nome" : "Ana Lima")");
}

// The name was typed into an empty box and saved with the focus still there: leaving it after a
// change names the stored patient, not the empty box the focus found.
void TestFrmCadastroPaciente::renameOfAPatientJustCreatedNamesTheStoredName() {
    TfrmCadastroPaciente frm(0);
    frm.show();
    QVERIFY(QTest::qWaitForWindowActive(&frm));
    // The name is typed key by key into the focused box, so focus is still in it when Salvar is
    // clicked.
    auto* nome = Controle<QLineEdit>(&frm, "edtCadastroNome");
    nome->setFocus();
    QTest::keyClicks(nome, "Ana \"Bia\" Souza");
    Controle<QLineEdit>(&frm, "edtCadastroTelefoneCelular")->setText("(11) 98765-4321");
    server->answer(201, Armazenado);
    Controle<QPushButton>(&frm, "btnSalvarEAgendar")->click();
    // The one request is the POST. Its reply makes the register a stored patient, so the later
    // name change asks.
    QCOMPARE(server->requests.size(), 1);
    nome->setText("Ana Lima");
    Dialogs::setNextAnswer(false);
    Controle<QLineEdit>(&frm, "edtCadastroRG")->setFocus();
    // The question names the name stored by the POST reply, not the empty box that focus first
    // entered.
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Este cadastro pertence a ANA \"BIA\" SOUZA. Deseja mudar o nome "
                            "para Ana Lima?"});
    QCOMPARE(nome->text(), "Ana \"Bia\" Souza");
}

void TestFrmCadastroPaciente::deletingAPatientWithAppointments() {
    auto frm = editar();
    Dialogs::setNextAnswer(true);
    // 23503 is PostgreSQL's foreign-key violation code. A reply of 409 with it is shown as a
    // warning that data is still linked to the patient.
    server->answer(409, R"({"code":"23503","message":"still referenced"})");
    Controle<QPushButton>(frm.get(), "btnApagar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja apagar o cadastro do paciente Ana \"Bia\" Souza?"});
    const RecordingServer::Request apagar = server->request(1);
    // The delete names the version read on opening and asks for the deleted row back through
    // prefer.
    QCOMPARE(apagar.method + ' ' + apagar.target, "DELETE /rest/v1/pacientes?id=eq.77&versao=eq.3");
    QCOMPARE(apagar.headers.value("prefer"), "return=representation");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não foi possível apagar.\nHá dados associados a este registro. Veja "
                            "se existe a opção para inativá-lo."});
    // After the refused delete the dialog stays open, with the Rejected result.
    QCOMPARE(frm->result(), int(QDialog::Rejected));

    Dialogs::setNextAnswer(true);
    server->answer(200, Armazenado);
    // The second delete is answered 200 with a row, so the dialog closes as Accepted.
    Controle<QPushButton>(frm.get(), "btnApagar")->click();
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

// A save naming version 3 that changes no row: the patient as stored now shows with the RG
// typed here put back, and the next save names the stored version; deleted there, it is said
// and never stored again as a new patient; refused, the reason is said and the typing stays.
void TestFrmCadastroPaciente::savedAtAnotherDesk_data() {
    // status is the reply to the save. agora is queued only after a 200, and telefone is the
    // expected phone box afterwards.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("agora"); // the read after an empty reply
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("telefone"); // the box after
    // The read returns version 4 with a new phone, so the message lists the field stored there and
    // the box takes its value.
    QTest::newRow("changed elsewhere")
        << 200 << MudadoNaOutra
        << "Este paciente foi alterado em outra estação. Gravado agora: Telefone celular: (11) "
           "91111-2222. O que você digitou continua na tela; confira e salve de novo."
        << "(11) 91111-2222";
    QTest::newRow("deleted elsewhere")
        << 200 << QByteArray("[]")
        << "Este paciente foi apagado em outra estação; nada foi gravado."
        << "(11) 98765-4321";
    // A 500 gets no read after it, so the phone box keeps the value read on opening.
    QTest::newRow("refused") << 500 << QByteArray()
                             << "Não foi possível salvar o paciente.\nO servidor respondeu com o "
                                "código 500."
                             << "(11) 98765-4321";
}

void TestFrmCadastroPaciente::savedAtAnotherDesk() {
    QFETCH(int, status);
    QFETCH(QByteArray, agora);
    QFETCH(QString, mensagem);
    QFETCH(QString, telefone);
    auto frm = editar();
    frm->show();
    QVERIFY(QTest::qWaitForWindowActive(frm.get()));
    auto* rg = Controle<QLineEdit>(frm.get(), "edtCadastroRG");
    rg->setFocus();
    // The keys go to whatever widget holds focus, so the RG is typed where focus really is.
    QTest::keyClicks(QApplication::focusWidget(), "12.345.678-9");
    // A 200 answered with an empty array means the save matched no row, and a read follows. A
    // refused save gets an empty body and no read.
    server->answer(status, status == 200 ? QByteArray("[]") : QByteArray());
    if (status == 200)
        server->answer(200, agora);
    QTest::mouseClick(Controle<QPushButton>(frm.get(), "btnSalvarEAgendar"), Qt::LeftButton);
    // Request 1 is the save, after editar's read, and it names version 3.
    QCOMPARE(server->request(1).target, "/rest/v1/pacientes?id=eq.77&versao=eq.3");
    // Both 200 outcomes are plain messages, while the refusal is a warning.
    QCOMPARE(ShownTexts(status == 200 ? Dialogs::Kind::Message : Dialogs::Kind::Warning),
             {mensagem});
    Dialogs::takeShown();
    // The typed RG survives in every row. Only the changed row replaces the phone.
    QCOMPARE(rg->text(), "12.345.678-9");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroTelefoneCelular")->text(), telefone);
    QVERIFY(frm->result() != QDialog::Accepted);

    // Saved again: a PATCH of the stored patient, never a new one; changed elsewhere, it names
    // the version read and keeps both the phone stored there and the RG typed here.
    const int antes = server->requests.size();
    // The second save is answered with the changed row, which keeps the form at version 4.
    server->answer(200, MudadoNaOutra);
    QTest::mouseClick(Controle<QPushButton>(frm.get(), "btnSalvarEAgendar"), Qt::LeftButton);
    // The request at index antes is the second save. It is a PATCH even after the deleted row,
    // never a POST of a new patient.
    const RecordingServer::Request segunda = server->request(antes);
    QCOMPARE(segunda.method, "PATCH");
    QVERIFY(segunda.body.contains(R"("rg" : "12.345.678-9")"));
    // Only the changed row is checked for version 4 and the phone stored there.
    if (mensagem.contains("alterado")) {
        QCOMPARE(segunda.target, "/rest/v1/pacientes?id=eq.77&versao=eq.4");
        QVERIFY(segunda.body.contains(R"("telefone_celular" : "(11) 91111-2222")"));
    }
    Dialogs::takeShown();
}

VESMA_TEST_MAIN(TestFrmCadastroPaciente)

} // namespace tst_frmcadastropaciente

#include "tst_frmcadastropaciente.moc"
