#include "platform/db/conexionarchivo.h"
#include "platform/db/dialect.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/lectoresarchivo.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <sqlite3.h>
#include <vector>

namespace tv::db {

using dialect::detail::quoteLiteral;
using dialect::detail::quoteName;
using dialect::detail::Tk;
using dialect::detail::tokenize;

namespace {

const QString kFuente = QStringLiteral("cliepro");

// What a statement on an outside file may take. The statement is a shared setting, and the
// dialog runs it by itself as soon as a file is chosen, so a file (a view of its own) or a
// statement that never ends or fills the memory must be stopped, not waited for:
// - its time: an address list is read in a few seconds;
// - a value: no address field comes near a megabyte (SQLite's own bound is a gigabyte);
// - the columns of a table or result: 256, the most a workbook sheet holds and more than an Access
//   or dBase table may, so that a row of values at their bound stays within a few hundred MB;
// - the rows it gives, as the program holds them.
constexpr int kTiempoMs = 30'000;
constexpr int kMaxValor = 1 << 20;
constexpr int kMaxColumnas = 256;
constexpr qint64 kMaxResultado = 256ll << 20;

// A file whose table has more columns than a statement may give.
QString demasiadasColumnas(const QString& archivo) {
    return QStringLiteral("No se puede leer \"%1\": tiene más de %2 columnas").arg(archivo).arg(kMaxColumnas);
}

// Rows made here (the tables schema).
class FilasFijas final : public RowSource {
public:
    explicit FilasFijas(QList<QVariantList> filas) : m_filas(std::move(filas)) {}
    QVariant value(qsizetype row, int column, const ResultColumn&) const override {
        const QVariant& v = m_filas.at(row).at(column);
        return v.isValid() ? v : nullValue();
    }
private:
    QList<QVariantList> m_filas;
};

// The value of an item of an ODBC text, whose driver name goes between braces that may hold ";".
QString valorOdbc(const QString& texto, const QString& clave) {
    QString plano;
    plano.reserve(texto.size());
    int llaves = 0;
    for (const QChar c : texto) {
        if (c == u'{') ++llaves;
        else if (c == u'}') llaves = qMax(0, llaves - 1);
        else if (c == u';' && llaves > 0) continue;
        plano += c;
    }
    return conntext::value(plano, clave);
}

} // namespace

ConexionArchivo::ConexionArchivo() = default;
ConexionArchivo::~ConexionArchivo() = default;

ConexionArchivo::Tipo ConexionArchivo::tipoDeTexto(const QString& texto, QString* ruta) {
    auto contiene = [&](const char* s) { return texto.contains(QLatin1String(s), Qt::CaseInsensitive); };
    Tipo t = Tipo::Ninguno;
    QString r;
    if (contiene("Microsoft Text Driver")) {
        t = Tipo::Texto;
        r = valorOdbc(texto, QStringLiteral("DBQ"));
    } else if (contiene("SQLite3 ODBC Driver")) {
        t = Tipo::SQLite;
        r = valorOdbc(texto, QStringLiteral("Database"));
    } else if (contiene("Microsoft Excel Driver")) {
        t = Tipo::Excel;
        r = valorOdbc(texto, QStringLiteral("DBQ"));
    } else {
        const QString proveedor = conntext::value(texto, QStringLiteral("Provider"));
        r = conntext::value(texto, QStringLiteral("Data Source"));
        if (proveedor.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive))
            t = conntext::value(texto, QStringLiteral("Extended Properties"))
                        .contains(QLatin1String("Excel"), Qt::CaseInsensitive)
                    ? Tipo::Excel
                    : Tipo::Access;
        else if (proveedor.startsWith(QLatin1String("vfpoledb"), Qt::CaseInsensitive)) t = Tipo::DBase;
        else r.clear();
    }
    if (ruta) *ruta = r;
    return t;
}

bool ConexionArchivo::fallar(std::uint32_t numero, int nativo, const QString& texto) {
    m_error = Error{numero, QStringLiteral("HY000"), nativo, texto, kFuente};
    // The object's own refusals (open, closed) are not the provider's: Errors keeps what it held.
    if (numero != adoerr::ObjectClosed && numero != adoerr::ObjectOpen && numero != adoerr::ConnectionClosed)
        m_errores.add(m_error);
    return false;
}

