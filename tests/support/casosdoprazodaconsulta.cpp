#include "support/casosdoprazodaconsulta.h"

#include "platform/fusohorario.h"

#include <QDateTime>
#include <QTest>

void CasosDoPrazoDaConsulta() {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<bool>("aberto");
    const struct {
        const char* caso;
        QDate data;
        QDate dia;
        QTime hora;
        bool aberto;
    } casos[] = {
        {"next day, a second before noon", {2025, 3, 4}, {2025, 3, 5}, {11, 59, 59}, true},
        {"next day, noon", {2025, 3, 4}, {2025, 3, 5}, {12, 0}, true},
        {"next day, a second past noon", {2025, 3, 4}, {2025, 3, 5}, {12, 0, 1}, false},
        {"the same night", {2025, 3, 5}, {2025, 3, 5}, {23, 59}, true},
        {"two days later", {2025, 3, 5}, {2025, 3, 7}, {9, 0}, false},
        {"over the year's end", {2025, 12, 31}, {2026, 1, 1}, {12, 1}, false},
        // The clinic's summer time began at midnight of 4 November 2018 and ended at midnight of
        // 17 February 2019: 36 hours from midnight missed noon by an hour each way.
        {"summer time begins, 11:59", {2018, 11, 3}, {2018, 11, 4}, {11, 59}, true},
        {"summer time begins, 12:30", {2018, 11, 3}, {2018, 11, 4}, {12, 30}, false},
        {"summer time ends, 11:30", {2019, 2, 16}, {2019, 2, 17}, {11, 30}, true},
        {"summer time ends, 12:01", {2019, 2, 16}, {2019, 2, 17}, {12, 1}, false},
    };
    for (const auto& c : casos)
        QTest::newRow(c.caso) << c.data << QDateTime(c.dia, c.hora, fusohorario::Zona())
                              << c.aberto;
}
