#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class QObject;
class TMemoryTable;

// A refund the clinic owes a professional: the `reembolsos` row as the refunds window and the
// payout statement read and write it.

// id, data, descricao, profissional (the doctor's name), user_id, valor, pago, salvar, apagar.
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
// The refunds window's correction of the current row: paid flag, description and value.
QByteArray CorpoDaAlteracaoDoReembolso(const TMemoryTable* reembolsos);
