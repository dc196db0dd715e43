#pragma once

#include "core/gravacao.h"
#include "platform/memtable/fieldtype.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

class QObject;
class TMemoryTable;

// The tables of the finance registers (payment types, receiving accounts, the statement's chart
// of accounts and expense places, surgery types): one shape, told apart by a descriptor. Every
// request to them, their declaration and the in-memory table of a register's grid.

// One member of a register's row: its grid column and, when the user types it before adding a
// row, its entry control. The members are listed in the order the bodies write them.
struct TMembroDoCadastro {
    TMembroDoCadastro(QString membro, TFieldType tipo, QString tituloDaColuna,
                      const char* controle = nullptr, QString rotulo = {},
                      QString mensagemSeVazio = {})
        : membro(std::move(membro)), tipo(tipo), tituloDaColuna(std::move(tituloDaColuna)),
          controle(controle), rotulo(std::move(rotulo)),
          mensagemSeVazio(std::move(mensagemSeVazio)) {}

    QString membro;
    TFieldType tipo; // Text, Float (rates), Money (room fee) or Boolean
    QString tituloDaColuna;
    // The entry control ("edtBanco", "cbPodeDividir"); none: the member is only edited in the grid.
    const char* controle;
    QString rotulo;
    // Shown when the entry box is empty at "Adicionar"; none: any value, 0 included, is taken.
    QString mensagemSeVazio;
};

// What makes one finance register differ from the others: its table, texts and members.
struct TDescritorCadastro {
    const char* janela;    // the window's objectName
    const char* tabela;    // back-end table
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
    // How a save's message names a row ("Este tipo de pagamento", "Esta conta").
    QString este;
    bool feminino = false;
};

// The bodies a register sends, "name" : value in the members' order. POST: the members typed
// in the entry controls (values by member name; `ativo` is the back end's to give). PATCH:
// every member of the row, then `ativo` as quoted text.
QByteArray CorpoDaInclusao(const TDescritorCadastro& descritor, const QVariantMap& valores);
QByteArray CorpoDaAlteracao(const TDescritorCadastro& descritor, const QVariantMap& valores,
                            bool ativo);

// How the write routine saves a register's rows: its table, its members and `ativo`.
TTabelaGravada TabelaDoCadastro(const TDescritorCadastro& descritor);

// The bodies a register sends, "name" : value in the members' order. POST: the members typed
// in the entry controls (values by member name; `ativo` is the back end's to give). PATCH:
// every member of the row, then `ativo` as quoted text.
QByteArray CorpoDaInclusao(const TDescritorCadastro& descritor, const QVariantMap& valores);
QByteArray CorpoDaAlteracao(const TDescritorCadastro& descritor, const QVariantMap& valores,
                            bool ativo);

// A register's table as the write routine saves it: its members and `ativo`, names required,
// rates and fees never negative, percentages up to 100.
TTabelaGravada TabelaDoCadastro(const TDescritorCadastro& descritor);
// Its rows in memory: `id`, the version and the declared members, each typed by its rule; a
// blank name typed in the grid is refused with the register's own message.
TMemoryTable* NovaTabelaDoCadastro(const TDescritorCadastro& descritor, QObject* parent);

TGravacao InserirNoCadastro(const TDescritorCadastro& descritor, const QVariantMap& valores);
// The current row of the register's grid, as the user left it.
TGravacao GravarNoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas);
TGravacao ApagarDoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas);
