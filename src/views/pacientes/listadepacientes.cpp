#include "views/pacientes/listadepacientes.h"

#include "componentes/estilodacelula.h"
#include "platform/memtable/memorytable.h"

#include <QJsonObject>
#include <QSignalBlocker>

namespace {

TGridColumn celula(const QString& campo, const std::function<void()>& acao) {
    return acao ? TGridColumn::action(campo, "", acao) : TGridColumn::data(campo, "");
}

} // namespace

TMemoryTable* NovaTabelaDePacientes(QObject* parent) {
    return new TMemoryTable({{"id", TFieldType::Integer},
                             {"id_paciente", TFieldType::Integer},
                             {"nome", TFieldType::Text},
                             {"telefone_celular", TFieldType::Text},
                             {"selecionar", TFieldType::Text},
                             {"editar", TFieldType::Text}},
                            parent);
}

void CarregarPacientes(TMemoryTable& tabela, const QByteArray& resposta) {
    {
        // The grid is reset once, by the load.
        const QSignalBlocker semTela(&tabela);
        tabela.emptyTable();
    }
    tabela.appendJson(resposta, [&tabela](const QJsonObject&) {
        tabela.field("selecionar").setValue(QStringLiteral("Selecionar"));
        tabela.field("editar").setValue(QStringLiteral("Editar"));
    });
    tabela.first();
}

QList<TGridColumn> ColunasDePacientes(const TColunasDePacientes& colunas) {
    return {
        TGridColumn::data(colunas.campoDoNumero, colunas.tituloDoNumero)
            .setWidth(colunas.larguras.numero),
        TGridColumn::data("nome", "Nome do paciente").setWidth(colunas.larguras.nome).setPeso(3),
        TGridColumn::data("telefone_celular", colunas.tituloDoTelefone)
            .setWidth(colunas.larguras.telefone),
        celula("selecionar", colunas.selecionar)
            .setWidth(110)
            .setRoleData(CelulaDeAcao(QColor(0x2e, 0x7d, 0x32))),
        celula("editar", colunas.editar).setWidth(90).setRoleData(CelulaCentrada)};
}
