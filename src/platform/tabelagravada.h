#pragma once

#include "platform/lerentrada.h"
#include "platform/memtable/fieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;
class TMemoryTable;

// A back-end table declared once, in its record file, with its columns' rules: the write routine
// speaks of its rows from it, the in-memory tables of its windows are made from it, and each
// grid column and box reads what is typed by its column's rule. The back end's own checks hold
// the same limits, so a value the screen takes is a value the table stores.
//
//   const TTabelaGravada& TabelaDePagamentos() {
//       static const TTabelaGravada tabela{
//           .tabela = "cirurgia_pagamento",
//           .este = "Este pagamento",
//           .colunas = {{.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro},
//                       {.membro = "deducao", .rotulo = "Dedução",
//                        .tipo = TTipoDeColuna::Dinheiro, .minimo = 0}}};
//       return tabela;
//   }

// What a column holds, and so how it is typed, shown and limited.
enum class TTipoDeColuna {
    Dinheiro,   // money in cents; numeric(12,2): below 10^10 either way
    Quantidade, // a count of things that may be fractional (packages, units); never negative
    Inteiro,    // a whole number; integer: -2^31 to 2^31-1
    // A whole number the back end keeps as text, as the screens have always sent it (an eye
    // pressure "15"): typed and limited as a whole number, held and sent as its text.
    InteiroEmTexto,
    Percentual, // 0 to 100
    Numero,     // any other decimal number (a factor, a content)
    Data,
    Hora,
    DataHora,
    Texto,
    Nome, // a required name: trimmed, never blank
    Marca // a yes/no mark (ativo, pago)
};

// The column that changes at every save of a row, named in each change and delete.
enum class TVersao {
    Versao,       // `versao`, kept by the back end's trigger
    AtualizadoEm, // `updated_at`
    Nenhuma       // rows only added and deleted, never changed: a delete names the row by id alone
};

// How the messages speak of a row: "alterado"/"alterada".
enum class TGenero { Masculino, Feminino };

struct TColunaGravada {
    QString membro;      // "valor"
    QString rotulo = {}; // "Valor", as the grids title it and the messages name it
    TTipoDeColuna tipo = TTipoDeColuna::Texto;
    // Limits of a typed value, in the column's units (money in reais); none: the kind's own.
    std::optional<double> minimo = {};
    std::optional<double> maximo = {};
    bool podeNulo = false; // an emptied entry means "no value"
};

struct TTabelaGravada {
    QString tabela; // "cirurgia_pagamento"
    QString este;   // "Este pagamento", "Esta cirurgia"
    TGenero genero = TGenero::Masculino;
    TVersao versao = TVersao::Versao;
    bool marcaDeApagado = false; // a deleted row keeps `deleted_at` set
    // The members the windows show and write, besides `id` and the version.
    QList<TColunaGravada> colunas = {};

    bool feminina() const { return genero == TGenero::Feminino; }
    // "versao", "updated_at", or empty for a table without one.
    QString colunaDaVersao() const;
    // The column of a member; a member the table does not declare throws
    // std::invalid_argument naming it.
    const TColunaGravada* coluna(const QString& membro) const;
    // "id,versao,valor,...": what a reader asks for, in the declared order.
    QString selecao() const;
    // "id,descricao,...": what a pick list's reader asks for (NovaTabela over `membros`), in
    // that order; a member the table does not declare throws std::invalid_argument.
    QString selecao(const QStringList& membros) const;
};

// Every table the program declares, each added by a line beside its declaration
// (`const bool reembolsosRegistrada = RegistrarTabela(&TabelaDeReembolsos);`), so that one list
// reaches them all: the back end's tests hold each against the database's catalogue. Returns
// true, so that a record file registers from a namespace-scope initialiser.
bool RegistrarTabela(const TTabelaGravada& (*declaracao)());
QList<const TTabelaGravada*> TabelasRegistradas();

// The in-memory table's type of a kind of column.
TFieldType TipoDoCampo(TTipoDeColuna tipo);

// What typing accepts for a kind, with its own limits; and for a column, with the column's.
TRegraDeEntrada RegraDoTipo(TTipoDeColuna tipo);
TRegraDeEntrada RegraDaColuna(const TColunaGravada& coluna);

// An in-memory table with a field per column of the declaration: `id`, the version, then each
// column (member path = member name), each field reading typed text by its column's rule. The
// window adds what only it shows (calculated fields, embedded members) after it.
TMemoryTable* NovaTabela(const TTabelaGravada& tabela, QObject* parent = nullptr);
// A list that shows only a few of the table's columns and never writes them (a pick list): `id`
// and the columns named, in that order, each by its declared rule.
TMemoryTable* NovaTabela(const TTabelaGravada& tabela, const QStringList& membros,
                         QObject* parent = nullptr);
