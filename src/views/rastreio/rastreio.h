#pragma once

#include "core/sortedtextlist.h"
#include "platform/memtable/memorytable.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QTableView;
class TBarraDePeriodo;

// What the two traceability windows share: the product box (active products, medicines only
// while "Somente medicamentos" is ticked; the product chosen filters the list), the period with
// its buttons, the search button, the list's grid and its print.
class TRastreio : public QDialog {
    Q_OBJECT
public:
    // The list of the chosen product (or filter) in the period.
    virtual void AbrirCirurgiaProdutos() = 0;
    void Get_Produtos();

    TMemoryTable* mProdutos = nullptr;

protected:
    // `itemVazio`: the product box begins with an empty item, which stands for every product.
    // `relatorio`: the template the list is printed with.
    TRastreio(QWidget* owner, const char* nome, const QString& titulo, bool itemVazio,
              QString relatorio);

    // Lays out the filter bar (over `extras`, placed beside the product box), the list's grid,
    // whose columns share its width by their weights (TColunasNaLargura), and the footer; the
    // period starts as the current month.
    void Montar(QWidget* cabecalho, QWidget* extras, QTableView* grade);
    // The period's bounds as query values: the start day and the day after the end, so that
    // the whole end day and nothing after it is listed.
    QDate Inicio() const;
    QDate DiaSeguinteAoFim() const;
    // Replaces the list's rows with a reply's (each completed by `filler`), ordered by `campo`.
    void CarregarLista(const QByteArray& lista, const QString& campo,
                       const TMemoryTable::RowFiller& filler = {});
    // Runs once a product is chosen in the box, before the list is read for it.
    virtual void ProdutoEscolhido() {}

    QComboBox* cbProdutos = nullptr;
    QCheckBox* ckbSomenteMedicamentos = nullptr;
    QString filtroSomenteMedicamentos;
    QString filtroProduto;

private:
    void Carregar_ProdutosNoDataSet(const QByteArray& lista);
    // The list printed as the template's dataset frDBDataSet1.
    void Imprimir();

    bool m_itemVazio;
    QString m_relatorio;
    QTableView* m_grade = nullptr;
    TSortedTextList listaProdutos;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
    TBarraDePeriodo* m_periodo = nullptr;
};
