#include "views/cirurgia/caixadesalas.h"

#include "views/cirurgia/cirurgia.h"
#include "views/cirurgia/cirurgiasdodia.h"

#include <QComboBox>

QComboBox* CaixaDeSalas(const char* nome, TCirurgiasDoDia* cirurgias, QWidget* parent) {
    auto* caixa = new QComboBox(parent);
    caixa->setObjectName(nome);
    caixa->addItem(QString());
    for (const char* sala : SalasCirurgicas)
        caixa->addItem(QString::fromUtf8(sala));
    caixa->setMinimumWidth(120);
    QObject::connect(caixa, &QComboBox::currentIndexChanged, cirurgias,
                     &TCirurgiasDoDia::cbFiltroCirurgiaSalaChange);
    QObject::connect(cirurgias, &TCirurgiasDoDia::SalaEscolhida, caixa, [caixa](int index) {
        const QSignalBlocker semAviso(caixa);
        caixa->setCurrentIndex(index);
    });
    return caixa;
}