bool ConexionArchivo::Open(const QString& ConnectionString, const QString&, const QString&) {
    m_error = Error();
    if (m_abierta)
        return fallar(adoerr::ObjectOpen, 0, QStringLiteral("La operación no está permitida si el objeto está abierto."));
    m_errores.clear();
    m_fuentes.clear();
    m_tablas.clear();
    m_porNombre.clear();
    m_alias.clear();
    m_lecturas = 0;
    m_texto = ConnectionString;
    m_tipo = tipoDeTexto(ConnectionString, &m_ruta);
    const QString ruta = m_ruta;
    auto noEsta = [&](const QString& r) {
        return fallar(adoerr::Unspecified, nativeerr::CannotOpen, QStringLiteral("No se encuentra \"%1\"").arg(r));
    };
    QString error;
    switch (m_tipo) {
    case Tipo::Ninguno:
        return fallar(adoerr::Unspecified, nativeerr::CannotOpen,
                      QStringLiteral("No se encuentra el proveedor o el controlador que indica la cadena de conexión"));
    case Tipo::SQLite: {
        if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) return noEsta(ruta);
        ConnectionTarget t;
        t.backend = Backend::SQLite;
        t.filePath = ruta;
        t.readOnly = true;
        if (!m_db.open(t, ConnectionString)) {
            const Error e = m_db.errors().isEmpty() ? Error() : m_db.errors().first();
            return fallar(adoerr::Unspecified, e.nativeError ? e.nativeError : nativeerr::CannotOpen, e.description);
        }
        m_tablas = m_db.tables(true);
        vigilar();
        m_abierta = true;
        return true;
    }
    case Tipo::Texto:
    case Tipo::DBase: {
        if (ruta.isEmpty() || !QFileInfo(ruta).isDir()) return noEsta(ruta);
        QStringList archivos;
        m_tablas = m_tipo == Tipo::Texto ? lectores::tablasTexto(ruta, &archivos) : lectores::tablasDbf(ruta, &archivos);
        for (int i = 0; i < archivos.size(); ++i) m_fuentes.append({archivos[i], m_tablas[i]});
        break;
    }
    case Tipo::Excel: {
        QStringList hojas;
        if (!lectores::hojasXls(ruta, hojas, &error)) return fallar(adoerr::Unspecified, nativeerr::CannotOpen, error);
        m_tablas = hojas;
        for (const QString& h : hojas) m_fuentes.append({ruta, h});
        break;
    }
    case Tipo::Access: {
        QStringList tablas;
        if (!lectores::tablasMdb(ruta, tablas, &error)) return fallar(adoerr::Unspecified, nativeerr::CannotOpen, error);
        m_tablas = tablas;
        for (const QString& t : tablas) m_fuentes.append({ruta, t});
        break;
    }
    }
    // The rows go to a private database in memory, read when a statement first names them.
    ConnectionTarget t;
    t.backend = Backend::SQLite;
    t.inMemory = true;
    t.database = QStringLiteral("origen");
    if (!m_db.open(t, ConnectionString)) {
        const Error e = m_db.errors().isEmpty() ? Error() : m_db.errors().first();
        return fallar(adoerr::Unspecified, nativeerr::CannotOpen, e.description);
    }
    vigilar();
    for (int i = 0; i < m_fuentes.size(); ++i) {
        alias(m_fuentes[i].tabla, i);
        const QFileInfo fi(m_fuentes[i].archivo);
        if (m_tipo == Tipo::Texto) {
            // As the driver also takes it: by file name, and by the name up to its first dot.
            alias(fi.fileName(), i);
            alias(fi.fileName().section(u'.', 0, 0), i);
        } else if (m_tipo == Tipo::DBase) {
            alias(fi.fileName(), i);
        }
    }
    m_abierta = true;
    return true;
}

void ConexionArchivo::vigilar() {
    sqlite3* h = static_cast<sqlite3*>(m_db.nativeHandle());
    sqlite3_set_authorizer(h, &ConexionArchivo::autorizar, this);
    sqlite3_limit(h, SQLITE_LIMIT_LENGTH, kMaxValor);
    sqlite3_limit(h, SQLITE_LIMIT_COLUMN, kMaxColumnas);
    m_db.setStatementLimits(m_limiteMs, m_limiteBytes);
}

ConexionArchivo::Limites ConexionArchivo::limites() { return {kTiempoMs, kMaxResultado}; }

int ConexionArchivo::autorizar(void* yo, int accion, const char*, const char* b, const char*, const char*) {
    if (static_cast<ConexionArchivo*>(yo)->m_cargando) return SQLITE_OK;
    switch (accion) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    case SQLITE_FUNCTION:
        // The function's name comes second.
        return dialect::sqliteFunctionDenied(b) ? SQLITE_DENY : SQLITE_OK;
    default: return SQLITE_DENY;
    }
}

