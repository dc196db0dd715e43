#pragma once

#include <QColor>
#include <QString>

// What a cell of the day lists (attendances, pre-exams) is, as the painter needs it: its role in
// the list, and the values of its row that decide its look.
enum class TPapelDaCelula { Outra, Horario, CorDaSituacao, Nome, Botao };

struct TCelulaDaLista {
    TPapelDaCelula papel = TPapelDaCelula::Outra;
    bool linhaDeDados = false; // any row but the header
    // Horario: a name cell of the row reads "Fechado".
    bool fechado = false;
    // Nome: the appointment type's colour text; CorDaSituacao: the situation's colour text.
    QString cor;
    // Botao: the row holds an appointment id (0 included) that the button stands for.
    bool temAgendamento = false;
    bool mouseSobre = false;
    bool focada = false;
};

// How the cell is drawn: background, text colour and weight, whether its text is drawn in the
// background's colour (a bare swatch), and whether the details picture goes in the middle.
struct TPinturaDaCelula {
    QColor fundo = Qt::white;
    QColor texto = Qt::black;
    bool negrito = false;
    bool botao = false;

    bool operator==(const TPinturaDaCelula&) const = default;
};

// The look of one cell of a day list.
TPinturaDaCelula PintarCelulaDaLista(const TCelulaDaLista& celula);

// A colour with its lightness raised by `fracao` of its distance to full lightness.
QColor ClarearCor(const QColor& cor, double fracao);
