#include "views/cirurgia/listademedicos.h"

#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/memtable/memorytable.h"

#include <QComboBox>

TMemoryTable* NovaListaDeMedicos(QObject* parent) {
    auto* medicos = new TMemoryTable({{"user_id", TFieldType::Text, "user_id.id"},
                                      {"username", TFieldType::Text, "user_id.username"}},
                                     parent);
    medicos->setObjectName("mListaDeMedicos");
    return medicos;
}

QString LeituraDaListaDeMedicos() {
    return "user_roles?role=eq." + EncodeUrl("Médico") + "&select=id,role,user_id(*)";
}

void CarregarListaDeMedicos(TMemoryTable* medicos, const QByteArray& resposta) {
    medicos->emptyTable();
    medicos->appendJson(resposta);
    medicos->sortOnFields(QStringList{"username"});
    medicos->first();
}

bool GetListaDeMedicos(TMemoryTable* medicos) {
    const RestResponse r = Ler(LeituraDaListaDeMedicos());
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return false;
    CarregarListaDeMedicos(medicos, r.body);
    return true;
}

void PreencherComMedicos(QComboBox* box, const TMemoryTable* medicos, bool itemVazio) {
    box->clear();
    if (itemVazio)
        box->addItem(QString());
    for (int row = 0; row < medicos->recordCount(); ++row)
        box->addItem(medicos->value(row, "username").toString(),
                     medicos->value(row, "user_id").toString());
}

QString NomeDoMedico(const TMemoryTable* medicos, const QString& userId) {
    for (int row = 0; row < medicos->recordCount(); ++row)
        if (medicos->value(row, "user_id").toString() == userId)
            return medicos->value(row, "username").toString();
    return {};
}
