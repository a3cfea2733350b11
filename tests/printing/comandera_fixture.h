#pragma once
// What the order-printer tests share: station records written byte by byte as the suite's other
// programs write them, and a pseudo-terminal pair whose master side is the printer.
#include "lookup/archivos.h"
#include <QByteArray>
#include <QHostInfo>
#include <QString>
#include <QtTest/QtTest>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace tvtest {

// The workstation user the tests run as (the machine name is the real one).
inline const char* kUsuarioPuesto = "CAJERO";

// The station key of this machine as another program may have stored it (the user in lower case).
inline QString clavePuesto() { return QHostInfo::localHostName() + QStringLiteral("|cajero"); }

// One record of Comanderas.cfg: fields at their offsets, Windows-1252, padded with `relleno`.
struct RegistroPrueba {
    QString puesto = clavePuesto();
    QString impresora;
    QString puerto = QStringLiteral("COM1");
    QString opciones; // letters of the options set: N name, D address, C voucher, K customer, P footer, 2 two lines
    QString nombreEmpresa, direccionEmpresa, pie;
    QString campo4, campo13, campo14, campo15, campo17;
    char relleno = ' ';

    QByteArray bytes() const {
        QByteArray b;
        auto campo = [&](const QString& texto, int ancho) {
            QByteArray t = tv::aWindows1252(texto).left(ancho);
            b += t + QByteArray(ancho - t.size(), relleno);
        };
        auto opcion = [&](QChar letra) { campo(opciones.contains(letra) ? QStringLiteral("S") : QString(), 1); };
        campo(puesto, 254);
        campo(impresora, 150);
        campo(puerto, 5);
        campo(campo4, 2);
        opcion('N');
        campo(nombreEmpresa, 150);
        opcion('D');
        campo(direccionEmpresa, 150);
        opcion('C');
        opcion('K');
        opcion('P');
        campo(pie, 150);
        campo(campo13, 1);
        campo(campo14, 20);
        campo(campo15, 20);
        opcion('2');
        campo(campo17, 2);
        return b;
    }
};

inline void escribirArchivo(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(contenido), contenido.size());
}

// A pseudo-terminal pair: the program opens the slave by its name, the test reads what reaches
// the master. The test keeps the slave open too, so the master never sees the line hang up.
class PseudoTerminal {
public:
    PseudoTerminal() {
        char nombre[256] = {};
        if (::openpty(&m_maestro, &m_esclavo, nombre, nullptr, nullptr) != 0) return;
        ::fcntl(m_maestro, F_SETFL, ::fcntl(m_maestro, F_GETFL) | O_NONBLOCK);
        m_nombre = QString::fromLocal8Bit(nombre);
    }
    ~PseudoTerminal() {
        if (m_maestro >= 0) ::close(m_maestro);
        if (m_esclavo >= 0) ::close(m_esclavo);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool abierto() const { return !m_nombre.isEmpty(); }
    QString nombre() const { return m_nombre; }
    // Everything the printer has received so far.
    QByteArray recibido() {
        QByteArray todo;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_maestro, buf, sizeof buf);
            if (n <= 0) break;
            todo.append(buf, n);
        }
        return todo;
    }

private:
    int m_maestro = -1, m_esclavo = -1;
    QString m_nombre;
};

} // namespace tvtest
