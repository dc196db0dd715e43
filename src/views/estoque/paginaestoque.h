#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// The "Estoque" page of the main window: the stock batches about to expire or expired, so the
// stock keeper sees them without opening the stock windows.
class TPaginaEstoque : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaEstoque(QWidget* parent = nullptr);

    // The page's reload: the list for the filter chosen, its column title with it. Also runs
    // when the filter changes and on "Atualizar".
    void cbProdutosVencidosFiltroChange();

    QPushButton* btnAtualizarCirurgias2 = nullptr;
    QComboBox* cbProdutosVencidosFiltro = nullptr;
    QPushButton* Button5 = nullptr;
    QTableView* gridProdutosVencidos = nullptr;
    TMemoryTable* mProdutosVencidos = nullptr;
    // Says when the last load was refused.
    QLabel* lblProdutosVencidosStatus = nullptr;

private:
    // A 200 reply replaces the rows; any other goes to GetRestError (a 401 renews the sign-in)
    // and leaves the rows only when they are this option's, so that no title stands over the
    // rows of another filter, on screen or in print. False when the load was refused.
    bool Get_ProdutosVencidos(const QString& option);
    // "Imprimir": the list's preview.
    void Button5Click();

    TMemoryTableModel* m_modelo = nullptr;
    QString m_opcaoCarregada; // the option whose rows the table holds; empty when none
    bool m_falhou = false;    // the last load was refused: nothing to print
};
