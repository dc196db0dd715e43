#include "shell/larguraagendas.h"

TLarguraAgendas CalcularLarguraAgendas(int larguraDaPagina, int agendas) {
    TLarguraAgendas r;
    if (agendas <= 0)
        return r;
    r.largura = larguraDaPagina / agendas;
    const int nome = (r.largura - 64) / 2 - 14;
    r.colunas = {56, 8, 0, 0, nome, 8, 0, 0, nome};
    return r;
}
