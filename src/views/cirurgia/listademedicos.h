#pragma once

#include <QByteArray>
#include <QString>

class QComboBox;
class QObject;
class TMemoryTable;

// The doctors as the surgery, billing and finance windows offer them: sorted by name, each name
// with its user id beside it in the boxes, so that two doctors of the same name stay two
// choices.
TMemoryTable* NovaListaDeMedicos(QObject* parent);

// The read of the users holding the role "Médico", for a window that reads it with its others.
QString LeituraDaListaDeMedicos();
// Refills `medicos` from that read's reply, sorted by name (case-sensitive), the first current.
void CarregarListaDeMedicos(TMemoryTable* medicos, const QByteArray& resposta);

// GETs the users holding the role "Médico" and refills `medicos` by name (case-sensitive).
// False, with the table as it was, when the back end refused (GetRestError has spoken).
bool GetListaDeMedicos(TMemoryTable* medicos);

// The box gets (after an empty item, when asked) one item per doctor, the user id as its data.
void PreencherComMedicos(QComboBox* box, const TMemoryTable* medicos, bool itemVazio);

// The doctor's name, or empty for a user who is not among the doctors.
QString NomeDoMedico(const TMemoryTable* medicos, const QString& userId);
