#include "componentes/textoguardado.h"

#include "componentes/dica.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// The least room: a few letters and the "…", enough to tell there is a text to point at.
constexpr int LetrasNoMinimo = 10;

} // namespace

TTextoGuardado::TTextoGuardado(QWidget* parent, Forma forma)
    : TRotuloSimples({}, parent), m_forma(forma) {
    setWordWrap(forma == Forma::Quebra);
}

void TTextoGuardado::setText(const QString& texto) {
    QLabel::setText(texto);
    Dica(this, texto);
}

int TTextoGuardado::Margens() const {
    const QMargins margens = contentsMargins();
    return margens.left() + margens.right() + 2 * margin() + std::max(0, indent());
}

QSize TTextoGuardado::minimumSizeHint() const {
    // One line high, as the toolkit's own label: a wrapped text takes the height its width asks.
    return {LetrasNoMinimo * fontMetrics().averageCharWidth() + Margens(),
            QLabel::minimumSizeHint().height()};
}

QSize TTextoGuardado::sizeHint() const {
    // The whole text on one line, when the window has the room.
    const int largura = std::max(fontMetrics().horizontalAdvance(text()) + Margens() + 1,
                                 minimumSizeHint().width());
    if (m_forma == Forma::Quebra)
        return {largura, QLabel::heightForWidth(largura)};
    return {largura, QLabel::sizeHint().height()};
}

void TTextoGuardado::paintEvent(QPaintEvent* event) {
    const QRect area =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    if (m_forma == Forma::Quebra || fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter pintor(this);
    drawFrame(&pintor);
    const QString cortado = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&pintor, area, int(alignment()), palette(), isEnabled(), cortado,
                          foregroundRole());
}
