#pragma once

#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// Passes every connection on to the back end and counts the requests on their way: a request is
// its head's line, which no body of ours holds.
class ContadorDePedidos : public QObject {
public:
    explicit ContadorDePedidos(const QUrl& destino);
    QString url() const;
    int pedidos = 0;
    // Run with each request's number (from 1) and its bytes before it goes on, as a colleague's
    // change between two requests of a read; a reply it gives is sent back in its place, and the
    // back end never sees the request. SemResposta drops the connection instead, as a network
    // that loses the request does.
    std::function<QByteArray(int numero, const QByteArray& pedido)> aoPedido;
    static inline const QByteArray SemResposta = QByteArrayLiteral("(sem resposta)");

private:
    void ligar(QTcpSocket* cliente);
    QUrl m_destino;
    QTcpServer m_servidor;
};

// The requests `passo` sends, counted on their way to the back end; -1 when it failed.
int Pedidos(ContadorDePedidos& contador, const std::function<bool()>& passo);
