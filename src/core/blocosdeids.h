#pragma once

#include "core/leitura.h"
#include "platform/sendrequest.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The hosted gateway and the stand-in refuse request lines over 8 KB (414), and a year of
// surgeries holds thousands of ids. A request that names ids in an "in.(…)" list is therefore
// cut into pieces, only when it would pass this many bytes of path and query.
inline constexpr qsizetype LimiteDaConsulta = 6000;

// The ids joined by commas, cut so that `fixos` (the bytes of the request without its ids)
// plus a piece stays within `limite`. One piece when all fit; none without ids.
QStringList BlocosDeIds(const QList<qint64>& ids, qsizetype fixos,
                        qsizetype limite = LimiteDaConsulta);

struct TLinhasEmBlocos {
    bool ok = true;
    // The first reply that was not 200 with a JSON array; the list fails with it.
    RestResponse falha;
    // Rows of every piece, each id once, in the order they came.
    QJsonArray linhas;
    int pedidos = 0;
};

// GETs montar(piece) for the pieces, all sent at once (montar puts the comma-joined ids where
// its filter wants them), and merges the replies by "id" in the pieces' order. Without ids
// nothing is sent.
TLinhasEmBlocos GetEmBlocos(const QList<qint64>& ids,
                            const std::function<QString(const QString&)>& montar);

// The pieces of GetEmBlocos as reads that go with a window's others (LerJuntas): one read a
// piece, `tratar` given the merged rows (or the first refusal) once the last piece has come.
// Without ids `montar` is sent once with an empty list, as a window's load of no surgeries is.
QList<TLeituraJunta> LeiturasEmBlocos(const QList<qint64>& ids,
                                      const std::function<QString(const QString&)>& montar,
                                      const std::function<bool(const TLinhasEmBlocos&)>& tratar);
