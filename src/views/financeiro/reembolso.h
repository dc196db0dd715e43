#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QObject;
class TMemoryTable;

// A refund the clinic owes a professional: the `reembolsos` row as the refunds window and the
// payout statement read and write it.

// The declared columns (id, versao, descricao, valor, pago), then data, profissional (the
// doctor's name), user_id, salvar, apagar.
TMemoryTable* NovaTabelaDeReembolsos(QObject* parent);

// The refunds dated from `inicio` to `fim`, both days included, narrowed by `filtros`
// ("&profissional=eq.<id>", "&pago=is.true"...).
QString UrlDosReembolsos(const QDate& inicio, const QDate& fim, const QString& filtros);

// Refills the table from a reply array, newest first; each professional named from `medicos`
// (empty for one who is no longer a doctor). A reply that is not an array leaves it empty.
void CarregarReembolsos(TMemoryTable* reembolsos, const QByteArray& resposta,
                        const TMemoryTable* medicos);

struct TNovoReembolso {
    QDate data;
    QString descricao;
    QString profissional; // user id
    qint64 valorCentavos = 0;
};

QByteArray CorpoDoNovoReembolso(const TNovoReembolso& reembolso);
// Every request to `reembolsos`: the refunds window adds, corrects and deletes them; the payout
// statement marks them paid. Each change names the version its list read; the paid flag travels
// only when the user changed it, and clearing it is a request of its own.
const TTabelaGravada& TabelaDeReembolsos();
TGravacao InserirReembolso(const TNovoReembolso& reembolso);
// The refunds window's correction of the current row: description and value, paid when ticked.
TGravacao GravarReembolso(const TMemoryTable& reembolsos);
// The payout statement's: the paid flag alone.
TGravacao GravarReembolsoNoRepasse(const TMemoryTable& reembolsos);
TGravacao ApagarReembolso(const TMemoryTable& reembolsos);
