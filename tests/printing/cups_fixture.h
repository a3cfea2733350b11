#pragma once
// Queues on the private CUPS daemon the test command starts (scripts/cups.sh): raw queues whose
// file: device catches each job. Names carry the process id, so the passes of both backends can
// share the daemon.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest/QtTest>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tvtest {

inline QString lpComando(const QString& programa, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAll());
}

inline bool hayCups() { return !qEnvironmentVariableIsEmpty("CUPS_SERVER") && !qEnvironmentVariableIsEmpty("TV_CUPS_PPD"); }

// A name unique to this process: "base_<pid>".
inline QString unico(const QString& base) {
    return base + QStringLiteral("_") + QString::number(QCoreApplication::applicationPid());
}

// The file a queue's jobs are written to.
inline QString salidaCola(const QString& cola) {
    return qEnvironmentVariable("CUPS_DIR") + QStringLiteral("/salida/") + cola + QStringLiteral(".pdf");
}

// Waits until the queue's jobs are written to its file and none is pending.
inline bool esperarTrabajo(const QString& cola) {
    const QString salida = salidaCola(cola);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (QFileInfo(salida).size() > 0 && lpComando("lpstat", {"-o", cola}).trimmed().isEmpty()) return true;
        QTest::qWait(100);
    }
    return false;
}

class ColasCups {
public:
    ~ColasCups() { quitarTodas(); }
    // Adds (or replaces) a queue with a description; true when the daemon lists it.
    bool agregar(const QString& cola, const QString& descripcion = QString()) {
        QStringList a{"-p", cola, "-v", "file:" + salidaCola(cola), "-P", qEnvironmentVariable("TV_CUPS_PPD"), "-E"};
        if (!descripcion.isEmpty()) a << "-D" << descripcion;
        lpComando("lpadmin", a);
        if (!m_colas.contains(cola)) m_colas << cola;
        return lpComando("lpstat", {"-v", cola}).contains(salidaCola(cola));
    }
    void quitar(const QString& cola) {
        lpComando("lpadmin", {"-x", cola});
        m_colas.removeAll(cola);
    }
    void quitarTodas() {
        for (const QString& c : QStringList(m_colas)) quitar(c);
    }

private:
    QStringList m_colas;
};

} // namespace tvtest
