#pragma once

#include "componentes/rotulosimples.h"

// A notice panel over its page while a transfer runs ("Fazendo upload do arquivo 1",
// "Abrindo"): hidden until shown, outside the page's layout, centred on the page whenever it
// appears.
class TPainelAviso : public TRotuloSimples {
    Q_OBJECT
public:
    TPainelAviso(const char* nome, const QString& texto, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
};
