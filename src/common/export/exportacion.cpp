/*
 * Carries rows from a recordset or an on-screen table into a Libro workbook and brings the export
 * to its end. volcarFilas pulls one row at a time from a FuenteFilas, writes its cells and reports
 * to an Avance that may ask to stop; its FinFilas then tells terminar whether to save or discard
 * the workbook. exportarConsulta wraps this for a query: it holds the busy flag, removes the
 * earlier file, opens and closes the recordset, and leaves the writing to a callback.
 */
#include "common/export/exportacion.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "common/windows/dll_display.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryFile>

namespace tv {

// ---- the picture box ----

CuadroAvance::CuadroAvance(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QSize CuadroAvance::sizeHint() const { return QSize(128, fontMetrics().height() + 4); }

void CuadroAvance::dibujar(double porcentaje, QColor color, const QString& texto) {
    m_porcentaje = qBound(0.0, porcentaje, 100.0);
    m_color = color;
    m_texto = texto;
    repaint();
}

void CuadroAvance::paintEvent(QPaintEvent*) {
    // Composed in an image because raster operations are not supported by every paint device. The
    // image covers the whole widget, as WA_OpaquePaintEvent requires: Qt no longer erases the
    // background.
    QImage img(size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font());
        p.setPen(Qt::black);
        p.drawText(img.rect(), Qt::AlignCenter, m_texto);
        // The bar is combined with what lies under it (inverted exclusive or), so the text under
        // the bar shows in the opposite colour.
        p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        // The result is the inverted bar colour xor the pixel. With red (FF0000) the inverse is
        // 00FFFF, so white paper turns FF0000, red, and black text turns 00FFFF, cyan.
        p.fillRect(QRectF(0, 0, width() * m_porcentaje / 100.0, height()), m_color);
    }
    QPainter w(this);
    w.drawImage(0, 0, img);
}

void DibujarAvanceTexto(CuadroAvance* Pic, double Porcentaje, long Color, const QString& Texto) {
    if (!Pic) return;
    const long r = qRound64(Porcentaje);
    const QString s = Texto + QStringLiteral(" ") + (r == 0 ? QString() : QString::number(r)) + QStringLiteral("%");
    // The lowest byte is red: the 255 that AvanceCuadro passes becomes QColor(255, 0, 0).
    Pic->dibujar(Porcentaje, QColor(int(Color & 0xFF), int((Color >> 8) & 0xFF), int((Color >> 16) & 0xFF)), s);
}

namespace exportar {

// ---- progress ----

bool Frecuencia::toca(bool forzar) {
    // A timer not yet started counts as due, so the first call draws at once; a forced call also
    // begins a new 200 ms wait.
    if (!m_reloj.isValid() || forzar || m_reloj.elapsed() >= 200) {
        m_reloj.restart();
        return true;
    }
    return false;
}

void AvanceCartel::inicio(qint64) {
    QCoreApplication::processEvents();
    gCartel().CartelInicio(QStringLiteral("Exportando a Excel"), m_cancelar ? 1 : 0);
    QCoreApplication::processEvents();
}

bool AvanceCartel::paso(qint64 hechas, qint64 total, bool ultimo) {
    // Between refreshes the answer is false without asking the banner, so a cancel is noticed at
    // the next refresh, at the latest on the forced last call.
    if (!m_frecuencia.toca(ultimo)) return false;
    bool cancelado = false;
    gCartel().CartelMostrar(cancelado, QStringLiteral("Exportando a Excel"), QStringLiteral("Espere Por Favor"),
                            QString::number(hechas) + QStringLiteral(" de ") + QString::number(total));
    return m_cancelar && cancelado;
}

void AvanceCartel::fin(bool) { gCartel().CartelCerrar(); }

bool AvanceCuadro::paso(qint64 hechas, qint64 total, bool ultimo) {
    // Worked out on every call, also when nothing is drawn, so the cancel line below shows the
    // current value. A total of zero or less gives 0 instead of a division by zero.
    m_porcentaje = total > 0 ? double(hechas) * 100.0 / double(total) : 0.0;
    if (m_frecuencia.toca(ultimo)) {
        DibujarAvanceTexto(m_pic, m_porcentaje, 255,
                           m_titulo + QStringLiteral(" Leidos: ") + QString::number(hechas) + QStringLiteral(" DE ") +
                               QString::number(total) + QStringLiteral(" Avance: "));
        QCoreApplication::processEvents();
    }
    if (m_cancelar && m_cancelar()) {
        DibujarAvanceTexto(m_pic, m_porcentaje, 255, m_titulo + QStringLiteral(" *** CANCELADO *** "));
        return true;
    }
    return false;
}

// ---- rows ----

qint64 FilasRecordset::total() const { return m_rs.recordCount(); }

bool FilasRecordset::siguiente(const QList<Columna>& columnas, QVariantList& valores) {
    // The move is put off until the next row is asked for, so the first call reads the record the
    // recordset already stands on.
    if (!m_primera) m_rs.moveNext();
    m_primera = false;
    if (!m_rs.isOpen() || m_rs.eof()) return false;
    valores.resize(columnas.size());
    // origen is the field index, not the sheet column: with ID left out as field 0, field 1 fills
    // valores[0].
    for (qsizetype i = 0; i < columnas.size(); ++i) valores[i] = m_rs.value(columnas.at(i).origen);
    return true;
}

bool FilasTabla::siguiente(const QList<Columna>& columnas, QVariantList& valores) {
    const int filas = m_t.Filas();
    while (m_fila < filas && m_soloMarcadas && !m_t.Marcada(m_fila)) ++m_fila;
    if (m_fila >= filas) return false;
    valores.resize(columnas.size());
    for (qsizetype i = 0; i < columnas.size(); ++i) {
        const int c = columnas.at(i).origen;
        QVariant v = m_t.Valor(m_fila, c);
        if (!v.isValid()) v = m_t.Texto(m_fila, c);
        valores[i] = v;
    }
    ++m_fila;
    return true;
}

QList<Columna> columnasDeRecordset(const db::Recordset& rs, const QString& omitir, const QString& soloFecha) {
    constexpr Qt::CaseSensitivity mayusculas = Qt::CaseInsensitive;
    QList<Columna> out;
    const auto& cols = rs.columns();
    for (int i = 0; i < cols.size(); ++i) {
        const auto& c = cols.at(i);
        if (!omitir.isEmpty() && c.name.compare(omitir, mayusculas) == 0) continue;
        Columna k;
        k.origen = i;
        k.titulo = c.name;
        // A field of size 50 is raised to 500 and gets about 5.6 characters; one of size 1800 gets
        // 20.
        k.ancho = double(qMax(c.definedSize, 500)) / 90.0;
        k.tipo = tipoDeCampo(c.type);
        if (k.tipo == Tipo::FechaHora && !soloFecha.isEmpty() && c.name.compare(soloFecha, mayusculas) == 0) k.tipo = Tipo::Fecha;
        out << k;
    }
    return out;
}

Resultado exportarConsulta(bool& ocupado, const QString& sql, const QString& archivo,
                           const std::function<Resultado(db::Recordset& rs, const QList<Columna>& columnas)>& escribir) {
    UnaALaVez turno(ocupado);
    if (!turno.libre()) return {Estado::Ocupado, {}};
    // Must come after the guard: a refused call returns above and so cannot delete the file of the
    // export that is running. The guard's destructor frees the flag on each later return.
    borrarAnterior(archivo);
    DB_Dll& db = *session().gDB;
    db::Recordset rs;
    db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    if (!rs.isOpen() || rs.eof()) {
        db.CierraRecordset(rs);
        return {Estado::SinFilas, {}};
    }
    const Resultado r = escribir(rs, columnasDeRecordset(rs, QStringLiteral("ID"), QStringLiteral("FhUltimoCosto")));
    db.CierraRecordset(rs);
    return r;
}

FinFilas volcarFilas(Libro& libro, int desde, const QList<Columna>& columnas, FuenteFilas& filas, Avance& avance,
                     const ReglaTexto& regla, int* ultima) {
    const qint64 total = filas.total();
    avance.inicio(total);
    FinFilas fin = FinFilas::Completo;
    QVariantList valores;
    int fila = desde;
    qint64 n = 0;
    while (libro.ok() && filas.siguiente(columnas, valores)) {
        ++n;
        // Asked before the row is written, so a stop at row 5 leaves four rows in the sheet and
        // fila still on the first unused one.
        if (avance.paso(n, total, false)) {
            fin = FinFilas::Cancelado;
            break;
        }
        for (qsizetype c = 0; c < columnas.size(); ++c) libro.escribir(fila, int(c), valores.at(c), columnas.at(c).tipo, regla);
        ++fila;
    }
    // A workbook error outranks a cancel. Otherwise the closing call forces a last refresh and can
    // still turn a complete run into a cancelled one; it is skipped if a stop was already given.
    if (!libro.ok()) fin = FinFilas::Fallo;
    else if (fin == FinFilas::Completo && avance.paso(n, total, true)) fin = FinFilas::Cancelado;
    avance.fin(fin == FinFilas::Cancelado);
    if (ultima) *ultima = fila - 1;
    return fin;
}

void escribirTotales(Libro& libro, const QList<Columna>& columnas, const QString& campos, int primeraFila, int ultimaFila) {
    // With no data rows ultimaFila is primeraFila - 1, and a SUM over that range would be
    // meaningless.
    if (campos.isEmpty() || ultimaFila < primeraFila) return;
    const QStringList items = campos.split(QLatin1Char(','));
    for (const QString& item : items)
        for (qsizetype c = 0; c < columnas.size(); ++c)
            if (item.trimmed().compare(columnas.at(c).titulo.trimmed(), Qt::CaseInsensitive) == 0)
                libro.total(ultimaFila + 1, int(c), primeraFila, ultimaFila);
}

// ---- endings ----

namespace {

QString archivoTemporal() {
    // Opening the file reserves a unique name on disk. Auto-removal is off so that it outlives
    // this object, and it is closed so that the saved workbook can take its place. An empty text
    // means it could not be created.
    QTemporaryFile f(QDir(session().gEquipo->tempFolder()).filePath(QStringLiteral("Excel_XXXXXX.xlsx")));
    f.setAutoRemove(false);
    if (!f.open()) return {};
    const QString n = f.fileName();
    f.close();
    return n;
}

} // namespace

void informarFallo(const QString& detalle) {
    errorlog::escribirLinea(QStringLiteral("ExportarExcel"), detalle);
    MsgBox(QStringLiteral("No se pudo generar la planilla de Excel.\r\n") + detalle, vbCritical, QStringLiteral("Atencion"));
}

void borrarAnterior(const QString& archivo) {
    QString a = archivo;
    a.remove(QLatin1Char('"'));
    if (!a.isEmpty() && ExisteArchivo(a)) QFile::remove(a);
}

Resultado terminar(Libro& libro, FinFilas fin, bool vistaPrevia, const QString& archivo) {
    // Starts as Estado::Fallo, so the early returns after an error need not set it.
    Resultado r;
    if (fin == FinFilas::Cancelado) {
        libro.descartar();
        r.estado = Estado::Cancelado;
        return r;
    }
    if (fin == FinFilas::Fallo || !libro.ok()) {
        const QString e = libro.error();
        libro.descartar();
        informarFallo(e);
        return r;
    }
    QString destino = archivo;
    destino.remove(QLatin1Char('"'));
    // Decided before the temporary name is filled in; afterwards destino no longer tells whether
    // the caller gave one.
    const bool abrir = vistaPrevia || destino.isEmpty();
    if (destino.isEmpty()) destino = archivoTemporal();
    if (destino.isEmpty()) {
        libro.descartar();
        informarFallo(QStringLiteral("No se pudo crear un archivo en la carpeta temporal ") + session().gEquipo->tempFolder());
        return r;
    }
    if (!libro.guardar(destino)) {
        // Removes the placeholder that archivoTemporal created; a file under a name the caller
        // gave is left alone.
        if (archivo.isEmpty()) QFile::remove(destino);
        informarFallo(libro.error());
        return r;
    }
    r.estado = Estado::Hecho;
    r.archivo = destino;
    // The workbook is already saved here, so the outcome stays Hecho even if no program opens it.
    if (abrir && !AbrirArchivoAsociado(destino))
        MsgBox(QStringLiteral("No hay un programa para abrir planillas de calculo en este equipo.\r\nLa planilla quedo en:\r\n") +
                   QDir::toNativeSeparators(destino),
               vbInformation, QStringLiteral("Exportar a Excel"));
    return r;
}

UnaALaVez::UnaALaVez(bool& ocupado) : m_ocupado(ocupado), m_libre(!ocupado) {
    if (m_libre) m_ocupado = true;
    else
        MsgBox(QStringLiteral("Ya hay una exportacion a Excel en curso, espere a que termine."), vbExclamation,
               QStringLiteral("Atencion"));
}

UnaALaVez::~UnaALaVez() {
    // A refused guard must leave the flag set, since it belongs to the export still running.
    if (m_libre) m_ocupado = false;
}

} // namespace exportar
} // namespace tv