QString ConexionArchivo::noSePuedeLeer(const QString& motivo) const {
    // The user's file: in a folder of tables, the files the statement reads (the folder itself
    // only when it names none of them).
    QStringList archivos;
    for (const int i : m_leidas) archivos << m_fuentes.at(i).archivo;
    archivos.removeDuplicates();
    const QString cual = archivos.isEmpty() ? m_ruta : archivos.join(QStringLiteral("\", \""));
    return QStringLiteral("No se puede leer \"%1\": %2").arg(cual, motivo);
}

QString ConexionArchivo::enCastellano(const Error& e) const {
    const QString& d = e.description;
    if (d.startsWith(QLatin1String("No se puede leer \""))) return d;
    auto tras = [&](const char* prefijo) { return d.mid(qsizetype(qstrlen(prefijo))).trimmed(); };
    QString motivo;
    if (e.nativeError == nativeerr::PermissionDenied || d.startsWith(QLatin1String("not authorized")) ||
        d.startsWith(QLatin1String("vtable constructor failed")))
        motivo = QStringLiteral("la sentencia hace algo más que leer sus filas");
    else if (d.startsWith(QLatin1String("too many columns")))
        motivo = QStringLiteral("la sentencia o una de sus tablas pasa de %1 columnas").arg(kMaxColumnas);
    else if (d.startsWith(QLatin1String("no such table:")))
        motivo = QStringLiteral("no tiene la tabla %1").arg(tras("no such table:"));
    else if (d.startsWith(QLatin1String("no such column:")))
        motivo = QStringLiteral("no tiene la columna %1").arg(tras("no such column:"));
    else if (d.startsWith(QLatin1String("no such function:")))
        motivo = QStringLiteral("la sentencia usa una función que no existe: %1").arg(tras("no such function:"));
    else if (e.nativeError == nativeerr::Syntax)
        motivo = QStringLiteral("la sentencia tiene un error de sintaxis (%1)").arg(d);
    else
        motivo = QStringLiteral("la sentencia no se pudo ejecutar (%1)").arg(d);
    return noSePuedeLeer(motivo);
}

void ConexionArchivo::alias(const QString& nombre, int fuente) {
    const QString clave = nombre.toUpper();
    // A name two files could answer to belongs to the first (its own table name wins).
    if (m_porNombre.contains(clave)) return;
    m_porNombre.insert(clave, fuente);
    if (clave != m_fuentes[fuente].tabla.toUpper()) m_alias[fuente] << nombre;
}

bool ConexionArchivo::Close() {
    m_error = Error();
    if (!m_abierta)
        return fallar(adoerr::ObjectClosed, 0, QStringLiteral("La operación no está permitida si el objeto está cerrado."));
    m_db.close();
    m_abierta = false;
    m_fuentes.clear();
    m_porNombre.clear();
    return true;
}

std::unique_ptr<Recordset> ConexionArchivo::OpenSchema(int esquema) {
    m_error = Error();
    m_errores.clear();
    if (!m_abierta) {
        // As a recordset opened on a closed connection: the connection is not usable.
        fallar(adoerr::ConnectionClosed, 0, QStringLiteral("La conexión está cerrada o no es válida en este contexto."));
        return nullptr;
    }
    if (esquema != adSchemaTables) {
        fallar(adoerr::NotInContext, 0, QStringLiteral("El proveedor no admite el esquema pedido"));
        return nullptr;
    }
    auto rs = std::make_unique<ResultSet>();
    for (const char* c : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"}) {
        ResultColumn col;
        col.name = QString::fromLatin1(c);
        col.type = adtype::VarWChar;
        rs->columns << col;
    }
    QList<QVariantList> filas;
    for (const QString& t : std::as_const(m_tablas)) filas.append({QVariant(), QVariant(), t, QStringLiteral("TABLE")});
    rs->rowCount = rs->sourceRows = filas.size();
    rs->hasRows = true;
    rs->source = std::make_unique<FilasFijas>(std::move(filas));
    return std::make_unique<Recordset>(std::move(rs), nullptr, QStringLiteral("OpenSchema"));
}

