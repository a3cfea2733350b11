#include "printing/tools/frmmvventas.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSerialPort>
#include <QThread>
#include <sys/ioctl.h>
#include <termios.h>

namespace tv {

namespace {

// The platform's "device I/O error", the number the port's failures are reported under.
constexpr std::uint32_t kErrorDispositivo = 57;

} // namespace

QString DispositivoPuertoSerie(int puerto) {
    const QString propio = qEnvironmentVariable(qPrintable(QStringLiteral("TV_PUERTO_COM%1").arg(puerto)));
    if (!propio.trimmed().isEmpty()) return propio.trimmed();
    return QStringLiteral("/dev/ttyS%1").arg(puerto - 1);
}

FrmMvVentas::FrmMvVentas(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FrmMvVentas"));
    MSComm1 = new QSerialPort(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    MSComm1->setBaudRate(QSerialPort::Baud9600);
    MSComm1->setDataBits(QSerialPort::Data8);
    MSComm1->setParity(QSerialPort::NoParity);
    MSComm1->setStopBits(QSerialPort::OneStop);
    MSComm1->setFlowControl(QSerialPort::NoFlowControl);
}

FrmMvVentas::~FrmMvVentas() { setPortOpen(false); }

void FrmMvVentas::setCommPort(int puerto) {
    m_puerto = puerto;
    MSComm1->setPortName(DispositivoPuertoSerie(puerto));
}

bool FrmMvVentas::setPortOpen(bool abierto, QString* error) {
    if (MSComm1->isOpen()) MSComm1->close();
    if (!abierto) return true;
    MSComm1->clearError();
    if (MSComm1->open(QIODevice::WriteOnly)) return true;
    if (error) *error = MSComm1->errorString();
    return false;
}

bool FrmMvVentas::Output(const QByteArray& bytes, ErrorInfo& error) {
    auto falla = [&](const QString& texto) {
        error = ErrorInfo::make(kErrorDispositivo,
                                QStringLiteral("Error de E/S de dispositivo (%1): %2").arg(MSComm1->portName(), texto));
        return false;
    };
    if (!MSComm1->isOpen()) return falla(QStringLiteral("el puerto no esta abierto"));
    // At 9600 baud a byte takes about a millisecond on the line: twice that, and time for the
    // device to start, before the port counts as not draining.
    QDeadlineTimer plazo(3000 + 2 * qint64(bytes.size()));
    if (MSComm1->write(bytes) != bytes.size()) return falla(MSComm1->errorString());
    while (MSComm1->bytesToWrite() > 0) {
        if (!MSComm1->waitForBytesWritten(int(qMax<qint64>(1, plazo.remainingTime()))) || plazo.hasExpired()) {
            if (MSComm1->bytesToWrite() == 0) break;
            return falla(MSComm1->error() != QSerialPort::NoError && MSComm1->error() != QSerialPort::TimeoutError
                             ? MSComm1->errorString()
                             : QStringLiteral("el dispositivo no recibe los datos"));
        }
    }
    // What the port took may still wait in the device's queue: the ticket counts as printed once
    // that queue is empty, so closing the port cannot cut it.
    const int fd = int(MSComm1->handle());
    for (;;) {
        int enCola = 0;
        if (::ioctl(fd, TIOCOUTQ, &enCola) != 0 || enCola <= 0) break;
        if (plazo.hasExpired()) return falla(QStringLiteral("el dispositivo no recibe los datos"));
        QThread::msleep(5);
    }
    return true;
}

bool FrmMvVentas::PortOpen() const { return MSComm1->isOpen(); }

void FrmMvVentas::AgregoRegargo(const QVariant&) {}
void FrmMvVentas::AnulacionCompleta(const QString&, const QString&, const QString&, const QString&) {}
void FrmMvVentas::ObtieneBorrador() {}

FrmMvVentas& frmMvVentas() {
    // Owned by the application object when there is one, so the port is released before Qt goes.
    static QPointer<FrmMvVentas> host;
    if (!host) host = new FrmMvVentas(QCoreApplication::instance());
    return *host;
}

} // namespace tv
