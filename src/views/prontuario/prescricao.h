#pragma once

#include "views/prontuario/paginaprescricao.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the prescription window works on: the record window names the patient and the
// consultation, the patients page only the patient.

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
