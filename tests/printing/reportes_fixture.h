#pragma once
// Report tests: an empty database of the pass's backend opened as the session's main connection,
// fixture tables made by each test, templates written to a temporary folder, and the rendered PDF
// read back with poppler's pdftotext and pdfinfo.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "data/session.h"
#include "printing/reports/reporte.h"
#include "printing/reports/vistaprevia.h"
#include <QApplication>
#include "platform/runtimeerror.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

namespace tvtest {

class BaseReportes {
public:
    bool abrir() {
        m_db = std::make_unique<TestDatabase>();
        tv::installSession();
        tv::DB_Dll& db = *tv::session().gDB;
        db.OpenServerADODB(false, 3, m_db->connectionText(), false, false);
        return db.gOpenFlag;
    }
    bool exec(const QString& sql) {
        tv::db::Connection& c = cn();
        c.errors().clear();
        const bool ok = c.exec(sql);
        if (!ok && !c.errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(c.errors().first().description));
        return ok;
    }
    // One row through bound values (pictures, apostrophes).
    bool insertar(const QString& sql, const QVariantList& valores) {
        cn().errors().clear();
        cn().executeBound(sql, valores);
        if (!cn().errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(cn().errors().first().description));
        return cn().errors().isEmpty();
    }
    tv::db::Connection& cn() { return tv::session().gDB->gCnn(); }

    QString carpeta() const { return m_dir.path(); }
    QString archivo(const QString& nombre) const { return m_dir.filePath(nombre); }
    // Writes a template file and returns its path.
    QString plantilla(const QString& nombre, const QString& json) const {
        QFile f(archivo(nombre));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(json.toUtf8());
        return f.fileName();
    }

    // Runs a report (template text or file name in the folder) to a PDF; the file's path.
    QString pdf(tv::reportes::Reporte& r, const QString& nombre = QStringLiteral("salida.pdf")) {
        const QString ruta = archivo(nombre);
        QFile::remove(ruta);
        r.exportarPdf(ruta);
        return ruta;
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
};

inline QString ejecutarPrograma(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF as laid out (pages `desde`..`hasta`, 0: all); blanks between words squeezed.
inline QString textoPdf(const QString& ruta, int desde = 0, int hasta = 0) {
    QStringList a{QStringLiteral("-layout")};
    if (desde > 0) a << QStringLiteral("-f") << QString::number(desde);
    if (hasta > 0) a << QStringLiteral("-l") << QString::number(hasta);
    a << ruta << QStringLiteral("-");
    QString t = ejecutarPrograma(QStringLiteral("pdftotext"), a);
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

inline int paginasPdf(const QString& ruta) {
    const QString info = ejecutarPrograma(QStringLiteral("pdfinfo"), {ruta});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Page size in millimetres as pdfinfo tells it.
inline QSizeF tamanoPdf(const QString& ruta) {
    const QString info = ejecutarPrograma(QStringLiteral("pdfinfo"), {ruta});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (!m.hasMatch()) return {};
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

// The report error's text of a call, or empty when it did not raise.
template <class F>
QString errorDe(F&& f) {
    try {
        f();
    } catch (const tv::RuntimeError& e) {
        return QString::number(e.number) + QStringLiteral(": ") + e.description;
    }
    return QString();
}

// The report previews open now, and closing them.
inline QList<tv::reportes::VistaPrevia*> vistasAbiertas() {
    QList<tv::reportes::VistaPrevia*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<tv::reportes::VistaPrevia*>(w)) out << v;
    return out;
}
inline void cerrarVistas() {
    for (tv::reportes::VistaPrevia* v : vistasAbiertas()) delete v;
}

} // namespace tvtest
