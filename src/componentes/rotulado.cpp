#include "componentes/rotulado.h"

#include "componentes/kit.h"

#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

QVBoxLayout* Rotulado(QWidget* painel, const QString& rotulo, QWidget* controle, TRotulo forma) {
    auto* coluna = new QVBoxLayout;
    // Set, not inherited: a column inside a grid with its own spacing across (the patient's
    // fields) would inherit none and set the caption against its box.
    coluna->setSpacing(forma.junto ? 2
                                   : painel->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing,
                                                                  nullptr, painel));
    coluna->addWidget(forma.titulo ? NovoTitulo(painel, nullptr, rotulo)
                                   : NovoRotulo(painel, nullptr, rotulo));
    coluna->addWidget(controle, forma.esticar);
    return coluna;
}

int RotuladosNaLinha(QWidget* painel, QGridLayout* grade, int linha,
                     std::initializer_list<std::pair<QString, QWidget*>> campos) {
    int coluna = 0;
    for (const auto& [rotulo, controle] : campos)
        grade->addLayout(Rotulado(painel, rotulo, controle), linha, coluna++);
    return coluna;
}
