#pragma once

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
