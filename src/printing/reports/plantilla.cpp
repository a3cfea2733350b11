/*
 * Turns the JSON text of a report template into a Plantilla that the rest of the program can
 * query. The text is parsed into plain maps and lists, the template it extends is read the same
 * way and merged underneath, and only the finished tree is converted into pages, joins, groups,
 * sections and elements. Problems are raised through fallo while reading, and the code after such
 * a call relies on its not returning. The finished Plantilla can then list the fields it needs and
 * the subreports it holds. The file search used for templates and their parents is here too.
 */
#include "printing/reports/plantilla.h"
#include "printing/reports/errorreporte.h"
#include "common/text/json.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariantMap>

namespace tv::reportes {

namespace {

// The mark every template of ours carries; a file without it is not ours.
const QString kFormato = QStringLiteral("cliepro-reporte");

// The lenient reader's tree as plain maps and lists; keys in lower case so that a template's
// author need not mind their case.
QVariant aPlano(const QVariant& v) {
    // Lowering the keys here lets the readers below look up plain lower-case names, so
    // "nuevaPagina" in a template is found as "nuevapagina". Two keys of one object that differ
    // only in case collapse into one, and the later one in Keys() order stays. Values keep their
    // case.
    if (auto d = JSON::comoDiccionario(v)) {
        QVariantMap m;
        for (const QString& k : d->Keys()) m.insert(k.toLower(), aPlano(d->value(k)));
        return m;
    }
    if (auto c = JSON::comoColeccion(v)) {
        QVariantList l;
        for (const QVariant& x : c->items()) l << aPlano(x);
        return l;
    }
    if (v.userType() == qMetaTypeId<tv::Decimal>()) return v.value<tv::Decimal>().toDouble();
    return v;
}

// A list whose items are all objects, each named when `conNombre`.
bool listaDeObjetos(const QVariantList& l, bool conNombre) {
    // An empty list answers false on purpose of the merge: a child that writes [] then falls
    // through to the plain replacement in fusionar and clears the parent's list.
    if (l.isEmpty()) return false;
    for (const QVariant& x : l)
        if (x.typeId() != QMetaType::QVariantMap || (conNombre && !x.toMap().contains(QStringLiteral("nombre")))) return false;
    return true;
}

// Lays the child's value over the parent's. Objects merge key by key at any depth, so {alto: 10,
// crece: true} under {alto: 12} gives {alto: 12, crece: true}. When the two values differ in kind,
// or are not objects or mergeable lists, the child's replaces the parent's whole.
QVariant fusionar(const QVariant& base, const QVariant& hijo) {
    if (base.typeId() == QMetaType::QVariantMap && hijo.typeId() == QMetaType::QVariantMap) {
        QVariantMap m = base.toMap();
        const QVariantMap h = hijo.toMap();
        for (auto it = h.begin(); it != h.end(); ++it)
            m.insert(it.key(), m.contains(it.key()) ? fusionar(m.value(it.key()), it.value()) : it.value());
        return m;
    }
    if (base.typeId() == QMetaType::QVariantList && hijo.typeId() == QMetaType::QVariantList) {
        const QVariantList b = base.toList(), h = hijo.toList();
        // A child's list of named items changes the parent's items of those names (unnamed ones
        // stay as they are) and adds the others at the end.
        if (listaDeObjetos(b, false) && listaDeObjetos(h, true)) {
            // Starting from the parent's list keeps its order. With [{nombre: "Total", x: 10, y:
            // 5}] and a child's [{nombre: "total", x: 20}, {nombre: "Sello"}], the first item
            // becomes x 20, y 5 with the child's spelling of the name, and "Sello" goes to the
            // end.
            QVariantList r = b;
            for (const QVariant& x : h) {
                const QString n = x.toMap().value(QStringLiteral("nombre")).toString();
                bool hecho = false;
                // Searches the growing result rather than the parent's list, so two items of the
                // child with the same new name merge into one. Only the first item of that name is
                // changed.
                for (QVariant& y : r)
                    if (y.toMap().value(QStringLiteral("nombre")).toString().compare(n, Qt::CaseInsensitive) == 0) {
                        y = fusionar(y, x);
                        hecho = true;
                        break;
                    }
                if (!hecho) r << x;
            }
            return r;
        }
    }
    // Lists without names end here too: a child's margins or links replace the parent's list
    // entirely instead of being joined to it.
    return hijo;
}

// Parses one file without looking at its parent. The key "formato" may be in any case, but its
// value must equal kFormato exactly.
QVariantMap leerArbol(const QByteArray& bytes, const QString& nombre) {
    // The other runtime's report files are compound documents; say so rather than read them.
    static const QByteArray kCompuesto("\xD0\xCF\x11\xE0", 4);
    const QString noEs =
        QStringLiteral("El archivo de reporte %1 no es una plantilla de reporte de este programa").arg(citar(nombre));
    if (bytes.startsWith(kCompuesto)) fallo(noEs);
    const QVariant v = aPlano(JSON::JsonParse(QString::fromUtf8(bytes)));
    const QVariantMap m = v.toMap();
    // Tested before the parse errors, so that a file of another kind is reported as not being a
    // template, and syntax errors are listed only for a text that carries the mark. A root that is
    // not an object fails the same test.
    if (v.typeId() != QMetaType::QVariantMap || m.value(QStringLiteral("formato")).toString() != kFormato) fallo(noEs);
    // Asked for right after this file's own parse, before arbolCompleto goes on to read a parent,
    // so the errors are reported under the right name.
    if (!JSON::JsonErrores().isEmpty())
        fallo(QStringLiteral("La plantilla %1 tiene errores: %2").arg(citar(nombre), JSON::JsonErrores().trimmed()));
    return m;
}

// Reads a template and, by recursion, its ancestors, the farthest one ending up at the bottom of
// the merge. `cadena` is passed by value and holds the lower-case file names already open on this
// path; it stops a loop. If a.rpt extends b.rpt and b.rpt extends a.rpt, the call for b.rpt finds
// a.rpt in the chain and raises the error.
QVariantMap arbolCompleto(const QByteArray& bytes, const QString& nombre, const QStringList& carpetas, QStringList cadena) {
    QVariantMap m = leerArbol(bytes, nombre);
    const QString padre = m.value(QStringLiteral("extiende")).toString().trimmed();
    if (padre.isEmpty()) return m;
    // Removed so that the merged tree does not carry a reference that has already been resolved.
    m.remove(QStringLiteral("extiende"));
    cadena << QFileInfo(nombre).fileName().toLower();
    const QString archivo = buscarArchivo(padre, carpetas);
    if (archivo.isEmpty())
        fallo(QStringLiteral("La plantilla %1 extiende %2, que no se encuentra").arg(citar(nombre), citar(padre)));
    // Only file names are compared, without folders, so a template cannot extend one of the same
    // name kept in another folder.
    if (cadena.contains(QFileInfo(archivo).fileName().toLower()))
        fallo(QStringLiteral("La plantilla %1 se extiende a si misma").arg(citar(nombre)));
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) fallo(QStringLiteral("No se puede leer la plantilla %1").arg(citar(archivo)));
    // The folder list is handed on unchanged: a grandparent is looked for in the same folders as
    // the parent, not in the folder where the parent was found.
    const QVariantMap base = arbolCompleto(f.readAll(), archivo, carpetas, cadena);
    return fusionar(base, m).toMap();
}

// `def` stands in only for a missing key. A value that is present but does not convert, such as
// "abc", gives 0.
double numero(const QVariantMap& m, const char* k, double def = 0) {
    const QVariant v = m.value(QLatin1String(k));
    return v.isValid() ? v.toDouble() : def;
}
// Follows QVariant's conversion: a text counts as true unless it is empty, "0" or "false", so "no"
// reads as true. Templates should write JSON booleans.
bool logico(const QVariantMap& m, const char* k, bool def = false) {
    const QVariant v = m.value(QLatin1String(k));
    return v.isValid() ? v.toBool() : def;
}
// An empty text that is present wins over `def`: "tipo": "" in an element is an unknown type, not
// the default "texto".
QString texto(const QVariantMap& m, const char* k, const QString& def = QString()) {
    const QVariant v = m.value(QLatin1String(k));
    return v.isValid() ? v.toString() : def;
}

// Overrides only the properties the object names. With a template font of size 8 in bold, an
// element that writes {tamano: 12} gets size 12, still bold. A missing object returns `base`
// unchanged.
Fuente leerFuente(const QVariant& v, const Fuente& base) {
    Fuente f = base;
    const QVariantMap m = v.toMap();
    f.nombre = texto(m, "nombre", f.nombre);
    f.tamano = numero(m, "tamano", f.tamano);
    f.negrita = logico(m, "negrita", f.negrita);
    f.cursiva = logico(m, "cursiva", f.cursiva);
    f.subrayado = logico(m, "subrayado", f.subrayado);
    return f;
}

// Reads pairs of fields, for joins and for subreports alike. Anything that is not a list reads as
// no links, while a pair with one or three items is an error.
QList<QPair<CampoRef, CampoRef>> leerEnlaces(const QVariant& v) {
    QList<QPair<CampoRef, CampoRef>> r;
    for (const QVariant& x : v.toList()) {
        const QVariantList par = x.toList();
        if (par.size() != 2) fallo(QStringLiteral("Un enlace debe tener dos campos"));
        r << qMakePair(leerCampo(par[0].toString()), leerCampo(par[1].toString()));
    }
    return r;
}

// Declared ahead because leerElemento checks texts with it. The body is in the second anonymous
// namespace below, which is the same namespace within one source file.
void camposDeTexto(const QString& t, QList<CampoRef>& r);

// Builds one element and rejects what can be checked without data: type, format, field names,
// condition. This way a mistake in a template shows when it is loaded instead of halfway through a
// printout.
Elemento leerElemento(const QVariantMap& m, const Fuente& fuente) {
    static const QHash<QString, Elemento::Tipo> tipos{{QStringLiteral("texto"), Elemento::Texto},
                                                      {QStringLiteral("campo"), Elemento::Campo},
                                                      {QStringLiteral("rtf"), Elemento::Rtf},
                                                      {QStringLiteral("imagen"), Elemento::Imagen},
                                                      {QStringLiteral("linea"), Elemento::Linea},
                                                      {QStringLiteral("caja"), Elemento::Caja},
                                                      {QStringLiteral("subreporte"), Elemento::Subreporte}};
    Elemento e;
    const QString t = texto(m, "tipo", QStringLiteral("texto")).toLower();
    if (!tipos.contains(t)) fallo(QStringLiteral("Tipo de elemento desconocido: %1").arg(citar(t)));
    e.tipo = tipos.value(t);
    e.nombre = texto(m, "nombre");
    e.x = numero(m, "x");
    e.y = numero(m, "y");
    e.ancho = numero(m, "ancho");
    e.alto = numero(m, "alto");
    e.texto = texto(m, "texto");
    if (e.tipo == Elemento::Texto) {
        // A field's mark in the text names a field and a format this renderer knows.
        QList<CampoRef> marcas;
        // The collected list is dropped; the call is made for the errors it raises.
        // camposDeSeccion gathers the same fields again when they are needed.
        camposDeTexto(e.texto, marcas);
    }
    // Accepted on any type of element. `conCampo` tells whether `campo` holds a field, and
    // camposDeSeccion relies on it to leave out elements without one.
    if (m.contains(QStringLiteral("campo"))) {
        e.campo = leerCampo(texto(m, "campo"));
        e.conCampo = true;
    }
    if ((e.tipo == Elemento::Campo || e.tipo == Elemento::Rtf) && !e.conCampo)
        fallo(QStringLiteral("El elemento %1 no nombra su campo").arg(citar(e.nombre.isEmpty() ? t : e.nombre)));
    e.archivo = texto(m, "archivo");
    e.formato = texto(m, "formato", e.formato).toLower();
    if (!formatosDeCampo().contains(e.formato)) fallo(QStringLiteral("Formato desconocido: %1").arg(citar(e.formato)));
    e.decimales = int(numero(m, "decimales", 2));
    e.fuente = leerFuente(m.value(QStringLiteral("fuente")), fuente);
    // Unlike the type and the format, an unknown word here raises nothing and aligns to the left.
    const QString al = texto(m, "alineacion", QStringLiteral("izquierda")).toLower();
    e.alineacion = al == QLatin1String("centro")        ? Qt::AlignHCenter
                   : al == QLatin1String("derecha")     ? Qt::AlignRight
                   : al == QLatin1String("justificado") ? Qt::AlignJustify
                                                        : Qt::AlignLeft;
    e.ajuste = logico(m, "ajuste");
    e.borde = numero(m, "borde");
    if (m.contains(QStringLiteral("color"))) e.color = QColor(texto(m, "color"));
    e.condicionTexto = texto(m, "condicion");
    // A missing or blank condition parses to the formula that holds for every row, so the element
    // needs no separate "has a condition" flag.
    e.condicion = Formula::leer(e.condicionTexto);
    e.plantilla = texto(m, "plantilla");
    e.enlacesSub = leerEnlaces(m.value(QStringLiteral("enlaces")));
    e.siempre = logico(m, "siempre");
    // Only the presence of the name is checked; the subreport's own template is not opened here.
    if (e.tipo == Elemento::Subreporte && e.plantilla.isEmpty())
        fallo(QStringLiteral("El subreporte %1 no nombra su plantilla").arg(citar(e.nombre)));
    return e;
}

// A section the template leaves out arrives as an invalid value and reads as an empty map: height
// 0, no elements, and a condition that holds. Callers can therefore read sections without testing
// for them.
Seccion leerSeccion(const QVariant& v, const Fuente& fuente) {
    Seccion s;
    const QVariantMap m = v.toMap();
    s.nombre = texto(m, "nombre");
    s.alto = numero(m, "alto");
    s.crece = logico(m, "crece");
    s.nuevaPaginaAntes = logico(m, "nuevapagina");
    s.condicion = Formula::leer(texto(m, "condicion"));
    for (const QVariant& e : m.value(QStringLiteral("elementos")).toList()) s.elementos << leerElemento(e.toMap(), fuente);
    return s;
}

// The size is either two numbers, width and height, or a known name; sizes are in millimetres, as
// 210 by 297 for A4 shows. A list of any other length goes to the name branch and fails there as
// an unknown size.
Pagina leerPagina(const QVariantMap& m) {
    Pagina p;
    const QVariant t = m.value(QStringLiteral("tamano"));
    if (t.typeId() == QMetaType::QVariantList && t.toList().size() == 2) {
        p.tamano = QSizeF(t.toList()[0].toDouble(), t.toList()[1].toDouble());
    } else if (t.isValid()) {
        static const QHash<QString, QSizeF> tamanos{
            {QStringLiteral("a4"), {210, 297}},         {QStringLiteral("letter"), {215.9, 279.4}},
            {QStringLiteral("carta"), {215.9, 279.4}},  {QStringLiteral("legal"), {215.9, 355.6}},
            {QStringLiteral("oficio"), {215.9, 355.6}}, {QStringLiteral("rollo80"), {80, 0}}};
        // Blanks inside the name are dropped as well as case, so "Rollo 80" finds "rollo80".
        const QString n = t.toString().toLower().remove(QLatin1Char(' '));
        if (!tamanos.contains(n)) fallo(QStringLiteral("Tamano de pagina desconocido: %1").arg(citar(t.toString())));
        p.tamano = tamanos.value(n);
    }
    const QString o = texto(m, "orientacion").toLower();
    // Sets the orientation alone; width and height stay as read. Any other text leaves the default
    // of Pagina.
    if (o == QLatin1String("horizontal")) p.orientacion = QPageLayout::Landscape;
    const QVariantList mg = m.value(QStringLiteral("margenes")).toList();
    // The order is that of QMarginsF: left, top, right, bottom. A list without exactly four values
    // leaves the default margins.
    if (mg.size() == 4) p.margenes = QMarginsF(mg[0].toDouble(), mg[1].toDouble(), mg[2].toDouble(), mg[3].toDouble());
    // A height of 0 must pass, since "rollo80" is defined with it; a width of 0 must not.
    if (p.tamano.width() <= 0 || p.tamano.height() < 0) fallo(QStringLiteral("Tamano de pagina invalido"));
    return p;
}

// Also used for aliases, so a bad alias is reported with the same message as a bad table.
void nombreValido(const QString& tabla) {
    if (!esIdentificador(tabla)) fallo(QStringLiteral("La tabla %1 no es un nombre valido").arg(citar(tabla)));
}

// Converts the merged tree, in which inheritance is already resolved, into the typed template.
// `archivo` is empty when the template came from a text instead of a file.
Plantilla desdeArbol(const QVariantMap& m, const QString& nombre, const QString& archivo) {
    Plantilla p;
    p.nombre = nombre;
    p.archivo = archivo;
    p.titulo = texto(m, "titulo", QFileInfo(nombre).completeBaseName());
    p.pagina = leerPagina(m.value(QStringLiteral("pagina")).toMap());
    // Has to be read before the groups and sections, which copy it into their elements as the
    // starting font.
    p.fuente = leerFuente(m.value(QStringLiteral("fuente")), Fuente());
    const QVariantMap d = m.value(QStringLiteral("datos")).toMap();
    p.datos.tabla = texto(d, "tabla").trimmed();
    nombreValido(p.datos.tabla);
    p.datos.alias = texto(d, "alias").trimmed();
    if (!p.datos.alias.isEmpty()) nombreValido(p.datos.alias);
    for (const QVariant& u : d.value(QStringLiteral("uniones")).toList()) {
        const QVariantMap um = u.toMap();
        Union un;
        un.tabla = texto(um, "tabla").trimmed();
        nombreValido(un.tabla);
        un.alias = texto(um, "alias").trimmed();
        if (!un.alias.isEmpty()) nombreValido(un.alias);
        const QString tipo = texto(um, "tipo", QStringLiteral("izquierda")).toLower();
        if (tipo != QLatin1String("izquierda") && tipo != QLatin1String("interna"))
            fallo(QStringLiteral("Tipo de union desconocido: %1").arg(citar(tipo)));
        un.izquierda = tipo == QLatin1String("izquierda");
        QVariantList enlaces;
        // Separates the links whose second half is an assignment from those between two fields.
        // For ["{CLIENTES.EMPRESA}", "{@Empresa}"], the second text has 10 characters, mid(2, 7)
        // cuts out "Empresa", and the pair is stored under "EMPRESA".
        for (const QVariant& x : um.value(QStringLiteral("enlaces")).toList()) {
            const QVariantList par = x.toList();
            const QString otro = par.size() == 2 ? par[1].toString().trimmed() : QString();
            // A pair of the wrong size leaves `otro` empty and also goes this way, so that
            // leerEnlaces raises the error for it.
            if (!otro.startsWith(QStringLiteral("{@")) || !otro.endsWith(QLatin1Char('}'))) {
                enlaces << x;
                continue;
            }
            const QString formula = otro.mid(2, otro.size() - 3).trimmed();
            if (!esIdentificador(formula)) fallo(QStringLiteral("La formula %1 no es un nombre valido").arg(citar(otro)));
            un.asignados << qMakePair(leerCampo(par[0].toString()), formula.toUpper());
        }
        un.enlaces = leerEnlaces(enlaces);
        // Without a condition a join would pair each row with all rows of the other table.
        if (un.enlaces.isEmpty() && un.asignados.isEmpty())
            fallo(QStringLiteral("La union con %1 no tiene enlaces").arg(citar(un.tabla)));
        p.datos.uniones << un;
    }
    for (const QVariant& c : d.value(QStringLiteral("campos")).toList()) p.datos.campos << leerCampo(c.toString());
    const QVariantMap formulas = m.value(QStringLiteral("formulas")).toMap();
    // The keys were lowered by aPlano and are raised here to match the upper-case names that
    // leerAsignaciones keeps. QVariantMap iterates in key order, so the pairs come out sorted by
    // name, not as the template wrote them.
    for (auto it = formulas.begin(); it != formulas.end(); ++it) {
        const QString clave = texto(it.value().toMap(), "configuracion").trimmed();
        if (!esIdentificador(it.key()) || clave.isEmpty())
            fallo(QStringLiteral("La formula %1 no nombra su clave de configuracion").arg(citar(it.key())));
        p.formulasConfiguracion << qMakePair(it.key().toUpper(), clave);
    }
    QStringList orden;
    for (const QVariant& o : m.value(QStringLiteral("orden")).toList()) orden << o.toString();
    p.orden = leerOrdenes(orden);
    for (const QVariant& g : m.value(QStringLiteral("grupos")).toList()) {
        const QVariantMap gm = g.toMap();
        Grupo gr;
        gr.nombre = texto(gm, "nombre");
        gr.campo = leerCampo(texto(gm, "campo"));
        gr.nuevaPagina = logico(gm, "nuevapagina");
        gr.descendente = logico(gm, "descendente");
        gr.encabezado = leerSeccion(gm.value(QStringLiteral("encabezado")), p.fuente);
        gr.pie = leerSeccion(gm.value(QStringLiteral("pie")), p.fuente);
        p.grupos << gr;
    }
    const QVariantMap s = m.value(QStringLiteral("secciones")).toMap();
    p.encabezadoReporte = leerSeccion(s.value(QStringLiteral("encabezadoreporte")), p.fuente);
    p.encabezadoPagina = leerSeccion(s.value(QStringLiteral("encabezadopagina")), p.fuente);
    p.piePagina = leerSeccion(s.value(QStringLiteral("piepagina")), p.fuente);
    p.pieReporte = leerSeccion(s.value(QStringLiteral("piereporte")), p.fuente);
    for (const QVariant& x : s.value(QStringLiteral("detalle")).toList()) p.detalles << leerSeccion(x, p.fuente);
    return p;
}

} // namespace

