#pragma once

#include <QLabel>

// The base of a window's own kind of label (a title that answers a click, a notice panel): it
// shows its text as plain text, as NovoRotulo's labels do, so a stored name or a sign-up's data
// is drawn as typed and never read as markup.
class TRotuloSimples : public QLabel {
public:
    explicit TRotuloSimples(const QString& texto, QWidget* parent);
};
