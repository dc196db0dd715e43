#include "core/blocosdeids.h"

#include "core/leitura.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>
#include <vector>

QStringList BlocosDeIds(const QList<qint64>& ids, qsizetype fixos, qsizetype limite) {
    QStringList blocos;
    QString atual;
    for (const qint64 id : ids) {
        const QString texto = QString::number(id);
        const qsizetype comId = atual.size() + (atual.isEmpty() ? 0 : 1) + texto.size();
        if (!atual.isEmpty() && fixos + comId > limite) {
            blocos.append(atual);
            atual.clear();
        }
        atual += (atual.isEmpty() ? QString() : QStringLiteral(",")) + texto;
    }
    if (!atual.isEmpty())
        blocos.append(atual);
    return blocos;
}

namespace {

// Adds one piece's reply to the rows merged so far, each id once; the first refusal fails the
// list and drops what it held.
void Juntar(TLinhasEmBlocos& resultado, QSet<qint64>& vistos, const RestResponse& resposta) {
    ++resultado.pedidos;
    if (!resultado.ok)
        return;
    const QJsonDocument documento = QJsonDocument::fromJson(resposta.body);
    if (resposta.status != 200 || !documento.isArray()) {
        resultado.ok = false;
        resultado.falha = resposta;
        resultado.linhas = {};
        return;
    }
    for (const QJsonValue& linha : documento.array()) {
        const qint64 id = linha.toObject().value("id").toInteger();
        if (!vistos.contains(id)) {
            vistos.insert(id);
            resultado.linhas.append(linha);
        }
    }
}

} // namespace

TLinhasEmBlocos GetEmBlocos(const QList<qint64>& ids,
                            const std::function<QString(const QString&)>& montar) {
    // Every piece's read starts at once (a read sends its first request when it is made), so a
    // far back end costs one wait for all of them; they are taken in order.
    std::vector<TLeituraEmCurso> pecas;
    for (const QString& bloco : BlocosDeIds(ids, montar(QString()).toUtf8().size()))
        pecas.emplace_back(montar(bloco));
    TLinhasEmBlocos resultado;
    QSet<qint64> vistos;
    for (TLeituraEmCurso& peca : pecas) {
        Juntar(resultado, vistos, peca.resposta());
        if (!resultado.ok)
            break;
    }
    return resultado;
}

QList<TLeituraJunta> LeiturasEmBlocos(const QList<qint64>& ids,
                                      const std::function<QString(const QString&)>& montar,
                                      const std::function<bool(const TLinhasEmBlocos&)>& tratar) {
    const QStringList blocos = ids.isEmpty() ? QStringList{QString()}
                                             : BlocosDeIds(ids, montar(QString()).toUtf8().size());
    struct Juntas {
        TLinhasEmBlocos resultado;
        QSet<qint64> vistos;
    };
    auto juntas = std::make_shared<Juntas>();
    QList<TLeituraJunta> leituras;
    for (qsizetype i = 0; i < blocos.size(); ++i) {
        const bool ultima = i + 1 == blocos.size();
        leituras.append({montar(blocos[i]), [juntas, ultima, tratar](const RestResponse& r) {
                             Juntar(juntas->resultado, juntas->vistos, r);
                             return !ultima || tratar(juntas->resultado);
                         }});
    }
    return leituras;
}
