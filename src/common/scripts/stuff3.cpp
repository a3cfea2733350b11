/*
 * Runs SQL script files on the main connection and draws how far the run has got. Ejecutar loads
 * the file, cleans each line and asks for the access code at a destructive one; standard mode only
 * gathers batches in that loop and runs them afterwards, while continuous mode runs statements
 * inside it. The connection's error list decides what follows each statement, so it is cleared
 * before each one. The code prompt and the last progress value are kept once for the whole
 * process, shared by all runs and labels.
 */
#include "common/scripts/stuff3.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "data/session.h"
#include "platform/ini.h"
#include "platform/msgbox.h"
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace tv::stuff3 {

namespace {

PedirClave& pedirClave() {
    static PedirClave f;
    return f;
}

// The last Valor given, not the fraction: after 30 of 60 was drawn as 50%, ActualizarEstado, whose
// Maximo is 100, draws 30%.
float& valorRecordado() {
    static float v = 0;
    return v;
}

// Lets windows repaint and take input during a long run; it also lets other handlers run in the
// middle of Ejecutar.
void procesarEventos() { QCoreApplication::processEvents(); }

const QString kCrLf = QStringLiteral("\r\n");

QString asteriscos() { return QString(112, QLatin1Char('*')); }

// The line holds a destructive statement that needs the access code (only the lower-case forms,
// as the suite's scripts write the ones that must be confirmed; the three named exceptions are
// the suite's own work tables).
bool lineaDestructiva(const QString& linea) {
    if (!linea.contains(QLatin1String("drop table")) && !linea.contains(QLatin1String("truncate table"))) return false;
    return !linea.contains(QLatin1String("TRUNCATE TABLE AC_VentasFormTStock")) &&
           !linea.contains(QLatin1String("TRUNCATE TABLE MA_CUENTAS_SALDOS")) &&
           !linea.contains(QLatin1String("DROP TABLE #TTEmp"));
}

// Placeholders of the suite's scripts; dates in ISO form, which the dialect reads on every backend.
QString reemplazarMarcas(QString lote, const QString& base) {
    // The date is taken anew for each batch and pass, so the NOW mark gives the moment the batch
    // is prepared, not the start of the script. addYears moves 29 February to the 28th when the
    // other year has none: on 2024-02-29 the DATE+YEAR mark gives 2025-02-28.
    const QDate hoy = QDate::currentDate();
    const QString iso = QStringLiteral("yyyy-MM-dd");
    lote.replace(QLatin1String("<DATE>"), hoy.toString(iso));
    lote.replace(QLatin1String("<NOW>"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    lote.replace(QLatin1String("<DATE+YEAR>"), hoy.addYears(1).toString(iso));
    lote.replace(QLatin1String("<DATE-YEAR>"), hoy.addYears(-1).toString(iso));
    lote.replace(QLatin1String("<DATABASE>"), base.toUpper());
    return lote;
}

// The restricted form lists only accounts linked in MA_CUENTAS_USUARIOS to the group of the
// TA_USUARIOS row whose name is the server login (SYSTEM_USER); the other form lists all of
// MA_CUENTAS.
QString vistaCuentas(bool confidenciales) {
    if (confidenciales)
        return QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS ") + QStringLiteral(" AS ") +
               QStringLiteral(" SELECT MA_CUENTAS.* ") + QStringLiteral(" FROM MA_CUENTAS_USUARIOS INNER JOIN ") +
               QStringLiteral(" MA_CUENTAS ON  ") + QStringLiteral(" MA_CUENTAS_USUARIOS.Cuenta = MA_CUENTAS.CODIGO INNER  ") +
               QStringLiteral(" Join TA_USUARIOS ON ") + QStringLiteral(" MA_CUENTAS_USUARIOS.GrupoUser = TA_USUARIOS.Grupo  ") +
               QStringLiteral(" Where (TA_USUARIOS.Nombre = SYSTEM_USER)");
    return QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS ") + QStringLiteral(" AS ") + QStringLiteral(" SELECT * ") +
           QStringLiteral(" FROM MA_CUENTAS");
}

// The operator answers the reporter: true to try the step again.
bool reintentar(const ErrorInfo& e) { return MostrarError(e, QVariant(), QStringLiteral("Ejecutar")) == vbRetry; }

} // namespace

void setPedirClave(PedirClave f) { pedirClave() = std::move(f); }

// Blanks around the value are dropped, so a setting of blanks alone counts as no code and Ejecutar
// refuses the line it asks about.
QString claveConfigurada() {
    return IniReader()
        .readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("Seguridad"), QStringLiteral("ClaveScripts"))
        .trimmed();
}

// Ejecutar tests 208 before it asks here, so in a run that number leads to another pass and, if it
// remains after the last one, to a log entry; the other numbers are counted as ignored and not
// retried.
bool errorIgnorado(int nativo) {
    switch (nativo) {
    case 208:
    case 1779:
    case 1781:
    case 1913:
    case 2714:
    case 2729: return true;
    default: return false;
    }
}

void DibujarProgreso(QWidget* Imagen, float Valor, float Maximo, bool Exacto, const QString& Texto) {
    auto* label = qobject_cast<QLabel*>(Imagen);
    if (!label || Maximo == 0) return;
    float fraccion;
    if (Valor == -1) {
        fraccion = valorRecordado() / Maximo;
    } else {
        valorRecordado() = Valor;
        fraccion = Valor / Maximo;
    }
    // Rounded to the nearest whole number. Unless Exacto is set, 0 and 100 are kept off the
    // caption: 1 of 300 rounds to 0 and shows 1%, 299 of 300 rounds to 100 and shows 99%. The bar
    // still uses the unrounded fraction.
    int porcentaje = int(fraccion * 100 + 0.5f);
    if (!Exacto) {
        if (porcentaje == 0) porcentaje = 1;
        if (porcentaje == 100) porcentaje = 99;
    }
    const QString leyenda = Texto + QLatin1Char(' ') + QString::number(porcentaje) + QLatin1Char('%');
    const QSize tam = label->size().expandedTo(QSize(1, 1));
    QPixmap pm(tam);
    pm.fill(Qt::white);
    QPainter p(&pm);
    const QColor azul(0, 0, 128);
    p.setPen(azul);
    p.drawText(pm.rect(), Qt::AlignCenter, leyenda);
    // Above 1 the bar stops at the label's edge, though the caption can still read more than 100%.
    if (fraccion > 0) {
        // The bar covers the caption inverted, as the not-xor pen drew it.
        const QRect barra(0, 0, int(tam.width() * qMin(fraccion, 1.0f)), tam.height());
        p.fillRect(barra, azul);
        p.setClipRect(barra);
        p.setPen(Qt::white);
        p.drawText(pm.rect(), Qt::AlignCenter, leyenda);
    }
    p.end();
    label->setPixmap(pm);
    label->repaint();
}

void ActualizarEstado(const QString& Texto, QWidget* Formulario) {
    if (!Formulario) return;
    if (QWidget* pic = Formulario->findChild<QWidget*>(QStringLiteral("picStatus"))) DibujarProgreso(pic, -1, 100, false, Texto);
}

// One routine for the passes over a script: they share what ran, what failed only because an
// object was not there yet, and the continuous mode's place, and their order is the point: a
// batch already run is never run again.
Resultado Ejecutar(const QString& Archivo, QWidget* Formulario, const QString& Buscar, bool& ClaveValidada, bool ModoContinuo) {
    Resultado r;
    if (Archivo.isEmpty()) return r;
    Session& s = session();
    DB_Dll& db = *s.gDB;

    const QTime ahora = QTime::currentTime();
    r.archivoLog = errorlog::carpetaTemporal() + QStringLiteral("Script") + QString::number(ahora.hour()) +
                   QString::number(ahora.minute()) + QString::number(ahora.second()) + QStringLiteral(".TXT");
    bool confidenciales = false;
    if (Archivo.contains(QLatin1String("VISTAS")))
        confidenciales = CfgEsSiExacto(Cfg(QStringLiteral("SS_Confidencialidad"), QStringLiteral("DATOS")));

    QFile log(r.archivoLog);
    // When the operator gives up here the run goes on without a log: escribirLog then writes
    // nothing, but errors are still counted.
    while (!errorlog::abrirParaAgregar(log)) {
        if (!reintentar(ErrorInfo::make(75, QStringLiteral("No se puede escribir el archivo ") + r.archivoLog))) break;
    }
    QFile script(Archivo);
    while (!script.open(QIODevice::ReadOnly)) {
        if (!reintentar(ErrorInfo::make(53, QStringLiteral("No se encontró el archivo: ") + Archivo))) return r;
    }
    QString contenido = QString::fromUtf8(script.readAll());
    script.close();
    QStringList lineas = contenido.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();

    auto escribirLog = [&](const QString& texto) {
        if (log.isOpen()) log.write(texto.toLocal8Bit());
    };
    // Logs the error with the batch as it was run, placeholders replaced. Batches still failing
    // with 208 are logged only after the last pass, so primerError can be an error that came up
    // later than theirs.
    auto registrarError = [&](int nativo, const QString& descripcion, const QString& lote) {
        const QDateTime t = QDateTime::currentDateTime();
        escribirLog(asteriscos() + kCrLf + t.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" - ") +
                    t.time().toString(QStringLiteral("HH:mm:ss")) + kCrLf + QStringLiteral("  Error ") + QString::number(nativo) +
                    QLatin1Char(' ') + descripcion + kCrLf + asteriscos() + kCrLf + lote +
                    (lote.endsWith(kCrLf) ? QString() : kCrLf) + asteriscos() + kCrLf);
        if (r.erroresRegistrados == 0) r.primerError = descripcion;
        ++r.erroresRegistrados;
    };
    db::Connection& cnn = db.gCnn();

    QStringList lotes{QString()};
    // Continuous mode state.
    QString acumulado;
    bool mostrarErrores = true, nadaProcesado = true;
    // Runs what continuous mode has gathered. Errors go to message boxes instead of the log, and
    // erroresRegistrados does not count them. Answering No silences the errors that follow, except
    // that of the last statement (final), which is shown in any case.
    auto ejecutarAcumulado = [&](bool final) {
        QString texto = acumulado;
        texto.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        cnn.errors().clear();
        db.EjecutaConsultaSQL(texto);
        ++r.lotesEjecutados;
        if (!cnn.errors().isEmpty()) {
            const QString d = cnn.errors().first().description;
            if (final) {
                MsgBox(d);
            } else if (mostrarErrores) {
                if (MsgBox(QStringLiteral("Ocurrio el siguiente error ") + d + kCrLf +
                               QStringLiteral("- De continuar los errores, desea seguir visualizandolos?"),
                           vbYesNo, QStringLiteral("Atencion")) == vbNo)
                    mostrarErrores = false;
            }
            if (!final) ActualizarEstado(QStringLiteral("Ejecutando... ERROR"), Formulario);
            cnn.errors().clear();
        }
    };

    bool abortar = false;
    for (QString linea : lineas) {
        if (linea.endsWith(QLatin1Char('\r'))) linea.chop(1);
        QString recortada = linea.trimmed();
        // A byte order mark can also start a line further down, as when files were joined: it is
        // one character, or three when its bytes were once read as Latin-1. Left in place, it
        // would hide a GO or a comment sign from the tests below.
        if (recortada.startsWith(QChar(0xFEFF)) || recortada.startsWith(QStringLiteral("ï»¿"))) {
            recortada = recortada.mid(recortada.startsWith(QChar(0xFEFF)) ? 1 : 3).trimmed();
            linea = recortada;
        }
        // Skipped before the access-code test, so a commented-out drop table asks for nothing.
        if (recortada.startsWith(QLatin1String("--"))) continue;
        ActualizarEstado(QStringLiteral("Analizando Script ") + QString::number(ModoContinuo ? 0 : lotes.size() - 1), Formulario);
        // One correct answer covers the remaining lines and, as ClaveValidada is the caller's
        // variable, later calls that pass it on. After a refusal standard mode has run nothing,
        // since its batches run after this loop; in continuous mode earlier statements may already
        // have run.
        if (lineaDestructiva(linea) && !ClaveValidada) {
            const QString prompt = QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..") + kCrLf + linea;
            const QString respuesta = pedirClave() ? pedirClave()(prompt, QStringLiteral("Atencion"))
                                                   : QInputDialog::getText(nullptr, QStringLiteral("Atencion"), prompt,
                                                                           QLineEdit::Password);
            const QString clave = claveConfigurada();
            if (clave.isEmpty() || respuesta.compare(clave, Qt::CaseInsensitive) != 0) {
                MsgBox(QStringLiteral("SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA... NO ESTA PERMITIDO LA "
                                      "EJECUCION DE ESTOS COMANDOS...") +
                           kCrLf + QStringLiteral("OPERACION ABORTADA!!!"),
                       vbCritical, QStringLiteral("ATENCION!"));
                r.claveRechazada = true;
                abortar = true;
                break;
            }
            ClaveValidada = true;
        }
        if (!ModoContinuo) {
            // The separator must stand alone on its line, in upper case: the lines A, GO, B give
            // two batches. A GO at the end of the file leaves an empty last batch, which the
            // passes skip.
            if (recortada == QLatin1String("GO") || recortada == QLatin1String("/")) lotes << QString();
            else if (!recortada.isEmpty()) lotes.last() += linea + kCrLf;
        } else {
            if (recortada.startsWith(QLatin1String("go"))) continue;
            // The start of a new statement runs the one gathered before it; the last one has no
            // successor and runs after the loop. The untrimmed line is tested, so an indented IF
            // NOT EXISTS stays part of the current statement.
            if (linea.startsWith(QLatin1String("IF NOT EXISTS")) && !nadaProcesado) {
                ejecutarAcumulado(false);
                acumulado = linea + kCrLf;
            } else if (!recortada.isEmpty()) {
                acumulado += linea + kCrLf;
            }
            procesarEventos();
            ActualizarEstado(QStringLiteral("Ejecutando... ") + linea.left(100), Formulario);
            nadaProcesado = false;
        }
        procesarEventos();
    }

    if (!abortar && ModoContinuo) {
        if (!acumulado.trimmed().isEmpty()) ejecutarAcumulado(true);
        r.ejecutado = true;
    } else if (!abortar) {
        cnn.errors().clear();
        db.EjecutaConsultaSQL(QStringLiteral("SET NOCOUNT ON"));
        if (!cnn.errors().isEmpty()) {
            MsgBox(cnn.errors().first().description);
            cnn.errors().clear();
        }
        // Pass 1 runs every batch; a later pass runs again only the batches that failed because an
        // object was not there yet (native 208), so that nothing that already ran runs twice.
        QList<int> porEjecutar;
        for (int i = 0; i < lotes.size(); ++i) porEjecutar << i;
        QHash<int, QPair<QString, QString>> faltantes; // batch -> (error text, batch as run)
        // Suppose batch 3 reads a table that batch 7 creates: pass 1 fails on 3 with 208 and runs
        // 7, and pass 2 runs 3 alone. The limit ends the run when a missing object never appears.
        for (int pasada = 1; pasada <= 20 && !porEjecutar.isEmpty(); ++pasada) {
            r.pasadas = pasada;
            QList<int> fallidos;
            faltantes.clear();
            for (int i : porEjecutar) {
                QString lote = reemplazarMarcas(lotes.at(i), db.gDBName);
                procesarEventos();
                if (!Buscar.isEmpty() && !lote.contains(Buscar)) continue;
                // The script's own text for this view is discarded and the program's version runs
                // in its place.
                if ((Archivo.contains(QLatin1String("VISTAS")) || Archivo.contains(QLatin1String("COMPLETO"))) &&
                    lote.contains(QLatin1String("CREATE VIEW dbo.SS_MA_CUENTAS")))
                    lote = vistaCuentas(confidenciales);
                ActualizarEstado(QStringLiteral("Ciclo: ") + QString::number(pasada) + QLatin1Char('(') + QString::number(i) +
                                     QStringLiteral(" de ") + QString::number(lotes.size() - 1) + QLatin1Char(')'),
                                 Formulario);
                if (pasada == 1 && lote.contains(QLatin1String("FMT_ESTADISTICAFH"))) continue;
                if (pasada > 1 && lote.contains(QLatin1String("drop "))) continue;
                if (lote.trimmed().isEmpty()) continue;
                cnn.errors().clear();
                db.EjecutaConsultaSQL(lote);
                ++r.lotesEjecutados;
                if (!cnn.errors().isEmpty()) {
                    // Only the first error decides how the whole batch is classed.
                    const int nativo = cnn.errors().first().nativeError;
                    const QString descripcion = cnn.errors().first().description;
                    if (nativo == 208) {
                        fallidos << i;
                        faltantes.insert(i, {descripcion, lote});
                    } else if (!errorIgnorado(nativo)) {
                        registrarError(nativo, descripcion, lote);
                    } else {
                        if (r.erroresIgnorados++ == 0) r.primerErrorIgnorado = descripcion;
                    }
                }
                cnn.errors().clear();
                procesarEventos();
            }
            porEjecutar = fallidos;
        }
        // What still misses an object after the last pass is a real failure: it is logged.
        for (int i : porEjecutar) registrarError(208, faltantes.value(i).first, faltantes.value(i).second);
        r.ejecutado = true;
    }

    // Closed before the log is opened for the operator, so that buffered entries are in the file.
    log.close();
    if (r.erroresRegistrados > 0 && s.gParametroAdicional != QLatin1String("Automatica")) {
        MsgBox(QStringLiteral("Se detectaron errores, consulte el archivo ") + r.archivoLog);
        AbrirArchivoAsociado(r.archivoLog, true);
    }
    return r;
}

} // namespace tv::stuff3
