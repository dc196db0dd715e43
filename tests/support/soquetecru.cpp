#include "support/soquetecru.h"

#include "core/signinstate.h"

#include <QSslConfiguration>

namespace {

constexpr int EsperaMs = 60 * 1000;

} // namespace

SoqueteCru::SoqueteCru(const QUrl& base) : m_base(base) {}

bool SoqueteCru::conectar() {
    if (m_soquete.state() == QAbstractSocket::ConnectedState)
        return true;
    m_soquete.abort();
    m_recebido.clear();
    m_soquete.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (m_base.scheme() == "https") {
        QSslConfiguration tls = m_soquete.sslConfiguration();
        tls.setAllowedNextProtocols({QByteArray(QSslConfiguration::NextProtocolHttp1_1)});
        m_soquete.setSslConfiguration(tls);
        m_soquete.connectToHostEncrypted(m_base.host(), quint16(m_base.port(443)));
        if (!m_soquete.waitForEncrypted(EsperaMs))
            return false;
    } else {
        m_soquete.connectToHost(m_base.host(), quint16(m_base.port(80)));
        if (!m_soquete.waitForConnected(EsperaMs))
            return false;
    }
    m_soquete.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

bool SoqueteCru::lerAte(qsizetype tamanho) {
    while (m_recebido.size() < tamanho) {
        if (m_soquete.bytesAvailable() == 0 && !m_soquete.waitForReadyRead(EsperaMs))
            return false;
        m_recebido += m_soquete.readAll();
    }
    return true;
}

SoqueteCru::Resposta SoqueteCru::enviar(const QByteArray& metodo, const QByteArray& caminho,
                                        const Cabecalhos& cabecalhos, const QByteArray& corpo) {
    QByteArray pedido = metodo + ' ' + caminho +
                        " HTTP/1.1\r\nHost: " + m_base.authority().toUtf8() +
                        "\r\napikey: " + signinstate::API_KEY.toUtf8() +
                        "\r\nAuthorization: Bearer " + signinstate::TOKEN.toUtf8() + "\r\n";
    for (const auto& [nome, valor] : cabecalhos)
        pedido += nome + ": " + valor + "\r\n";
    if (!corpo.isEmpty() || metodo != "GET")
        pedido += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    pedido += "\r\n" + corpo;

    // A kept-alive connection the server closed while it sat idle shows as closed only when it
    // is used: the request then goes once more, on a new connection.
    qsizetype fimDaCabeca = -1;
    for (int tentativa = 0; fimDaCabeca < 0; ++tentativa) {
        const bool reusada = m_soquete.state() == QAbstractSocket::ConnectedState;
        if (!conectar())
            return {};
        m_soquete.write(pedido);
        while ((fimDaCabeca = m_recebido.indexOf("\r\n\r\n")) < 0)
            if (!lerAte(m_recebido.size() + 1))
                break;
        if (fimDaCabeca < 0 && !(reusada && tentativa == 0 && m_recebido.isEmpty()))
            return {};
        if (fimDaCabeca < 0)
            m_soquete.abort();
    }
    const QByteArray cabeca = m_recebido.left(fimDaCabeca).toLower();
    m_recebido.remove(0, fimDaCabeca + 4);
    Resposta resposta;
    resposta.status = cabeca.mid(cabeca.indexOf(' ') + 1, 3).toInt();
    const qsizetype comprimento = cabeca.indexOf("\r\ncontent-length:");
    qsizetype tamanho = 0;
    if (comprimento >= 0) {
        const qsizetype inicio = comprimento + qsizetype(sizeof "\r\ncontent-length:") - 1;
        tamanho =
            cabeca.mid(inicio, cabeca.indexOf("\r\n", inicio) - inicio).trimmed().toLongLong();
    }
    if (!lerAte(tamanho))
        return {};
    resposta.corpo = m_recebido.left(tamanho);
    m_recebido.remove(0, tamanho);
    if (cabeca.contains("\r\nconnection: close"))
        m_soquete.disconnectFromHost();
    return resposta;
}
