#pragma once
// The hidden host of the order printer's serial port. It is never a window on screen: it only
// owns the port (MSComm1), fixed at 9600 baud, 8 data bits, no parity, one stop bit and no flow
// control; only the port number changes. Created with the first order ticket and kept until the
// program ends; the port is open only while a ticket goes out.
#include "platform/util.h"
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

class QSerialPort;

namespace tv {

// The device of serial port n ("COM3" is port 3): the setting TV_PUERTO_COM<n> when set, else
// /dev/ttyS<n-1>.
QString DispositivoPuertoSerie(int puerto);

class FrmMvVentas : public QObject {
    Q_OBJECT
public:
    explicit FrmMvVentas(QObject* parent = nullptr);
    ~FrmMvVentas() override;

    QSerialPort* MSComm1 = nullptr;

    // The port number the next open uses.
    void setCommPort(int puerto);
    int CommPort() const { return m_puerto; }
    // Opens the port with its fixed settings (true), or closes it (false). False, with the
    // reason in *error, when it cannot be opened.
    bool setPortOpen(bool abierto, QString* error = nullptr);
    bool PortOpen() const;
    // Sends the bytes and returns once the port has drained them to the device; false (with the
    // error) when the port takes them no more or does not drain them in time.
    bool Output(const QByteArray& bytes, ErrorInfo& error);

    // Procedures the suite's sales window offers its callers; nothing here uses them.
    void AgregoRegargo(const QVariant& cualquierimporte);
    void AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra);
    void ObtieneBorrador();

private:
    int m_puerto = 1;
};

// The one host, created on first use and kept for the rest of the run.
FrmMvVentas& frmMvVentas();

} // namespace tv
