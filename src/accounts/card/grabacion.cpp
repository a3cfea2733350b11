// The card save's write layer: bound statements inside the save's transaction, a failure kept with
// the field being written.
#include "accounts/card/grabacion_p.h"
#include "accounts/card/admite_p.h"
#include "common/text/comparar.h"
#include "common/text/fechas.h"
#include "common/text/helpers.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include <QCheckBox>
#include <QRegularExpression>
#include <QSet>

namespace tv::grabacion {

QVariant textoONulo(const QString& t) { return t.trimmed().isEmpty() ? nullValue() : QVariant(t); }

QString marcas(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("?");
    return l.join(QLatin1Char(','));
}

QVariant valorDeColumna(const db::ColumnInfo& c, const QString& texto, bool codigo) {
    const Util& u = utilSesion();
    if (DB_Dll::ADOText(c.type)) {
        const QString v = codigo && c.definedSize > 0 && c.definedSize < 30 ? u.fitTo(texto.trimmed(), c.definedSize)
                          : c.definedSize > 0                               ? texto.trimmed().left(c.definedSize)
                                                                            : texto.trimmed();
        return textoONulo(v);
    }
    if (DB_Dll::ADONumeric(c.type) || DB_Dll::ADOCurrency(c.type)) return u.numberOf(texto);
    if (DB_Dll::ADOBoolean(c.type)) return TextoABooleano(texto, true) ? 1 : 0;
    if (DB_Dll::adodate(c.type)) {
        const QDateTime d = LeerFecha(texto);
        if (!d.isValid()) return nullValue();
        return d.time() == QTime(0, 0) ? QVariant(d.date()) : QVariant(d);
    }
    return texto;
}

size_t qHash(const NombreColumna& k, size_t seed) noexcept {
    // Each letter as its case-folded form, as QString::compare ignores letter case (a column's
    // name is plain letters: those fold by a bit).
    size_t h = 0;
    const QString& n = k.nombre;
    for (qsizetype i = 0; i < n.size(); ++i) {
        char32_t c = n.at(i).unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') c |= 0x20;
        } else {
            if (QChar::isHighSurrogate(c) && i + 1 < n.size() && n.at(i + 1).isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), n.at(++i).unicode());
            c = QChar::toCaseFolded(c);
        }
        h = h * 31 + c;
    }
    return ::qHash(h, seed);
}

void Columnas::poner(const QString& nombre, const QVariant& v) {
    if (indice.size() != nombres.size()) {
        indice.clear();
        for (int i = 0; i < nombres.size(); ++i) indice.insert(NombreColumna{nombres[i]}, i);
    }
    const NombreColumna clave{nombre};
    if (const auto it = indice.constFind(clave); it != indice.cend()) {
        valores[*it] = v;
        return;
    }
    indice.insert(clave, int(nombres.size()));
    nombres << nombre;
    valores << v;
}

void Columnas::reservar(qsizetype n) {
    nombres.reserve(n);
    valores.reserve(n);
    indice.reserve(n);
}

int estadoCheck(const QCheckBox* c) {
    switch (c->checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    default: return 2;
    }
}

Columnas Columnas::sin(const QStringList& quitar) const {
    // A save leaves out most of a hundred columns: each name looked up once in the index the
    // columns already have, not compared with all. The names kept are one of each already:
    // copied as they stand, their own index made only when a column is put into them.
    QList<bool> fuera(nombres.size(), false);
    if (indice.size() == nombres.size()) {
        for (const QString& q : quitar)
            if (const auto it = indice.constFind(NombreColumna{q}); it != indice.cend()) fuera[*it] = true;
    } else {
        QSet<NombreColumna> quitadas;
        for (const QString& q : quitar) quitadas.insert(NombreColumna{q});
        for (int i = 0; i < nombres.size(); ++i) fuera[i] = quitadas.contains(NombreColumna{nombres[i]});
    }
    Columnas c;
    for (int i = 0; i < nombres.size(); ++i)
        if (!fuera.at(i)) {
            c.nombres << nombres[i];
            c.valores << valores[i];
        }
    return c;
}

