#pragma once

#include <QList>
#include <QString>

class QWidget;
struct TDescritorCadastro;

// One finance register as the program offers it: the menu entry that opens it (its caption, and
// the objectName the staff's settings and the menu's handlers have always used), what its window
// is made of, and its opener.
struct TCadastro {
    QString nome;
    const char* acao;
    const TDescritorCadastro& (*descritor)();
    void (*abrir)(QWidget* owner);
};

// The finance registers in the order the menu lists them. The menu, the registers' tests and the
// check that every window fits the screen read this one list, so a register added here is
// offered, tested and measured without a second list to keep.
const QList<TCadastro>& Cadastros();
