#pragma once

#include "core/sortedtextlist.h"

#include <QByteArray>
#include <QDialog>
#include <QJsonArray>
#include <QString>

class QComboBox;
class TCaixaDeNumero;
class QLineEdit;
class QPushButton;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

namespace frmprodutosconsumo {
// The surgery whose materials the window records, as the surgery dialog hands it over.
struct TCirurgia {
    qint64 id = 0;
    QString cirurgia; // the surgery type
    QString data;     // the surgery's date, "dd/mm/yyyy"
};
} // namespace frmprodutosconsumo

// "Consumo de materiais": the materials and medicines a surgery used, recorded from the surgery
// dialog; each taken from a batch goes out of stock at once.
class TfrmProdutosConsumo : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows the surgery's materials modally and frees it
    // once it has closed.
    static void Abrir(QWidget* owner, const QString& nomePaciente,
                      const frmprodutosconsumo::TCirurgia& cirurgia);

    explicit TfrmProdutosConsumo(QWidget* owner = nullptr);

    void MostrarDados(const QString& nomePaciente, const frmprodutosconsumo::TCirurgia& cirurgia);

private:
    // A product, batch or serial number chosen since the last material added: closing asks
    // first. The boxes keep their values after a material is added, for the next one.
    bool m_naoAdicionado = false;
    void Get_CirurgiaProdutos(qint64 cirurgiaId);
    void Get_Produtos();
    void Get_ProdutoEstoque(qint64 produtoId);
    void cbProdutosChange(const QString& descricao);
    void cbLotesChange(const QString& lote);
    void InserirCirurgiaProdutos();
    // The exit of the material the insert stored (`linhas`, its reply).
    void InserirProdutoSaida(const QJsonArray& linhas);
    // The save hook of the materials' list, for its current row.
    bool Salvar_AlteracoesEmCirurgiaProdutos();
    void Apagar_ProdutoCirurgia(qint64 produtoCirurgiaId);

    frmprodutosconsumo::TCirurgia cirurgia;
    TSortedTextList ListaProdutos;
    TSortedTextList ListaLotes;
    TMemoryTable* mCirurgiaProdutos = nullptr;
    TMemoryTable* mProdutos = nullptr;
    TMemoryTable* mProdutosEstoque = nullptr;
    TMemoryTableModel* m_modelo = nullptr;

    QLineEdit* edtNomePaciente = nullptr;
    QLineEdit* edtCirurgia = nullptr;
    QLineEdit* edtData = nullptr;
    QComboBox* cbProdutos = nullptr;
    QComboBox* cbLotes = nullptr;
    QLineEdit* edtEspecificacoesProduto = nullptr;
    TCaixaDeNumero* edtQuantidade = nullptr;
    QLineEdit* edtNumeroSerie = nullptr;
    QPushButton* btnAdicionarProcedimentos = nullptr;
};
