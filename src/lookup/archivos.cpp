/*
 * Stores the look-up definitions of the program in two Windows-1252 files: fixed-length records
 * naming a table and its fields, and quoted text lines with the column widths of a table. Records
 * are appended at the end and found by reading from the start until the table name matches, so the
 * earliest record for a table wins. LeerCamposConsulta turns the matching record into a column
 * list for a query. The widths file is instead read whole and rewritten on each save, which leaves
 * one line for the saved table.
 */
#include "lookup/archivos.h"
#include "data/programa.h"
#include "lookup/lib_clscons3.h"
#include "data/session.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tv {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F.
constexpr char16_t kTablaAlta[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                     0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                     0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives exactly ancho bytes: text.left() limits the characters, and aWindows1252 makes one byte of
// each UTF-16 unit. The record offsets in deBytes depend on this.
QByteArray campo(const QString& text, int ancho) {
    QByteArray b = aWindows1252(text.left(ancho));
    if (b.size() < ancho) b.append(QByteArray(ancho - b.size(), ' '));
    return b;
}

const QString kArchivoMascaras = QStringLiteral("CONSULTAS.TVN");
const QString kArchivoAnchos = QStringLiteral("CONSULTASLEN.TVN");

} // namespace

// Writes one byte per UTF-16 unit, whatever the input, so lengths in characters and bytes agree. A
// character outside the code page becomes "?", and one stored as a surrogate pair becomes two.
QByteArray aWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += char(u);
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kTablaAlta[i] == u) {
                // The position in the table gives the byte: U+20AC is entry 0 and becomes 0x80,
                // U+201C is entry 19 and becomes 0x93.
                b = char(0x80 + i);
                break;
            }
        out += b;
    }
    return out;
}

QString deWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would be negative and
        // miss the table range.
        const unsigned char b = static_cast<unsigned char>(ch);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kTablaAlta[b - 0x80]) : QChar(b);
    }
    return out;
}

// Creates the folder on each call, so the paths built from it can be opened for writing at once.
// The two path functions below append a bare file name and rely on the trailing separator.
QString CarpetaConsultas() {
    // The user's writable data folder, where the program keeps its files.
    const QString carpeta = carpetaDatos();
    QDir().mkpath(carpeta);
    return session().gUtil->withTrailingSeparator(carpeta);
}

QString RutaMascaraConsultas() { return CarpetaConsultas() + kArchivoMascaras; }
QString RutaAnchosConsultas() { return CarpetaConsultas() + kArchivoAnchos; }

// The order and widths here must mirror deBytes. The four fields and the two end bytes have to add
// up to kLargo, since AgregarMascara takes any other count as a failed write.
QByteArray RegistroConsulta::aBytes() const {
    QByteArray b;
    b.reserve(kLargo);
    b += campo(Nombre, kNombre);
    b += campo(Tabla, kTabla);
    b += campo(Campos, kCampos);
    b += campo(Condicion, kCondicion);
    b += FinDeLinea.left(2).leftJustified(2, ' ');
    return b;
}

RegistroConsulta RegistroConsulta::deBytes(const QByteArray& bytes) {
    // Short input is filled with blanks, so the slices below have their full width. The fields
    // keep their padding; callers trim what they use.
    const QByteArray b = bytes.leftJustified(kLargo, ' ');
    RegistroConsulta r;
    r.Nombre = deWindows1252(b.mid(0, kNombre));
    r.Tabla = deWindows1252(b.mid(kNombre, kTabla));
    r.Campos = deWindows1252(b.mid(kNombre + kTabla, kCampos));
    r.Condicion = deWindows1252(b.mid(kNombre + kTabla + kCampos, kCondicion));
    r.FinDeLinea = b.mid(kLargo - 2, 2);
    return r;
}

// The name to compare with: Tabla comes out of deBytes padded to the field width, so the raw field
// would not equal a plain table name.
QString RegistroConsulta::tablaLimpia() const {
    return session().gUtil->removeChars(Tabla, QString(QChar(0)), QString(QChar(255))).trimmed();
}

// Adds to registros without clearing it. False means the file could not be opened; an empty file
// gives true and adds nothing.
bool LeerMascaras(const QString& ruta, QList<RegistroConsulta>& registros) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (;;) {
        const QByteArray b = f.read(RegistroConsulta::kLargo);
        // A short read is the end of the file or an incomplete last record, which is ignored.
        if (b.size() < RegistroConsulta::kLargo) break;
        registros << RegistroConsulta::deBytes(b);
    }
    return true;
}

