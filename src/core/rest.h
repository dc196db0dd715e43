#pragma once

#include "platform/sendrequest.h"

#include <QByteArray>
#include <QString>

// Requests to the back end as the signed-in user: each reads signinstate::API_KEY,
// signinstate::CONFIG_URL and signinstate::TOKEN at the moment it is made. Paths are relative to
// the interface, and query text is sent exactly as given: values that are not ids, numbers, dates
// or UUIDs must already have gone through EncodeUrl. The reply's status and body come back
// untouched; a back end that cannot be reached (or an invalid "url" setting) throws TransportError.

// "/rest/v1/" + pathAndQuery, e.g. RestGet("users?select=*&id=eq.5"), RestGet("rpc/f?a=1").
RestResponse RestGet(const QString& pathAndQuery, const HttpHeaders& extraHeaders = {});
// The same request sent now, its reply taken later (PendingRequest::wait).
PendingRequest StartRestGet(const QString& pathAndQuery, const HttpHeaders& extraHeaders = {});
// returnRepresentation adds "Prefer: return=representation": the stored rows come back.
RestResponse RestPost(const QString& pathAndQuery, const QByteArray& body,
                      bool returnRepresentation = false, const HttpHeaders& extraHeaders = {});
// The same request sent now, its reply taken later (PendingRequest::wait).
PendingRequest StartRestPost(const QString& pathAndQuery, const QByteArray& body,
                             const HttpHeaders& extraHeaders = {});
RestResponse RestPatch(const QString& pathAndQuery, const QByteArray& body,
                       bool returnRepresentation = false);
RestResponse RestDelete(const QString& pathAndQuery, bool returnRepresentation = false);

// "/auth/v1/" + pathAndQuery ("signup", "recover"): apikey, no bearer token.
RestResponse AuthPost(const QString& pathAndQuery, const QByteArray& body,
                      const HttpHeaders& extraHeaders = {});

// "/storage/v1/object/" + objectPath; each "/"-separated segment of the path is
// percent-encoded here, so file names travel safely as they are on disk. A file goes up and
// comes down streamed, never whole in memory: the upload reads `file` (open for reading, from
// its start); the download writes a 200 reply's body to `file` (open for writing) and gives
// back the body of any other reply. A download cut off midway throws TransportError, with part
// of the body already in `file`.
RestResponse StorageUpload(const QString& objectPath, QIODevice* file);
RestResponse StorageDownload(const QString& objectPath, QIODevice* file);
RestResponse StorageDelete(const QString& objectPath);

// "https://host[:port]" of the configured back end; throws TransportError when the "url"
// setting is not a valid address.
QString BackendBase();
