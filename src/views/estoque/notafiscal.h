#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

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
    // The tax authority's answer in protNFe/infProt: cStat and xMotivo. A file without
    // infProt carries no answer.
    bool protocolada = false;
    QString cStat;
    QString xMotivo;
    QString cnpjDoDestinatario; // dest/CNPJ, digits as written
    QString ambiente;           // ide/tpAmb: "1" production, "2" homologation

    // What makes the invoice doubtful for the clinic whose CNPJ is given (empty: not compared),
    // a sentence each: no authorisation protocol, a protocol other than authorised (100) or
    // authorised late (150), another addressee, the homologation environment. Empty: none.
    QStringList Ressalvas(const QString& cnpjDaClinica) const;
};

// The question before a doubtful invoice's items are listed: its doubts, then "Listar os itens
// mesmo assim?"
QString PerguntaDaSituacao(const QStringList& ressalvas);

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