// Splits the inside of a mark at its first colon: "CLIENTES.SALDO : Moneda" gives "CLIENTES.SALDO"
// and "moneda". No colon means the format "texto"; a colon with nothing after it gives an empty
// format, which the check in camposDeTexto rejects.
QPair<QString, QString> marcaDeCampo(const QString& dentro) {
    const qsizetype dos = dentro.indexOf(QLatin1Char(':'));
    if (dos < 0) return {dentro.trimmed(), QStringLiteral("texto")};
    return {dentro.left(dos).trimmed(), dentro.mid(dos + 1).trimmed().toLower()};
}

// Both format checks, for elements and for marks in texts, go by this list. Its entries are lower
// case and are compared exactly, so callers lower their text first.
const QStringList& formatosDeCampo() {
    static const QStringList formatos{QStringLiteral("texto"), QStringLiteral("moneda"),      QStringLiteral("numero"),
                                      QStringLiteral("fecha"), QStringLiteral("hora"),        QStringLiteral("comprobante"),
                                      QStringLiteral("letra")};
    return formatos;
}

namespace {

// Adds to `r` the fields marked in a text, skipping those already there. From
// "{VENTAS.TOTAL:moneda} {@Empresa} {pagina}" it takes only VENTAS.TOTAL: a mark without a dot, or
// one starting with "@", is not a field and is passed over without error.
void camposDeTexto(const QString& t, QList<CampoRef>& r) {
    int i = 0;
    while ((i = int(t.indexOf(QLatin1Char('{'), i))) >= 0) {
        const int fin = int(t.indexOf(QLatin1Char('}'), i));
        // An opening brace that is not closed ends the scan; the rest of the text counts as plain
        // text.
        if (fin < 0) break;
        const QString dentro = t.mid(i + 1, fin - i - 1).trimmed();
        if (dentro.contains(QLatin1Char('.')) && !dentro.startsWith(QLatin1Char('@'))) {
            const auto [campo, formato] = marcaDeCampo(dentro);
            if (!formatosDeCampo().contains(formato)) fallo(QStringLiteral("Formato desconocido: %1").arg(citar(formato)));
            const CampoRef c = leerCampo(campo);
            if (!r.contains(c)) r << c;
        }
        i = fin + 1;
    }
}

void camposDeSeccion(const Seccion& s, QList<CampoRef>& r) {
    auto agregar = [&](const CampoRef& c) {
        if (!r.contains(c)) r << c;
    };
    for (const CampoRef& c : s.condicion.campos()) agregar(c);
    for (const Elemento& e : s.elementos) {
        if (e.conCampo) agregar(e.campo);
        for (const CampoRef& c : e.condicion.campos()) agregar(c);
        if (e.tipo == Elemento::Texto) camposDeTexto(e.texto, r);
        // Only the first half of a link is a field this report must supply; the second half is not
        // requested here.
        for (const auto& en : e.enlacesSub) agregar(en.first);
    }
}

} // namespace

