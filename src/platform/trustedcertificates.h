#pragma once

// Adds the certificates of the file that SSL_CERT_FILE names to the authorities the program's
// TLS connections trust, beside the system's own. OpenSSL programs read that variable; the
// toolkit looks only at the system's folders, so without this an authority a clinic (or a test)
// names there would not be trusted. Nothing else changes: verification stays on for every
// connection. Called once at start-up, before the first connection.
void AddTrustedCertificatesFromEnvironment();