// Leaves encontrado untouched unless a record matches; false covers both a file that cannot be
// opened and a table that is not there.
bool BuscarMascara(const QString& ruta, const QString& tabla, RegistroConsulta& encontrado) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString buscada = tabla.trimmed();
    for (;;) {
        const QByteArray b = f.read(RegistroConsulta::kLargo);
        if (b.size() < RegistroConsulta::kLargo) return false;
        RegistroConsulta r = RegistroConsulta::deBytes(b);
        if (r.tablaLimpia().compare(buscada, Qt::CaseInsensitive) == 0) {
            encontrado = r;
            return true;
        }
    }
}

bool AgregarMascara(const QString& ruta, const RegistroConsulta& reg) {
    QFile f(ruta);
    // ReadWrite creates a missing file and keeps the contents of an existing one, where WriteOnly
    // alone would empty it.
    if (!f.open(QIODevice::ReadWrite)) return false;
    // The division drops an incomplete tail, so the new record starts on a record boundary and
    // overwrites that tail. With two and a half records in the file, numero is 3 and the write
    // begins at 2 * kLargo.
    const qint64 numero = f.size() / RegistroConsulta::kLargo + 1;
    if (!f.seek((numero - 1) * RegistroConsulta::kLargo)) return false;
    return f.write(reg.aBytes()) == RegistroConsulta::kLargo;
}

// Appends the standard definitions without looking for existing ones, so it suits a new file; on a
// filled one the earlier records still win. gRutaMascaraConsultas must be set before the call.
void CrearConsultasDefault() {
    struct Def {
        const char* nombre;
        const char* tabla;
        const char* campos;
    };
    static const Def defs[] = {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea| "},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    for (const Def& d : defs) {
        RegistroConsulta r;
        r.Nombre = QString::fromLatin1(d.nombre).trimmed();
        r.Tabla = QString::fromLatin1(d.tabla);
        r.Campos = QString::fromLatin1(d.campos).trimmed();
        r.Condicion = QString();
        AgregarMascara(ruta, r);
    }
}

// Does nothing for a table outside the list. For a listed one it appends the record and then saves
// the widths, which are skipped if the record could not be written.
void AgregarConsultasTropa(const QString& Tabla) {
    struct Tropa {
        const char* tabla;
        const char* nombre;
        const char* campos;
        const char* anchos;
    };
    // The widths pair with the fields by position, so both lists need the same count: 7 and 7 in
    // the first entry, 9 and 9 in the second.
    static const Tropa tropas[] = {
        {"v_mv_tropa", "TROPA", "|FechaDte|Dte|IdTropa|Patente|Chofer|NroGuia|CuitVendedor|",
         "1529.188|1575.081|1139.384|1304.258|3058.377|2908.234|1933.724|"},
        {"V_MV_TROPA_STOCK", "TROPA_STOCK", "|idTropa|categoria|secuencia|lado|kg|comprador|fecha|idPlanilla|id|",
         "1354.115|1079.327|1004.539|659.4944|1603.976|1575.081|1679.898|419.8328|419.8328|"},
    };
    for (const Tropa& t : tropas) {
        if (Tabla.compare(QLatin1String(t.tabla), Qt::CaseInsensitive) != 0) continue;
        RegistroConsulta r;
        r.Nombre = QString::fromLatin1(t.nombre);
        r.Tabla = Tabla;
        r.Campos = QString::fromLatin1(t.campos);
        if (!AgregarMascara(RutaMascaraConsultas(), r)) return;
        GrabarAnchosColumnas(Tabla, QString::fromLatin1(t.anchos));
    }
}

