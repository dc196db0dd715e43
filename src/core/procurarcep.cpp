#include "core/procurarcep.h"

#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/sendrequest.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

QString serviceUrl() {
    QString url = ReadSettingsSection("Geral").value("cepUrl").trimmed();
    if (url.isEmpty())
        url = DefaultCepServiceUrl;
    while (url.endsWith(u'/'))
        url.chop(1);
    return url;
}

} // namespace

TEnderecoCEP ConsultarCEP(const QString& cep, const QString& naoEncontrado) {
    TEnderecoCEP endereco;
    QString digitos = cep;
    digitos.remove(u'-').remove(u'.');
    // Only the eight digits ever reach the service's path.
    static const QRegularExpression oitoDigitos("^[0-9]{8}$");
    if (!oitoDigitos.match(digitos).hasMatch()) {
        Dialogs::Message(naoEncontrado);
        return endereco;
    }

    endereco.enviado = true;
    HttpRequest request;
    request.kind = RequestKind::Public;
    request.method = "GET";
    request.url = (serviceUrl() + "/ws/" + digitos + "/json/").toUtf8();
    const RestResponse reply = SendRequest(request);
    if (reply.status != 200)
        return endereco;
    endereco.respondeu = true;
    const QJsonObject resposta = JsonParseObject(reply.body);
    endereco.resposta = resposta;
    if (resposta.contains("erro")) {
        Dialogs::Message(naoEncontrado);
        return endereco;
    }
    endereco.encontrado = true;
    endereco.logradouro = JsonText(resposta, "logradouro");
    endereco.bairro = JsonText(resposta, "bairro");
    endereco.localidade = JsonText(resposta, "localidade");
    endereco.uf = JsonText(resposta, "uf");
    return endereco;
}

void ProcurarCEP(const QString& cep, QLineEdit* edit) {
    const TEnderecoCEP endereco = ConsultarCEP(cep);
    // A code refused before asking leaves the box as it is, like a failed reply.
    if (!endereco.respondeu)
        return;
    edit->clear();
    if (!endereco.encontrado)
        return;
    edit->setText(endereco.logradouro + ", n. , " + endereco.bairro + ", " + endereco.localidade +
                  " - " + endereco.uf);
    edit->setFocus();
    edit->setCursorPosition(int(QString(endereco.logradouro + ", n. ").size()));
}
