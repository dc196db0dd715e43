#pragma once

#include <QByteArray>
#include <QString>

// One batch of statement lines as the import sends it, for the registered account `conta` of the
// bank `banco`: 150 payments ("PAGTO ELETRONICO n", fitids 1000000 on) on the days from 1 January
// 2025; a body of several TLS records.
QByteArray LoteDeExtrato(const QString& banco, qint64 conta);
