/*
 * Runs a report print from the settings kept in TvPrint2 to its destination: it loads the
 * template, applies selection, order, formulas and sub-reports, reads the data, then shows,
 * prints, exports or mails the result. Destination, printer and file options must be set before
 * ImprimirReporte, which uses them as they stand. Assigned formulas serve successive prints until
 * they are replaced or FinalizarTrabajo clears them. The mail hook is kept apart from the
 * component, in one static that the install function fills and the mail branch calls.
 */
#include "printing/reports/tvprint2.h"
#include "printing/reports/errorreporte.h"
#include "printing/reports/reporte.h"
#include "printing/reports/vistaprevia.h"
#include "common/store/config.h"
#include "common/text/formulas.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/impresoras.h"
#include "platform/msgbox.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace tv::reportes {

namespace {

// Returned by reference so that installing writes to the same object the print later calls. Being
// a local static, it exists whenever it is first asked for, and it is empty until a hook is
// installed.
GanchoCorreo& ganchoCorreo() {
    static GanchoCorreo g;
    return g;
}

// The folder where the PDFs handed to the mail are written; it lives as long as the program, so
// that the mail window may still attach them after the print returned.
QString carpetaCorreo() {
    // Created once: if that fails, later calls raise the error again without a new attempt.
    static QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("cliepro-correo-XXXXXX")));
    if (!dir.isValid()) fallo(QStringLiteral("No se pudo crear la carpeta temporal del correo"));
    return dir.path();
}

// The counter makes each name new within the run, so a PDF still waiting to be attached is not
// overwritten: "Libro Diario.xml" first gives "Libro_Diario_1.pdf". The replacement also removes
// percent signs, which the second arg could otherwise take for a place marker.
QString archivoCorreo(const QString& reporte) {
    static int n = 0;
    QString base = QFileInfo(reporte.trimmed()).completeBaseName();
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    if (base.isEmpty()) base = QStringLiteral("Reporte");
    return QDir(carpetaCorreo()).filePath(QStringLiteral("%1_%2.pdf").arg(base).arg(++n));
}

} // namespace

void instalarGanchoCorreo(GanchoCorreo gancho) { ganchoCorreo() = std::move(gancho); }
bool ganchoCorreoInstalado() { return bool(ganchoCorreo()); }

// Constructor and destructor are defined here because the header only declares ListaImpresoras,
// and unique_ptr needs the full type to delete it.
TvPrint2::TvPrint2() : m_impresoras(std::make_unique<ListaImpresoras>()) {}
TvPrint2::~TvPrint2() = default;