bool ConexionArchivo::cargarReferidas(const QString& sql) {
    m_leidas.clear();
    if (m_tipo == Tipo::SQLite) return true;
    for (const auto& tk : tokenize(sql)) {
        if (tk.kind != Tk::Word && tk.kind != Tk::Quoted) continue;
        const auto it = m_porNombre.constFind(tk.text.toUpper());
        if (it == m_porNombre.constEnd()) continue;
        if (!m_leidas.contains(*it)) m_leidas << *it;
        if (!m_fuentes[*it].leida && !cargar(*it)) return false;
    }
    return true;
}

bool ConexionArchivo::cargar(int indice) {
    Fuente& f = m_fuentes[indice];
    QString error;
    bool ok = true;
    ++m_lecturas;
    if (m_tipo == Tipo::Excel) {
        // One reading of the workbook gives every sheet.
        QList<lectores::Tabla> hojas;
        ok = lectores::leerXls(f.archivo, hojas, &error);
        for (int i = 0; ok && i < hojas.size() && i < m_fuentes.size(); ++i) {
            if (m_fuentes[i].leida) continue;
            if (hojas[i].columnas.size() > kMaxColumnas)
                return fallar(adoerr::Unspecified, nativeerr::CannotOpen, demasiadasColumnas(f.archivo));
            ok = crearTabla(m_fuentes[i].tabla, hojas[i].columnas, hojas[i].filas);
            m_fuentes[i].leida = ok;
        }
        if (!ok && !error.isEmpty()) fallar(adoerr::Unspecified, nativeerr::CannotOpen, error);
        return ok;
    }
    lectores::Tabla t;
    switch (m_tipo) {
    case Tipo::Texto: ok = lectores::leerTexto(f.archivo, t, &error); break;
    case Tipo::DBase: ok = lectores::leerDbf(f.archivo, t, &error); break;
    case Tipo::Access: ok = lectores::leerMdb(f.archivo, f.tabla, t, &error); break;
    default: break;
    }
    if (!ok) return fallar(adoerr::Unspecified, nativeerr::CannotOpen, error);
    if (t.columnas.size() > kMaxColumnas) return fallar(adoerr::Unspecified, nativeerr::CannotOpen, demasiadasColumnas(f.archivo));
    if (!crearTabla(f.tabla, t.columnas, t.filas, m_alias.value(indice))) return false;
    f.leida = true;
    return true;
}

