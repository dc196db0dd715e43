#include "views/exames/carregarexames.h"

#include "platform/memtable/memorytable.h"
#include "views/exames/examescontroller.h"

#include <QSignalBlocker>

TMemoryTable* NovaTabelaDeExames(QObject* parent, bool editavel) {
    auto* tabela = new TMemoryTable({{"id", TFieldType::Integer},
                                     {"paciente_id", TFieldType::Integer},
                                     {"descricao", TFieldType::Text},
                                     {"bucket", TFieldType::Text},
                                     {"storage_id", TFieldType::Text},
                                     {"storage_key", TFieldType::Text},
                                     {"filename", TFieldType::Text},
                                     {"data", TFieldType::Date},
                                     {"versao", TFieldType::Integer},
                                     {"abrir", TFieldType::Text}},
                                    parent);
    if (editavel) {
        tabela->addField("salvar", TFieldType::Text);
        tabela->addField("apagar", TFieldType::Text);
    }
    tabela->setObjectName("mExames");
    return tabela;
}

void CarregarExames(TMemoryTable& tabela, const QByteArray& json) {
    {
        const QSignalBlocker semTela(&tabela);
        tabela.emptyTable();
    }
    const std::pair<const char*, const char*> acoes[] = {
        {"abrir", "Abrir"}, {"salvar", "Salvar"}, {"apagar", "Apagar"}};
    tabela.appendJson(json, [&tabela, &acoes](const QJsonObject&) {
        const QString chave = tabela.field("storage_key").asString();
        if (!chave.isEmpty())
            tabela.field("filename").setValue(TExamesController::NomeDoArquivo(chave));
        for (const auto& [campo, texto] : acoes)
            if (tabela.fieldIndex(campo) >= 0)
                tabela.field(campo).setValue(texto);
    });
    tabela.sortOnFields({TSortKey("data", true), TSortKey("id", true)});
    tabela.first();
}
