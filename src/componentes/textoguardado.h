#pragma once

#include "componentes/rotulosimples.h"

// A text the clinic stored (a patient, a doctor, a surgery, the clinic's name and address),
// shown on a label whose least width is the same whatever the text: a name of seventy letters
// never widens its window past the screen nor keeps a width a longer name once gave it. A
// patient's name wraps to the next line and is never cut, for it tells one patient from another;
// any other text is cut with "…" where its room ends, and its tooltip holds the whole of it. Like
// every kit label it is drawn as plain text (TRotuloSimples).
class TTextoGuardado : public TRotuloSimples {
    Q_OBJECT
public:
    enum class Forma { Quebra, Reticencias };
    TTextoGuardado(QWidget* parent, Forma forma);

    // QLabel's own is not virtual: the tooltip follows the text set here.
    void setText(const QString& texto);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Margens() const;
    Forma m_forma;
};
