#pragma once

#include "core/gravacao.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QObject;
class TMemoryTable;

// Every request to `cirurgia_repasse`, the professionals' payouts of a surgery: the surgery
// dialog and the billing conference add them; these, and the payout statement, correct and
// delete them, each naming the version its list read. A paid payout (`repasse_pago`) is reopened
// by a request of its own, and the back end refuses to delete it.
const TTabelaGravada& TabelaDeRepasses();
// The payouts as their lists hold them: the declared fields; what the reads embed (the payee's
// name as username, the surgery's type, day, patient and doctor as cirurgia_cirurgia,
// cirurgia_horario, paciente_nome and cirurgia_profissional); then the action cells `acoes`,
// which a list fills from each payout as it loaded (a paid one shows none, and ticking it does
// not take its "Salvar" away before it is saved).
TMemoryTable* NovaTabelaDeRepasses(QObject* parent, const QStringList& acoes = {});
// A new payout of the surgery to the user `usuario`, not paid, dated `data`.
TGravacao InserirRepasse(qint64 cirurgiaId, const QString& usuario, qint64 valorCentavos,
                         const QDate& data);
// The surgery dialog's correction of the current payout: its value.
TGravacao GravarValorDoRepasse(const TMemoryTable& repasses);
// The billing conference's: remark, value, and the paid tick as the quoted text "true" when the
// user ticked it.
TGravacao GravarRepasseNaConferencia(const TMemoryTable& repasses);
// The payout statement's: remark, and the paid tick as bare true when the user ticked it.
TGravacao GravarRepasseNoExtratoDeRepasse(const TMemoryTable& repasses);
TGravacao ApagarRepasse(const TMemoryTable& repasses);
