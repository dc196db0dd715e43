#include "core/backendbaseurl.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_backendbaseurl {

// The "url" setting decides where the sign-in and every later request go, token included:
// only a project label, an https address or plain http on this machine are accepted.
class TestBackendBaseUrl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void baseUrl_data();
    void baseUrl();
};

void TestBackendBaseUrl::baseUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("base"); // empty: refused

    QTest::newRow("project label") << "abcdefgh"
                                   << ".supabase.co"
                                   << "https://abcdefgh.supabase.co";
    QTest::newRow("label with hyphen") << "clinica-1"
                                       << ".example.org"
                                       << "https://clinica-1.example.org";
    QTest::newRow("https address") << "https://db.clinica.com.br"
                                   << ".supabase.co"
                                   << "https://db.clinica.com.br";
    // For a full address the domain is not used, and an empty one is accepted; the port is kept
    // and a trailing slash dropped.
    QTest::newRow("https with port and slash") << "https://db.clinica.com.br:8443/"
                                               << ""
                                               << "https://db.clinica.com.br:8443";
    QTest::newRow("http loopback") << "http://127.0.0.1:54321"
                                   << ""
                                   << "http://127.0.0.1:54321";
    QTest::newRow("http localhost") << "http://localhost:8080"
                                    << ""
                                    << "http://localhost:8080";
    QTest::newRow("http ipv6 loopback") << "http://[::1]:8080"
                                        << ""
                                        << "http://[::1]:8080";

    // Every row from here on expects refusal.
    QTest::newRow("empty") << ""
                           << ".supabase.co"
                           << "";
    QTest::newRow("http elsewhere") << "http://db.clinica.com.br"
                                    << ""
                                    << "";
    QTest::newRow("http lookalike") << "http://127.0.0.1.evil.com"
                                    << ""
                                    << "";
    QTest::newRow("other scheme") << "ftp://127.0.0.1"
                                  << ""
                                  << "";
    // A label holding "/", ".", "@" or ":" is refused rather than joined to the domain, so it
    // cannot add a path, another host, a user or a port.
    QTest::newRow("label with path") << "abc/rest"
                                     << ".supabase.co"
                                     << "";
    QTest::newRow("label with host part") << "abc.evil.com/x?"
                                          << ".supabase.co"
                                          << "";
    QTest::newRow("label with user") << "a@evil.com"
                                     << ".supabase.co"
                                     << "";
    QTest::newRow("label with port") << "abc:443"
                                     << ".supabase.co"
                                     << "";
    // Even a valid label is refused when the domain carries a path or is empty.
    QTest::newRow("bad domain") << "abc"
                                << "supabase.co/x"
                                << "";
    QTest::newRow("empty domain") << "abc"
                                  << ""
                                  << "";
    // An https address is refused when it carries user information, a path, a query or a blank.
    QTest::newRow("https with user") << "https://u:p@db.clinica.com.br"
                                     << ""
                                     << "";
    QTest::newRow("https with path") << "https://db.clinica.com.br/x"
                                     << ""
                                     << "";
    QTest::newRow("https with query") << "https://db.clinica.com.br?x=1"
                                      << ""
                                      << "";
    QTest::newRow("blank inside") << "https://db clinica"
                                  << ""
                                  << "";
}

void TestBackendBaseUrl::baseUrl() {
    QFETCH(QString, url);
    QFETCH(QString, domain);
    QFETCH(QString, base);
    // value_or(QString()) turns a refusal into an empty string, so the single "base" column covers
    // both outcomes.
    QCOMPARE(BackendBaseUrl(url, domain).value_or(QString()), base);
}

VESMA_TEST_GUILESS_MAIN(TestBackendBaseUrl)

} // namespace tst_backendbaseurl

#include "tst_backendbaseurl.moc"
