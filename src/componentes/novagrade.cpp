#include "componentes/novagrade.h"

#include "componentes/editordecelula.h"
#include "componentes/estilodacelula.h"
#include "componentes/rodapedagrade.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

QTableView* NovaGrade(QWidget* parent, const char* nome, TMemoryTable* tabela,
                      QList<TGridColumn> colunas) {
    auto* grade = new QTableView(parent);
    grade->setObjectName(nome);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    // A header that highlights the chosen row draws every title in bold once a row is chosen:
    // a list of many columns then has room for its titles or its actions, not both.
    grade->horizontalHeader()->setHighlightSections(false);
    const bool digitavel = std::any_of(colunas.cbegin(), colunas.cend(), [](const auto& c) {
        return c.editable && c.kind == TGridColumn::Kind::Data;
    });
    // Nothing typed into a read-only list could reach the back end.
    grade->setEditTriggers(digitavel ? QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::SelectedClicked |
                                           QAbstractItemView::EditKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    grade->setItemDelegate(new TEditorDeCelula(grade));
    auto* modelo = new TMemoryTableModel(tabela, std::move(colunas), grade);
    modelo->attach(grade);
    return grade;
}

TMemoryTableModel* ModeloDaGrade(const QTableView* grade) {
    return qobject_cast<TMemoryTableModel*>(grade->model());
}

QWidget* ComRodape(QTableView* grade, const char* nomeDoRodape, int coluna) {
    return ComRodapes(grade, {{nomeDoRodape, coluna}});
}

QWidget* ComRodapes(QTableView* grade, const QList<std::pair<const char*, int>>& rodapes) {
    auto* caixa = new QWidget(grade->parentWidget());
    grade->setParent(caixa);
    auto* layout = new QVBoxLayout(caixa);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grade, 1);
    layout->addWidget(RodapeDaGrade(grade, ModeloDaGrade(grade), rodapes));
    return caixa;
}

void OrdenarPeloTitulo(QTableView* grade, bool decrescente) {
    QObject::connect(grade->horizontalHeader(), &QHeaderView::sectionClicked, grade,
                     [grade, decrescente](int coluna) {
                         TMemoryTableModel* modelo = ModeloDaGrade(grade);
                         const QString campo = modelo->columns().value(coluna).field;
                         if (campo.isEmpty() || !modelo->postPending())
                             return;
                         modelo->table()->sortOnFields(QStringList{campo}, decrescente);
                     });
}

TGridColumn ColunaSalvar(TMemoryTable* tabela, int largura) {
    // Posting a row that is not being edited does nothing.
    return ColunaSalvar([tabela] { tabela->post(); }, largura);
}

TGridColumn ColunaSalvar(std::function<void()> salvar, int largura) {
    return TGridColumn::action("salvar", "", std::move(salvar))
        .setWidth(largura)
        .setRoleData(CelulaColorida(QColor(0x00, 0x00, 0xc8)));
}
