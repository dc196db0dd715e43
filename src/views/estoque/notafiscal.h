#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// One item of an electronic invoice (NF-e): its product block.
struct TItemDaNotaFiscal {
    QString descricao;                   // xProd
    std::optional<int> quantidade;       // qCom, rounded half to even
    std::optional<qint64> precoCentavos; // vProd
    QString codigo;                      // cProd, the supplier's product code
};

// What the stock keeper previews of an NF-e: its identification and items. A member the file
// lacks stays empty.
struct TNotaFiscal {
    QDate data;     // dhEmi's date
    QString numero; // nNF
    QString serie;
    QList<TItemDaNotaFiscal> itens;
    // The tax authority's answer in protNFe/infProt: cStat and xMotivo. A file without protNFe
    // carries no answer.
    bool protocolada = false;
    QString cStat;
    QString xMotivo;

    // True unless the protocol says otherwise: authorised (100) or authorised late (150).
    bool Autorizada() const;
    // "Esta NF-e não está autorizada (cStat 101: ...). Listar os itens mesmo assim?"
    QString PerguntaDaSituacao() const;
};

struct TLeituraDaNotaFiscal {
    std::optional<TNotaFiscal> nota;
    QString erro; // the text shown when there is no note
};

// Reads an NF-e file. The file is read on its own: a document type declaration (which could
// name other files or expand entities without end) is refused before anything in it is used,
// and so is a file over 10 MB. Items are found by their element names (infNFe under nfeProc/NFe
// or a bare NFe; each det's prod), wherever the optional blocks put them.
TLeituraDaNotaFiscal LerNotaFiscal(const QString& caminho);
TLeituraDaNotaFiscal LerNotaFiscalDoTexto(const QByteArray& xml);

// Numbers as the invoice writes them: a point for decimals, a comma for thousands.
std::optional<double> NumeroDaNotaFiscal(const QString& texto);
