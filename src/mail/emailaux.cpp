#include "mail/emailaux.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include "mail/transporte.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTime>
#include <memory>

namespace tv {

namespace eMailAux {

int gEnvioAutomatico = 0;
QStringList gDestinatarios{QString()};
QString gUIDL;
QString gCuentaEmail;

namespace {

QString& rutaEstilo() {
    static QString r;
    return r;
}

// The paths this program handed out: only these may be deleted when asked for again.
QSet<QString>& entregadas() {
    static QSet<QString> s;
    return s;
}

QString conPunto(QString& ext) {
    if (!ext.startsWith(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
    return ext;
}

} // namespace

QString carpetaTemporal() { return errorlog::carpetaTemporal(); }

// A free path for a time-stamp name: hhmmss first, then hhmmss_1, hhmmss_2... so that two calls in
// the same second do not share (and overwrite) one file.
QString nombreLibre(const QString& carpeta, const QString& ext) {
    const QString base = carpeta + QTime::currentTime().toString(QStringLiteral("hhmmss"));
    // The names handed out are never handed out again, so the count goes on from the last one of
    // the same second: a send to many addresses looked at every earlier name once per message.
    static QString ultima;
    static int n = 0;
    if (ultima != base + ext) {
        ultima = base + ext;
        n = 0;
    }
    QString ruta = n == 0 ? base + ext : base + QLatin1Char('_') + QString::number(n) + ext;
    while (entregadas().contains(ruta) || QFileInfo::exists(ruta)) ruta = base + QLatin1Char('_') + QString::number(++n) + ext;
    entregadas().insert(ruta);
    return ruta;
}

QString ArchivoTemporal(const QString& nombre, QString& Extension) {
    conPunto(Extension);
    const QString carpeta = carpetaTemporal();
    if (nombre.isEmpty()) return nombreLibre(carpeta, Extension);
    QString ruta = carpeta + nombre + Extension;
    if (QFileInfo::exists(ruta)) {
        // A file of ours from an earlier call is replaced; someone else's is left alone and the
        // caller gets a name of its own beside it.
        if (entregadas().contains(ruta) && QFile::remove(ruta)) return ruta;
        for (int n = 1; QFileInfo::exists(ruta); ++n) ruta = carpeta + nombre + QLatin1Char('_') + QString::number(n) + Extension;
    }
    entregadas().insert(ruta);
    return ruta;
}

namespace {

bool reporteExiste(const QString& reporte) {
    if (!reporte.isEmpty() && QFileInfo(reporte).isFile()) return true;
    MsgBox(QStringLiteral("No se encontró el Reporte: ") + QStringLiteral("\r\n") + reporte, vbInformation,
           QStringLiteral("Aviso al Operador!!!"));
    return false;
}

} // namespace

void ExportarReporte(const QString& reporte, const QString& destino, int formato) {
    if (!reporteExiste(reporte)) return;
    serviciosEnviar().exportarReporte(reporte, destino, formato, nullptr);
}

void ExportarArchivo(const QString& reporte, const QString& destino, int formato) {
    if (!reporteExiste(reporte)) return;
    for (;;) {
        QString error;
        if (serviciosEnviar().exportarReporte(reporte, destino, formato, &error)) return;
        const int r = MsgBox(QStringLiteral("Ha ocurrido el siguiente error al intentar exportar el Archivo ") +
                                 QStringLiteral("0 ") + error,
                             vbAbortRetryIgnore | vbQuestion, QStringLiteral("ExportarArchivo"));
        if (r != vbRetry) return;
    }
}

namespace {

const char* const kEstiloAntes[] = {
    "/* Zadovid oz Ovarudorezu: style sheet */",
    "/* Define colores, fuentes y atributos de estilo  */",
    "/* Background de página */",
    "body { background-color: #FFFFFF }",
    "/* Colores de los enlaces */",
    "A:active { COLOR: red; text-decoration: none}",
    "A:link { COLOR: black; text-decoration: none }",
    "A:visited { COLOR: black; text-decoration: none }",
    "A {COLOR: black; text-decoration: none }",
    "/* Colores generales */",
    ".Header { background: #EEEEEE; font-size: 17; FONT-WEIGHT: bolder; color: black;}",
    ".SubroutineHeader { COLOR: #3333cc; FONT-SIZE: 15; FONT-WEIGHT: bolder; Text-Decoration: Underline;}",
    "/* Colores de tabla */",
    ".TableTitulo{ background: #000066; font-size: 11; FONT-FAMILY: Verdana; Text-Decoration: Bold; color: #FFFFFF; }",
    ".TableCaption { background: #000066; font-size: 10; FONT-FAMILY: Verdana; color: #FFFFFF;}",
    ".TableSubcaption { background: #EEEEEE; font-size: 12; FONT-WEIGHT: bolder; color: #AA00AA;}",
    ".TableDetalles{ Border=0 CellPadding=3 CellSpacing=1;}",
    ".TableRow{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRow2{ background: #f0dab9; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowPar{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowImpar{ background: white; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableNormal{ background: #E6E6E6; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
};

const char* const kEstiloDespues[] = {
    ".TableRowAbierto{  font-size: 10; FONT-FAMILY: Verdana; font-color: black;}",
    ".TableRowColor { background: #FFFFFF; }",
    ".RowHeader { background: #EEEEFF;}",
    ".TableCABDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    ".TableRowDetalle{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Italic;}",
    ".TableCabeceraCaption{ font-size: 11; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCabeceraValor{ font-size: 10; FONT-FAMILY: arial; font-color: black; Text-Decoration: Bold;}",
    ".TableCABpIE{ font-size: 10; FONT-FAMILY: verdana; font-color: black; Text-Decoration: Bold;}",
    "/* Barra de navegación */",
    ".BotonEnabled {background-color:#EEEEFF; color:#0000FF;}",
    ".BotonDisabled {background-color:#CCCCFF; color:#000000;}",
};

void linea(QFile& f, const QString& texto) { f.write(aWindows1252(texto) + "\r\n"); }

} // namespace

void cerrarArchivoGenTmp();

void GenerarEstiloCSS(const QString& carpeta) {
    // The temporary export file may be open: it is the one file closed here (other writers'
    // files are theirs).
    cerrarArchivoGenTmp();
    Session& s = session();
    const QString dir = s.gUtil->withTrailingSeparator(carpeta);
    auto f = std::make_unique<QFile>(dir + QStringLiteral("Style_DuzaZURI.css"));
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // The usual name is held by someone: a name of the moment beside it.
        f = std::make_unique<QFile>(dir + QStringLiteral("Style_DuzaZURI_") +
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                    QStringLiteral(".css"));
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    }
    rutaEstilo() = f->fileName();
    for (const char* l : kEstiloAntes) linea(*f, QString::fromUtf8(l));
    try {
        DB_Dll& db = *s.gDB;
        db::Recordset rs;
        db.AbrirRecordset(QStringLiteral("select * from ta_clasificaciones"), rs, nullptr, 0, 1);
        while (rs.isOpen() && !rs.eof()) {
            const QVariant color = rs.value(QStringLiteral("Color"));
            if (!color.isNull() && !s.gUtil->textOf(color).isEmpty()) {
                linea(*f, QStringLiteral(".TableRowClasificacion") +
                              s.gUtil->textOf(rs.value(QStringLiteral("codigo"))).trimmed() + QStringLiteral("{ background: ") +
                              ColorAHtml(s.gUtil->textOf(color).trimmed()) +
                              QStringLiteral("; font-size: 10; FONT-FAMILY: Verdana; font-color: black;}"));
            }
            rs.moveNext();
        }
        db.CierraRecordset(rs);
    } catch (const RuntimeError&) {
        // A colour that is not a number ends the sheet where it stands.
        f->close();
        return;
    }
    for (const char* l : kEstiloDespues) linea(*f, QString::fromUtf8(l));
    f->close();
}

QString rutaEstiloCSS() { return rutaEstilo(); }

QString TextoAHtml(QString& texto) {
    texto.replace(QLatin1Char('\r'), QStringLiteral("<BR>"));
    return QStringLiteral("<HTML>") + QStringLiteral("<BODY>") + texto + QStringLiteral("</BODY>") + QStringLiteral("</HTML>");
}

QString ColorAHtml(const QString& Color) {
    bool ok = false;
    const QString html = ColorARGB(Color, &ok);
    if (!ok) throw RuntimeError(13, QStringLiteral("No coinciden los tipos"));
    return html;
}

} // namespace eMailAux

QString GeneraArchivoPie() {
    const QString ruta = eMailAux::carpetaTemporal() + QStringLiteral("PiePag.htm");
    QFile f(ruta);
    for (;;) {
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) break;
        const int r = MostrarError(ErrorInfo::make(75, f.errorString()), QVariant(), QStringLiteral("GeneraArchivoPie"));
        if (r != vbRetry) return QString();
    }
    // The company's name is text, not markup: an ampersand or a "<" in it must not break the page.
    const QString nombre = Cfg(QStringLiteral("NOMBRE")).toHtmlEscaped();
    const QString lineas[] = {QStringLiteral("<HTML>"),  QStringLiteral("<HEAD>"),
                              QStringLiteral("</HEAD>"), QStringLiteral("<BODY>"),
                              QStringLiteral("<BR>"),    QStringLiteral("<B>") + nombre + QStringLiteral("</B><BR>"),
                              QStringLiteral("<BR>"),    QStringLiteral("<BR>"),
                              QStringLiteral("</BODY>"), QStringLiteral("</HTML>")};
    for (const QString& l : lineas) f.write(aWindows1252(l) + "\r\n");
    f.close();
    return ruta;
}

namespace {

struct EstadoGenTmp {
    QString ruta;
    std::unique_ptr<QFile> archivo;
};

EstadoGenTmp& genTmp() {
    static EstadoGenTmp e;
    return e;
}

} // namespace

namespace eMailAux {
QString nombreLibre(const QString& carpeta, const QString& ext);
void cerrarArchivoGenTmp() {
    if (genTmp().archivo) genTmp().archivo->close();
    genTmp().archivo.reset();
}
} // namespace eMailAux

void GenTmp(qint16 Operacion, const QString& Linea, QString& Extension, QString& RutaArchivo) {
    EstadoGenTmp& e = genTmp();
    auto escribir = [&](const QString& texto) {
        // A spreadsheet's lines end in CR LF; every other file's in CR CR LF, as the suite's
        // readers of these files expect.
        const bool xls = e.ruta.right(3).compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
        return e.archivo->write(aWindows1252(texto) + (xls ? QByteArray("\r\n") : QByteArray("\r\r\n"))) >= 0;
    };
    switch (Operacion) {
    case 1: {
        // A file left open by an earlier create is closed first: nothing stays open behind it.
        eMailAux::cerrarArchivoGenTmp();
        e.ruta.clear();
        if (!Extension.startsWith(QLatin1Char('.'))) Extension.prepend(QLatin1Char('.'));
        e.ruta = !RutaArchivo.isEmpty() ? RutaArchivo : eMailAux::nombreLibre(eMailAux::carpetaTemporal(), Extension);
        auto f = std::make_unique<QFile>(e.ruta);
        for (;;) {
            if (f->open(QIODevice::WriteOnly | QIODevice::Truncate)) break;
            const int r = MostrarError(ErrorInfo::make(75, f->errorString()), QVariant(), QStringLiteral("GenTmp"));
            if (r == vbRetry) continue;
            return;
        }
        e.archivo = std::move(f);
        if (!Linea.trimmed().isEmpty()) escribir(Linea);
        break;
    }
    case 2:
        // No file open: nothing to write to, and the caller's path stays as it was.
        if (!e.archivo) return;
        escribir(Linea);
        break;
    case 3:
        eMailAux::cerrarArchivoGenTmp();
        AbrirArchivoAsociado(e.ruta, true);
        break;
    case 4:
        eMailAux::cerrarArchivoGenTmp();
        QFile::remove(e.ruta);
        break;
    case 5: eMailAux::cerrarArchivoGenTmp(); break;
    default: break;
    }
    RutaArchivo = e.ruta;
}

} // namespace tv
