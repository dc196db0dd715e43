#include "componentes/fecharcadastro.h"

#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"

#include <QDialog>

bool PodeFechar(TMemoryTableModel* modelo, const std::function<bool()>& haDigitacao,
                const QString& pergunta) {
    if (modelo && !modelo->postPending())
        return false;
    return !haDigitacao() || Dialogs::Question(pergunta);
}

void FecharCadastro(QDialog* janela, TMemoryTableModel* modelo,
                    const std::function<bool()>& haDigitacao, const QString& pergunta) {
    if (PodeFechar(modelo, haDigitacao, pergunta))
        janela->accept();
}