// Campos is both input and output: with no matching record, a non-blank value from the caller
// stays as it is, and a blank one becomes "*". CampoBusqueda is emptied first and is set only from
// a record, to its first column.
void LeerCamposConsulta(const QString& Tabla, QString& Campos, QString& CampoBusqueda) {
    Util& u = *session().gUtil;
    CampoBusqueda.clear();
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    QFile f(ruta);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        const bool esStk = Tabla.compare(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
        const QString buscada = Tabla.trimmed();
        for (;;) {
            const QByteArray b = f.read(RegistroConsulta::kLargo);
            if (b.size() < RegistroConsulta::kLargo) break;
            const RegistroConsulta r = RegistroConsulta::deBytes(b);
            const QString limpia = r.tablaLimpia();
            const bool coincide = limpia.compare(buscada, Qt::CaseInsensitive) == 0;
            // The stock table may borrow the record of V_MA_ARTICULOS. Whichever of the two comes
            // first in the file is used, and its columns get the STK_MA_ARTICULOS prefix either
            // way.
            const bool articulos = esStk && limpia.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0;
            if (!coincide && !articulos) continue;
            QString prefijo;
            if (esStk) prefijo = QStringLiteral(",STK_MA_ARTICULOS.");
            else if (Tabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0)
                prefijo = QStringLiteral(",V_MA_ARTICULOS.");
            QString c = r.Campos;
            if (!prefijo.isEmpty()) {
                c = u.withoutFill(c);
                // The last "|" must go before the replacement, or it would turn into a prefix with
                // no column after it. "|DESCRIPCION|IDARTICULO|" for V_MA_ARTICULOS ends as
                // "V_MA_ARTICULOS.DESCRIPCION,V_MA_ARTICULOS.IDARTICULO".
                if (c.endsWith('|')) c.chop(1);
                c = c.replace('|', prefijo).trimmed();
            } else {
                // Here the outer bars become commas that are cut off below:
                // "|RAZON_SOCIAL|CODIGO|" gives "RAZON_SOCIAL,CODIGO", and CampoBusqueda is
                // "RAZON_SOCIAL".
                c = c.replace('|', ',').trimmed();
            }
            if (c.startsWith(',')) c.remove(0, 1);
            if (c.endsWith(',')) c.chop(1);
            Campos = c;
            const int coma = Campos.indexOf(',');
            CampoBusqueda = coma < 0 ? Campos : Campos.left(coma);
            // Only a borrowed record gets the stock columns; one written for STK_MA_ARTICULOS
            // itself is taken as it stands.
            if (articulos && !coincide)
                Campos += session().gMostrarStockEnConsultas ? QStringLiteral(",Deposito,Stock,PuntoPedido")
                                                             : QStringLiteral(",Deposito");
            break;
        }
    }
    if (Campos.trimmed().isEmpty()) Campos = QStringLiteral("*");
}

// ---- column widths ----

namespace {

// One quoted text as a sequential write puts it ("..." with no escape for quotes inside); an
// unquoted item runs to the next comma.
bool leerTexto(const QString& linea, int& i, QString& out) {
    while (i < linea.size() && linea.at(i) == ' ') ++i;
    if (i >= linea.size()) return false;
    if (linea.at(i) == '"') {
        const int fin = linea.indexOf('"', i + 1);
        if (fin < 0) return false;
        out = linea.mid(i + 1, fin - i - 1);
        i = fin + 1;
    } else {
        int fin = linea.indexOf(',', i);
        if (fin < 0) fin = linea.size();
        out = linea.mid(i, fin - i).trimmed();
        i = fin;
    }
    while (i < linea.size() && linea.at(i) == ' ') ++i;
    // Stepping over the comma leaves i at the next item, so calls can be chained. In "AB","1|2"
    // the first call returns AB and moves i from 0 to 5, and the second returns 1|2.
    if (i < linea.size() && linea.at(i) == ',') ++i;
    return true;
}

QByteArray lineaAnchos(const QString& tabla, const QString& anchos) {
    // Quotes cannot be written inside a quoted field of this format: they are dropped.
    QString t = tabla, a = anchos;
    t.remove('"');
    a.remove('"');
    // The file is opened without text translation, so the line end is written out here;
    // LeerArchivoAnchos splits at "\n" and drops the "\r".
    return aWindows1252(QLatin1Char('"') + t + QStringLiteral("\",\"") + a + QLatin1Char('"')) + "\r\n";
}

} // namespace

// A file that cannot be opened gives an empty list, which lets the first save start from nothing.
QList<AnchosTabla> LeerArchivoAnchos(const QString& ruta) {
    QList<AnchosTabla> out;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString texto = deWindows1252(f.readAll());
    for (QString linea : texto.split('\n')) {
        if (linea.endsWith('\r')) linea.chop(1);
        if (linea.trimmed().isEmpty()) continue;
        int i = 0;
        AnchosTabla r;
        if (!leerTexto(linea, i, r.tabla)) continue;
        // The result is not checked: a line with a table but no readable widths is kept, with
        // anchos empty.
        leerTexto(linea, i, r.anchos);
        out << r;
    }
    return out;
}

bool GrabarAnchosColumnas(const QString& Tabla, const QString& Anchos) {
    return GrabarAnchosColumnas(RutaAnchosConsultas(), Tabla, Anchos);
}

// Replaces the line of the table, ignoring case, and puts the new one last. The old lines are read
// before the save starts. QSaveFile writes to a temporary file, so the existing file stays intact
// unless commit() succeeds, and commit() also returns false after a failed write.
bool GrabarAnchosColumnas(const QString& ruta, const QString& Tabla, const QString& Anchos) {
    const QList<AnchosTabla> previos = LeerArchivoAnchos(ruta);
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const AnchosTabla& r : previos)
        if (r.tabla.compare(Tabla, Qt::CaseInsensitive) != 0) f.write(lineaAnchos(r.tabla, r.anchos));
    f.write(lineaAnchos(Tabla, Anchos));
    return f.commit();
}

} // namespace tv
