#include "platform/textodemoeda.h"

#include <QLocale>

QString TextoDeMoeda(qint64 centavos) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toCurrencyString(centavos / 100.0, {}, 2);
}
