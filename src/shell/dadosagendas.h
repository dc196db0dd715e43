#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

class Settings;

// One entry of section "Consultas": the display position of an agenda (smaller first).
struct TConfiguracaoAgenda {
    int agendaId = 0;
    int posicao = 0;
};

// Entries 0 .. totalDeAgendas - 1 (40 when the key is missing); missing keys read as 0.
QVector<TConfiguracaoAgenda> LerConfiguracoesAgendas(const Settings& consultas);

// The position configured for an agenda: the last entry naming it, none when no entry does.
std::optional<int> PosicaoConfigurada(const QVector<TConfiguracaoAgenda>& configuracoes,
                                      qint64 agendaId);

// The ticked agendas' ids ("3,5,8,11") as a PostgREST list. At start-up they are written as
// they are: "(3,5,8,11)"; after a click on the filter they go through EncodeUrl, so the commas
// travel as %2C, and no ticked agenda gives an empty text.
QString ListaDeAgendasInicial(const QString& ids);
QString ListaDeAgendasDoFiltro(const QString& ids);

// Query texts of the board's loads ("agendas?..." and "agendamentos?...").
QString ConsultaListaAgendas(const QDate& dia);
QString ConsultaAgendas(const QString& agendasExibidas, const QDate& dia);
QString ConsultaAgendamentos(const QString& agendasExibidas, const QDate& dia);
