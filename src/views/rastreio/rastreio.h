#pragma once

#include "core/sortedtextlist.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QTableView;
class TMemoryTable;

// What the two traceability windows share: the product box (active products, medicines only
// while "Somente medicamentos" is ticked), the period with its buttons, the search button and
// the print of the list.
class TRastreio : public QDialog {
    Q_OBJECT
public:
    // The list of the chosen product (or filter) in the period.
    virtual void AbrirCirurgiaProdutos() = 0;
    void Get_Produtos();

    TMemoryTable* mProdutos = nullptr;

protected:
    // `itemVazio`: the product box begins with an empty item, which stands for every product.
    TRastreio(QWidget* owner, const char* nome, const QString& titulo, bool itemVazio);

    // Lays out the filter bar (over `extras`, placed beside the product box), the grid, whose
    // column `colunaLarga` takes the width the others leave, and the footer; the period starts
    // as the current month.
    void Montar(QWidget* cabecalho, QWidget* extras, QTableView* grade, int colunaLarga);
    // The period's bounds as query values: the start day and the day after the end, so that
    // the whole end day and nothing after it is listed.
    QDate Inicio() const;
    QDate DiaSeguinteAoFim() const;
    // The template printed over the list `tabela` as its dataset frDBDataSet1.
    void Imprimir(const QString& modelo, TMemoryTable* tabela, QTableView* grade);
    virtual void cbProdutosChange(const QString& descricao) = 0;
    virtual void btnImprimirClick() = 0;

    QComboBox* cbProdutos = nullptr;
    QCheckBox* ckbSomenteMedicamentos = nullptr;
    QString filtroSomenteMedicamentos;

private:
    void Carregar_ProdutosNoDataSet(const QByteArray& lista);
    void DefinirPeriodo(int periodo);

    bool m_itemVazio;
    TSortedTextList listaProdutos;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
};
