#pragma once

#include "views/prontuario/paginaprescricao.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the prescription window works on. These outlive the window: the record window names the
// consultation before it opens the window, the patients page names only the patient.

struct TPrescricaoPaciente {
    qint64 Id = 0;
    QString Nome;
};

// The consultation new medicine lines, certificates and reports belong to; Id 0 for none. A
// consultation locked for the signed-in user (another professional's, or past its deadline)
// shows its documents read-only.
struct TPrescricaoProntuario {
    qint32 Id = 0;
    QDateTime DataConsulta;
    bool Bloqueado = false;
};

// What a certificate and a report have alike: Id 0 until it is stored.
struct TDocumento {
    qint32 Id = 0;
    QString Titulo;
    QString Texto;
    QDateTime Data;
};

// The certificate in the certificate editor.
struct TAtestado : TDocumento {
    QString CID;
};

// The report in the report editor; the certificate's twin without a disease code.
struct TLaudo : TDocumento {};

namespace prescricao {
extern TPrescricaoPaciente Paciente;
extern TPrescricaoProntuario Prontuario;
extern TAtestado Atestado;
extern TLaudo Laudo;
// The medicine and exam request pages on screen; emptied when the window goes.
extern QList<TPaginaMedicamento> PaginasMedicamentos;
extern QList<TPaginaExame> PaginasExames;
} // namespace prescricao
