#include "views/cirurgia/datadenascimento.h"

#include <QRegularExpression>

std::optional<QDate> DataDeNascimento(const QString& texto) {
    if (texto.trimmed().isEmpty())
        return QDate();
    static const QRegularExpression forma(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    if (!forma.match(texto).hasMatch())
        return std::nullopt;
    const QDate data(texto.mid(6, 4).toInt(), texto.mid(3, 2).toInt(), texto.left(2).toInt());
    if (!data.isValid())
        return std::nullopt;
    return data;
}

QString TextoDaDataDeNascimento(const QDate& data) {
    return data.isValid() ? data.toString("dd/MM/yyyy") : QString();
}
