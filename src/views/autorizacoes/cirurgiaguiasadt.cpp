/*
 * Makes the empty in-memory list of surgery SADT guides that a patient search fills. The third
 * item of a field, where present, is the reply member it is read from, such as "pacientes.nome".
 */
#include "views/autorizacoes/cirurgiaguiasadt.h"

#include "platform/memtable/memorytable.h"

TMemoryTable* NovaListaDeGuias(QObject* parent) {
    auto* lista = new TMemoryTable({{"id", TFieldType::Integer},
                                    {"paciente_nome", TFieldType::Text, "pacientes.nome"},
                                    {"data_autorizacao", TFieldType::Date, "4_data_autorizacao"},
                                    {"id_paciente", TFieldType::Integer, "paciente_id"},
                                    {"nome_guia", TFieldType::Text, "10_nome"},
                                    {"ver_guias", TFieldType::Text}},
                                   parent);
    // This is the object name the guides' list is known by.
    lista->setObjectName("mListaPacientes");
    return lista;
}
