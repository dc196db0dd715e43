#pragma once

#include "core/leitura.h"
#include "platform/sendrequest.h"

#include <QString>

#include <optional>
#include <stdexcept>

// The clinic's zone is the back end's (its clinic_zone(), set when the clinic's project was
// made): the surgery day and the record's deadlines are computed there, so the program shows,
// prints and writes its times in that same zone. It is one value for the whole session, read at
// every sign-in with the user (the start, the top band's "Login", the re-login of a refused
// token) and never replaced on the quiet: the [Geral] "fuso" setting stands in only for a back
// end that lacks the function, and a zone that cannot be read stops the sign-in, which the user
// then repeats; until a session has its zone nothing is shown, printed or written in another.

// The read, among the sign-in's.
inline const QString ConsultaDoFusoDaClinica = QStringLiteral("rpc/clinic_zone");

// Takes the zone a reply to ConsultaDoFusoDaClinica names (status 0: no reply came). A 200 with
// a known zone gives it (the settings naming another are told so once in a run); a 404 (a back
// end without the function) gives the settings' "fuso", or the default, said once in a run;
// anything else is asked once more, and then said ("... Entre novamente."), the zone left as it
// was. True when the session has its zone.
bool UsarFusoDaClinica(const RestResponse& resposta);

// The zone's read of a sign-in, sent when made so that it travels with the sign-in's other reads.
class TLeituraDoFuso {
public:
    TLeituraDoFuso();
    // Waits for its reply and takes the zone (UsarFusoDaClinica). Called once.
    bool usar();

private:
    std::optional<TLeituraEmCurso> m_leitura;
};

// The start of a run whose sign-in could not read the clinic's zone: no main window opens in
// another zone, and the login dialog comes again.
class TFusoNaoLido : public std::runtime_error {
public:
    TFusoNaoLido() : std::runtime_error("clinic zone not read") {}
};
