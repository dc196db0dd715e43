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

// The consultation new medicine lines, certificates and reports belong to; Id 0 for none.
struct TPrescricaoProntuario {
    qint32 Id = 0;
    QDateTime DataConsulta;
};

// The certificate in the certificate editor; Id 0 until it is stored.
struct TAtestado {
    qint32 Id = 0;
    QString Titulo;
    QString Texto;
    QDateTime Data;
    QString CID;
};

// The report in the report editor; the certificate's twin without a disease code.
struct TLaudo {
    qint32 Id = 0;
    QString Titulo;
    QString Texto;
    QDateTime Data;
};

namespace prescricao {
extern TPrescricaoPaciente Paciente;
extern TPrescricaoProntuario Prontuario;
extern TAtestado Atestado;
extern TLaudo Laudo;
// The medicine and exam request pages on screen; emptied when the window goes.
extern QList<TPaginaMedicamento> PaginasMedicamentos;
extern QList<TPaginaExame> PaginasExames;
} // namespace prescricao
