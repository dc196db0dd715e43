#include "componentes/caixasrotuladas.h"

#include "componentes/kit.h"

#include <QGridLayout>
#include <QLabel>

int CaixasRotuladas(QGridLayout* grade, QWidget* painel, const QList<TCaixaRotulada>& caixas) {
    int coluna = 0;
    for (const TCaixaRotulada& caixa : caixas) {
        grade->addWidget(NovoRotulo(painel, nullptr, caixa.rotulo), 0, coluna, 1, caixa.largura);
        grade->addWidget(caixa.controle, 1, coluna, 1, caixa.largura);
        coluna += caixa.largura;
    }
    return coluna;
}
