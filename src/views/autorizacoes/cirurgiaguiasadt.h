#pragma once

class QObject;
class TMemoryTable;

// The SADT guides of surgeries (`cirurgia_guia_sadt`), as the guides window lists them.

// The guides a patient search finds (mListaPacientes): the guide's id, the patient's name
// (embedded `pacientes.nome`), the authorisation date and the name written on the guide (its
// members "4_data_autorizacao" and "10_nome"), the patient's id, and the text of the "ver_guias"
// action cell, filled as the rows load.
TMemoryTable* NovaListaDeGuias(QObject* parent);
