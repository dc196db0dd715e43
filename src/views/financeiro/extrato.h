#pragma once

#include "core/gravacao.h"
#include "core/rest.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class TMemoryTable;
class TOFXReader;
struct TOFXExtrato;

// The lines of the clinic's bank statements (`extrato`): the in-memory table of the statement
// window, the bodies it sends and the lines an OFX file becomes.

// mExtrato: one record per line, with the "Salvar" and "Apagar" cells; `versao` is what a
// classification and a deletion name.
TMemoryTable* NovaTabelaDeExtrato(QObject* owner);

// The classification of a line, the only members the window writes back.
QByteArray CorpoDaClassificacao(const QString& obs, const QString& localDaDespesa,
                                const QString& tipoDeDespesa, bool condominio);

// Every request to `extrato`. The classification and the deletion of a line name the version the
// list read, so a list read before another station classified the line neither overwrites nor
// deletes that classification.
const TTabelaGravada& TabelaDoExtrato();
// The current line's classification as the user left it.
TGravacao GravarClassificacao(const TMemoryTable& mExtrato);
TGravacao ApagarLancamento(const TMemoryTable& mExtrato);

// "&<membro>=in.(a,b)" for the ticked names of a check list, each name quoted where the list
// syntax needs it; empty when none is ticked.
QString FiltroDeNomes(const QString& membro, const QStringList& nomes);

// One line of a statement file as the back end stores it. Its key is the registered account
// (banco, agencia, numero), the line's members (the description compared folded, fitid,
// documento, data, valor) and which copy of identical lines of one statement it is (ocorrencia,
// from 1): banks repeat identifiers across accounts, and two identical tariffs of a day are two
// lines.
struct TLancamentoDoExtrato {
    QString banco;
    QString agencia;
    QString numero;
    QDate data;
    QString descricao;
    QString documento;
    qint64 centavos = 0;
    QString fitid;
    int ocorrencia = 1;
    qint64 contaId = 0; // the registered account the line is of
    // DescricaoComparada(descricao), folded once when the line is made: a year's statement is
    // sorted and compared by it many times over. Null: not folded yet.
    QString descricaoChave{};
};

// The clinic's account a statement belongs to, as registered: its bank (a broker's id for an
// investment account), branch, number and kind (TipoContaCorrente..., empty for an account
// registered before accounts had one).
struct TContaDoExtrato {
    QString banco;
    QString agencia;
    QString numero;
    QString tipo{};
    qint64 id = 0; // the register's row; 0 for the texts a file names
};

// The account a statement names, in the file's texts: its bank (the BROKERID of a broker's
// statement), branch, number and kind.
TContaDoExtrato ContaDoArquivo(const TOFXReader& leitor, const TOFXExtrato& extrato);

// Which registered account (a position in `contas`) a statement is of, or -1. The kinds must
// agree, an account of no kind taking a checking or a card statement; the bank codes agree
// leading zeros aside, a statement without one naming none. The number is the same text, or,
// when no account has that text, the same digits once leading zeros, blanks, "." and "-" are
// dropped, provided that only one account is left ("0000012345-6" is "12345-6", but "123456"
// is neither "12345-6" nor "1234-56" when both are registered).
int ContaDoExtrato(const QList<TContaDoExtrato>& contas, const TContaDoExtrato& doArquivo);

// How the messages name a statement's account: "Conta 12345-6 (banco 341)", "Poupança 12345-6
// (banco 341)", "Cartão 4f1c", "Conta de investimentos 987 (corretora xyz.com)"; the bank only
// when the file names one.
QString NomeDaConta(const TContaDoExtrato& conta);
// The question before a statement is stored: "Deseja importar o extrato bancário da conta
// 12345-6, do banco 341?", "Deseja importar o extrato da poupança 12345-6, do banco 341?".
QString PerguntaDaImportacao(const TContaDoExtrato& registrada, const TContaDoExtrato& doArquivo);

// The lines of one statement the reader has read, decoded, in file order, stored under the
// registered bank, branch and number of its account: the file's texts only find the account, so
// a bank's two exports of one account (branch with and without its check digit, "1" and "001")
// give the same keys. The n-th copy of a line the statement repeats gets ocorrencia n, so a file
// imported again meets the same keys.
QList<TLancamentoDoExtrato> LancamentosDoExtrato(const TOFXReader& leitor,
                                                 const TOFXExtrato& extrato,
                                                 const TContaDoExtrato& conta);

