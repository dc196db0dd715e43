#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>

class QObject;
class TMemoryTable;

// A patient (a row of `pacientes`) as the register holds it. Id 0 and an invalid date mean
// "none". The back end computes the chart number, the phonetic codes and the search column;
// the client never writes them.
struct TPaciente {
    qint64 Id = 0;
    QString Nome;
    QString TelefoneCelular;
    QDate DataDeNascimento;
    QString CPF;
    QString RG;
    QString CNS;
    QString NumeroDoProntuario; // id_paciente, read only
    QString NomeSocial;
    QString Sexo;
    QString EstadoCivil;
    QString Profissao;
    QString DoencasPrevias; // hpp
    QString NomeDaMae;
    QString NomeDoPai;
    QString CEP;
    QString Endereco;
    QString Email;
    QString RedeSocial1;         // the network's name
    QString RedeSocialEndereco1; // the address on it (member rede_social_1_tipo)
    QString RedeSocial2;
    QString RedeSocialEndereco2;
    QString MaisInformacoes; // obs
};

// Copies the members of one reply row into the record; a missing or null member leaves its
// field as it was.
void CarregarPaciente(TPaciente& paciente, const QJsonObject& row);

// The body of a save, in the spaced form (`"name" : "value"` joined by ","): the texts trimmed
// and escaped (the CPF and the civil status only escaped), `obs` from `obs`,
// `data_nascimento` from `dataDeNascimento` or null when it is invalid.
QByteArray CorpoDoPaciente(const TPaciente& paciente, const QDate& dataDeNascimento,
                           const QString& obs);

// How the write routine saves a patient's row and names what another station changed in it.
const TTabelaGravada& TabelaDePacientes();
// The register's saves: a new patient, a change of the patient as loaded, its deletion.
TGravacao InserirPaciente(const QByteArray& corpo);
TGravacao GravarPaciente(const TLinhaCarregada& carregado, const QByteArray& corpo);
TGravacao ApagarPaciente(const TLinhaCarregada& carregado);

// The patients a search finds (mListaPacientes): id, the chart number, the name (as
// paciente_nome), the mobile phone, the version, and the texts of the list's action cells
// (ver_agendamentos, ver_cadastro, juntar_prontuario, ver_exames), filled as the rows load.
TMemoryTable* NovaListaDePacientes(QObject* parent);

// The rename dialog's change of the patient's name, with the version the patient was read with.
TGravacao GravarNomeDoPaciente(const TLinhaCarregada& carregado, const QString& nome);
