/*
 * Tests GetRestError, which turns a reply's status, operation word and body into a warning dialog,
 * a call to the re-login handler, and a return value telling the caller to stop. Each row sets a
 * handler that counts its calls, and the Dialogs test mode lets the row take the dialogs shown
 * through takeShown. One table crosses the statuses with the operation words using a fixed error
 * body. The other varies the body under "patch" and the three-argument call. init turns test mode
 * on for each row, and cleanup turns it off and clears the handler.
 */
#include "core/getresterror.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_getresterror {

// The error routine's answer for every status and operation word: what the user reads
// (exact texts, CR LF line breaks), whether the re-login ran, and whether the caller stops.
class TestGetRestError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void statuses_data();
    void statuses();
    void bodies_data();
    void bodies();
};

void TestGetRestError::init() {
    Dialogs::setTestMode(true);
}

void TestGetRestError::cleanup() {
    // The handler captures a local of the finished row by reference, so it is cleared before that
    // local is gone.
    SetReloginHandler({});
    Dialogs::setTestMode(false);
}

namespace {

const QString Forbidden = "Desculpe, você não possui as credenciais de acesso necessárias para "
                          "visualizar este recurso. \r\nPor favor, entre em contato com o "
                          "administrador do sistema para obter permissões adequadas.";
// The texts are compared exactly, trailing blank included.
const QString NotFound = "Registro não encontrato. ";
const QString DeleteConflict = "Não é possível apagar o registro porque há dados associados a "
                               "ele. \r\nVeja se existe a opção para inativá-lo.";
const QString InsertConflict =
    "Não é possível inserir o dado porque ele já existe no sistema. \r\nPaciente já cadastrado.";
const QString Timeout =
    "O servidor ultrapassou o tempo limite para responder. \r\nPor favor, tente novamente.";
// The body given to every status row: 400 shows only its message "boom", and unexpected statuses
// quote it whole.
const QString Body = R"({"code":"XX000","message":"boom"})";

// Builds the text for unhandled statuses: the code, then the raw body, each after CR LF and a
// blank. For example, 500 gives "...Código do erro: 500\r\n Descrição do erro: " followed by the
// body.
QString unexpected(int status) {
    return "Erro inesperado. Informe o administrador.\r\n Código do erro: " +
           QString::number(status) + "\r\n Descrição do erro: " + Body;
}

} // namespace

void TestGetRestError::statuses_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("warning"); // empty: nothing shown
    QTest::addColumn<bool>("relogin");
    // The value GetRestError must return; true means the caller stops.
    QTest::addColumn<bool>("stop");

    for (const QString tipo : {"get", "post", "patch", "delete", "salvar"}) {
        // Success codes show nothing, skip the re-login and let the caller go on, whatever the
        // operation word.
        for (int ok : {200, 201, 204})
            QTest::addRow("%d %s", ok, qPrintable(tipo)) << ok << tipo << "" << false << false;
        // A lost sign-in: log in again and stop, since the body is an error object.
        QTest::addRow("401 %s", qPrintable(tipo)) << 401 << tipo << "" << true << true;
        // Any other 400 is the database refusing the request: its reason, and stop.
        QTest::addRow("400 %s", qPrintable(tipo)) << 400 << tipo << "boom" << false << true;
        QTest::addRow("403 %s", qPrintable(tipo)) << 403 << tipo << Forbidden << false << true;
        QTest::addRow("404 %s", qPrintable(tipo)) << 404 << tipo << NotFound << false << true;
        QTest::addRow("504 %s", qPrintable(tipo)) << 504 << tipo << Timeout << false << true;
    }
    // For 409 the text depends on the word: "delete" gets the delete conflict, while "post" and
    // "patch" get the insert conflict, which ends with the fourth argument that statuses passes.
    QTest::newRow("409 delete") << 409 << "delete" << DeleteConflict << false << true;
    QTest::newRow("409 post") << 409 << "post" << InsertConflict << false << true;
    QTest::newRow("409 patch") << 409 << "patch" << InsertConflict << false << true;
    // Word matching is exact and case-sensitive: any other word, "Delete", "POST" or an empty word
    // still stops but shows nothing.
    for (const QString tipo : {"get", "salvar", "apagar", "atualizar", "Delete", "POST", ""})
        QTest::addRow("409 %s", qPrintable(tipo)) << 409 << tipo << "" << false << true;
    // Unhandled statuses, including 0, 1xx, 3xx, other 2xx and 5xx besides 504, get the
    // unexpected-error text; only "get" is tried.
    for (int other : {100, 202, 206, 300, 302, 402, 405, 422, 500, 502, 503, 0})
        QTest::addRow("%d", other) << other << "get" << unexpected(other) << false << true;
}

// The reply's body decides: the auth service's 403 for a token it cannot take is a lost sign-in,
// a value beyond its column is said in the desk's words.
void TestGetRestError::bodies_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("relogin");
    // A 403 whose error_code is "bad_jwt" counts as a lost sign-in, as 401 does: re-login and no
    // dialog.
    QTest::newRow("403 bad_jwt")
        << 403 << R"({"code":403,"error_code":"bad_jwt","msg":"invalid JWT: token is expired"})"
        << "" << true;
    // Any other error_code under 403 falls back to the plain Forbidden text.
    QTest::newRow("403 another auth refusal")
        << 403 << R"({"code":403,"error_code":"not_admin","msg":"User not allowed"})" << Forbidden
        << false;
    // The database's code 22003 is shown as "Valor fora do limite." and not as its message.
    QTest::newRow("400 22003")
        << 400
        << R"({"code":"22003","details":null,"hint":null,"message":"numeric field overflow"})"
        << "Valor fora do limite." << false;
    // With an empty body, the text falls back to naming the status code.
    QTest::newRow("400 with no body") << 400 << ""
                                      << "O servidor respondeu com o código 400." << false;
}

void TestGetRestError::bodies() {
    QFETCH(int, status);
    QFETCH(QString, corpo);
    QFETCH(QString, warning);
    QFETCH(bool, relogin);
    int relogins = 0;
    SetReloginHandler([&relogins] { ++relogins; });
    // Every body row must tell the caller to stop.
    QVERIFY(GetRestError("patch", status, corpo));
    QCOMPARE(relogins, relogin ? 1 : 0);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QCOMPARE(shown[0].text, warning);
}

void TestGetRestError::statuses() {
    QFETCH(int, status);
    QFETCH(QString, tipo);
    QFETCH(QString, warning);
    QFETCH(bool, relogin);
    QFETCH(bool, stop);

    int relogins = 0;
    SetReloginHandler([&relogins] { ++relogins; });
    QCOMPARE(GetRestError(tipo, status, Body, "Paciente já cadastrado.", "item"), stop);
    QCOMPARE(relogins, relogin ? 1 : 0);

    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    if (warning.isEmpty()) {
        QVERIFY(shown.isEmpty());
    } else {
        QCOMPARE(shown.size(), 1);
        // The dialog must be a warning and not some other kind.
        QCOMPARE(int(shown[0].kind), int(Dialogs::Kind::Warning));
        QCOMPARE(shown[0].text, warning);
    }
}

VESMA_TEST_GUILESS_MAIN(TestGetRestError)

} // namespace tst_getresterror

#include "tst_getresterror.moc"
