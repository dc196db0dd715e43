#include "componentes/estilodacelula.h"

#include <QBrush>
#include <QFont>

std::function<QVariant(const TRecordView&, int)> CelulaDeAcao(const QColor& fundo,
                                                              TLetraDaAcao letra) {
    return [fundo, letra](const TRecordView& linha, int role) -> QVariant {
        switch (role) {
        case Qt::BackgroundRole:
            return QBrush(fundo);
        case Qt::ForegroundRole:
            return QBrush(Qt::white);
        case Qt::FontRole: {
            if (!letra.negrito)
                return {};
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        case Qt::TextAlignmentRole:
            return letra.centrada ? CelulaCentrada(linha, role) : QVariant();
        default:
            return {};
        }
    };
}

std::function<QVariant(const TRecordView&, int)> CelulaColorida(const QColor& fundo) {
    return CelulaDeAcao(fundo, {.centrada = false});
}

QVariant CelulaCentrada(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignCenter)) : QVariant();
}

QVariant CelulaADireita(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                         : QVariant();
}
