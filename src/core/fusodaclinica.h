#pragma once

#include "platform/sendrequest.h"

#include <QString>

// The clinic's zone is the back end's (its clinic_zone(), set when the clinic's project was
// made): the surgery day and the record's deadlines are computed there, so the program shows,
// prints and writes its times in that same zone. The [Geral] "fuso" setting holds until the
// back end has answered, and stays when it cannot say (a refusal, a function it lacks).

// The read, among the sign-in's.
inline const QString ConsultaDoFusoDaClinica = QStringLiteral("rpc/clinic_zone");

// Takes the zone the reply to ConsultaDoFusoDaClinica names. When the settings name another,
// the user is told so once in a run.
void UsarFusoDaClinica(const RestResponse& resposta);
