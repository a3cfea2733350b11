#pragma once
// An HTTP or HTTPS server on 127.0.0.1 for the tests of the program's web peers: each request is
// answered as the test's script says (status, type, body, or no answer at all), and every request
// received is kept for the test to look at. With a certificate and key set it speaks TLS; a
// throwaway certificate for 127.0.0.1 is made by openssl at test time.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <functional>

class QSslSocket;

namespace tvtest {

struct PeticionHttp {
    QByteArray metodo, ruta, cuerpo, tipo;
    QList<QPair<QByteArray, QByteArray>> cabeceras; // every header as received, names in lower case
    QByteArray cabecera(const QByteArray& nombre) const {
        for (const auto& c : cabeceras)
            if (c.first == nombre.toLower()) return c.second;
        return {};
    }
};

struct RespuestaHttp {
    int status = 200;
    QByteArray cuerpo;
    QByteArray tipo = "application/json";
    bool muda = false; // the request is read and never answered (the connection stays open)
};

class ServidorHttp : public QTcpServer {
public:
    QSslCertificate certificado; // null: plain HTTP
    QSslKey clave;
    bool sinTls = false; // accepts connections and never starts the handshake
    std::function<RespuestaHttp(const PeticionHttp&)> guion;
    QList<PeticionHttp> recibidas;
    std::function<void()> alRecibir; // runs as each request arrives

    // Makes a certificate and key for 127.0.0.1 in the folder and takes them (false: openssl failed).
    bool crearCertificado(const QString& carpeta);
    // "http://127.0.0.1:<port>" or "https://..."
    QString base() const;
    // Ends the connections still open (requests left unanswered).
    void cerrarConexiones();

protected:
    void incomingConnection(qintptr fd) override;

private:
    QList<QSslSocket*> m_abiertas;
};

} // namespace tvtest
