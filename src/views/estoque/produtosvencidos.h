#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

class QObject;
class TMemoryTable;

// A batch is "A vencer" until midnight at the start of its expiry date in the clinic's zone,
// "Vencido" from then on; a batch without an expiry date is "Vencido".
QString StatusDoLote(const QDate& dataValidade, const QDateTime& agora);

// What an item of the expiry filter asks the back end for, and the title of the product column
// while it is chosen.
struct TFiltroProdutosVencidos {
    QString opcao;  // option_param of rpc/produtos_vencidos
    QString titulo; // title of the "Descrição" column
};
TFiltroProdutosVencidos FiltroProdutosVencidos(const QString& item);

// mProdutosVencidos: product, batch, expiry and alert dates, status.
TMemoryTable* NovaTabelaProdutosVencidos(QObject* parent);
// Replaces the rows with the reply's batches, each with its status at `agora`, ordered by
// alert date, the first one current.
void Carregar_ProdutosVencidosNoDataSet(TMemoryTable* mProdutosVencidos, const QByteArray& json,
                                        const QDateTime& agora);
