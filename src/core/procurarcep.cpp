#include "core/procurarcep.h"

#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/sendrequest.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString NaoEncontrado = "CEP não encontrado.";

QString serviceUrl() {
    QString url = ReadSettingsSection("Geral").value("cepUrl").trimmed();
    if (url.isEmpty())
        url = DefaultCepServiceUrl;
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

void ProcurarCEP(const QString& cep, QLineEdit* edit) {
    QString digitos = cep;
    digitos.remove(u'-').remove(u'.');
    // Only the eight digits ever reach the service's path.
    static const QRegularExpression oitoDigitos("^[0-9]{8}$");
    if (!oitoDigitos.match(digitos).hasMatch()) {
        Dialogs::Message(NaoEncontrado);
        return;
    }

    HttpRequest request;
    request.kind = RequestKind::Public;
    request.method = "GET";
    request.url = (serviceUrl() + "/ws/" + digitos + "/json/").toUtf8();
    const RestResponse reply = SendRequest(request);
    if (reply.status != 200)
        return;

    edit->clear();
    const QJsonObject endereco = JsonParseObject(reply.body);
    if (endereco.contains("erro")) {
        Dialogs::Message(NaoEncontrado);
        return;
    }
    const QString logradouro = JsonText(endereco, "logradouro");
    edit->setText(logradouro + ", n. , " + JsonText(endereco, "bairro") + ", " +
                  JsonText(endereco, "localidade") + " - " + JsonText(endereco, "uf"));
    edit->setFocus();
    edit->setCursorPosition(int(QString(logradouro + ", n. ").size()));
}
