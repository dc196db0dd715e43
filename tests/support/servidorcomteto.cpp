#include "support/servidorcomteto.h"

#include "support/recordingserver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

ServidorComTeto::ServidorComTeto(const QByteArray& linhas, int teto) : m_teto(teto) {
    for (const QJsonValue& linha : QJsonDocument::fromJson(linhas).array())
        m_linhas.append(QJsonDocument(linha.toObject()).toJson(QJsonDocument::Compact));
    m_servidor.listen(QHostAddress::LocalHost);
    connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* soquete = m_servidor.nextPendingConnection())
            connect(soquete, &QTcpSocket::readyRead, this, [this, soquete] { ler(soquete); });
    });
}

QString ServidorComTeto::url() const {
    return QString("http://127.0.0.1:%1").arg(m_servidor.serverPort());
}

void ServidorComTeto::responderAoIntervalo(const QByteArray& range, int status,
                                           const QByteArray& corpo) {
    m_porIntervalo[range].append({status, corpo, {}});
}

void ServidorComTeto::responderAoCaminho(const QByteArray& caminho, int status,
                                         const QByteArray& corpo) {
    m_porCaminho.insert("/rest/v1/" + caminho, {status, corpo, {}});
}

void ServidorComTeto::segurar(int quantos, int depois) {
    m_segurar = quantos;
    m_segurarDepois = int(pedidos.size()) + depois;
}

void ServidorComTeto::mudarDepois(int pedidos, std::function<void(QList<QByteArray>&)> mudanca) {
    m_mudarDepois = pedidos;
    m_mudanca = std::move(mudanca);
}

ServidorComTeto::Resposta ServidorComTeto::linhasPara(const QByteArray& pedido) const {
    const RecordingServer::Request r = RecordingServer::parse(pedido);
    QList<QByteArray> linhas = m_linhas;
    const QUrlQuery consulta(QUrl::fromEncoded(r.target).query());
    for (const QString& depois : consulta.allQueryItemValues("id")) {
        if (!depois.startsWith("gt."))
            continue;
        const qint64 ultima = depois.mid(3).toLongLong();
        linhas.removeIf([ultima](const QByteArray& linha) {
            return QJsonDocument::fromJson(linha).object().value("id").toInteger() <= ultima;
        });
    }
    const qsizetype total = linhas.size();
    qsizetype primeira = 0;
    qsizetype fim = total;
    if (const QByteArray range = r.headers.value("range"); !range.isEmpty()) {
        const qsizetype traco = range.indexOf('-');
        primeira = range.left(traco).toLongLong();
        if (traco + 1 < range.size())
            fim = std::min(fim, qsizetype(range.mid(traco + 1).toLongLong() + 1));
    }
    fim = std::min(fim, primeira + m_teto);
    const bool contado = r.headers.value("prefer").contains("count=exact");
    QList<QByteArray> fatia;
    for (qsizetype i = primeira; i < fim; ++i)
        fatia.append(linhas[i]);
    const QByteArray todas = contado ? QByteArray::number(total) : "*";
    const QByteArray tem =
        fatia.isEmpty() ? "*" : QByteArray::number(primeira) + '-' + QByteArray::number(fim - 1);
    return {contado && fatia.size() < total ? 206 : 200, '[' + fatia.join(',') + ']',
            tem + '/' + todas};
}

void ServidorComTeto::segurarAoContrario(int quantos, int depois) {
    segurar(quantos, depois);
    m_aoContrario = true;
}

void ServidorComTeto::segurarCorpo(int quantos) {
    m_segurarCorpo = quantos;
}

QByteArray ServidorComTeto::cabeca(const Resposta& resposta) {
    const QByteArray intervalo = resposta.intervalo.isEmpty()
                                     ? QByteArray()
                                     : "Content-Range: " + resposta.intervalo + "\r\n";
    return "HTTP/1.1 " + QByteArray::number(resposta.status) +
           " Reply\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(resposta.corpo.size()) + "\r\n" + intervalo +
           "Connection: close\r\n\r\n";
}

void ServidorComTeto::enviar(QTcpSocket* soquete, const Resposta& resposta) {
    if (resposta.status == 0) {
        soquete->abort();
        return;
    }
    soquete->write(cabeca(resposta) + resposta.corpo);
    soquete->disconnectFromHost();
}

void ServidorComTeto::ler(QTcpSocket* soquete) {
    QByteArray& recebido = m_recebendo[soquete];
    recebido += soquete->readAll();
    if (!recebido.contains("\r\n\r\n"))
        return;
    if (m_mudarDepois >= 0 && pedidos.size() >= m_mudarDepois) {
        m_mudarDepois = -1;
        m_mudanca(m_linhas);
    }
    pedidos.append(recebido);
    m_recebendo.remove(soquete);
    if (m_corpoAte >= 0 && pedidos.size() >= m_corpoAte) {
        auto [esperando, corpo] = std::exchange(m_corpoSeguro, {});
        m_corpoAte = -1;
        esperando->write(corpo);
        esperando->disconnectFromHost();
    }
    const RecordingServer::Request pedido = RecordingServer::parse(pedidos.last());
    const QByteArray range = pedido.headers.value("range");
    const QByteArray caminho = pedido.target.split('?').first();
    const Resposta resposta = !m_porIntervalo.value(range).isEmpty()
                                  ? m_porIntervalo[range].takeFirst()
                              : m_porCaminho.contains(caminho) ? m_porCaminho.value(caminho)
                                                               : linhasPara(pedidos.last());
    if (m_segurarCorpo > 0) {
        soquete->write(cabeca(resposta));
        m_corpoSeguro = {soquete, resposta.corpo};
        m_corpoAte = int(pedidos.size()) + std::exchange(m_segurarCorpo, 0);
        return;
    }
    if (m_segurar > 0 && pedidos.size() > m_segurarDepois) {
        m_seguras.append({soquete, resposta});
        if (m_seguras.size() < m_segurar)
            return;
        m_segurar = 0;
        auto seguras = std::exchange(m_seguras, {});
        if (std::exchange(m_aoContrario, false)) {
            const auto [ultimo, sua] = seguras.takeLast();
            enviar(ultimo, sua);
            QTimer::singleShot(50, this, [seguras] {
                for (const auto& [esperando, outra] : seguras)
                    enviar(esperando, outra);
            });
            return;
        }
        for (const auto& [esperando, sua] : seguras)
            enviar(esperando, sua);
        return;
    }
    enviar(soquete, resposta);
}
