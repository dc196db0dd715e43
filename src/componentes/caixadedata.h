#pragma once

#include <QDateEdit>

// The date box of the kit (NovaData). Digits typed are the whole date, day first ("31022027"
// shows as "31/02/2027"), read by the program's entry rule when the box is left or Enter is
// pressed: a date that does not exist is refused with "Data inválida: <texto>" and the box
// keeps its date. The spin box's own typing, which moves the day into the month typed (the
// 31st of February became the 28th, the 29th of a leap February the 28th), is not used; the
// calendar, the arrows and Up/Down work as before.
class TCaixaDeData : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Takes what was typed: the date, or the refusal said and the stored date shown again.
    void Concluir();

    QString m_digitos; // typed since the box last took a date; empty when not typing
};