// A line to add that seems to be one stored already under another text, document or identifier:
// its position among the lines to add and the stored line's.
struct TParecido {
    int aGravar = 0;
    int gravado = 0;
};
// The lines to add (their keys not stored) that pair with a stored line of their day and amount
// that no line of the file matches exactly: the same FITID, when no other line of the file has
// that FITID on that day with that amount (some banks build it from the two), or, where one of
// the two lacks a FITID, the same text once folded with punctuation as blanks. Each stored line
// pairs once, in the file's order. A bank's two export forms of a month (the full memo against a
// 32-character NAME with CHECKNUM, FITID or none, "—" written "-") are found so.
QList<TParecido> LancamentosParecidos(const QList<TLancamentoDoExtrato>& gravados,
                                      const QList<TLancamentoDoExtrato>& aGravar);

// The lines stored for the registered account `conta` from `inicio` to `fim` (those stored before
// lines named their account, by its bank and number), with their keys; the reply when the read
// was refused. A back end out of reach throws TransportError.
struct TLancamentosGravados {
    QList<TLancamentoDoExtrato> lancamentos;
    std::optional<RestResponse> recusa;
};
TLancamentosGravados LerLancamentosGravados(const TContaDoExtrato& conta, const QDate& inicio,
                                            const QDate& fim);
// "&or=(conta_id.eq.7,and(conta_id.is.null,banco.eq.341,numero.eq.12345-6))": the lines of a
// registered account, the "Conta bancária" filter and the import's read alike.
QString FiltroDaConta(const TContaDoExtrato& conta);

// Drops the lines whose key an earlier line holds and says how many: a bank's file may hold
// one account's statements over overlapping periods, and a line both list is one line.
int TirarRepetidos(QList<TLancamentoDoExtrato>& lancamentos);

// Bank codes are numbers however many leading zeros a bank writes ("0341" is "341"); a code that
// is not a number equals only itself.
bool MesmoBanco(const QString& a, const QString& b);

// A description as the key compares it, as the back end's `descricao_chave` folds it: accents
// folded, lower case, blanks collapsed and trimmed. A bank that re-exports a line with another
// encoding or spacing sends the same line.
QString DescricaoComparada(const QString& descricao);

// One line as the import sends it: {"banco": "341",...,"ocorrencia": 1,"conta_id": 7}.
QByteArray CorpoDoLancamento(const TLancamentoDoExtrato& lancamento);

// The lines sorted by their key and cut into batches of at most `tamanho`, each a JSON array:
// every desk sends a statement's lines in one order, so two desks importing at once lock them
// in one order and never wait on each other.
QList<QByteArray> LotesDoExtrato(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho = 150);

// "Importando extrato..." and the whole percentage of line n (from 1) of `total`.
QString TextoDoProgresso(int n, int total);

// The import's request: the lines of a batch stored, those already stored left alone; the ids of
// the new ones come back.
constexpr const char* CaminhoDaImportacao = "extrato?on_conflict=conta_id,banco,agencia,numero,"
                                            "descricao_chave,fitid,documento,data,valor,"
                                            "ocorrencia&select=id";
// One batch of LotesDoExtrato sent: a line already stored is left untouched (its version and
// classification as they were), and the reply lists the new lines. A batch the database chose
// to undo for a deadlock (40P01) is sent once more. A back end out of reach throws
// TransportError.
RestResponse GravarLoteDoExtrato(const QByteArray& lote);

// What became of the lines of one account.
struct TGravacaoDoExtrato {
    int novos = 0;
    int jaEstavam = 0;
    int naoGravados = 0;
    int repetidos = 0; // lines the file held twice, sent once
    int parecidos = 0; // lines like stored ones, left out by the user
    // Each batch the back end refused, in order: the description of its last line and the
    // reply's status and reason (CodigoEMotivo), so the message blames the refusal, not the line.
    struct TLoteRecusado {
        QString descricao;
        QString resposta;
    };
    QList<TLoteRecusado> recusados;
    // False when the back end was lost; the batches after it were not sent.
    bool alcancado = true;
    QString erro;
    QString detalhe;
};
// Sends the lines batch by batch of `tamanho`; `progresso` hears the position (from 1) of each
// line before its batch goes.
TGravacaoDoExtrato GravarLancamentos(const QList<TLancamentoDoExtrato>& lancamentos, int tamanho,
                                     const std::function<void(int n)>& progresso);
