#pragma once
// The tax agency's authentication client: a login ticket request for one of the agency's services,
// signed as CMS with the firm's certificate and private key, sent by SOAP over HTTPS to the
// authentication service, which answers with an access ticket (token and sign) valid for some
// hours. The agency refuses a new ticket while one is valid, so a ticket is kept until it expires:
// in memory, and in an owner-only file of the user's data folder enciphered with the company key
// (the next run of the program reuses it).
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace tv {

class WSAA {
public:
    // The access ticket (the agency's loginTicketResponse) for the service. Raises a RuntimeError
    // when the certificate or key cannot be used or the service refuses.
    QString Autenticar(const QString& servicio, const QString& certificado, const QString& clavePrivada, const QString& url);

    // Of the last ticket obtained.
    QString Token, Sign, ExpirationTime;
    // Trusted beside the system's authorities for the authentication service's connection.
    QList<QSslCertificate> AutoridadesAdicionales;

    // The tickets kept in memory are forgotten (the file stays): as a new run of the program.
    static void OlvidarTicketsEnMemoria();
    // The file a service's ticket is kept in.
    static QString ArchivoTicket(const QString& servicio);
};

} // namespace tv
