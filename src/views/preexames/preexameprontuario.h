#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// The pre-exam of the chosen appointment: its patient, and the values of its record row that the
// pre-exam staff measure. The pre-exam page holds one of each, refilled at each choice.
struct TPreExamePaciente {
    qint32 Id = 0;
    QString Nome;
    QDate DataNascimento; // null when the patient has none
};

struct TPreExameProntuario {
    qint32 Id = 0; // the record row; 0 while none is loaded
    qint32 AgendamentoId = 0;
    qint32 PacienteId = 0;
    qint32 AgendaId = 0;
    QString UserID; // the appointment's professional; empty when it has none
    QString Profissional;
    QString TonometriaOd;
    QString TonometriaOe;
    QString TonometriaHorario;
    QString TonometriaTipo;
    QString AR_Esf_OD;
    QString AR_Esf_OE;
    QString AR_Cil_OD;
    QString AR_Cil_OE;
    QString AR_Eixo_OD;
    QString AR_Eixo_OE;
    qint32 Versao = -1; // the row's version as loaded; a save names it
};

// The tonometry methods, as stored in tonometria_tipo.
inline const QStringList TTipoTonometria{"Sopro", "Aplanação", "Pascal", "Tono-Pen"};

// Reads the appointment's record row into both records (emptied first), creating the row when
// the back end answered that there is none. True when a row was loaded.
bool AbrirOuCriarProntuario(qint32 PacienteId, qint32 AgendaId, qint32 AgendamentoId,
                            const QString& userID, const QString& PacienteNome,
                            const QString& Profissional, TPreExamePaciente& PreExamePaciente,
                            TPreExameProntuario& PreExameProntuario);
// Copies a reply's row (an array of one) into both records.
void Carregar_Prontuario(const QByteArray& resposta, TPreExamePaciente& PreExamePaciente,
                         TPreExameProntuario& PreExameProntuario);
// Sends the measurements to the loaded row, as of the version loaded (`carregado`, the record as
// read or last stored). True when the back end stored them; `carregado` is then the record
// saved. When another station saved the row in between, nothing is stored: the user is told,
// `carregado` becomes the row stored now, and the record shows it but for the measurements
// typed here since, which stay for another "Salvar".
bool PreExames_Salvar(TPreExameProntuario& PreExameProntuario, TPreExameProntuario& carregado);
// The ten measurements alike (what "Salvar" would send).
bool MesmasMedidas(const TPreExameProntuario& a, const TPreExameProntuario& b);

// The request pieces, as sent.
QString ConsultaProntuarioDoAgendamento(qint32 agendamentoId);
QString ConsultaCriarProntuario();
QByteArray CorpoCriarProntuario(const TPreExamePaciente& paciente,
                                const TPreExameProntuario& prontuario);
QByteArray CorpoPreExame(const TPreExameProntuario& prontuario);
