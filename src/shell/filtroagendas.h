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
