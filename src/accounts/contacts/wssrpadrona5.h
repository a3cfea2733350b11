#pragma once
// The tax agency's taxpayer-register client (the register's persona service, by SOAP over HTTPS),
// asked with an access ticket of the authentication client on behalf of the firm's CUIT. After a
// successful Consultar the answer is in the properties below; after a failure ErrorDesc says why.
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace tv {

class WSSrPadronA5 {
public:
    // Takes the token and sign of the authentication client's ticket.
    void SetTicketAcceso(const QString& ticket);
    // The firm on whose behalf the register is asked.
    QString Cuit;
    // Checks that the service at the address answers (its "dummy" operation); the first argument,
    // a cache folder of other clients, is not used.
    bool Conectar(const QString& cache, const QString& url);
    // Asks the register for the CUIT: true when it answered for it.
    bool Consultar(const QString& idPersona);

    QString Denominacion; // company name, or surname and first names
    QString Direccion;    // street and number as one text
    QString Localidad;
    QString Provincia; // the register's province code ("0".."24"), else its name
    QString cod_postal;
    QString imp_iva;     // "AC" VAT registered, "EX" exempt, "NI" not registered
    QString Monotributo; // "S" in the simplified regime, "N" not
    QString ErrorDesc;

    // Trusted beside the system's authorities for the service's connection.
    QList<QSslCertificate> AutoridadesAdicionales;

private:
    QString m_token, m_sign, m_url;
};

} // namespace tv
