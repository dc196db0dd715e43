#pragma once

#include <QJsonObject>
#include <QString>

class QLineEdit;

// The public postal-code service's address, used when settings.ini ("Geral", "cepUrl") names
// no other.
inline const QString DefaultCepServiceUrl = "https://viacep.com.br";

// The service's answer for one postal code.
struct TEnderecoCEP {
    bool enviado = false;    // the code was asked for (eight digits)
    bool respondeu = false;  // the service answered 200
    bool encontrado = false; // and knew the code
    QString logradouro;
    QString bairro;
    QString localidade;
    QString uf;
    QJsonObject resposta; // the whole answer, for windows that build the address themselves
};

// The request of every postal-code lookup. The code may carry "-" and "."; anything but eight
// digits after removing them shows "CEP não encontrado." and sends nothing, as does a code the
// service does not know. An unreachable service throws TransportError. A window may name its own
// not-found text.
TEnderecoCEP ConsultarCEP(const QString& cep, const QString& naoEncontrado = "CEP não encontrado.");

// Looks the postal code up and writes the address into `edit` as
// "street, n. , district, city - state", with the focus in the box and the caret right after
// "n. ", where the house number goes. The code may carry "-" and "."; anything but eight digits
// after removing them shows "CEP não encontrado." and sends nothing, as does a code the service
// does not know (the box is then left empty). Any other reply than 200 changes nothing; an
// unreachable service throws TransportError.
void ProcurarCEP(const QString& cep, QLineEdit* edit);
