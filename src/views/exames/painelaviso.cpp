/*
 * Builds a hidden, raised, word-wrapped label in bold two points above its font, sized 320 by 90,
 * and re-centres it on its parent every time it is shown.
 */
#include "views/exames/painelaviso.h"

TPainelAviso::TPainelAviso(const char* nome, const QString& texto, QWidget* parent)
    : TRotuloSimples(texto, parent) {
    setObjectName(nome);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    QFont negrito = font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    setFont(negrito);
    resize(320, 90);
    hide();
}

void TPainelAviso::showEvent(QShowEvent* event) {
    // A parent of 800 by 600 puts the panel at (240, 255).
    if (parentWidget())
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    QLabel::showEvent(event);
}