QFont Fuente::qfont() const {
    // The suite's report fonts, drawn with the metric-compatible Liberation families installed here.
    static const QHash<QString, QString> familias{{QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("segoe ui"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("calibri"), QStringLiteral("Liberation Sans")},
                                                  {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
                                                  {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
                                                  {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
                                                  {QStringLiteral("georgia"), QStringLiteral("Liberation Serif")},
                                                  {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
                                                  {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
                                                  {QStringLiteral("consolas"), QStringLiteral("Liberation Mono")},
                                                  {QStringLiteral("lucida console"), QStringLiteral("Liberation Mono")}};
    // A family not in the table is passed to QFont as written.
    QFont f(familias.value(nombre.trimmed().toLower(), nombre));
    // QFont does not accept a point size of 0 or less, so those fall back to 9.
    f.setPointSizeF(tamano > 0 ? tamano : 9);
    f.setBold(negrita);
    f.setItalic(cursiva);
    f.setUnderline(subrayado);
    return f;
}

// Collects the fields in order of first appearance, beginning with those listed under the
// template's data. CampoRef compares by its upper-case key, so a field written in two ways is
// added once, in its first spelling. Fields named only in join links are not included.
QList<CampoRef> Plantilla::camposUsados() const {
    QList<CampoRef> r = datos.campos;
    auto agregar = [&](const CampoRef& c) {
        if (!r.contains(c)) r << c;
    };
    for (const Orden& o : orden) agregar(o.campo);
    for (const Grupo& g : grupos) {
        agregar(g.campo);
        camposDeSeccion(g.encabezado, r);
        camposDeSeccion(g.pie, r);
    }
    for (const Seccion* s : {&encabezadoReporte, &encabezadoPagina, &piePagina, &pieReporte}) camposDeSeccion(*s, r);
    for (const Seccion& s : detalles) camposDeSeccion(s, r);
    return r;
}

// The pointers lead into this template's own lists. They hold only while the Plantilla exists and
// its groups, sections and elements are not changed, so do not call this on a temporary.
QList<const Elemento*> Plantilla::subreportes() const {
    QList<const Elemento*> r;
    auto de = [&](const Seccion& s) {
        for (const Elemento& e : s.elementos)
            if (e.tipo == Elemento::Subreporte) r << &e;
    };
    for (const Grupo& g : grupos) {
        de(g.encabezado);
        de(g.pie);
    }
    for (const Seccion* s : {&encabezadoReporte, &encabezadoPagina, &piePagina, &pieReporte}) de(*s);
    for (const Seccion& s : detalles) de(s);
    return r;
}

// Returns the absolute path of the first match, or an empty text when there is none, leaving the
// error to the caller. Folders count before spellings: for "FC-A", the first folder is tried with
// "FC-A" and then "FC-A.rpt" before the second folder is looked at.
QString buscarArchivo(const QString& nombre, const QStringList& carpetas) {
    // Paths written on the suite's Windows stations ("C:\Sistema\Reportes\FC-A.rpt") come
    // down to the file's name, looked for in the folders.
    const QString n = QString(nombre.trimmed()).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty()) return QString();
    const QFileInfo fi(n);
    if (fi.isAbsolute() && fi.isFile()) return fi.absoluteFilePath();
    // Any folder part of a relative name is dropped here. The extension is added only to a name
    // without a suffix, and "FC.A" already has one, "A".
    QStringList candidatos{fi.fileName()};
    if (fi.suffix().isEmpty()) candidatos << fi.fileName() + QStringLiteral(".rpt");
    QStringList lugares;
    // An absolute path that did not match exactly still has its folder searched first, which finds
    // a file whose name differs only in case.
    if (fi.isAbsolute()) lugares << fi.absolutePath();
    lugares << carpetas;
    for (const QString& c : lugares) {
        const QDir dir(c);
        // Names compare ignoring case: the report choice writes them as the suite's tables hold them.
        const QStringList archivos = dir.entryList(QDir::Files);
        for (const QString& cand : candidatos)
            for (const QString& a : archivos)
                if (a.compare(cand, Qt::CaseInsensitive) == 0) return dir.absoluteFilePath(a);
    }
    return QString();
}

// Needs the QCoreApplication object to exist already, as Qt derives the path from it.
QStringList carpetasPredeterminadas() { return {QCoreApplication::applicationDirPath()}; }

// For a template held in memory: `nombre` serves for messages, the default title and the loop
// check, and parents are looked for only in `carpetas`.
Plantilla leerPlantilla(const QString& texto, const QString& nombre, const QStringList& carpetas) {
    return desdeArbol(arbolCompleto(texto.toUtf8(), nombre, carpetas, {}), nombre, QString());
}

Plantilla cargarPlantilla(const QString& nombre, const QStringList& carpetas) {
    const QString archivo = buscarArchivo(nombre, carpetas);
    if (archivo.isEmpty()) fallo(QStringLiteral("No se encuentra el reporte %1").arg(citar(nombre.trimmed())));
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) fallo(QStringLiteral("No se puede leer el reporte %1").arg(citar(archivo)));
    // The template's own folder goes first, so a parent kept beside it wins over one of the same
    // name in the other folders.
    QStringList lugares{QFileInfo(archivo).absolutePath()};
    lugares << carpetas;
    // The name passed on is the one found on disk, not the one the caller typed, so the default
    // title and the loop check use the real file name.
    return desdeArbol(arbolCompleto(f.readAll(), QFileInfo(archivo).fileName(), lugares, {}), QFileInfo(archivo).fileName(),
                      archivo);
}

} // namespace tv::reportes
