/*
 * Runs the openssl command line to keep a small certificate authority in a folder and to sign a
 * server certificate with it. Issuing goes through the authority function first, so the CA files
 * exist before the signing step names them. The files in the folder are the only state that passes
 * from one call to the next.
 */
#include "support/certificadoprueba.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace tvtest {

namespace {

bool openssl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished is false too when openssl could not be started, so a missing program fails
    // like a nonzero exit code or a run over 30 seconds.
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

QSslCertificate autoridadDePrueba(const QString& carpeta) {
    const QDir d(carpeta);
    const QString caKey = d.filePath(QStringLiteral("ca.key")), caPem = d.filePath(QStringLiteral("ca.pem"));
    // Signing needs the key as well as the certificate, so if either is gone both are made again;
    // certificates issued under the earlier pair then no longer chain to ca.pem.
    if (!QFile::exists(caPem) || !QFile::exists(caKey)) {
        if (!openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey,
                      "-out", caPem, "-days", "1", "-subj", "/CN=Autoridad de prueba", "-addext",
                      "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}))
            return QSslCertificate();
    }
    QFile ca(caPem);
    if (!ca.open(QIODevice::ReadOnly)) return QSslCertificate();
    return QSslCertificate(ca.readAll());
}

bool emitirCertificadoDePrueba(const QString& carpeta, const QString& direccion) {
    const QDir d(carpeta);
    if (autoridadDePrueba(carpeta).isNull()) return false;
    const QString key = d.filePath(QStringLiteral("key.pem")), csr = d.filePath(QStringLiteral("cert.csr")),
                  cert = d.filePath(QStringLiteral("cert.pem")), ext = d.filePath(QStringLiteral("ext.cnf"));
    QFile e(ext);
    if (!e.open(QIODevice::WriteOnly)) return false;
    // The address goes in as an IP entry, so it must be a numeric address and not a host name.
    e.write(("subjectAltName=IP:" + direccion + ",IP:127.0.0.1,DNS:localhost\n").toLatin1());
    e.close();
    // The request must be written before it is signed: && keeps that order and skips the signing
    // when the request failed.
    return openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
                    csr, "-subj", "/CN=" + direccion}) &&
           openssl({"x509", "-req", "-in", csr, "-CA", d.filePath(QStringLiteral("ca.pem")), "-CAkey",
                    d.filePath(QStringLiteral("ca.key")), "-CAcreateserial", "-days", "1", "-out", cert, "-extfile", ext});
}

} // namespace tvtest
