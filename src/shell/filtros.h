#pragma once

#include <QString>

// One entry of a filter check-list, at the same index as its item in the list.
struct TFiltroItem {
    int id = 0;
    QString nome;
};

struct TFiltroAgendas : TFiltroItem {
    bool checked = false;
};

// Query pieces of the main window, all empty at start.
struct TFiltros {
    QString AgendasExibidas; // ids of the ticked agendas as a list: "(3,5,8,11)"
    QString PreExamesSituacaoAtendimento;
    QString CirurgiaSala;
};

extern TFiltros Filtros;
