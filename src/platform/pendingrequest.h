#pragma once

#include "platform/sendrequest.h"

#include <QList>
#include <QObject>
#include <QSslError>

class QNetworkReply;

// A request on its way while the caller goes on: several may be in flight at once (to one host
// they share its connections, or its one HTTP/2 connection), each reply taken with wait() in
// whatever order the caller needs. One dropped before its reply is cancelled.
class PendingRequest {
public:
    // Sends at once; throws TransportError for an address that cannot be sent to.
    explicit PendingRequest(const HttpRequest& request);
    ~PendingRequest();
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;

    // Waits for the reply as SendRequest does (windows repaint, no user input) and gives it;
    // throws TransportError when no HTTP status comes back. Called once.
    RestResponse wait();

private:
    QNetworkReply* m_reply;
    QList<QSslError> m_sslErrors;
    QMetaObject::Connection m_sslErrorsRead;
};
