#include "componentes/estilodacelula.h"

#include <QBrush>
#include <QFont>

std::function<QVariant(const TRecordView&, int)> CelulaDeAcao(const QColor& fundo) {
    return [fundo](const TRecordView&, int role) -> QVariant {
        switch (role) {
        case Qt::BackgroundRole:
            return QBrush(fundo);
        case Qt::ForegroundRole:
            return QBrush(Qt::white);
        case Qt::FontRole: {
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        default:
            return {};
        }
    };
}

QVariant CelulaCentrada(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignCenter)) : QVariant();
}

QVariant CelulaADireita(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                         : QVariant();
}
