#pragma once

#include <array>

// Layout of the agenda grids side by side: each grid is the page width shared by the agendas
// shown; its two name columns share what the time and colour columns leave. A grid without a
// second booking at any time gives its first names nearly all of it.
struct TLarguraAgendas {
    int largura = 0; // width and step of each grid
    std::array<int, 9> colunas{};
};

TLarguraAgendas CalcularLarguraAgendas(int larguraDaPagina, int agendas,
                                       bool segundasReservas = true);
