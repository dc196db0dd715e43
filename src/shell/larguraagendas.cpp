#include "shell/larguraagendas.h"

#include <algorithm>

namespace {

// What the empty second name column keeps: room for a double click that books a second
// patient at the same time.
constexpr int SegundoNomeVazio = 24;

} // namespace

TLarguraAgendas CalcularLarguraAgendas(int larguraDaPagina, int agendas, bool segundasReservas) {
    TLarguraAgendas r;
    if (agendas <= 0)
        return r;
    r.largura = larguraDaPagina / agendas;
    const int nome = (r.largura - 64) / 2 - 14;
    const int segundo = segundasReservas ? nome : std::min(nome, SegundoNomeVazio);
    r.colunas = {56, 8, 0, 0, 2 * nome - segundo, 8, 0, 0, segundo};
    return r;
}
