#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslSocket>
#include <QUrl>

// The benchmarks' baseline: a request's bytes, head and body, in one write on one kept-alive
// connection with Nagle's algorithm off, and its reply read whole; over TLS (HTTP/1.1) for an
// https address, trusting what the program trusts. Nothing of the program's request client is
// used, so the time is what the wire and the back end cost.
class SoqueteCru {
public:
    using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

    struct Resposta {
        int status = 0; // 0 when the connection failed
        QByteArray corpo;
    };

    explicit SoqueteCru(const QUrl& base);

    // `caminho` starts with "/" and is sent as written; the back end's keys go first, then
    // `cabecalhos`, then Content-Length when there is a body.
    Resposta enviar(const QByteArray& metodo, const QByteArray& caminho,
                    const Cabecalhos& cabecalhos, const QByteArray& corpo = {});

private:
    bool conectar();
    bool lerAte(qsizetype tamanho);

    QUrl m_base;
    QSslSocket m_soquete;
    QByteArray m_recebido;
};
