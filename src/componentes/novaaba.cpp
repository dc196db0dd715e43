#include "componentes/novaaba.h"

#include "componentes/kit.h"

#include <QTabWidget>

QWidget* NovaAba(QTabWidget* paginas, const char* nome, const QString& titulo) {
    auto* aba = NovoPainel(paginas, nome);
    paginas->addTab(aba, titulo);
    return aba;
}
