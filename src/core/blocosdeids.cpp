#include "core/blocosdeids.h"

#include "core/leitura.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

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

TLinhasEmBlocos GetEmBlocos(const QList<qint64>& ids,
                            const std::function<QString(const QString&)>& montar) {
    TLinhasEmBlocos resultado;
    const qsizetype fixos = montar(QString()).toUtf8().size();
    QSet<qint64> vistos;
    for (const QString& bloco : BlocosDeIds(ids, fixos)) {
        const RestResponse resposta = Ler(montar(bloco));
        ++resultado.pedidos;
        const QJsonDocument documento = QJsonDocument::fromJson(resposta.body);
        if (resposta.status != 200 || !documento.isArray()) {
            resultado.ok = false;
            resultado.falha = resposta;
            resultado.linhas = {};
            return resultado;
        }
        for (const QJsonValue& linha : documento.array()) {
            const qint64 id = linha.toObject().value("id").toInteger();
            if (!vistos.contains(id)) {
                vistos.insert(id);
                resultado.linhas.append(linha);
            }
        }
    }
    return resultado;
}
