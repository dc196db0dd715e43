#include "core/backendbaseurl.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool isLoopback(const QString& host) {
    return host.compare("localhost", Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

std::optional<QString> fullUrl(const QString& text) {
    QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment() || !(url.path().isEmpty() || url.path() == "/"))
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != "https" && !(scheme == "http" && isLoopback(url.host())))
        return std::nullopt;
    url.setPath({});
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

std::optional<QString> BackendBaseUrl(const QString& url, const QString& domain) {
    static const QRegularExpression label("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$");
    if (label.match(url).hasMatch()) {
        static const QRegularExpression suffix(
            "^(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$");
        if (!suffix.match(domain).hasMatch())
            return std::nullopt;
        return "https://" + url + domain;
    }
    if (url.contains("://"))
        return fullUrl(url);
    return std::nullopt;
}
