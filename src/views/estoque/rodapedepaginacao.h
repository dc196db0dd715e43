#pragma once

#include "componentes/paginacao.h"
#include "platform/sendrequest.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;
class TMemoryTable;

// The paging panel under a long list: "Linhas por página" with its sizes, the range shown and
// the buttons "<" and ">". It keeps its TPaginacao and asks the window to load the page it
// moves to.
class TRodapeDePaginacao {
public:
    TRodapeDePaginacao(QWidget* janela, std::function<void()> carregar);

    QWidget* painel() const { return pnlPaginacao; }
    // The list's grid over this panel, in one box for the window's layout.
    QWidget* ComAGrade(QWidget* janela, QTableView* grade) const;
    // The current page of `consulta`, the label showing it already.
    RestResponse PedirPagina(const QString& consulta);
    // A page into the grid's table, with its action captions, sorted on `ordem`; then the
    // buttons.
    void CarregarPagina(QTableView* grade, TMemoryTable* tabela, const QByteArray& resposta,
                        const QString& ordem, bool decrescente);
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
