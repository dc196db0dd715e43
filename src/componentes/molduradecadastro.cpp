#include "componentes/molduradecadastro.h"

#include "componentes/gravadoas.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "platform/memtable/memorytablemodel.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Esc reaches the dialog when no control took it, and the dialog would reject (close) itself.
class TEscInerte : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

TMolduraDeCadastro MontarMoldura(QDialog* janela, const QString& cabecalho, QLayout* entradas,
                                 QWidget* grade) {
    janela->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    janela->installEventFilter(new TEscInerte(janela));

    TMolduraDeCadastro moldura{NovaLinhaGravadoAs(janela, "pnlRodape"),
                               NovoBotao(janela, "btnFechar", "Fechar")};
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(moldura.pnlRodape, 1);
    rodape->addWidget(moldura.btnFechar);

    auto* layout = new QVBoxLayout(janela);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(NovoCabecalho(janela, "pnlHeader", cabecalho));
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(9, 0, 9, 0);
    corpo->addLayout(entradas);
    corpo->addWidget(grade, 1);
    corpo->addLayout(rodape);
    layout->addLayout(corpo, 1);
    return moldura;
}

QLabel* MontarCadastro(QDialog* janela, const QString& cabecalho, QWidget* entradas,
                       QTableView* grade, std::function<bool()> haDigitacao) {
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(entradas);
    const TMolduraDeCadastro moldura = MontarMoldura(janela, cabecalho, layout, grade);
    QObject::connect(moldura.btnFechar, &QPushButton::clicked, janela,
                     [janela, grade, haDigitacao = std::move(haDigitacao)] {
                         FecharCadastro(janela, ModeloDaGrade(grade), haDigitacao);
                     });
    return moldura.pnlRodape;
}
