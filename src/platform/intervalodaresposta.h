#pragma once

#include <QByteArray>

// The Content-Range of the last reply a request of this thread waited for ("0-999/5000": the
// rows it holds and the total the back end counted; empty when it named none). The read routine
// takes it right after each page's wait(), before any other request is waited for.
QByteArray IntervaloDaUltimaResposta();
// Kept by the request client as each reply is taken.
void GuardarIntervaloDaResposta(const QByteArray& contentRange);
