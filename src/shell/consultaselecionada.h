#pragma once

// The agenda cell last selected on the board. col is 4 for the left half of a row, 8 for the
// right half and 0 after a click on the header or the time column (agendamentoId is then -1);
// agendamentoId is 0 for a free slot.
struct TConsultaSelecionada {
    int agendaIndex = 0; // grid position
    int agendaId = 0;    // not filled by the board
    int agendamentoId = 0;
    int col = 0;
    int row = 0;
};
