// The record window's "Prescrição".
#include "views/prontuario/frmprontuario.h"

#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "views/prontuario/frmprescricao.h"

#include <QCoreApplication>

void TfrmProntuario::AbrirPrescricao() {
    // What was typed goes first; a locked consultation opens the prescriptions unsaved.
    const bool temProntuario = !mProntuarios->isEmpty();
    if (temProntuario) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Salvar_Prontuario(mProntuarios->field("id").asInteger());
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const TPrescricaoPaciente paciente{mAgendamentos->field("paciente_id").asInteger(),
                                       mAgendamentos->field("paciente_nome").asString()};
    // A consultation the user may not edit any more has prescriptions to read and print only.
    const TPrescricaoProntuario prontuario{
        temProntuario ? qint32(mProntuarios->field("id").asInteger()) : 0,
        fusohorario::MeiaNoite(mAgendamentos->field("data").asDate()), m_bloqueado};
    TfrmPrescricao::Abrir(this, paciente, prontuario, &TfrmPrescricao::AbrirReceitasPorPaciente);
}
