#pragma once

#include "core/gravacao.h"
#include "core/rest.h"
#include "platform/memtable/memorytablemodel.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class TMemoryTable;

// The authorised-procedure row: a procedure of a health plan's price table that the insurer
// authorised for an appointment or for a surgery. Both tables carry the same members, each with
// its owner's id column; the price values are copied from the price table when the row is
// created, so that a later change of the table leaves booked work as it was.

// Where an owner's rows live.
struct TDonoDasAutorizacoes {
    QString tabela;
    QString coluna; // the owner's id
    // The action cell of a row whose `faturar_guia` is missing or null.
    QString receberSemFaturarGuia;
    // The surgery's bodies put a blank either side of each colon, as the rest of the surgery
    // dialog's do.
    bool corpoEspacado = false;
};

inline const TDonoDasAutorizacoes AutorizacoesDoAgendamento{"agendamentos_autorizacoes",
                                                            "agendamento_id", "Receber"};
inline const TDonoDasAutorizacoes AutorizacoesDaCirurgia{"cirurgia_autorizacoes", "cirurgia_id", "",
                                                         true};

// A new row, as the price table's procedure gives it.
struct TNovaAutorizacao {
    qint64 donoId = 0;
    // Written only when present: a surgery's rows name the plan, an appointment's do not.
    std::optional<qint64> planoDeSaudeId;
    QString planoDeSaudeNome; // the plan's name, "-" and the price table's description
    qint64 planoDeSaudeTabelaId = 0;
    QString descricao;
    double fator = 0;
    qint64 quantidade = 0;
    qint64 quantidadeAutorizada = 0;
    qint64 valorCents = 0;
    QString tipoProcedimento;
    QString codigoTuss;
    bool faturarGuia = false;
};

// The current procedure of `procedimentos` (the price table's) under the current plan of
// `planos` (the plans and tables list); owner, plan id and authorised quantity are the caller's.
TNovaAutorizacao AutorizacaoDoProcedimento(const TMemoryTable& planos,
                                           const TMemoryTable& procedimentos);

// The declaration of an owner's rows: the appointment's or the surgery's table.
const TTabelaGravada& TabelaDasAutorizacoes(const TDonoDasAutorizacoes& dono);
// The rows of an owner as a list shows them: the declared members, and the action cells
// "receber" ("Guia SADT" or "Receber"), "salvar" and "apagar".
TMemoryTable* NovaTabelaDeAutorizacoes(const TDonoDasAutorizacoes& dono, QObject* parent);
// The same rows as the SADT guide's grid lays them out: each row's state in the guide being made
// ("situacao") and the rows that head a guide's group ("grupo"), which the grid adds itself.
TMemoryTable* NovaTabelaDaGuia(QObject* parent);
// Replaces the list's rows with a reply's, each member copied when present and not null, and
// goes to the first.
void CarregarAutorizacoes(TMemoryTable& tabela, const QByteArray& resposta,
                          const TDonoDasAutorizacoes& dono);

// What the list's action cells do; an empty one does nothing.
struct TAcoesDasAutorizacoes {
    std::function<void()> receber;
    std::function<void()> salvar;
    std::function<void()> apagar;
    // The surgery's list shows the factor, and the quantities, factor and unit value are typed
    // into it.
    bool editavel = false;
};
QList<TGridColumn> ColunasDasAutorizacoes(const TAcoesDasAutorizacoes& acoes);

// The body of a new row, members in the order the back end's table has always received them;
// the guide flag as the quoted text "true" or "false".
QByteArray CorpoDaAutorizacao(const TDonoDasAutorizacoes& dono, const TNovaAutorizacao& nova);

// A surgery's procedures as the surgery dialog and the billing conference save them, naming the
// version their list read.
const TTabelaGravada& TabelaDeAutorizacoesDaCirurgia();
// A surgery's procedures as the billing conference lists them: the declared fields, then the
// action cells `acoes`, which the list fills as it loads.
TMemoryTable* NovaListaDeAutorizacoesDaCirurgia(QObject* parent, const QStringList& acoes);
// The surgery dialog's correction of its current procedure: unit value, factor and quantities.
TGravacao GravarAutorizacaoNaCirurgia(const TMemoryTable& autorizacoes);
// The surgery dialog's delete of its current procedure, as its list read it.
TGravacao ApagarAutorizacaoDaCirurgia(const TMemoryTable& autorizacoes);
// The conference's correction of its current procedure: quantities, factor, value, and the
// "Conferido" and "Faturado" ticks as the quoted texts "true" or "false".
TGravacao GravarAutorizacaoNaConferencia(const TMemoryTable& autorizacoes);

// An appointment's procedures keep no version: they are only added and deleted.
const TTabelaGravada& TabelaDeAutorizacoesDoAgendamento();
// The appointment dialog's delete of a procedure; one already deleted elsewhere is said.
TGravacao ApagarAutorizacaoDoAgendamento(qint64 id);

// The owner's list, reported by the caller with its own texts.
RestResponse GetAutorizacoes(const TDonoDasAutorizacoes& dono, qint64 donoId);
// Its query, for reads that go together.
QString ConsultaDasAutorizacoes(const TDonoDasAutorizacoes& dono, qint64 donoId);
// A new procedure of either owner.
TGravacao InserirAutorizacao(const TDonoDasAutorizacoes& dono, const TNovaAutorizacao& nova);
