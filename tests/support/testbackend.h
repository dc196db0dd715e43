#pragma once

#include <QString>

// Where the test fixture left the local back end: read from the backend.env file it writes.
struct TestBackend {
    QString pgHost;
    int pgPort = 0;
    QString pgDatabase;
    QString pgUser;
    QString pgPassword;
    QString standinUrl; // "http://127.0.0.1:port", empty when the stand-in is not built
    QString anonKey;
    QString dataFolder; // the fixture's data folder: secrets, stored files, the server's files
    // The most rows the stand-in answers a read (its "max_rows"), as a hosted project caps them.
    int maxRows = 0;

    // The TLS proxy in front of the stand-in (scripts/proxy), when the fixture started it:
    // "https://localhost:port" addresses, empty otherwise.
    struct Proxy {
        QString url;          // HTTP/2, or HTTP/1.1 for a client that asks for it
        QString h1Url;        // HTTP/1.1 only
        QString unknownCaUrl; // a certificate from an authority nobody trusts
        QString otherNameUrl; // a certificate for another address
        QString expiredUrl;   // a certificate past its date
        QString ca;           // the authority's certificate file
        QString logs;         // <name>.log: one line for each request passed on
    } proxy;

    // libpq connection string for the cluster's superuser (tests set up their own rows), to
    // pgDatabase or to another database of the cluster.
    QString superuserConninfo(const QString& database = {}) const;
    // The file that holds the bytes of a stored object, named after the object's id.
    QString objectFile(const QString& bucket, const QString& id) const;

    static const TestBackend& get();
};
