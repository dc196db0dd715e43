#pragma once

#include "core/gravacao.h"
#include "platform/memtable/fieldtype.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QObject;
class TMemoryTable;

// The tables of the finance registers (payment types, receiving accounts, the statement's chart
// of accounts and expense places, surgery types): one shape, told apart by a descriptor. Every
// request to them, their declaration and the in-memory table of a register's grid.

// One member of a register's row as its window offers it: the entry control the user types it
// into before adding a row, if any. Its kind and grid caption are its column's in the register's
// declaration. The members are listed in the order the bodies write them.
struct TMembroDoCadastro {
    TMembroDoCadastro(QString membro, const char* controle = nullptr, QString rotulo = {},
                      QString mensagemSeVazio = {}, QStringList opcoes = {})
        : membro(std::move(membro)), controle(controle), rotulo(std::move(rotulo)),
          mensagemSeVazio(std::move(mensagemSeVazio)), opcoes(std::move(opcoes)) {}

    QString membro;
    // The entry control ("edtBanco", "cbPodeDividir"); none: the member is only edited in the grid.
    const char* controle;
    QString rotulo;
    // Shown when the entry box is empty at "Adicionar"; none: any value, 0 included, is taken.
    QString mensagemSeVazio;
    // A text the back end takes only from a fixed list (an account's kind): picked from these in
    // the entry list and in the grid's cell, never typed; a new row starts with the first.
    QStringList opcoes;
};

// What makes one finance register differ from the others: its table, texts and members.
struct TDescritorCadastro {
    const char* janela; // the window's objectName
    // The table's declaration, as its record file writes it: its columns' kinds and rules, and
    // how messages name a row.
    TTabelaGravada declaracao;
    const char* tabelaMem; // the in-memory table's objectName
    const char* grade;
    const char* botaoAdicionar;
    QString titulo;
    QString cabecalho;
    QList<TMembroDoCadastro> membros; // `descricao` first
    QString erroAoAdicionar;
    QString descricaoVazia; // a grid row saved without a description
    QString perguntaApagar; // followed by the row's description
    QString erroAoSalvar;   // the footer's text after a refused save
    bool focoAposAdicionar = false;
    bool limparAoAbrir = false;
    // Surgery types: the "Adicionar materiais" cell that opens the type's standard materials.
    bool materiais = false;
};

// The declarations of the registers only their windows write.
const TTabelaGravada& TabelaDeTiposDeCirurgia();
const TTabelaGravada& TabelaDosLocaisDaDespesa();
const TTabelaGravada& TabelaDoPlanoDeContas();

// The in-memory kind of a member, as its column declares it.
TFieldType TipoDoMembro(const TDescritorCadastro& descritor, const TMembroDoCadastro& membro);

// The bodies a register sends, "name" : value in the members' order. POST: the members typed
// in the entry controls (values by member name; `ativo` is the back end's to give). PATCH:
// every member of the row, then `ativo` as quoted text.
QByteArray CorpoDaInclusao(const TDescritorCadastro& descritor, const QVariantMap& valores);
QByteArray CorpoDaAlteracao(const TDescritorCadastro& descritor, const QVariantMap& valores,
                            bool ativo);

// Its rows in memory: `id`, the version and the declared members, each typed by its rule; a
// blank name typed in the grid is refused with the register's own message.
TMemoryTable* NovaTabelaDoCadastro(const TDescritorCadastro& descritor, QObject* parent);

TGravacao InserirNoCadastro(const TDescritorCadastro& descritor, const QVariantMap& valores);
// The current row of the register's grid, as the user left it.
TGravacao GravarNoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas);
TGravacao ApagarDoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas);
