#pragma once

#include "platform/lerentrada.h"

#include <QDoubleSpinBox>

// The number box of the kit (NovoNumero): what is typed is read by the program's entry rule,
// not by the spin box's locale, which takes "." as grouping anywhere ("0.15" would be 15). A
// refused text is said when the box is left or Enter is pressed, and the box goes back to its
// stored value. The box's rule is its column's or kind's: its range is the rule's limits, and a
// value beyond them is refused ("Valor fora do limite: <texto>"), never brought to the limit. A
// box whose minimum is not below zero takes no negative; one of no decimals takes whole numbers
// only ("1.5" is refused, never 15 nor 2).
//
// Left by a click on a button, a refused box keeps that click from acting: the button would
// otherwise send the stored value the user just typed over.
class TCaixaDeNumero : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    // The rule of what is typed: the decimals (two where the rule sets none) and the range come
    // from it. Money is typed and given in reais, as every box shows it.
    void setRegra(const TRegraDeEntrada& regra);

    // Shows the value with a point and no grouping ("1200.50"), as price lists print it.
    void setComPonto(bool sim) { m_comPonto = sim; }

    // A box whose column keeps its number as text and may hold none (an eye pressure): an
    // emptied box is taken, and holds no value.
    void setPodeVazia(bool sim) { m_podeVazia = sim; }
    // The number as such a column keeps it: the box's text without its unit, empty for none.
    QString texto() const;
    // Shows a stored text: the number it reads, nothing for an empty one; a text the rule does
    // not read (stored before the rule) shows as it is.
    void setTexto(const QString& texto);

    void stepBy(int passos) override;

    QValidator::State validate(QString& texto, int& posicao) const override;
    double valueFromText(const QString& texto) const override;
    QString textFromValue(double valor) const override;
    void fixup(QString& texto) const override;

    // The property a refused box sets on the button whose click left it; the kit's buttons
    // swallow that press.
    static constexpr const char* CliqueRecusado = "cliqueRecusado";

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    TEntradaLida Ler(const QString& texto) const;

    TRegraDeEntrada m_regra;
    bool m_comPonto = false;
    bool m_podeVazia = false;
    mutable bool m_vazia = false;     // the value shown is "none", kept as the least
    mutable bool m_recusando = false; // the message box takes the focus, which reads again
    bool m_saindoPeloMouse = false;
};