bool ConexionArchivo::crearTabla(const QString& nombre, const QStringList& columnas, const QList<QVariantList>& filas,
                                 const QStringList& alias) {
    if (columnas.isEmpty()) {
        // Nothing to read in it; a table all the same, so that a statement finds it empty.
        return crearTabla(nombre, {QStringLiteral("F1")}, {}, alias);
    }
    QString ddl = QStringLiteral("CREATE TABLE ") + quoteName(nombre) + QStringLiteral(" (");
    QString insert = QStringLiteral("INSERT INTO ") + quoteName(nombre) + QStringLiteral(" VALUES (");
    for (int c = 0; c < columnas.size(); ++c) {
        ddl += (c ? QStringLiteral(", ") : QString()) + quoteName(columnas[c]) + QStringLiteral(" VARCHAR(8000) NULL");
        insert += c ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    ddl += u')';
    insert += u')';
    m_db.errors().clear();
    sqlite3* h = static_cast<sqlite3*>(m_db.nativeHandle());
    struct Cargando {
        bool& b;
        explicit Cargando(bool& x) : b(x) { b = true; }
        ~Cargando() { b = false; }
    } cargando(m_cargando);
    sqlite3_exec(h, "PRAGMA query_only=OFF", nullptr, nullptr, nullptr);
    if (!m_db.exec(ddl)) {
        const Error e = m_db.errors().first();
        return fallar(e.number, e.nativeError, enCastellano(e));
    }
    // The rows go in by the engine's own calls, every value bound: a whole file in one transaction.
    const QStringList pasos = m_db.rewrite(insert);
    sqlite3_stmt* st = nullptr;
    if (pasos.size() != 1 || sqlite3_prepare_v2(h, pasos.first().toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return fallar(adoerr::Unspecified, 0, noSePuedeLeer(QStringLiteral("no se pudo preparar su lectura")));
    // The columns' width checks are the server's rule for what a program writes; a file's texts
    // come in as the file holds them, and checking each one would cost more than storing it
    // (a longer text would even lose its record).
    sqlite3_exec(h, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    // Each column's text is encoded into a buffer of its own, kept from row to row, and read by
    // SQLite where it stands: handed as UTF-16 instead, every value would be copied and then
    // converted to the database's UTF-8 by SQLite, an allocation each time.
    std::vector<QByteArray> utf8(size_t(columnas.size()));
    QStringEncoder codificador(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    bool guardado = true;
    for (const QVariantList& fila : filas) {
        for (int c = 0; c < columnas.size(); ++c) {
            const QVariant& v = fila.at(c);
            if (!v.isValid() || v.isNull()) {
                sqlite3_bind_null(st, c + 1);
            } else {
                QString s;
                switch (v.typeId()) {
                case QMetaType::QDate: s = v.toDate().toString(Qt::ISODate); break;
                case QMetaType::QDateTime: s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
                case QMetaType::Bool: s = v.toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
                case QMetaType::Double: s = QString::number(v.toDouble(), 'g', 15); break;
                default: s = v.toString(); break;
                }
                QByteArray& b = utf8[size_t(c)];
                if (b.size() < s.size() * 3) b.resize(s.size() * 3);
                const char* fin = codificador.appendToBuffer(b.data(), s);
                if (sqlite3_bind_text(st, c + 1, b.constData(), int(fin - b.constData()), SQLITE_STATIC) != SQLITE_OK) {
                    guardado = false;
                    break;
                }
            }
        }
        // A value past the bound, or a row the engine refuses, is a file that cannot be read:
        // never a table with records missing.
        if (!guardado || sqlite3_step(st) != SQLITE_DONE) {
            guardado = false;
            break;
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, guardado ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA ignore_check_constraints=OFF", nullptr, nullptr, nullptr);
    if (!guardado) {
        m_db.exec(QStringLiteral("DROP TABLE ") + quoteName(nombre));
        sqlite3_exec(h, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
        return fallar(adoerr::Unspecified, nativeerr::OutOfMemory,
                      noSePuedeLeer(QStringLiteral("un valor pasa de %1 KB").arg(kMaxValor >> 10)));
    }
    // The other names the file answers to read the same rows.
    for (const QString& a : alias)
        m_db.exec(QStringLiteral("CREATE VIEW ") + quoteName(a) + QStringLiteral(" AS SELECT * FROM ") + quoteName(nombre));
    // Statements only read: the copy in memory stays what the file holds.
    sqlite3_exec(h, "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
    return true;
}

std::unique_ptr<Recordset> ConexionArchivo::Execute(const QString& sql) {
    m_error = Error();
    m_errores.clear();
    if (!m_abierta) {
        // As a recordset opened on a closed connection: the connection is not usable.
        fallar(adoerr::ConnectionClosed, 0, QStringLiteral("La conexión está cerrada o no es válida en este contexto."));
        return nullptr;
    }
    QString texto = sql;
    if (m_revision) {
        QString motivo;
        if (!m_revision(texto, motivo)) {
            fallar(adoerr::Unspecified, nativeerr::Syntax, motivo);
            return nullptr;
        }
    }
    if (!cargarReferidas(texto)) return nullptr;
    if (m_tipo == Tipo::DBase) {
        // Visual FoxPro writes texts between double quotes as well: " " is a blank, not a name.
        const auto tokens = tokenize(texto);
        for (auto it = tokens.crbegin(); it != tokens.crend(); ++it)
            if (it->kind == Tk::Quoted && it->pos < texto.size() && texto.at(it->pos) == u'"')
                texto.replace(it->pos, it->len, quoteLiteral(it->text));
    }
    m_db.errors().clear();
    auto rs = m_db.executeSingle(texto);
    if (!m_db.errors().isEmpty()) {
        for (Error e : m_db.errors().items()) {
            // Past a bound the file cannot be read: said so, with the bound it passed.
            if (e.nativeError == nativeerr::Timeout && !m_db.cancelRequested())
                e.description = noSePuedeLeer(QStringLiteral("la sentencia tarda más de %1 segundos").arg(m_limiteMs / 1000));
            else if (e.nativeError == nativeerr::OutOfMemory)
                e.description = noSePuedeLeer(
                    QStringLiteral("la sentencia devuelve más de %1 MB, o un valor de más de %2 KB")
                        .arg(QString::number(m_limiteBytes >> 20), QString::number(kMaxValor >> 10)));
            else if (e.nativeError != nativeerr::Cancelled && e.nativeError != nativeerr::Timeout)
                e.description = enCastellano(e);
            m_errores.add(e);
        }
        m_error = m_errores.first();
        return nullptr;
    }
    return rs;
}

} // namespace tv::db
