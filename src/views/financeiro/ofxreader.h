#pragma once

#include "core/tabelasdoscadastros.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One transaction of a bank-statement file. The texts are the file's bytes as written; the
// statement reader decodes them (Texto) when they leave it.
struct TOFXItem {
    QString MovType; // "C", "D" or "OTHER"
    QDate MovDate;
    QByteArray Value; // the amount as written
    QByteArray ID;
    QByteArray Document;
    // "<MEMO>", else "<NAME>", else "<TRNTYPE>" as written ("FEE"): a line the bank wrote no
    // text for still says what it is.
    QByteArray Description;
    // What the reader makes of them: the amount in cents and the line of the transaction's
    // "<STMTTRN>", which a fault found later (a second account) points at.
    qint64 Centavos = 0;
    int Linha = 0;
};
// A statement of years holds a hundred thousand items: the list grows without copying each.
Q_DECLARE_TYPEINFO(TOFXItem, Q_RELOCATABLE_TYPE);

// One statement of a file (a bank's STMTRS, a card's CCSTMTRS without a bank code, a broker's
// INVSTMTRS): its account, period and balance as written, and where its transactions stand among
// the reader's items.
struct TOFXExtrato {
    QByteArray BankID;
    QByteArray BranchID;
    QByteArray AccountID;
    QByteArray AccountType;
    QByteArray BrokerID;
    // The account's kind, in the register's words (TiposDeConta): a bank statement of ACCTTYPE
    // CHECKING or none is a checking account's, SAVINGS or MONEYMRKT a savings account's; a card's
    // or a broker's statement is theirs. Empty for any other kind (a credit line, a deposit
    // certificate), which no account takes.
    QString Tipo;
    QString DateStart; // dd/MM/yyyy, empty when the statement gives none
    QString DateEnd;
    QByteArray FinalBalance;
    int Primeiro = 0; // the reader's item that is its first transaction
    int Quantidade = 0;
};

// The statement reader: an OFX file (the SGML form of version 1 and the XML form of version 2)
// read line by line into its statements, each with its account, period, balance and
// transactions, in file order. Tags are found wherever they stand: the text is broken before
// every tag that opens, so a file written on one line reads as the same file one tag per line.
// It shows nothing and knows nothing of the back end.
//
// A file the clinic cannot trust is refused whole, with the reason and the line, before anything
// is sent: a truncated file, a file without "<OFX>", a NUL byte, more than 50 MB, a missing or
// unreadable date or amount, a statement whose transactions name more than one account.
class TOFXReader : public QObject {
    Q_OBJECT
public:
    explicit TOFXReader(QObject* owner = nullptr);

    QString OFXFile() const { return FOFXFile; }
    void setOFXFile(const QString& path) { FOFXFile = path; }

    // Reads the file named by OFXFile; true when it is a statement the import can take. Every
    // statement and item is reset first, so nothing of an earlier file survives.
    bool Import();
    // The same on a file's contents.
    bool Ler(const QByteArray& conteudo);

    // The statements in file order; header lines outside any statement make one of their own.
    const QList<TOFXExtrato>& Extratos() const { return m_extratos; }

    // Every statement's transactions, in file order.
    int Count() const { return int(FListItems.size()); }
    const TOFXItem& Get(int iIndex) const { return FListItems.at(iIndex); }

    // After a refused file: why, and on which line (counted from 1; 0 for a file that holds no
    // statement at all, a bank's error answer).
    QString Motivo() const { return m_motivo; }
    int LinhaDoErro() const { return m_linhaDoErro; }
    // "Arquivo OFX inválido (linha N): <motivo>. Nada foi importado.", or for an answer without
    // account and transactions "O arquivo não traz extrato. O banco respondeu: <MESSAGE>. Nada
    // foi importado."; empty after a good file.
    QString Erro() const;

    // A text of the file as the clinic reads it: decoded as UTF-8 when the text is valid UTF-8,
    // else as Windows-1252, whatever the header declares; each text decides for itself, so one
    // broken byte garbles no other line. A CDATA section unwrapped, the XML and numeric entities
    // resolved.
    QString Texto(const QByteArray& bytes) const;

    // A statement's period; one that gives none spans its transactions' dates.
    QDate Inicio(const TOFXExtrato& extrato) const;
    QDate Fim(const TOFXExtrato& extrato) const;

    // The value a line carries: the text after its first ">", up to its first "</".
    static QByteArray InfLine(const QByteArray& sLine);
    // sSubString anywhere in sString, letters compared without regard to case.
    static bool FindString(const QByteArray& sSubString, const QByteArray& sString);

private:
    bool Falha(int linha, const QString& motivo);

    QString FOFXFile;
    QList<TOFXExtrato> m_extratos;
    QList<TOFXItem> FListItems;
    QString m_motivo;
    QString m_respostaDoBanco;
    int m_linhaDoErro = 0;
};

// An amount read: its cents, or why it has none.
struct TValorLido {
    std::optional<qint64> centavos;
    // "valor ambíguo", "valor com frações de centavo", "valor grande demais" or "valor ilegível"
    QString motivo;
};

// An amount as a bank writes it, in cents, blanks around it allowed: an optional sign, digits and
// marks. When both "." and "," occur the last mark is the decimal one; a lone mark is one too
// before one or two digits, before four or more ("-1500.0000") and with no whole digits ("-.50"),
// the digits past the second then zeros or the amount has fractions of a cent; every other mark
// groups exactly three digits ("-1.234,56", "6000.000,00", "1,234.56", "1.234.567"). A lone mark
// followed by three digits ("1.234") may be either: ambiguous. More than twelve integer digits do
// not fit the back end's column: too large. Anything else is no amount ("1.2.3,45", "1e3",
// "abc"): unreadable.
TValorLido CentavosDoValor(QByteArrayView valor);

// The day of a stamp "yyyymmdd[hhmmss[.xxx]][[offset:label]]". A date alone, a time of 00:00:00
// (banks write a bare date so, with whatever zone) or a time without a zone is the written day;
// a time with an offset ("[0:GMT]", "[-3:BRT]", "[-03]", "[5.30:IST]", blanks before the
// bracket, or "+0000" and "-0300" right after the time) is that instant's day in the clinic's
// zone. The offset counts, never the label, which banks get wrong. Invalid when the
// first eight characters are no date.
QDate DataDoValor(QByteArrayView valor);
