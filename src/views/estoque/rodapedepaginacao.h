#pragma once

#include "views/estoque/paginacao.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

// The paging panel under a long list: "Linhas por página" with its sizes, the range shown and
// the buttons "<" and ">". It keeps its TPaginacao and asks the window to load the page it
// moves to.
class TRodapeDePaginacao {
public:
    TRodapeDePaginacao(QWidget* janela, std::function<void()> carregar);

    QWidget* painel() const { return pnlPaginacao; }
    TPaginacao& paginacao() { return m_paginacao; }
    // The label, before the request, so a failed load still shows the range asked for.
    void Pedindo();
    // After a load of `linhas` rows: the buttons.
    void Carregada(int linhas);

private:
    TPaginacao m_paginacao;
    std::function<void()> m_carregar;
    QWidget* pnlPaginacao = nullptr;
    QComboBox* cbTotalPorPagina = nullptr;
    QLabel* lblPaginacao = nullptr;
    QPushButton* btnProdutosSaidaPrev = nullptr;
    QPushButton* btnProdutosSaidaNext = nullptr;
};
