#include "platform/tamanhonatela.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

void TamanhoNaTela(QWidget* janela, int largura, int altura) {
    const QRect livre = janela->screen()->availableGeometry();
    constexpr int Moldura = 40; // the title bar and borders
    janela->resize(std::min(largura, livre.width() - Moldura / 4),
                   std::min(altura, livre.height() - Moldura));
}
