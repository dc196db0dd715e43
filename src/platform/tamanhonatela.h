#pragma once

class QWidget;

// A window at its designed size, or at the screen's free room less the frame the system adds
// when the screen is smaller (1366 x 768): the window stays whole on screen and resizable.
void TamanhoNaTela(QWidget* janela, int largura, int altura);
