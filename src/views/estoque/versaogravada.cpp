#include "views/estoque/versaogravada.h"

#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"

#include <QHash>
#include <QJsonArray>
#include <QMetaObject>

bool VersaoGravada(QObject* janela, TMemoryTable* tabela, const QByteArray& resposta,
                   const QString& aviso, std::function<void()> recarregar) {
    const QJsonArray linhas = JsonParseArray(resposta);
    if (!linhas.isEmpty()) {
        tabela->field("versao").setValue(JsonInt(linhas.first(), "versao"));
        return true;
    }
    const qint64 id = tabela->field("id").asInteger();
    // Only what the user changed goes back: the rest shows as the other station left it.
    QHash<int, QVariant> digitado;
    for (int campo = 0; campo < tabela->fieldCount(); ++campo) {
        if (tabela->isCalculated(campo))
            continue;
        const QVariant valor = tabela->pendingValue(campo);
        if (valor != tabela->value(tabela->recNo(), campo))
            digitado.insert(campo, valor);
    }
    Dialogs::Message(aviso);
    QMetaObject::invokeMethod(
        janela,
        [=] {
            recarregar();
            if (!tabela->locate("id", id))
                return;
            for (auto it = digitado.cbegin(); it != digitado.cend(); ++it)
                tabela->setCurrentValue(it.key(), it.value());
        },
        Qt::QueuedConnection);
    return false;
}
