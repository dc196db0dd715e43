#pragma once

#include <QPushButton>

// Runs a button's action once per click: the button is disabled from the click until the
// action is done, so a click arriving meanwhile does nothing, nor one reaching it after its
// panel closed.
template <class F> void UmaVez(QPushButton* botao, F acao) {
    if (!botao->isEnabled() || !botao->isVisible())
        return;
    botao->setEnabled(false);
    acao();
    botao->setEnabled(true);
}