void TvPrint2::PropiedadReporte(const QString& opcion, const QVariant& valor) {
    const QString o = opcion.trimmed();
    if (o.compare(QLatin1String("PrintFileName"), Qt::CaseInsensitive) == 0) {
        m_archivo = valor.toString().trimmed();
    } else if (o.compare(QLatin1String("PrintFileType"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const int t = valor.toInt(&ok);
        // Checked before it is stored, so a rejected code leaves the previous format in force.
        if (!ok || (t != kArchivoPdf && t != kArchivoReporte && t != kArchivoXlsx && t != kArchivoHtml && t != kArchivoRtf))
            fallo(QStringLiteral("Formato de archivo no soportado: %1").arg(valor.toString()));
        m_tipoArchivo = t;
    } else {
        fallo(QStringLiteral("Opcion de reporte desconocida: %1").arg(o));
    }
}

// Replaces the earlier list instead of adding to it; an empty list clears it.
void TvPrint2::AsignarFormulas(const QStringList& formulas, int) {
    m_formulas.clear();
    for (const QString& f : formulas)
        if (!f.trimmed().isEmpty()) m_formulas << f;
}

void TvPrint2::FinalizarTrabajo(int) {
    m_formulas.clear();
    m_opcionImpresion = false;
    m_impresoras->olvidar();
}

void TvPrint2::ImprimirReporte(const QString& reporte, const QStringList& ordenes, const QString& seleccion,
                               const QString& /*conexion*/, const QString& formula1, const QString& formula2,
                               const QString& formula3, const QString& formula4, const QString& formula5,
                               const QString& subreporte1, const QString& subreporte2, const QString& subreporte3) {
    // Destination and file name are checked before the template is loaded, so a wrong setting
    // costs no query.
    const int destino = m_destino;
    if (destino != DestinoPantalla() && destino != DestinoImpresora() && destino != DestinoArchivo() && destino != DestinoEmail())
        fallo(QStringLiteral("Destino de impresion desconocido: %1").arg(destino));
    if (destino == DestinoArchivo() && m_archivo.isEmpty())
        fallo(QStringLiteral("No se indico el archivo donde imprimir el reporte %1").arg(reporte.trimmed()));

    QStringList carpetas;
    // The program folder goes ahead of the default ones, without its trailing separators. A path
    // made only of separators ends up empty and is left out.
    QString ruta = m_rutaAplicacion.trimmed();
    while (ruta.endsWith(QLatin1Char('\\')) || ruta.endsWith(QLatin1Char('/'))) ruta.chop(1);
    if (!ruta.isEmpty()) carpetas << ruta;
    carpetas << carpetasPredeterminadas();

    // The data is read on the session's own connection: the report connection text holds the
    // database password and goes nowhere.
    auto r = std::make_shared<Reporte>(cargarPlantilla(reporte.trimmed(), carpetas));
    r->setCarpetas(carpetas);
    r->setSeleccion(seleccion);
    r->setOrdenes(ordenes);
    QStringList asignaciones = m_formulas;
    for (const QString* f : {&formula1, &formula2, &formula3, &formula4, &formula5})
        if (!f->trimmed().isEmpty()) asignaciones << *f;
    // Formulas the template takes from the configuration are added only if the caller did not
    // assign them, so the caller's value wins. LiteralFormula turns the configured text into a
    // literal of the formula language.
    const QHash<QString, QString> asignadas = leerAsignaciones(asignaciones);
    for (const auto& [formula, clave] : r->plantilla().formulasConfiguracion)
        if (!asignadas.contains(formula)) asignaciones << formula + QStringLiteral(" = ") + LiteralFormula(Cfg(clave).trimmed());
    r->setAsignaciones(asignaciones);
    r->setSubreportes({subreporte1, subreporte2, subreporte3});
    // Comes after all the settings, which shape what is read, and before any rendition, since
    // those work on the rows read here.
    r->leer(session().gDB->gCnn());

    if (destino == DestinoPantalla()) {
        // The preview shares ownership of the report, because its window stays open after this
        // call returns.
        MostrarVistaPrevia(r);
    } else if (destino == DestinoImpresora()) {
        // A station names the printer as it sees it (a queue's description, possibly); the job
        // goes to the queue behind that name.
        const QString nombre = !m_dispositivo.trimmed().isEmpty() ? m_dispositivo : m_impresora;
        // When no queue matches, the name goes on as given; imprimir then strips any port and
        // raises the error if it is not installed.
        const QString cola = m_impresoras->cola(nombre);
        r->imprimir(cola.isEmpty() ? nombre.trimmed() : cola, r->plantilla().titulo);
    } else if (destino == DestinoArchivo()) {
        switch (m_tipoArchivo) {
        case kArchivoXlsx: r->exportarPlanilla(m_archivo); break;
        case kArchivoHtml: r->exportarHtml(m_archivo); break;
        case kArchivoRtf: r->exportarRtf(m_archivo); break;
        // Takes the two remaining codes PropiedadReporte accepts, kArchivoPdf and kArchivoReporte.
        default: r->exportarPdf(m_archivo); break;
        }
    } else {
        if (!ganchoCorreo()) {
            MsgBox(QStringLiteral("La opción \"Enviar por E-mail\" todavía no está disponible en este programa."), vbInformation,
                   QStringLiteral("Aviso"));
            return;
        }
        const QString pdf = archivoCorreo(reporte);
        // The PDF is complete before the hook gets its path; if the export fails, the hook is not
        // called.
        r->exportarPdf(pdf);
        ganchoCorreo()(pdf, reporte.trimmed());
    }
}

} // namespace tv::reportes

namespace tv::ModGlobal {

reportes::TvPrint2& gImpresion() {
    static reportes::TvPrint2 p;
    return p;
}

} // namespace tv::ModGlobal
