/*
 * Turns a template and the rows read for it into positioned drawing operations, page by page, and
 * paints them on a paged device. Reading comes first: the main query, then the requested
 * sub-reports, narrowed by the rows of the main one. The rows are then walked into an ordered list
 * of sections, the layout class places those on sheets in device units, and the painter replays
 * the sheets. Positions depend on the device's resolution, so layout and painting need matching
 * devices. The page total is unknown until the layout ends, so page marks stay in the text until
 * it is painted.
 */
#include "printing/reports/reporte.h"
#include "printing/reports/reporte_p.h"
#include "printing/reports/errorreporte.h"
#include "platform/db/connection.h"
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include "ui/rtf/lectorrtf.h"

namespace tv::reportes {

namespace {

// For "{Paginas}" the shorter word is tried first, fails at the "s" because a closing brace must
// follow, and the longer one then matches. The captured word tells the two marks apart.
const QRegularExpression& rePaginas() {
    static const QRegularExpression re(QStringLiteral("\\{\\s*(pagina|paginas)\\s*\\}"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// A section with a height but no elements is not empty: it is blank space that still moves what
// follows down.
bool seccionVacia(const Seccion& s) { return s.elementos.isEmpty() && s.alto <= 0; }

// Fixed, so that the printed figures do not follow the machine's settings: 1234.5 prints as
// "1.234,50".
QLocale locale() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

} // namespace

// Null gives empty text, not a zero. A value that cannot be read as the number or date its format
// asks for falls back to its trimmed text.
QString formatear(const QVariant& v, const QString& formato, int decimales) {
    if (v.isNull() || !v.isValid()) return QString();
    if (formato == QLatin1String("moneda") || formato == QLatin1String("numero")) {
        bool ok = false;
        // Amounts the print preparation writes as text carry the regional decimal comma
        // ("31381,68"), others a point: both print in the one format of the page.
        const QString t = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
        // The comma decides the reading: "1.234,50" goes through the locale and gives 1234.5,
        // while "1234.50" takes the plain conversion. Values that are not text leave t empty and
        // take the plain conversion too.
        const double d = t.contains(QLatin1Char(',')) ? locale().toDouble(t, &ok) : v.toDouble(&ok);
        if (!ok) return v.toString().trimmed();
        // "moneda" ignores the decimals asked for and prints two; "numero" keeps them within 0 to
        // 10.
        return locale().toString(d, 'f', formato == QLatin1String("moneda") ? 2 : qBound(0, decimales, 10));
    }
    if (formato == QLatin1String("comprobante") || formato == QLatin1String("letra")) {
        // A voucher number as stored (branch 4, number 8, letter 1: "000100000003B") as a voucher
        // shows it: "0001-00000003", the letter apart. Anything else prints as it is.
        const QString t = v.toString().trimmed();
        bool digitos = t.size() == 13;
        // isDigit also accepts digits of other scripts, hence the ASCII test. The thirteenth
        // character, the letter, is not checked.
        for (int i = 0; digitos && i < 12; ++i) digitos = t.at(i).isDigit() && t.at(i).unicode() < 128;
        // A value that is not a voucher number prints whole as "comprobante" and blank as "letra",
        // so a form showing both does not repeat it.
        if (!digitos) return formato == QLatin1String("letra") ? QString() : t;
        return formato == QLatin1String("letra") ? t.right(1) : t.left(4) + QLatin1Char('-') + t.mid(4, 8);
    }
    if (formato == QLatin1String("fecha")) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? dt.date().toString(QStringLiteral("dd/MM/yyyy")) : v.toString().trimmed();
    }
    if (formato == QLatin1String("hora")) {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) return dt.time().toString(QStringLiteral("HH:mm"));
        // A pure time, or a text holding only one, does not convert to a date and time, so it gets
        // a second attempt here.
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : v.toString().trimmed();
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken to mean that there is no time part: 5 March 2024 at 00:00 prints
        // "05/03/2024", at 14:30 "05/03/2024 14:30".
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    QString s = v.toString();
    // Only trailing blanks are cut; leading ones stay, unlike in the branches that use trimmed().
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    s.truncate(n);
    return s;
}

// n is the page number counted from 1. The total is the number of sheets, so this is right only
// once the layout is complete.
QString Composicion::textoFinal(const Operacion& op, int n) const {
    if (!op.conPaginas) return op.texto;
    QString t = op.texto;
    QRegularExpressionMatch m;
    int desde = 0;
    while ((m = rePaginas().match(t, desde)).hasMatch()) {
        const bool total = m.captured(1).compare(QLatin1String("paginas"), Qt::CaseInsensitive) == 0;
        const QString v = QString::number(total ? hojas.size() : n);
        t.replace(m.capturedStart(), m.capturedLength(), v);
        // The search resumes after the inserted number. On page 2 of 12, "{Pagina} de {Paginas}"
        // first becomes "2 de {Paginas}" with desde at 1, then "2 de 12".
        desde = int(m.capturedStart() + v.size());
    }
    return t;
}

// ---- Reporte ----

Reporte::Reporte(Plantilla p) : m_p(std::move(p)) {
    // The template's own folder goes first, so a sub-report beside it wins over one of the same
    // name in the program folder. p has been moved from by now, so m_p is what must be read.
    if (!m_p.archivo.isEmpty()) m_carpetas << QFileInfo(m_p.archivo).absolutePath();
    m_carpetas << carpetasPredeterminadas();
}
Reporte::~Reporte() = default;

// The setters parse at once, but the selection and order act only at the next leer. Assignments
// are also read during layout, by conditions and texts, while sub-reports keep the copy they got
// in leer.
void Reporte::setSeleccion(const QString& formula) { m_seleccion = Formula::leer(formula); }
void Reporte::setOrdenes(const QStringList& ordenes) { m_ordenes = leerOrdenes(ordenes); }
void Reporte::setAsignaciones(const QStringList& asignaciones) { m_asignaciones = leerAsignaciones(asignaciones); }
void Reporte::setSubreportes(const QStringList& nombres) {
    m_subNombres.clear();
    for (const QString& n : nombres)
        if (!n.trimmed().isEmpty()) m_subNombres << n.trimmed();
}

// May be called again: the rows and sub-reports of the previous reading are replaced. The main
// rows must be read first, because their link values narrow the sub-report queries.
void Reporte::leer(db::Connection& cn) {
    Consulta c;
    c.seleccion = m_seleccion;
    c.ordenes = m_ordenes;
    c.asignaciones = m_asignaciones;
    m_datos = leerDatos(cn, m_p, c);
    m_subs.clear();
    for (const Elemento* e : m_p.subreportes()) {
        // A sub-report can be asked for by its element's name or by its template's name, with or
        // without the extension, in any letter case.
        const QString base = QFileInfo(e->plantilla).completeBaseName();
        bool pedido = e->siempre;
        for (const QString& n : m_subNombres)
            if (n.compare(e->nombre, Qt::CaseInsensitive) == 0 || n.compare(base, Qt::CaseInsensitive) == 0 ||
                n.compare(e->plantilla, Qt::CaseInsensitive) == 0)
                pedido = true;
        if (!pedido) continue;
        auto s = std::make_shared<Sub>();
        // Points into m_p, and subreporte later compares this address, so the template's element
        // lists must not change after reading.
        s->elemento = e;
        Plantilla sp = cargarPlantilla(e->plantilla, m_carpetas);
        // filasSub compares these fields row by row, so they have to be read even when no element
        // of the sub-report shows them.
        for (const auto& en : e->enlacesSub)
            if (!sp.datos.campos.contains(en.second)) sp.datos.campos << en.second;
        s->reporte = std::make_unique<Reporte>(std::move(sp));
        s->reporte->m_asignaciones = m_asignaciones;
        Consulta cs;
        cs.asignaciones = m_asignaciones;
        // Only the rows the main report links to, when they are few enough to list.
        if (!e->enlacesSub.isEmpty()) {
            QVariantList valores;
            // Gathers the distinct non-null values of the first link, the only one used to narrow
            // the query. The loop stops at the 501st: with 500 values the query is limited to
            // them, with 501 it runs without the list. filasSub matches the rows on all the links
            // either way.
            for (int i = 0; i < m_datos.filas.size() && valores.size() <= 500; ++i) {
                const QVariant v = m_datos.valor(i, e->enlacesSub.first().first);
                bool visto = false;
                for (const QVariant& x : valores)
                    if (comparar(x, v) == 0) {
                        visto = true;
                        break;
                    }
                if (!visto && !v.isNull()) valores << v;
            }
            if (valores.size() <= 500) {
                cs.campoEnlace = e->enlacesSub.first().second;
                cs.valoresEnlace = valores;
                // With no rows, or only null links, the list still gets one entry, so a link field
                // does not go out with an empty list.
                if (valores.isEmpty()) cs.valoresEnlace << QVariant(QString());
            }
        }
        // Reads the data directly instead of calling leer, so sub-reports go one level deep: an
        // element of that kind inside this template finds no entry in m_subs and draws nothing.
        s->reporte->m_datos = leerDatos(cn, s->reporte->m_p, cs);
        s->reporte->m_leido = true;
        m_subs << s;
    }
    m_leido = true;
}

// fila is -1 when a section is drawn for a report without rows.
QVariant Reporte::valor(int fila, const CampoRef& c) const { return m_datos.valor(fila, c); }

// A section or element without a condition is drawn.
bool Reporte::cumple(const Formula& f, int fila) const {
    if (f.vacia()) return true;
    return f.evaluar([&](const CampoRef& c) { return valor(fila, c); }, m_asignaciones);
}

// A field gives its formatted value and an Rtf element its raw markup, which the layout parses.
// The rest is template text with its marks replaced.
QString Reporte::textoElemento(const Elemento& e, int fila) const {
    if (e.tipo == Elemento::Campo) return formatear(valor(fila, e.campo), e.formato, e.decimales);
    if (e.tipo == Elemento::Rtf) return valor(fila, e.campo).toString();
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    QString r;
    int desde = 0;
    auto it = re.globalMatch(e.texto);
    while (it.hasNext()) {
        const auto m = it.next();
        r += e.texto.mid(desde, m.capturedStart() - desde);
        const QString dentro = m.captured(1).trimmed();
        // Names are looked up in upper case; one that was not assigned prints as nothing.
        if (dentro.startsWith(QLatin1Char('@'))) r += m_asignaciones.value(dentro.mid(1).trimmed().toUpper());
        else if (dentro.contains(QLatin1Char('.'))) {
            // "{TABLA.CAMPO:formato}" prints the field in one of the field formats.
            const auto [campo, formato] = marcaDeCampo(dentro);
            // A mark carries no number of decimals, so "numero" prints two here whatever the
            // element's own setting.
            r += formatear(valor(fila, leerCampo(campo)), formato, 2);
        }
        else r += m.captured(0); // {Pagina} and {Paginas}: filled in when painted
        desde = int(m.capturedEnd());
    }
    r += e.texto.mid(desde);
    return r;
}

// Returns a null image when the field holds no bytes or the file does not load; the layout then
// leaves the element out.
QImage Reporte::imagenElemento(const Elemento& e, int fila) const {
    if (e.conCampo) {
        const QVariant v = valor(fila, e.campo);
        if (v.typeId() == QMetaType::QByteArray) return QImage::fromData(v.toByteArray());
        return QImage();
    }
    if (e.archivo.isEmpty()) return QImage();
    QFileInfo fi(e.archivo);
    // A relative path counts from the template's folder, not from the process's working directory.
    if (fi.isRelative() && !m_p.archivo.isEmpty()) fi = QFileInfo(QFileInfo(m_p.archivo).dir(), e.archivo);
    return QImage(fi.absoluteFilePath());
}

// Null means that leer did not read this sub-report because nobody asked for it.
const Reporte::Sub* Reporte::subreporte(const Elemento& e) const {
    for (const auto& s : m_subs)
        if (s->elemento == &e) return s.get();
    return nullptr;
}

// Rows must match on every link, and keep the order of the query. Without links all the rows are
// returned, for each main row. The whole set is scanned at each call.
QList<int> Reporte::filasSub(const Sub& s, int fila) const {
    QList<int> r;
    const Conjunto& d = s.reporte->m_datos;
    for (int i = 0; i < d.filas.size(); ++i) {
        bool ok = true;
        for (const auto& en : s.elemento->enlacesSub)
            if (comparar(valor(fila, en.first), d.valor(i, en.second)) != 0) {
                ok = false;
                break;
            }
        if (ok) r << i;
    }
    return r;
}

// Lists the sections in print order with the row each one reads. The report header and footer are
// offered even without rows, with row -1.
QList<Reporte::Banda> Reporte::recorrido() const {
    QList<Banda> r;
    const int n = int(m_datos.filas.size());
    // A new page asked by a group whose header is not drawn goes to the next section drawn.
    bool saltoPendiente = false;
    auto agregar = [&](const Seccion& s, int fila, bool salto = false, bool detalle = false) {
        if (seccionVacia(s) || !cumple(s.condicion, fila)) {
            saltoPendiente = saltoPendiente || salto;
            return;
        }
        r << Banda{&s, fila, salto || saltoPendiente || s.nuevaPaginaAntes, detalle};
        saltoPendiente = false;
    };
    agregar(m_p.encabezadoReporte, n ? 0 : -1);
    const int g = int(m_p.grupos.size());
    for (int i = 0; i < n; ++i) {
        int cambio = g; // the outermost group whose value changes at this row
        // The first row opens every group. Later, with two groups, a change in the inner one gives
        // 1 and reopens only that; a change in the outer one gives 0 and reopens both, even if the
        // inner value is the same.
        if (i == 0) cambio = 0;
        else
            for (int k = 0; k < g; ++k)
                if (comparar(valor(i, m_p.grupos[k].campo), valor(i - 1, m_p.grupos[k].campo)) != 0) {
                    cambio = k;
                    break;
                }
        if (i > 0)
            for (int k = g - 1; k >= cambio; --k) agregar(m_p.grupos[k].pie, i - 1);
        // The first row asks for no new page, since nothing has been printed before it.
        for (int k = cambio; k < g; ++k) agregar(m_p.grupos[k].encabezado, i, i > 0 && m_p.grupos[k].nuevaPagina);
        for (const Seccion& d : m_p.detalles)
            if (cumple(d.condicion, i)) {
                agregar(d, i, false, true);
                break;
            }
    }
    if (n)
        for (int k = g - 1; k >= 0; --k) agregar(m_p.grupos[k].pie, n - 1);
    agregar(m_p.pieReporte, n ? n - 1 : -1);
    return r;
}

// ---- layout ----

class Maquetador {
public:
    // esc is device units per millimetre, about 11.81 at 300 dpi. It comes from the horizontal
    // resolution and serves both axes. The report and the device are held by reference and must
    // outlive this object.
    Maquetador(const Reporte& r, QPaintDevice& d) : rep(r), dev(d), esc(d.logicalDpiX() / 25.4) {}

    // Lays out one section for a row at (0, 0); returns its height.
    double seccion(const Reporte& rr, const Seccion& s, int fila, QList<Operacion>& ops) const {
        double alto = s.alto * esc;
        double fondo = alto;
        for (const Elemento& e : s.elementos) {
            if (!rr.cumple(e.condicion, fila)) continue;
            QRectF r(e.x * esc, e.y * esc, e.ancho * esc, e.alto * esc);
            // Points to device units: 1 point at 300 dpi is about 4.17.
            const double grosor = e.borde > 0 ? e.borde * dev.logicalDpiX() / 72.0 : 0;
            Operacion op;
            op.r = r;
            op.color = e.color;
            op.grosor = grosor;
            switch (e.tipo) {
            case Elemento::Texto:
            case Elemento::Campo: {
                op.tipo = Operacion::Texto;
                op.texto = rr.textoElemento(e, fila);
                op.fuente = e.fuente.qfont();
                op.banderas = int(e.alineacion) | Qt::AlignTop | (e.ajuste ? Qt::TextWordWrap : Qt::TextSingleLine);
                // Only template texts are searched for page marks, so a field whose stored value
                // contains "{Pagina}" prints it as it is.
                op.conPaginas = e.tipo == Elemento::Texto && rePaginas().match(op.texto).hasMatch();
                if (s.crece && e.ajuste && !op.texto.isEmpty()) {
                    // Measured with the device's own metrics, so that lines wrap as they will when
                    // painted. The huge height leaves room for any number of lines, and the result
                    // can only enlarge the element.
                    const QFontMetricsF fm(op.fuente, &dev);
                    const double h = fm.boundingRect(QRectF(0, 0, r.width(), 1e7), op.banderas, op.texto).height();
                    op.r.setHeight(qMax(r.height(), h));
                }
                // An empty text is kept when it has a border, because its frame must still be
                // drawn.
                if (op.texto.isEmpty() && grosor <= 0) continue;
                break;
            }
            case Elemento::Rtf: {
                const QString t = rr.textoElemento(e, fila);
                if (t.trimmed().isEmpty()) continue;
                op.tipo = Operacion::Documento;
                op.doc = std::make_shared<QTextDocument>();
                // The paint device is set before the text is loaded, so that fonts are measured at
                // its resolution. The width set further down must precede the reading of size(),
                // which depends on the wrapping.
                op.doc->documentLayout()->setPaintDevice(&dev);
                op.doc->setDefaultFont(e.fuente.qfont());
                op.doc->setDocumentMargin(0);
                tv::LeerRtf(t, *op.doc);
                op.doc->setTextWidth(r.width());
                if (s.crece) op.r.setHeight(qMax(r.height(), op.doc->size().height()));
                break;
            }
            case Elemento::Imagen:
                op.tipo = Operacion::Imagen;
                op.imagen = rr.imagenElemento(e, fila);
                if (op.imagen.isNull()) continue;
                break;
            case Elemento::Linea:
                op.tipo = Operacion::Linea;
                // Lines and boxes have a minimum thickness of half a point, so one without a
                // border still shows.
                op.grosor = qMax(grosor, 0.5 * dev.logicalDpiX() / 72.0);
                break;
            case Elemento::Caja:
                op.tipo = Operacion::Caja;
                op.grosor = qMax(grosor, 0.5 * dev.logicalDpiX() / 72.0);
                break;
            case Elemento::Subreporte: {
                const Reporte::Sub* sub = rr.subreporte(e);
                if (!sub) continue;
                const Reporte& sr = *sub->reporte;
                const QList<int> filas = rr.filasSub(*sub, fila);
                double y = 0;
                // Stacks the sub-report's sections downwards from the element's corner, laying
                // each out through this same method. Of its template, only the report header, the
                // details and the report footer are drawn.
                auto poner = [&](const Seccion& ss, int f) {
                    if (seccionVacia(ss) || !sr.cumple(ss.condicion, f)) return;
                    QList<Operacion> sops;
                    const double h = seccion(sr, ss, f, sops);
                    for (Operacion& o : sops) {
                        o.r.translate(r.x(), r.y() + y);
                        ops << o;
                    }
                    y += h;
                };
                poner(sr.m_p.encabezadoReporte, filas.isEmpty() ? -1 : filas.first());
                for (int f : filas)
                    for (const Seccion& d : sr.m_p.detalles)
                        if (sr.cumple(d.condicion, f)) {
                            poner(d, f);
                            break;
                        }
                poner(sr.m_p.pieReporte, filas.isEmpty() ? -1 : filas.last());
                if (s.crece) fondo = qMax(fondo, r.y() + y);
                // The sub-report's operations are already in ops, so the element adds none of its
                // own.
                continue;
            }
            }
            ops << op;
            if (s.crece) fondo = qMax(fondo, op.r.bottom());
        }
        // fondo starts at the template's height, so a growing section does not shrink. Elements
        // below one that grew keep their template position; only the following sections move down.
        return s.crece ? qMax(alto, fondo) : alto;
    }

    Composicion componer() const {
        Composicion c;
        c.escala = esc;
        const Pagina& pg = rep.m_p.pagina;
        const QSizeF papel = pg.papel();
        const bool rollo = papel.height() <= 0;
        const double izq = pg.margenes.left() * esc, arriba = pg.margenes.top() * esc;
        // A paper height of zero or less means a roll: one sheet with no practical bottom, whose
        // length is worked out at the end.
        const double abajo = rollo ? 1e12 : (papel.height() - pg.margenes.bottom()) * esc;
        QList<Operacion> tmp;
        const int n = int(rep.m_datos.filas.size());
        // Measured once, with the first row, and reserved on every sheet, even where the footer's
        // condition does not hold. The operations in tmp are discarded.
        const double altoPie = seccionVacia(rep.m_p.piePagina) ? 0 : seccion(rep, rep.m_p.piePagina, n ? 0 : -1, tmp);
        const QList<Reporte::Banda> bandas = rep.recorrido();

        double y = 0;
        bool contenido = false;
        int ultima = -1;
        auto colocar = [&](const Seccion& s, int fila, double enY) {
            QList<Operacion> ops;
            const double h = seccion(rep, s, fila, ops);
            for (Operacion& o : ops) {
                o.r.translate(izq, enY);
                c.hojas.last().ops << o;
            }
            return h;
        };
        auto nuevaHoja = [&](int fila) {
            c.hojas << Hoja();
            y = arriba;
            // The page header does not count as content, so a section too tall for any page is
            // placed on the fresh sheet instead of leaving it blank.
            contenido = false;
            ultima = fila;
            const Seccion& e = rep.m_p.encabezadoPagina;
            if (!seccionVacia(e) && rep.cumple(e.condicion, fila)) y += colocar(e, fila, y);
        };
        auto cerrarHoja = [&]() {
            const Seccion& p = rep.m_p.piePagina;
            if (seccionVacia(p) || !rep.cumple(p.condicion, ultima)) return;
            // On paper the footer sits at a fixed place above the bottom margin and y stays put.
            // On a roll it follows the last section and adds to the length.
            y += colocar(p, ultima, rollo ? y : abajo - altoPie) * (rollo ? 1 : 0);
        };
        nuevaHoja(bandas.isEmpty() ? -1 : bandas.first().fila);
        for (const Reporte::Banda& b : bandas) {
            QList<Operacion> ops;
            // Laid out at the origin first, because its height decides the sheet. With the bottom
            // at 287 mm and a 15 mm footer the limit is 272: a section of 8 mm at 265 would end at
            // 273 and moves on.
            const double h = seccion(rep, *b.s, b.fila, ops);
            // A section goes whole to the next page when it does not fit in what is left.
            if (!rollo && contenido && (b.saltoAntes || y + h > abajo - altoPie)) {
                // The old sheet must be closed first: its footer reads ultima, the last row placed
                // there, which nuevaHoja replaces with the row that starts the new one.
                cerrarHoja();
                nuevaHoja(b.fila);
            }
            for (Operacion& o : ops) {
                o.r.translate(izq, y);
                c.hojas.last().ops << o;
            }
            y += h;
            contenido = true;
            ultima = b.fila;
        }
        cerrarHoja();
        // y already includes the top margin, so only the bottom one is added: at 8 units per
        // millimetre, y = 800 with a 10 mm margin gives 110 mm.
        c.papelMm = rollo ? QSizeF(papel.width(), y / esc + pg.margenes.bottom()) : papel;
        return c;
    }

    const Reporte& rep;
    QPaintDevice& dev;
    const double esc;
};

Composicion Reporte::componer(QPaintDevice& dispositivo) const {
    if (!m_leido) fallo(QStringLiteral("El reporte %1 no leyo sus datos").arg(m_p.nombre));
    return Maquetador(*this, dispositivo).componer();
}

// papel() already swaps the sides for landscape, so the orientation passed is Portrait; Landscape
// would turn the page again. The device margins are zero because the layout adds the template's
// own.
void Reporte::prepararDispositivo(QPagedPaintDevice& dispositivo) const {
    QSizeF papel = m_p.pagina.papel();
    if (papel.height() <= 0) papel.setHeight(297); // a roll: its length is known after the layout
    const QPageLayout pl(QPageSize(papel, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    dispositivo.setPageLayout(pl);
}

// Uses the positions as they come, so the device must have the resolution and page that the layout
// was made for.
void Reporte::pintar(QPagedPaintDevice& dispositivo, const Composicion& c) {
    QPainter p;
    if (!p.begin(&dispositivo)) fallo(QStringLiteral("No se pudo comenzar la impresion"));
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < c.hojas.size(); ++i) {
        // Beginning to paint already opens the first page.
        if (i > 0) dispositivo.newPage();
        for (const Operacion& op : c.hojas[i].ops) {
            switch (op.tipo) {
            case Operacion::Texto:
                p.setFont(op.fuente);
                p.setPen(op.color);
                p.drawText(op.r, op.banderas, c.textoFinal(op, i + 1));
                if (op.grosor > 0) {
                    p.setPen(QPen(op.color, op.grosor));
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(op.r);
                }
                break;
            case Operacion::Linea:
                p.setPen(QPen(op.color, op.grosor));
                // The line is the rectangle's diagonal: a height of 0 makes it horizontal, a width
                // of 0 vertical.
                p.drawLine(op.r.topLeft(), op.r.bottomRight());
                break;
            case Operacion::Caja:
                p.setPen(QPen(op.color, op.grosor));
                p.setBrush(Qt::NoBrush);
                p.drawRect(op.r);
                break;
            case Operacion::Imagen: {
                QSizeF s = op.imagen.size();
                // Fits the picture inside the element without distortion and centres it: 200 x 100
                // in a 100 x 100 box is drawn 100 x 50, with 25 free above and below.
                s.scale(op.r.size(), Qt::KeepAspectRatio);
                const QRectF destino(op.r.x() + (op.r.width() - s.width()) / 2, op.r.y() + (op.r.height() - s.height()) / 2,
                                     s.width(), s.height());
                p.drawImage(destino, op.imagen);
                break;
            }
            case Operacion::Documento:
                p.save();
                p.translate(op.r.topLeft());
                // The text is clipped to the element, so what exceeds a section that does not grow
                // is cut. save and restore keep the shifted origin from reaching the next
                // operation.
                op.doc->drawContents(&p, QRectF(0, 0, op.r.width(), op.r.height()));
                p.restore();
                break;
            }
        }
    }
    p.end();
}

// The page is set before the layout. For a roll it is set again with the real length, which has to
// happen before pintar starts the painter; the width is the same, so the positions still hold.
void Reporte::imprimirEn(QPagedPaintDevice& dispositivo) const {
    prepararDispositivo(dispositivo);
    const Composicion c = componer(dispositivo);
    if (m_p.pagina.papel().height() <= 0)
        dispositivo.setPageLayout(QPageLayout(QPageSize(c.papelMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                              QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    pintar(dispositivo, c);
}

} // namespace tv::reportes
