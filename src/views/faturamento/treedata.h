#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <array>

// One line of the fee check's tree: seven texts, shown in the tree's seven columns in order.
struct TTreeData {
    std::array<QString, 7> Col;
};

// A surgery of the fee check's reply as the tree shows it: its own line and, under it, one line
// per room fee and then one per payment, each in the reply's order.
struct TNoDaCirurgia {
    TTreeData cirurgia;
    QList<TTreeData> filhos;
};

// What a surgery still lacks, as its sixth column shows it: "Sem taxa de sala", "Sem
// pagamentos", both joined by ", ", or empty.
QString SituacaoDaCirurgia(bool semTaxa, bool semPagamentos);

TNoDaCirurgia NoDaCirurgia(const QJsonObject& cirurgia);
