#include "support/contadordepedidos.h"

#include "core/signinstate.h"

#include <QTcpSocket>

ContadorDePedidos::ContadorDePedidos(const QUrl& destino) : m_destino(destino) {
    m_servidor.listen(QHostAddress::LocalHost);
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* cliente = m_servidor.nextPendingConnection())
            ligar(cliente);
    });
}

QString ContadorDePedidos::url() const {
    return "http://127.0.0.1:" + QString::number(m_servidor.serverPort());
}

void ContadorDePedidos::ligar(QTcpSocket* cliente) {
    auto* backEnd = new QTcpSocket(cliente);
    backEnd->connectToHost(m_destino.host(), quint16(m_destino.port()));
    connect(cliente, &QTcpSocket::readyRead, backEnd, [this, cliente, backEnd] {
        const QByteArray dados = cliente->readAll();
        pedidos += int(dados.count(" HTTP/1.1\r\n"));
        if (aoPedido) {
            if (const QByteArray resposta = aoPedido(pedidos, dados); !resposta.isEmpty()) {
                if (resposta == SemResposta)
                    cliente->abort();
                else
                    cliente->write(resposta);
                return;
            }
        }
        backEnd->write(dados);
    });
    connect(backEnd, &QTcpSocket::readyRead, cliente,
            [cliente, backEnd] { cliente->write(backEnd->readAll()); });
    connect(cliente, &QTcpSocket::disconnected, backEnd, &QTcpSocket::disconnectFromHost);
    connect(backEnd, &QTcpSocket::disconnected, cliente, &QTcpSocket::disconnectFromHost);
    connect(cliente, &QTcpSocket::disconnected, cliente, &QObject::deleteLater);
}

int Pedidos(ContadorDePedidos& contador, const std::function<bool()>& passo) {
    const QString backEnd = signinstate::CONFIG_URL;
    signinstate::CONFIG_URL = contador.url();
    contador.pedidos = 0;
    const bool ok = passo();
    signinstate::CONFIG_URL = backEnd;
    return ok ? contador.pedidos : -1;
}