Grabacion::Grabacion(FrmMaClientes& f) : ficha(f), cn(bdSesion().gCnn()) {}

// The table a write names, so that what the save read of the others still stands after it.
void Grabacion::anotarEscrita(const QString& sql) {
    static const QRegularExpression escritura(QStringLiteral(R"(^\s*(?:UPDATE|INSERT\s+INTO|DELETE\s+FROM)\s+(\w+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (const auto m = escritura.match(sql); m.hasMatch() && !escritas.contains(m.captured(1).toUpper()))
        escritas << m.captured(1).toUpper();
}

bool Grabacion::ejecutar(const QString& sql, const QVariantList& params, const QString& campo, long* afectadas,
                         std::unique_ptr<db::Recordset>* filas) {
    anotarEscrita(sql);
    cn.errors().clear();
    long n = 0;
    auto rs = cn.executeBound(sql, params, &n);
    if (!cn.errors().isEmpty()) return falloConexion(QString(), campo);
    if (afectadas) *afectadas = n;
    if (filas) *filas = std::move(rs);
    return true;
}

bool Grabacion::ejecutarLuego(const QString& sql, const QVariantList& params, const QString& campo, bool guardar) {
    anotarEscrita(sql);
    cn.errors().clear();
    const long long numero = cn.executeBoundLater(sql, params, guardar);
    if (numero == 0) return falloConexion(QString(), campo);
    m_camposLuego.insert(numero, campo);
    return true;
}

bool Grabacion::ejecutarJuntas(const QList<QPair<QString, QVariantList>>& sentencias, const QString& campo) {
    for (const auto& [sql, params] : sentencias)
        if (!ejecutarLuego(sql, params, campo, true)) return false;
    return true;
}

bool Grabacion::falloConexion(const QString& texto, const QString& campo) {
    if (cn.errors().isEmpty()) return fallar(db::adoerr::ObjectClosed, texto, campo);
    // A write that waited for a later statement is the one that failed: named by its own field.
    const auto luego = m_camposLuego.constFind(cn.laterFailed());
    fallo = Fallo{ErrorInfo::fromDb(cn.errors().first()), luego != m_camposLuego.cend() ? *luego : campo, cn.errors()};
    return false;
}

bool Grabacion::fallar(std::uint32_t numero, const QString& texto, const QString& campo) {
    fallo = Fallo{ErrorInfo::make(numero, texto), campo, cn.errors()};
    return false;
}

namespace {

// The columns of a table by their case-folded names (their place in the list). Every save asks
// for the same lists, which the connection keeps: the index made for a list serves it again as
// long as the connection hands out that very list (read again, it is another list and gets its
// own index).
std::shared_ptr<IndiceColumnas> indiceDe(const QString& clave, const QList<db::ColumnInfo>& lista) {
    static QHash<QString, std::shared_ptr<IndiceColumnas>> hechos;
    std::shared_ptr<IndiceColumnas>& h = hechos[clave];
    if (!h || lista.isEmpty() || !h->lista.isSharedWith(lista)) {
        h = std::make_shared<IndiceColumnas>();
        h->lista = lista;
        // The first of two names alike stands, as a walk through the list finds it.
        for (int i = int(lista.size()) - 1; i >= 0; --i) h->posiciones.insert(NombreColumna{lista.at(i).name}, i);
    }
    return h;
}

} // namespace

const QList<db::ColumnInfo>& Grabacion::columnas(const QString& tabla) {
    return indice(tabla).lista;
}

IndiceColumnas& Grabacion::indice(const QString& tabla) {
    // The save asks for its few tables again and again, mostly the same one in a row.
    if (m_ultimo && tabla == m_ultimaTabla && !m_ultimo->lista.isEmpty()) return *m_ultimo;
    const QString clave = tabla.toUpper();
    std::shared_ptr<IndiceColumnas>& h = m_indices[clave];
    if (!h || h->lista.isEmpty()) h = indiceDe(clave, cn.columns(tabla));
    m_ultimaTabla = tabla;
    m_ultimo = h;
    return *h;
}

bool Grabacion::faltaColumna(const QString& tabla, const QString& campo) {
    if (columnas(tabla).isEmpty() && !cn.errors().isEmpty()) return falloConexion(QString(), campo);
    return fallar(db::adoerr::NotFoundInCollection,
                  QStringLiteral("La columna ") + campo + QStringLiteral(" no existe en ") + tabla, campo);
}

std::shared_ptr<const IndiceColumnas> Grabacion::indiceColumnas(const QString& tabla) {
    indice(tabla);
    return m_ultimo;
}

const db::ColumnInfo* Grabacion::columna(const QString& tabla, const QString& nombre) {
    const IndiceColumnas& h = indice(tabla);
    if (h.lista.isEmpty()) return nullptr;
    const int i = h.posicion(nombre);
    return i < 0 ? nullptr : &h.lista.at(i);
}

void Grabacion::propagacion(const QString& tabla, int operacion, const QStringList& claves) {
    propagar << LlamadaPropagacion{QStringLiteral("ActualizaGEmpresas"), tabla, operacion, claves};
}

bool Grabacion::escribirFila(const QString& tabla, const Columnas& clave, const Columnas& datos, const Columnas& soloNueva,
                             const QString& campo, bool* nueva, const QStringList& intactas) {
    long n = 0;
    const Columnas cambiadas = datos.sin(intactas);
    // A value its column cannot take stops the save naming that column, before the engine: a
    // server refuses it without naming it, and SQLite would keep a number beyond its digits.
    for (const Columnas* cs : {&cambiadas, &soloNueva})
        for (int i = 0; i < cs->nombres.size(); ++i)
            if (const db::ColumnInfo* c = columna(tabla, cs->nombres[i]); c && !cabeEnColumna(*c, cs->valores[i]))
                return fallar(db::adoerr::WrongType, queAdmite(*c), cs->nombres[i]);
    QStringList where;
    for (const QString& c : clave.nombres) where << c + QStringLiteral(" = ?");
    // A row the save's locked read found missing is missing: made without asking again. (Were
    // another workstation to make it meanwhile, the key refuses the second row, and the save.)
    const bool ausente = filaAusente(tabla);
    if (ausente) {
        n = 0;
    } else if (!cambiadas.nombres.isEmpty()) {
        QStringList set;
        for (const QString& c : cambiadas.nombres) set << c + QStringLiteral(" = ?");
        const QString sql = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        // A row held under lock since the save read it is there for the update to change: its
        // count is known, and the update waits to go with the save's next statement.
        if (filaPresente(tabla)) {
            if (!ejecutarLuego(sql, cambiadas.valores + clave.valores, campo, true)) return false;
            n = 1;
        } else if (!ejecutar(sql, cambiadas.valores + clave.valores, campo, &n)) {
            return false;
        }
    } else if (!datos.nombres.isEmpty() && filaPresente(tabla)) {
        n = 1;
    } else if (!datos.nombres.isEmpty()) {
        // Nothing of the row to change: whether it is there decides if one is made.
        std::unique_ptr<db::Recordset> rs;
        if (!ejecutar(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + QStringLiteral(" WHERE ") +
                          where.join(QStringLiteral(" AND ")),
                      clave.valores, campo, nullptr, &rs))
            return false;
        n = rs && rs->isOpen() && !rs->eof() ? long(rs->value(0).toLongLong()) : 0;
    }
    if (nueva) *nueva = n == 0;
    if (n > 0) return true;
    Columnas todo = clave;
    for (int i = 0; i < datos.nombres.size(); ++i) todo.poner(datos.nombres[i], datos.valores[i]);
    for (int i = 0; i < soloNueva.nombres.size(); ++i) todo.poner(soloNueva.nombres[i], soloNueva.valores[i]);
    return ejecutarLuego(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + todo.nombres.join(QLatin1Char(',')) +
                             QStringLiteral(") VALUES (") + marcas(int(todo.nombres.size())) + QStringLiteral(")"),
                         todo.valores, campo);
}

} // namespace tv::grabacion
