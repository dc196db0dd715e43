#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <utility>

class QTcpSocket;

// A fake back end on loopback that answers reads as a hosted project capped at `teto` rows does:
// the rows a request's "Range" asks for (all without one), at most `teto` of them, with their
// Content-Range; counted ("Prefer: count=exact") it names the total, with 206 when the reply holds
// fewer. Its rows are in the order of their ids, and a query's "id=gt.<n>" (the rows after one,
// as the read routine asks by its key) leaves out those up to it. It keeps the raw bytes of every
// request, as the recording server does.
class ServidorComTeto : public QObject {
public:
    // `linhas`: a JSON array of the rows it holds.
    ServidorComTeto(const QByteArray& linhas, int teto);

    // "http://127.0.0.1:<port>"
    QString url() const;
    // The next request asking for rows `range` gets this reply instead (after those queued for it
    // before); status 0 drops it unanswered.
    void responderAoIntervalo(const QByteArray& range, int status, const QByteArray& corpo);
    // Every read of `caminho` (the resource after /rest/v1/) gets this reply: another list beside
    // the one it pages, such as a summary of it.
    void responderAoCaminho(const QByteArray& caminho, int status, const QByteArray& corpo);
    // After the next `depois` requests (answered as they come), `quantos` are held and answered
    // together once the last has come: a client that waits for one before sending the next
    // never gets one.
    void segurar(int quantos, int depois = 0);
    // As segurar, the last held one answered first and the others 50 ms later, so that a client
    // surely has it before them.
    void segurarAoContrario(int quantos, int depois = 0);
    // Once `pedidos` requests have been answered, `mudanca` changes the rows before the next is:
    // a colleague's insert or delete between two pages of a read. Each row is its JSON text.
    void mudarDepois(int pedidos, std::function<void(QList<QByteArray>&)> mudanca);
    // The next reply's head goes at once, and its body once `quantos` more requests have come: a
    // client that waits for a whole reply before sending the next never gets its body.
    void segurarCorpo(int quantos);

    QList<QByteArray> pedidos;

private:
    struct Resposta {
        int status = 200;
        QByteArray corpo;
        QByteArray intervalo; // Content-Range, none when empty
    };
    void ler(QTcpSocket* soquete);
    Resposta linhasPara(const QByteArray& pedido) const;
    static QByteArray cabeca(const Resposta& resposta);
    static void enviar(QTcpSocket* soquete, const Resposta& resposta);

    QTcpServer m_servidor;
    QMap<QTcpSocket*, QByteArray> m_recebendo;
    QList<QByteArray> m_linhas; // each row's JSON text
    int m_teto = 0;
    QMap<QByteArray, QList<Resposta>> m_porIntervalo;
    QMap<QByteArray, Resposta> m_porCaminho;
    int m_segurar = 0;
    int m_segurarDepois = 0; // requests recorded before the held ones
    bool m_aoContrario = false;
    QList<std::pair<QTcpSocket*, Resposta>> m_seguras;
    int m_mudarDepois = -1;
    std::function<void(QList<QByteArray>&)> m_mudanca;
    int m_segurarCorpo = 0;
    int m_corpoAte = -1; // the number of requests its body waits for
    std::pair<QTcpSocket*, QByteArray> m_corpoSeguro;
};
