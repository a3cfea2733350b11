#pragma once
// A throwaway certificate authority of a test's own, made by openssl at test time, and the server
// certificates it issues: a test trusts its loopback peer by adding the authority to the
// program's extra authorities, so the program's certificate checks run as they do in the field.
#include <QSslCertificate>
#include <QString>

namespace tvtest {

// The authority kept in the folder (ca.pem, ca.key), made there when missing; null when openssl failed.
QSslCertificate autoridadDePrueba(const QString& carpeta);
// key.pem and cert.pem in the folder: a certificate for the address, 127.0.0.1 and localhost,
// issued by the folder's authority (false: openssl failed).
bool emitirCertificadoDePrueba(const QString& carpeta, const QString& direccion);

} // namespace tvtest
