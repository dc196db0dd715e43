#pragma once

#include "platform/tabelagravada.h"

#include <QString>
#include <QStringList>

// The finance registers the data module lists for every window (payment types, receiving
// accounts), declared where both the data module and their register windows reach them.
const TTabelaGravada& TabelaDeTiposDePagamento();
const TTabelaGravada& TabelaDeContasDeRecebimento();

// The kinds of the clinic's accounts, as the back end knows them (a trigger refuses any other):
// a statement is stored in the account of its kind. An account registered before accounts had a
// kind has none.
inline const QString TipoContaCorrente = QStringLiteral("Conta corrente");
inline const QString TipoPoupanca = QStringLiteral("Poupança");
inline const QString TipoCartao = QStringLiteral("Cartão");
inline const QString TipoInvestimentos = QStringLiteral("Investimentos");
// In the order the register offers them, a new account's first.
inline const QStringList TiposDeConta{TipoContaCorrente, TipoPoupanca, TipoCartao,
                                      TipoInvestimentos};
