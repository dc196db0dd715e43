#include "views/estoque/produtosvencidos.h"

#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"

QString StatusDoLote(const QDate& dataValidade, const QDateTime& agora) {
    if (dataValidade.isValid() && agora < fusohorario::MeiaNoite(dataValidade))
        return QStringLiteral("A vencer");
    return QStringLiteral("Vencido");
}

TFiltroProdutosVencidos FiltroProdutosVencidos(const QString& item) {
    if (item == QLatin1String("Vencidos"))
        return {QStringLiteral("vencido"), QStringLiteral("Lista de produtos vencidos")};
    return {QStringLiteral("a_vencer"), QStringLiteral("Lista de produtos a vencer e vencidos")};
}

TMemoryTable* NovaTabelaProdutosVencidos(QObject* parent) {
    return new TMemoryTable({{"descricao", TFieldType::Text},
                             {"lote", TFieldType::Text},
                             {"data_validade", TFieldType::Date},
                             {"data_aviso", TFieldType::Date},
                             {"status", TFieldType::Text}},
                            parent);
}

void Carregar_ProdutosVencidosNoDataSet(TMemoryTable* mProdutosVencidos, const QByteArray& json,
                                        const QDateTime& agora) {
    mProdutosVencidos->emptyTable();
    mProdutosVencidos->appendJson(json, [&](const QJsonObject&) {
        mProdutosVencidos->field("status").setValue(
            StatusDoLote(mProdutosVencidos->field("data_validade").asDate(), agora));
    });
    mProdutosVencidos->sortOnFields(QStringList{"data_aviso"});
    mProdutosVencidos->first();
}
