#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include <functional>

class QObject;
class QTableView;
class QWidget;
class TMemoryTable;

// The room fees of a surgery (cirurgia_taxas) as the surgery dialog and the room sheet list
// them: a paid fee (`taxa_paga`) shows no action cells and takes no typing; only the value of
// an unpaid one is ever changed.

// The declared fields, then the action cells "salvar" and "apagar" of an unpaid fee; named
// "mTaxas".
TMemoryTable* NovaTabelaDeTaxas(QObject* parent);
// The fees of the billing conference and the payout statement: the declared fields, the
// surgery's type, day and patient read embedded (CamposDaCirurgiaEmbutida), then the action
// cells `acoes`, which the list fills from each fee as it loaded (a paid fee shows none, and
// ticking it does not take its "Salvar" away before it is saved).
TMemoryTable* NovaListaDeTaxas(QObject* parent, const QStringList& acoes);
// The grid "gridTaxaSala": "Taxa de sala", "Valor" (`larguraDoValor` wide), "Salvar" and
// "Apagar" (runs `apagar`). A typed value stays pending until the row is posted, which saves
// it (SalvarTaxa); a refused one goes back to the stored value, and one changed or deleted
// elsewhere has `recarregar` read the list again.
QTableView* NovaGradeDeTaxas(QWidget* parent, TMemoryTable* taxas, int larguraDoValor,
                             std::function<void()> apagar, std::function<void()> recarregar);
// Replaces the rows with a reply's, the action texts on the unpaid ones; sorted by
// description, the first row current.
void CarregarTaxas(TMemoryTable& taxas, const QByteArray& lista);

// Every request to `cirurgia_taxas`: the surgery dialog, the room sheet and the billing
// conference add fees; these, and the payout statement, correct and delete them, each naming the
// version its list read. A paid fee (`taxa_paga`) is reopened by a request of its own.
const TTabelaGravada& TabelaDeTaxas();
// A new fee of the surgery of the type current in `tipos` (DM's surgery fee types), on `data`.
QByteArray CorpoDaTaxa(qint64 cirurgiaId, const TMemoryTable& tipos, const QDate& data);
TGravacao InserirTaxa(qint64 cirurgiaId, const TMemoryTable& tipos, const QDate& data);
// The value typed in the current fee of the surgery dialog or the room sheet.
TGravacao GravarValorDaTaxa(const TMemoryTable& taxas);
// The billing conference's correction of its current fee: remark, value, the charge and paid
// ticks as the quoted texts "true"/"false" (the paid one only when the user changed it).
TGravacao GravarTaxaNaConferencia(const TMemoryTable& taxas);
// The payout statement's: remark, value, charge as quoted text, paid as bare true when ticked.
TGravacao GravarTaxaNoRepasse(const TMemoryTable& taxas);
TGravacao ApagarTaxa(const TMemoryTable& taxas);
// The grid's save of a typed value (GravarValorDaTaxa), said and shown as VersaoGravada does.
// False when the fee is paid or no surgery type is loaded (said).
bool SalvarTaxa(QWidget* janela, TMemoryTable* taxas, const std::function<void()>& recarregar);
// Asks about deleting the current fee and deletes it on Yes; `recarregar` reads the list again
// when the back end answered otherwise (a fee paid or changed elsewhere stays, one deleted
// elsewhere goes).
void PerguntarEApagarTaxa(TMemoryTable& taxas, const std::function<void()>& recarregar);
