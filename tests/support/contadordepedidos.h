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

private:
    void ligar(QTcpSocket* cliente);
    QUrl m_destino;
    QTcpServer m_servidor;
};

// The requests `passo` sends, counted on their way to the back end; -1 when it failed.
int Pedidos(ContadorDePedidos& contador, const std::function<bool()>& passo);
