#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class TMemoryTable;
class TOFXReader;

// The lines of the clinic's bank statements (`extrato`): the in-memory table of the statement
// window, the bodies it sends and the lines an OFX file becomes.

// mExtrato: one record per line, with the "Salvar" and "Apagar" cells.
TMemoryTable* NovaTabelaDeExtrato(QObject* owner);

// The classification of a line, the only members the window writes back.
QByteArray CorpoDaClassificacao(const QString& obs, const QString& localDaDespesa,
                                const QString& tipoDeDespesa, bool condominio);

// "&<membro>=in.(a,b)" for the ticked names of a check list, each name quoted where the list
// syntax needs it; empty when none is ticked.
QString FiltroDeNomes(const QString& membro, const QStringList& nomes);

// One line of a statement file as the back end stores it. The six key members (banco,
// descricao, fitid, documento, data, valor) make a line unique.
struct TLancamentoDoExtrato {
    QString banco;
    QString agencia;
    QString numero;
    QDate data;
    QString descricao;
    QString documento;
    qint64 centavos = 0;
    QString fitid;
};

// The lines of a file the reader has read, decoded, in file order. A line the file repeats is
// taken once: the back end refuses a batch that names one key twice. `agenciaDaConta` stands in
// for a file without a branch.
QList<TLancamentoDoExtrato> LancamentosDoArquivo(const TOFXReader& leitor,
                                                 const QString& agenciaDaConta);

// One line as the import sends it: {"banco": "341",...}.
QByteArray CorpoDoLancamento(const TLancamentoDoExtrato& lancamento);

// The lines cut into batches of at most `tamanho`, each a JSON array, in order.
QList<QByteArray> LotesDoExtrato(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho = 150);

// "Importando extrato..." and the whole percentage of line n (from 1) of `total`.
QString TextoDoProgresso(int n, int total);

// The import's request: the lines of a batch stored, or merged into those already stored.
constexpr const char* CaminhoDaImportacao =
    "extrato?on_conflict=banco,descricao,fitid,documento,data,valor";
