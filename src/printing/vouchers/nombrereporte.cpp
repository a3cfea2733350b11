#include "printing/vouchers/nombrereporte.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/driver.h"
#include "platform/db/recordset.h"
#include "platform/machineinfo.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include <QHash>

namespace tv::ModGlobal {

namespace {

const QString kRutinaNombre = QStringLiteral("NombreReporte$");

// The suite's stations write paths with "\": either separator is read as one here. A drive
// letter or a server share ("C:\...", "\\server\...") names nothing on this machine and is
// therefore a missing file.
QString local(const QString& ruta) {
    QString r = ruta;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

// The file at the path, its name compared without letter case when the exact one is not there
// (files named on the suite's stations); empty when there is none.
QString existente(const QString& ruta) {
    const QString r = local(ruta.trimmed());
    if (r.isEmpty()) return {};
    const QFileInfo fi(r);
    if (fi.isFile()) return r;
    const QDir carpeta = fi.dir();
    if (!carpeta.exists()) return {};
    for (const QString& nombre : carpeta.entryList(QDir::Files))
        if (igualTexto(nombre, fi.fileName())) return carpeta.filePath(nombre);
    return {};
}

QString conSeparador(const QString& carpeta) { return session().gUtil->withTrailingSeparator(carpeta); }

// The system of a voucher type in V_TA_CPTE (a small code table, read once a session).
bool esDeCompras(const QString& codigo) {
    const Util& u = *session().gUtil;
    for (const auto& f : session().gCache->tabla(QStringLiteral("SELECT Codigo, SISTEMA FROM V_TA_CPTE")))
        if (igualTexto(u.textOf(f.value(QStringLiteral("CODIGO"))).trimmed(), codigo.trimmed()))
            return igualTexto(u.textOf(f.value(QStringLiteral("SISTEMA"))).trimmed(), QStringLiteral("Compras"));
    return false;
}

// The program folder's file of the voucher type of a report name ("NCFP-A" gives NCFP.RPT), or
// the purchases form for a purchase type; empty when neither.
QString porTipo(const QString& nombre) {
    const QString carpeta = carpetaPrograma();
    const QString compras = carpeta + QStringLiteral("CpteCompras.RPT");
    QString archivo;
    const int n = int(nombre.size());
    if ((n == 4 && nombre.at(2) == QLatin1Char('-')) || (n == 5 && nombre.at(3) == QLatin1Char('-')) ||
        (n == 6 && nombre.at(4) == QLatin1Char('-'))) {
        const QString tipo = carpeta + nombre.left(n - 2) + QStringLiteral(".RPT");
        if (!existente(tipo).isEmpty()) archivo = tipo;
    } else if (esDeCompras(nombre)) {
        archivo = compras;
    }
    if (archivo.isEmpty() && esDeCompras(nombre.section(QLatin1Char('-'), 0, 0))) archivo = compras;
    return archivo;
}

// The source of each local copy handed out, so that a sibling of the source can be found.
QHash<QString, QString>& origenes() {
    static QHash<QString, QString> h;
    return h;
}

// The local copy of a report file, current with its source; the file itself when there can be
// no copy.
QString copiaLocal(const QString& archivo) {
    const QString carpeta = CarpetaCacheReportes();
    if (carpeta.isEmpty()) return archivo;
    const QFileInfo origen(archivo);
    const QString clave = QString::fromLatin1(
        QCryptographicHash::hash(origen.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
    const QString copia = carpeta + QLatin1Char('/') + clave + QLatin1Char('_') + origen.fileName();
    const QFileInfo destino(copia);
    if (origen.isFile() &&
        (!destino.exists() || destino.size() != origen.size() || origen.lastModified() > destino.lastModified())) {
        // Copied beside it and put in place at once: a report opening the copy meanwhile reads
        // the old one whole, never half of the new one.
        const QString temporal = copia + QStringLiteral(".") + QString::number(::getpid());
        QFile::remove(temporal);
        bool ok = QFile::copy(archivo, temporal);
        if (ok) {
            QFile f(temporal);
            ok = f.open(QIODevice::ReadWrite) && f.setFileTime(origen.lastModified(), QFileDevice::FileModificationTime);
        }
        ok = ok && std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(copia).constData()) == 0;
        if (!ok) QFile::remove(temporal);
    }
    if (!QFileInfo(copia).isFile()) return archivo;
    origenes().insert(copia, archivo);
    return copia;
}

} // namespace

QString OrigenReporte(const QString& archivo) { return origenes().value(archivo, archivo); }

QString CarpetaCacheReportes() {
    const QString carpeta = QDir::tempPath() + QStringLiteral("/KRX_RPT_CACHE");
    return MachineInfo::ownFolder(carpeta) ? carpeta : QString();
}

QString RutaReporte(const QString& Archivo, const QString& NombreReporte, QSet<QString>& avisados) {
    const QString porDefecto = carpetaPrograma() + NombreReporte + QStringLiteral(".rpt");
    // Texts of fixed-width columns come with trailing blanks that are no part of a name.
    QString archivo = Archivo.trimmed();
    if (archivo.isEmpty()) {
        archivo = porDefecto;
        if (existente(porDefecto).isEmpty()) archivo = porTipo(NombreReporte);
    }
    if (!archivo.endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive))
        archivo = carpetaPrograma() + archivo + QStringLiteral(".rpt");
    QString encontrado = existente(archivo);
    if (encontrado.isEmpty()) {
        if (!avisados.contains(archivo)) {
            avisados.insert(archivo);
            MsgBox(QStringLiteral("No se encuentra el Archivo ") + archivo + QStringLiteral(" (") + NombreReporte +
                       QStringLiteral(")") + QStringLiteral(" por favor verifique la configuracion de Reportes") +
                       QStringLiteral("\r\n") + QStringLiteral(" Se tomara en su lugar el formulario ") + porDefecto,
                   vbCritical | vbOKOnly, QStringLiteral("Aviso al Operador"));
        }
        encontrado = existente(porDefecto);
        if (encontrado.isEmpty()) encontrado = local(porDefecto);
    }
    return copiaLocal(encontrado);
}

QString RutaReporte(const QString& Archivo, const QString& NombreReporte) {
    QSet<QString> avisados;
    return RutaReporte(Archivo, NombreReporte, avisados);
}

namespace {

// One report choice: its reads, each repeated, passed over or ending the choice as the operator
// answers the error reporter.
class Eleccion {
public:
    // Reads the rows of a statement; false when the choice is to end.
    bool leer(const QString& sql, const QVariantList& valores, QList<QHash<QString, QVariant>>& filas) {
        db::Connection& c = session().gDB->gCnn();
        for (;;) {
            filas.clear();
            c.errors().clear();
            auto rs = c.executeBoundKept(sql, valores); // the same look-ups for every voucher
            if (rs && rs->isOpen() && c.errors().isEmpty()) {
                for (; !rs->eof(); rs->moveNext()) {
                    QHash<QString, QVariant> f;
                    for (int i = 0; i < rs->fieldCount(); ++i) f.insert(rs->columns().at(i).name.toUpper(), rs->value(i));
                    filas << f;
                }
                return true;
            }
            const ErrorInfo e = c.errors().isEmpty()
                                    ? ErrorInfo::make(db::adoerr::ObjectClosed, QStringLiteral("La consulta no devolvio filas"))
                                    : ErrorInfo::fromDb(c.errors().first());
            c.errors().clear();
            const short r = MostrarError(e, QVariant(), kRutinaNombre);
            if (r == vbRetry) continue;
            return r == vbIgnore;
        }
    }
    QSet<QString> avisados;
};

QString texto(const QHash<QString, QVariant>& fila, const char* columna) {
    return session().gUtil->textOf(fila.value(QLatin1String(columna)));
}

bool lleno(const QHash<QString, QVariant>& fila, const char* columna) { return !texto(fila, columna).trimmed().isEmpty(); }

} // namespace

namespace {
const ElectronicoLeido* g_electronicoLeido = nullptr;
} // namespace

ElectronicoLeido::ElectronicoLeido(const QString& tc, const QString& id, bool electronico, const QVariant& fecha)
    : m_tc(tc), m_id(id), m_electronico(electronico), m_fecha(fecha), m_anterior(g_electronicoLeido) {
    g_electronicoLeido = this;
}

ElectronicoLeido::~ElectronicoLeido() { g_electronicoLeido = m_anterior; }

const ElectronicoLeido* ElectronicoLeido::para(const QString& tc, const QString& id) {
    const ElectronicoLeido* l = g_electronicoLeido;
    return l && igualTexto(l->m_tc, tc) && igualTexto(l->m_id, id) ? l : nullptr;
}

// One routine for a chain of fallbacks: the station's row, the name's, the delivery notes' and
// the electronic vouchers' forms each decide only when the ones before found nothing, and that
// order is what the routine is.
QString NombreReporte(const QString& NombreReporte, const QString& SwitchPuesto, QStringList* Archivos,
                      const QString& IdComprobante) {
    Session& s = session();
    Eleccion e;
    QString resultado;
    if (Archivos)
        while (Archivos->size() < 4) Archivos->append(QString());

    // The station: the machine and the user as the system gives them.
    QString maquina = s.gEquipo->machineName().trimmed();
    QString usuario = s.gEquipo->userName().trimmed();
    if (maquina.isEmpty()) maquina = qEnvironmentVariable("COMPUTERNAME");
    if (usuario.isEmpty()) usuario = qEnvironmentVariable("USERNAME");
    const QString tipo = NombreReporte.contains(QLatin1Char('-')) ? NombreReporte.section(QLatin1Char('-'), 0, 0) : QString();
    const QString id = IdComprobante.trimmed();

    // Whether the voucher has the tax agency's data, and its date: read here unless the voucher
    // print has just read them.
    QList<QHash<QString, QVariant>> filas;
    bool electronico = false;
    QVariant fechaCpte;
    if (const ElectronicoLeido* leido = ElectronicoLeido::para(tipo, id)) {
        electronico = leido->electronico();
        fechaCpte = leido->fecha();
    } else {
        if (!e.leer(QStringLiteral("SELECT Fecha_CPTE FROM V_MV_CPTE_ELECTRONICOS WHERE TC = ? AND IDCOMPROBANTE = ?"),
                    {tipo, id}, filas))
            return resultado;
        electronico = !filas.isEmpty();
        fechaCpte = electronico ? filas.first().value(QStringLiteral("FECHA_CPTE")) : QVariant();
    }

    QString base = NombreReporte;
    for (const char* n : {"EEFC-E", "EENC-E", "EEND-E"})
        if (igualTexto(NombreReporte, QLatin1String(n))) base = NombreReporte.mid(2);
    const QString clave = SwitchPuesto.trimmed().isEmpty() ? maquina + QLatin1Char('|') + usuario + QLatin1Char('|') + base
                                                           : base;
    auto resolverCon = [&](const QString& archivo) { return RutaReporte(archivo, base, e.avisados); };
    const char* columnas[] = {"ARCHIVO", "ARCHIVO2", "ARCHIVO3", "ARCHIVO4"};

    // The row of TA_REPORTES: this station's, the name's, or the payment orders' for "LiqOpg".
    // The station's and the name's rows come in one read (a voucher print asks for them on every
    // voucher); the station's is taken when there is one.
    bool primeraFila = false;
    if (!e.leer(QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE = ? OR NOMBRE = ?"), {clave.trimmed(), base.trimmed()},
                filas))
        return resultado;
    auto filaDe = [&](const QString& nombre) -> const QHash<QString, QVariant>* {
        for (const auto& f : std::as_const(filas))
            if (igualTexto(texto(f, "NOMBRE"), nombre)) return &f;
        return nullptr;
    };
    const QHash<QString, QVariant>* dePuesto = filaDe(clave.trimmed());
    const QHash<QString, QVariant>* deNombre = dePuesto ? nullptr : filaDe(base.trimmed());
    if (dePuesto) {
        const auto& f = *dePuesto;
        resultado = resolverCon(texto(f, "ARCHIVO"));
        if (Archivos) {
            primeraFila = true;
            for (int i = 0; i < 4; ++i)
                if (lleno(f, columnas[i])) (*Archivos)[i] = resolverCon(texto(f, columnas[i]));
        }
    } else {
        // The name's row.
        if (deNombre) {
            const auto& f = *deNombre;
            resultado = resolverCon(texto(f, "ARCHIVO"));
            if (Archivos) {
                (*Archivos)[0] = resolverCon(texto(f, "ARCHIVO"));
                for (int i = 1; i < 4; ++i)
                    (*Archivos)[i] = lleno(f, columnas[i]) ? resolverCon(texto(f, columnas[i])) : (*Archivos)[i - 1];
            }
        } else {
            bool hecho = false;
            if (igualTexto(base, QStringLiteral("LiqOpg"))) {
                if (!e.leer(QStringLiteral("SELECT * FROM TA_REPORTES WHERE NOMBRE = ? OR NOMBRE = ?"),
                            {QStringLiteral("OPG-X"), QStringLiteral("PG-X")}, filas))
                    return resultado;
                // With both rows, the payment orders' own.
                std::stable_sort(filas.begin(), filas.end(), [](const auto& a, const auto& b) {
                    return igualTexto(texto(a, "NOMBRE").trimmed(), QStringLiteral("OPG-X")) &&
                           !igualTexto(texto(b, "NOMBRE").trimmed(), QStringLiteral("OPG-X"));
                });
                if (!filas.isEmpty()) {
                    const auto& f = filas.first();
                    resultado = resolverCon(texto(f, "ARCHIVO"));
                    if (Archivos)
                        for (int i = 0; i < 4; ++i) (*Archivos)[i] = resolverCon(texto(f, columnas[i]));
                    hecho = true;
                }
            }
            if (!hecho) {
                resultado = resolverCon(QString());
                if (Archivos)
                    for (int i = 0; i < 4; ++i) (*Archivos)[i] = resolverCon(QString());
            }
        }
    }

    // Delivery notes of letter "R": the business unit's own form, else the configured folder's.
    const QString rm = QStringLiteral("RM-R.rpt");
    if (igualTexto(tipo.trimmed(), QStringLiteral("RM")) && id.endsWith(QLatin1Char('R'), Qt::CaseInsensitive)) {
        if (!e.leer(QStringLiteral("SELECT UNEGOCIO FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = ?"), {id}, filas))
            return resultado;
        const QString unidad = filas.isEmpty() ? QString() : texto(filas.first(), "UNEGOCIO");
        if (!unidad.trimmed().isEmpty()) {
            if (!e.leer(QStringLiteral("SELECT ruta_reporte FROM V_TA_UNIDADNEGOCIO WHERE CODIGO = ?"),
                        {s.gUtil->fixedWidth(unidad, 4)}, filas))
                return resultado;
            if (!filas.isEmpty() && lleno(filas.first(), "RUTA_REPORTE")) {
                const QString archivo = existente(conSeparador(texto(filas.first(), "RUTA_REPORTE").trimmed()) + rm);
                if (!archivo.isEmpty() && Archivos)
                    for (int i = 0; i < 4; ++i) (*Archivos)[i] = archivo;
            } else {
                const QString carpeta = s.gCache->cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed();
                const QString archivo = carpeta.isEmpty() ? QString() : existente(conSeparador(carpeta) + rm);
                if (!archivo.isEmpty()) {
                    resultado = archivo;
                    if (Archivos)
                        for (int i = 0; i < 4; ++i) (*Archivos)[i] = archivo;
                }
            }
        }
    }

    // Electronic vouchers: the electronic-invoice folder's form, without the QR code before the
    // day vouchers began to carry it.
    if (electronico) {
        QString inicio = s.gCache->cfg(QStringLiteral("FechaInicioeFacQR")).trimmed();
        if (inicio.isEmpty()) inicio = QStringLiteral("01/03/2021");
        auto configurada = [&]() {
            const QString propia = s.gCache->cfg(maquina + QStringLiteral("_RUTA_FORMULARIOS_EFACTURA")).trimmed();
            return propia.isEmpty() ? s.gCache->cfg(QStringLiteral("RUTA_FORMULARIOS_EFACTURA")).trimmed() : propia;
        };
        QString carpeta;
        if (id.isEmpty()) {
            carpeta = configurada();
        } else {
            if (!e.leer(QStringLiteral("SELECT usaefc, ruta_reporte FROM V_TA_UNIDADNEGOCIO WHERE LTRIM(PDV) = ?"),
                        {id.left(4).trimmed()}, filas))
                return resultado;
            if (!filas.isEmpty()) {
                const auto& f = filas.first();
                const QString usa = texto(f, "USAEFC").trimmed();
                const bool usaEfc = usa == QLatin1String("1") || igualTexto(usa, QStringLiteral("true"));
                carpeta = usaEfc && lleno(f, "RUTA_REPORTE") ? texto(f, "RUTA_REPORTE").trimmed() : configurada();
            } else if (!primeraFila) {
                carpeta = configurada();
            }
        }
        if (!carpeta.isEmpty()) {
            QString archivo = conSeparador(carpeta) + QStringLiteral("e") + base + QStringLiteral(".RPT");
            const QDate desde = QDate::fromString(inicio, QStringLiteral("d/M/yyyy"));
            QDate fecha;
            if (hasValue(fechaCpte)) {
                fecha = fechaCpte.toDate();
                if (!fecha.isValid()) fecha = db::parseDateTime(fechaCpte.toString()).date();
            }
            bool sinQr = false;
            if (desde.isValid() && fecha.isValid()) {
                sinQr = fecha < desde;
            } else {
                // A date that cannot be read: the operator decides; passing over it takes the form
                // without the QR code.
                const short r = MostrarError(ErrorInfo::make(13, QStringLiteral("No coinciden los tipos")), QVariant(),
                                             kRutinaNombre);
                if (r != vbIgnore) return resultado;
                sinQr = true;
            }
            if (sinQr) archivo.replace(QLatin1String(".RPT"), QLatin1String("_SINQR.RPT"), Qt::CaseInsensitive);
            resultado = resolverCon(archivo);
            if (Archivos)
                for (int i = 0; i < 4; ++i) (*Archivos)[i] = resultado;
        }
    }
    return resultado;
}

} // namespace tv::ModGlobal
