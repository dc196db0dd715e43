#include "support/cliques.h"

#include "componentes/combocheckbox.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWindow>

bool ClicarNaCelula(QTableView* grade, int linha, int coluna) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    return modelo->triggerAction(modelo->index(linha, coluna));
}

void ClicarComOMouse(QTableView* grade, int linha, int coluna) {
    const QModelIndex celula = grade->model()->index(linha, coluna);
    grade->scrollTo(celula);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(celula).center());
}

int LinhaDaGrade(QTableView* grade, const QString& campo, const QString& valor) {
    const TMemoryTable* tabela = qobject_cast<TMemoryTableModel*>(grade->model())->table();
    for (int r = 0; r < tabela->recordCount(); ++r)
        if (tabela->value(r, campo).toString() == valor)
            return r;
    return -1;
}

int ColunaDaGrade(QTableView* grade, const QString& campo) {
    return qobject_cast<TMemoryTableModel*>(grade->model())->columnOf(campo);
}

bool ClicarNaAcao(QTableView* grade, const QString& campo, const QString& valor,
                  const QString& acao) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    TMemoryTable* tabela = modelo->table();
    for (int r = 0; r < tabela->recordCount(); ++r) {
        if (tabela->value(r, campo).toString() != valor)
            continue;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->index(r, c).data().toString() == acao)
                return ClicarNaCelula(grade, r, c);
    }
    return false;
}

void EscolherNaLista(QComboBox* lista, const QString& texto) {
    lista->setCurrentText(texto);
    Q_EMIT lista->textActivated(texto);
}

void TicarComOMouse(TComboCheckBox* lista, int indice) {
    lista->showPopup();
    QAbstractItemView* itens = lista->view();
    const QPoint ponto = itens->visualRect(itens->model()->index(indice, 0)).center();
    QTest::mousePress(itens->viewport(), Qt::LeftButton, {}, ponto);
    QTest::mouseRelease(itens->viewport(), Qt::LeftButton, {}, ponto);
}

void DigitarNaCelula(QTableView* grade, int linha, int coluna, const QString& texto) {
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(linha, coluna));
    QTest::keyClick(grade, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == grade)
        editor = grade->indexWidget(grade->currentIndex());
    if (!editor)
        return;
    // A list searches its items by the keys typed: Ctrl+A's control character would start the
    // search.
    if (!qobject_cast<QComboBox*>(editor)) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
    }
    QTest::keyClicks(editor, texto);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits the cell's text queued
}

void DigitarNaCaixa(QWidget* caixa, const QString& texto) {
    QTest::mouseClick(caixa, Qt::LeftButton);
    caixa->setFocus();
    QTest::keyClick(caixa, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(caixa, Qt::Key_Backspace);
    QTest::keyClicks(caixa, texto);
}

void EscolherItemNaLista(QComboBox* lista, int indice) {
    lista->setCurrentIndex(indice);
    Q_EMIT lista->activated(indice);
    Q_EMIT lista->textActivated(lista->itemText(indice));
}

QPoint PontoDaColuna(QLineEdit* caixa, int coluna) {
    for (int x = 0; x < caixa->width(); ++x) {
        const QPoint ponto(x, caixa->height() / 2);
        if (caixa->cursorPositionAt(ponto) > coluna)
            return ponto;
    }
    return {};
}

void DuploCliqueComOMouse(QWidget* alvo, const QPoint& ponto) {
    QWindow* janela = alvo->window()->windowHandle();
    QVERIFY(janela);
    QTest::mouseDClick(janela, Qt::LeftButton, {}, janela->mapFromGlobal(alvo->mapToGlobal(ponto)));
}
