#pragma once

#include <QByteArray>
#include <QDate>

#include <functional>

class QObject;
class QTableView;
class QWidget;
class TMemoryTable;

// The room fees of a surgery (cirurgia_taxas) as the surgery dialog and the room sheet list
// them: a paid fee (`taxa_paga`) shows no action cells and takes no typing; only the value of
// an unpaid one is ever changed.

// Fields: id, descricao, valor, taxa_paga, salvar, apagar; named "mTaxas".
TMemoryTable* NovaTabelaDeTaxas(QObject* parent);
// The grid "gridTaxaSala": "Taxa de sala", "Valor" (`larguraDoValor` wide), "Salvar" and
// "Apagar" (runs `apagar`). A typed value stays pending until the row is posted, which saves
// it (SalvarTaxa); a refused one goes back to the stored value.
QTableView* NovaGradeDeTaxas(QWidget* parent, TMemoryTable* taxas, int larguraDoValor,
                             std::function<void()> apagar);
// Replaces the rows with a reply's, the action texts on the unpaid ones; sorted by
// description, the first row current.
void CarregarTaxas(TMemoryTable& taxas, const QByteArray& lista);

// A new fee of the surgery of the type current in `tipos` (DM's surgery fee types), on `data`.
QByteArray CorpoDaTaxa(qint64 cirurgiaId, const TMemoryTable& tipos, const QDate& data);
// The value typed in the current fee (PATCH by id). False when the fee is paid, when no surgery
// type is loaded (said), when the back end refused (said) or changed no row (the fee was
// deleted or paid at another station meanwhile).
bool SalvarTaxa(const TMemoryTable& taxas);
// Asks about deleting the current fee and deletes it on Yes.
void PerguntarEApagarTaxa(const TMemoryTable& taxas);
