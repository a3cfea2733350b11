#include "accounts/propagation/gruposemp.h"
#include "accounts/propagation/conexionremota.h"
#include "accounts/propagation/copiaspendientes_p.h"
#include "common/text/comparar.h"
#include "common/store/acciones.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/windows/dll_display.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/dialect_tokens.h"
#include "platform/msgbox.h"
#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <map>
#include <memory>

namespace tv::ModGruposEmp {

namespace {

const QString kRutina = QStringLiteral("ActualizaGEmpresas");
// Columns an insert at a target leaves to the target.
const QStringList kNoSeCopian = {QStringLiteral("ID"), QStringLiteral("IMAGEN"), QStringLiteral("TRANSMISION"),
                                 QStringLiteral("RECEPCION"), QStringLiteral("OBSERVACIONES")};
// ADO's "item not found in the collection": a column the target has and the main table lacks.
constexpr std::uint32_t kItemNoEncontrado = 3265;

struct Estado {
    std::map<QString, std::unique_ptr<DB_Dll>> conexiones; // "server|database" (lower case)
    DB_Dll* actual = nullptr;
    QHash<QString, QString> columnas;              // "server|database|TABLE"
    QHash<DB_Dll*, QSet<QString>> actualizaciones; // per target, the updates planned once
    // Per target connection, a table's columns an insert copies (VerificaCampos less the columns
    // left to the target), as the caller names the table: a save asks for them at every target,
    // and the session-wide list's key costs more to make than the columns' reading saves.
    QHash<DB_Dll*, QHash<QString, QString>> copiables;
    Contadores cuenta;
};
Estado& estado() {
    static Estado e;
    return e;
}

QString nombre(const QString& n) { return n.startsWith(QLatin1Char('[')) ? n : db::dialect::detail::quoteName(n); }

// A target's server as its connection is named: this build's own forms ("sqlite:<folder>",
// "pg:host[:port]") whole, a plain server name without its ":" part.
QString servidorDestino(const QString& servidor) {
    QString s = servidor.trimmed();
    const bool deEsteSistema = s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive) ||
                               s.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive);
    if (!deEsteSistema && s.contains(QLatin1Char(':'))) s = s.left(s.indexOf(QLatin1Char(':')));
    return s;
}
QString claveDestino(const QString& servidor, const QString& base) {
    return (servidorDestino(servidor) + QLatin1Char('|') + base.trimmed()).toLower();
}

// Whether a target's connection is kept open from an earlier call of this session.
bool abiertaAntes(const QString& servidor, const QString& base) {
    const Estado& e = estado();
    const auto it = e.conexiones.find(claveDestino(servidor, base));
    return it != e.conexiones.end() && it->second && it->second->gOpenFlag && it->second->gCnn().isOpen();
}

// Forgets a target's kept connection (closing it).
void soltar(const QString& servidor, const QString& base) {
    Estado& e = estado();
    const auto it = e.conexiones.find(claveDestino(servidor, base));
    if (it == e.conexiones.end()) return;
    if (e.actual == it->second.get()) e.actual = nullptr;
    e.actualizaciones.remove(it->second.get());
    e.copiables.remove(it->second.get());
    e.conexiones.erase(it);
}

// A point of sale lost during the session: marked out of reach as its test marks it, the clerk
// told as for one not reached, its connection dropped so that the next call tests it again.
void puntoPerdido(const QString& servidor, const QString& base, const QString& codigo, const QString& descripcion) {
    soltar(servidor, base);
    MarcarPuntoVentaInalcanzable(codigo);
    MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") + descripcion, vbInformation,
           QStringLiteral("Aviso al operador"));
}

// The connection a point of sale's reachability test left open becomes that target's: the copy
// needs no second connection to it.
void adoptarPrueba(const QString& servidor, const QString& base) {
    Estado& e = estado();
    auto& p = e.conexiones[claveDestino(servidor, base)];
    if (e.actual == p.get()) e.actual = nullptr;
    e.actualizaciones.remove(p.get());
    e.copiables.remove(p.get());
    p = session().gDBPuntoVenta.take();
    ++e.cuenta.conexiones;
}

bool esUno(const QString& tipos, int i) { return tipos.size() > i && tipos.at(i) == QLatin1Char('1'); }

// A key value written as an SQL literal, back to its value: 'text' with doubled apostrophes, or
// a bare number. Anything else is refused.
bool leerLiteral(const QString& literal, QVariant* valor) {
    const QString t = literal.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
        const QString dentro = t.mid(1, t.size() - 2);
        // A lone apostrophe inside would end the literal early: what follows it would be SQL.
        if (QString(dentro).replace(QStringLiteral("''"), QString()).contains(QLatin1Char('\''))) return false;
        *valor = db::dialect::detail::literalContent(t);
        return true;
    }
    static const QRegularExpression entero(QStringLiteral("^-?\\d{1,18}$")), decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (entero.match(t).hasMatch()) {
        *valor = t.toLongLong();
        return true;
    }
    if (decimal.match(t).hasMatch()) {
        *valor = t.toDouble();
        return true;
    }
    return false;
}

// Two values of one column, typed: Null only equals Null; texts ignore trailing blanks and keep
// letter case; numbers, yes/no and dates compare as such.
bool mismoValorPorTipo(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const auto numerico = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
        case QMetaType::Float:
        case QMetaType::Short: return true;
        default: return false;
        }
    };
    if (numerico(a) || numerico(b)) {
        bool okA = false, okB = false;
        const double x = a.typeId() == QMetaType::Bool ? (a.toBool() ? 1 : 0) : a.toDouble(&okA);
        const double y = b.typeId() == QMetaType::Bool ? (b.toBool() ? 1 : 0) : b.toDouble(&okB);
        if ((okA || a.typeId() == QMetaType::Bool) && (okB || b.typeId() == QMetaType::Bool)) return x == y;
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime || a.typeId() == QMetaType::QDate ||
        b.typeId() == QMetaType::QDate) {
        if (a.toDateTime().isValid() && b.toDateTime().isValid()) return a.toDateTime() == b.toDateTime();
    }
    QString x = a.toString(), y = b.toString();
    while (x.endsWith(QLatin1Char(' '))) x.chop(1);
    while (y.endsWith(QLatin1Char(' '))) y.chop(1);
    return x == y;
}

// The main database's row, read once per call: its columns in the table's order.
struct Fuente {
    bool leida = false;
    bool hay = false;
    QStringList nombres;
    QVariantList valores;
    QHash<QString, qsizetype> porNombre; // upper-case name -> position, made when first needed

    // The value of a target's column, nullptr when the main table lacks it. A target of the same
    // schema lists its columns in the same order: the column at the same position is tried before
    // the name is looked up, which spares a case-folded copy of every name at every target.
    const QVariant* valor(qsizetype posicion, const QString& columna) {
        if (posicion >= 0 && posicion < nombres.size() &&
            (nombres.at(posicion) == columna || nombres.at(posicion).compare(columna, Qt::CaseInsensitive) == 0))
            return &valores.at(posicion);
        if (porNombre.isEmpty())
            for (qsizetype i = 0; i < nombres.size(); ++i) porNombre.insert(nombres.at(i).toUpper(), i);
        const auto it = porNombre.constFind(columna.toUpper());
        return it == porNombre.constEnd() ? nullptr : &valores.at(it.value());
    }
};

struct Llamada {
    QString tabla;
    qint32 operacion = 0;
    QString condicion;       // the key condition with '?' for the key values
    QVariantList parametros; // the key values
    // The main database's row, read when a target first needs it; the calls of one replication
    // that name the same row (the points of sale owing it, the group) share it.
    std::shared_ptr<Fuente> fuente = std::make_shared<Fuente>();
};

// A failure the error trap shows: nothing when the step went well.
struct Falla {
    bool hay = false;
    ErrorInfo error;
};

Falla fallaDe(db::Connection& c, const QString& sinError) {
    Falla f;
    f.hay = true;
    f.error = c.errors().isEmpty() ? ErrorInfo::make(static_cast<std::uint32_t>(db::adoerr::ObjectClosed), sinError)
                                   : ErrorInfo::fromDb(c.errors().first());
    return f;
}

// A target's probes and writes as one transaction: the rows the writes are decided on are the
// rows they change, and a failure leaves the target as it was. Begun only where the connection
// has none open (a rollback must never reach a caller's work); ended before any message is
// shown, so that no target stays locked while the clerk reads it. On a server its BEGIN travels
// with the probes and its COMMIT with the writes: two round trips a target.
class TransaccionDestino {
public:
    explicit TransaccionDestino(db::Connection& c) : m_c(c) {
        if (m_c.transactionLevel() != 0 || !m_c.beginTransWithNext()) return;
        m_abierta = true;
        // Any failure ends it whole: no statement needs undoing alone (on PostgreSQL, no savepoint).
        m_c.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    }
    ~TransaccionDestino() { terminar(false); }
    TransaccionDestino(const TransaccionDestino&) = delete;
    TransaccionDestino& operator=(const TransaccionDestino&) = delete;
    // The writes that end it, sent with the commit (collected with the connection's
    // collectTogether(): committed when they all went well, rolled back otherwise). Without a
    // transaction of its own (the caller had one open) they go one by one inside it.
    void enviarYTerminar(const QList<db::Connection::Together>& escrituras, bool planeadas) {
        m_c.sendBoundTogether(escrituras, planeadas, std::exchange(m_abierta, false));
    }
    // Commits (ok) or rolls back; false when the commit failed, with its error on the connection.
    bool terminar(bool ok) {
        if (!m_abierta) return true;
        m_abierta = false;
        if (ok) return m_c.commitTrans();
        const db::ErrorList errores = m_c.errors();
        m_c.rollbackTrans();
        m_c.errors() = errores; // the statement's failure is the one to tell
        return true;
    }

private:
    db::Connection& m_c;
    bool m_abierta = false;
};

// A write a target refused: written to AUX_ERR and shown (an insert's in the short box, an
// update's or delete's in the long one); the next target follows. A target that is no longer
// reached is the caller's to deal with: that is the failure returned.
Falla rechazada(DB_Dll& g, const QString& sql, bool esAlta) {
    // The target told about is the one being served.
    estado().actual = &g;
    db::Connection& c = g.gCnn();
    if (c.lost()) return fallaDe(c, QString());
    const db::Error e = c.errors().first();
    RegistrarErrorAux(sql, NombreEjecutable() + QLatin1Char('/') + g.gServidor, e.nativeError, e.description);
    // A save's progress banner would stand over the message.
    gCartel().CartelCerrar();
    if (esAlta) MsgBox(QStringLiteral("Error en base de datos ") + e.description, vbInformation, QStringLiteral("Atencion"));
    else
        MsgBox(e.description + QLatin1Char('\n') + QStringLiteral("No se pudo actualizar la base de datos ") + g.gDBName +
                   QStringLiteral(" Server: ") + g.gServidor,
               vbCritical, QStringLiteral("Atención"));
    return {};
}

Falla leerFuente(Llamada& l) {
    if (l.fuente->leida) return {};
    db::Connection& c = session().gDB->gCnn();
    c.errors().clear();
    auto rs = c.executeBoundKept(QStringLiteral("SELECT * FROM ") + nombre(l.tabla) + l.condicion, l.parametros);
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return fallaDe(c, QStringLiteral("No se pudo leer ") + l.tabla);
    // With several rows (a condition without keys) the last one is the one sent.
    const auto& cols = rs->columns();
    for (const auto& col : cols) l.fuente->nombres << col.name;
    for (; !rs->eof(); rs->moveNext()) {
        l.fuente->hay = true;
        l.fuente->valores.clear();
        for (int i = 0; i < cols.size(); ++i) l.fuente->valores << rs->value(i);
    }
    l.fuente->leida = true;
    return {};
}

Falla sinColumna(const QString& tabla, const QString& columna) {
    return {true, ErrorInfo::make(kItemNoEncontrado, QStringLiteral("La tabla ") + tabla +
                                                         QStringLiteral(" de la base principal no tiene la columna ") + columna)};
}

// One write at a target, with what its refusal shows.
struct Escritura {
    db::Connection::Together sentencia;
    bool esAlta = false;
    bool planeada = true; // its text comes back call after call: planned once per target
};

// The insert of a row the target lacks.
Falla alta(Llamada& l, const QString& campos, QList<Escritura>& escrituras) {
    if (Falla f = leerFuente(l); f.hay) return f;
    if (!l.fuente->hay) return {};
    QStringList nombres, marcas;
    QVariantList valores;
    for (const QString& col : campos.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // The list leaves some columns out: no position to try.
        const QVariant* v = l.fuente->valor(-1, col);
        if (!v) return sinColumna(l.tabla, col);
        nombres << nombre(col);
        marcas << QStringLiteral("?");
        valores << *v;
    }
    if (nombres.isEmpty()) return {};
    escrituras.append({{QStringLiteral("INSERT INTO ") + nombre(l.tabla) + QLatin1Char('(') + nombres.join(QLatin1Char(',')) +
                            QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QLatin1Char(')'),
                        valores},
                       true,
                       true});
    return {};
}

// The columns an update never compares nor writes. Told by the name's length first: the check
// runs for every column of a row at every target.
bool noSeCompara(const QString& col) {
    const auto es = [&col](QLatin1String n) { return col.size() == n.size() && col.compare(n, Qt::CaseInsensitive) == 0; };
    return es(QLatin1String("ID")) || es(QLatin1String("IMAGE")) || es(QLatin1String("OBSERVACIONES")) ||
           es(QLatin1String("DescripcionAdicional"));
}

// The update of the columns of the target's row (`sonda`) that differ from the main's.
Falla cambio(Llamada& l, db::Recordset& sonda, DB_Dll& g, QList<Escritura>& escrituras) {
    if (Falla f = leerFuente(l); f.hay) return f;
    if (!l.fuente->hay) return {};
    QStringList entradas;
    QVariantList valores;
    const auto& cols = sonda.columns();
    for (int i = 0; i < cols.size(); ++i) {
        const QString& col = cols.at(i).name;
        if (noSeCompara(col)) continue;
        const QVariant* v = l.fuente->valor(i, col);
        if (!v) return sinColumna(l.tabla, col);
        if (mismoValorPorTipo(sonda.value(i), *v)) continue;
        entradas << nombre(col) + QStringLiteral(" = ?");
        valores << *v;
    }
    if (entradas.isEmpty()) return {};
    const QString sql = QStringLiteral("UPDATE ") + nombre(l.tabla) + QStringLiteral(" SET ") +
                        entradas.join(QStringLiteral(", ")) + l.condicion;
    // The columns that differ make the text: the same few sets come back save after save (the
    // fields a clerk edits), each planned once per target; past a bound, a set is planned on
    // each use rather than kept for the session.
    constexpr int kActualizacionesPlaneadas = 64;
    QSet<QString>& planeadas = estado().actualizaciones[&g];
    const bool planeada = planeadas.contains(sql) ||
                          (planeadas.size() < kActualizacionesPlaneadas && (planeadas.insert(sql), true));
    escrituras.append({{sql, valores + l.parametros}, false, planeada});
    return {};
}

// One target's part of a stretch: its rows, how it is reached, and how far its serving went.
// The steps go one after another for one target (unDestino) or side by side for several
// (servirJuntos).
struct EnCurso {
    QList<Llamada*> filas;
    QString servidor, base, usuario, tipos;
    bool esPunto = false;
    QString codigo, descripcion; // of a point of sale
    DB_Dll* g = nullptr;
    std::unique_ptr<TransaccionDestino> t;
    QList<Llamada*> copias; // the rows probed, in order
    QList<db::Connection::Together> sondas;
    bool borra = false;
    QList<Escritura> escrituras;
    bool sondeado = false; // the probes are on their way
    bool escrito = false;  // the writes are on their way
    bool hecho = false;    // the target has the rows: its writes committed, or none were needed
};

// Whether a target's connection is still kept (one lost and dropped since is not).
bool vigente(const DB_Dll* g) {
    for (const auto& [k, p] : estado().conexiones)
        if (p.get() == g) return g != nullptr;
    return false;
}

// The columns of the target's table an insert copies (VerificaCampos less the columns left to
// the target), kept per target connection.
QString copiables(const QString& tabla, DB_Dll& g) {
    QHash<QString, QString>& deLaConexion = estado().copiables[&g];
    if (const auto it = deLaConexion.constFind(tabla); it != deLaConexion.constEnd()) return it.value();
    const QString lista = VerificaCampos(tabla, g, kNoSeCopian);
    // An empty list (the table missing, a failed read) is asked for again next time.
    if (!lista.isEmpty()) deLaConexion.insert(tabla, lista);
    return lista;
}

// The target's connection (opened once for the session) and its tables' columns; what it is to
// probe. Nothing is opened at the target yet.
Falla conectar(EnCurso& e) {
    e.t.reset();
    e.copias.clear();
    e.sondas.clear();
    e.escrituras.clear();
    e.sondeado = e.escrito = e.hecho = false;
    // A point of sale comes with the connection it was reached by, kept open: the target is
    // that one, with no name to look up again.
    if (e.g && vigente(e.g) && e.g->gOpenFlag && e.g->gCnn().isOpen()) {
        estado().actual = e.g;
    } else {
        QString servidor = e.servidor, base = e.base, usuario = e.usuario;
        ConectarGrupo(servidor, base, usuario);
        e.g = &gDBGrupo();
    }
    if (!e.g->gOpenFlag) return fallaDe(e.g->gCnn(), QStringLiteral("No se pudo abrir la base de datos ") + e.g->gDBName);
    for (Llamada* l : std::as_const(e.filas)) {
        copiables(l->tabla, *e.g);
        if (l->operacion != 1 && l->operacion != 2) continue;
        // The probe reads the table itself, never a view that filters it by the user's rights. It
        // is the same statement at every call for the table: planned once per target for the
        // session (a row of some 400 columns is described once, not on each call).
        e.copias << l;
        e.sondas.append({QStringLiteral("SELECT * FROM ") + nombre(l->tabla) + l->condicion, l->parametros});
    }
    e.borra = esUno(e.tipos, 2) && std::any_of(e.filas.cbegin(), e.filas.cend(), [](Llamada* l) { return l->operacion == 3; });
    return {};
}

// The target's transaction begun and its probes sent (their BEGIN with them).
Falla sondear(EnCurso& e) {
    if (e.sondas.isEmpty() && !e.borra) return {};
    db::Connection& c = e.g->gCnn();
    c.errors().clear();
    e.t = std::make_unique<TransaccionDestino>(c);
    if (!c.errors().isEmpty()) return fallaDe(c, QStringLiteral("No se pudo leer ") + e.filas.first()->tabla);
    if (e.sondas.isEmpty()) return {};
    estado().cuenta.sentencias += e.sondas.size();
    c.sendBoundTogether(e.sondas, true, false);
    e.sondeado = true;
    return {};
}

// The probes read, the writes they call for decided and sent with the commit.
Falla decidir(EnCurso& e) {
    if (!e.t) {
        e.hecho = true; // nothing to probe nor delete there
        return {};
    }
    db::Connection& c = e.g->gCnn();
    std::vector<std::unique_ptr<db::Recordset>> leidas;
    if (std::exchange(e.sondeado, false)) {
        int fallida = -1;
        leidas = c.collectTogether(&fallida);
        if (!c.errors().isEmpty()) {
            e.t->terminar(false);
            return fallaDe(c, QStringLiteral("No se pudo leer ") + e.copias.value(qMax(0, fallida))->tabla);
        }
    }
    for (Llamada* l : std::as_const(e.filas)) {
        if (l->operacion == 3) {
            if (esUno(e.tipos, 2))
                e.escrituras.append(
                    {{QStringLiteral("DELETE FROM ") + nombre(l->tabla) + l->condicion, l->parametros}, false, true});
            continue;
        }
        if (l->operacion != 1 && l->operacion != 2) continue;
        db::Recordset& sonda = *leidas[size_t(e.copias.indexOf(l))];
        const bool existe = !sonda.eof();
        Falla f;
        if (!existe && esUno(e.tipos, 0)) f = alta(*l, copiables(l->tabla, *e.g), e.escrituras);
        else if (existe && esUno(e.tipos, 1)) f = cambio(*l, sonda, *e.g, e.escrituras);
        if (f.hay) return f;
    }
    leidas.clear();
    if (e.escrituras.isEmpty()) {
        e.t.reset();
        e.hecho = true;
        return {};
    }
    QList<db::Connection::Together> sentencias;
    bool planeadas = true;
    for (const Escritura& w : std::as_const(e.escrituras)) {
        sentencias << w.sentencia;
        planeadas = planeadas && w.planeada;
    }
    estado().cuenta.sentencias += sentencias.size();
    c.errors().clear();
    e.t->enviarYTerminar(sentencias, planeadas);
    e.escrito = true;
    return {};
}

// The writes' outcome; a refused one shown.
Falla recoger(EnCurso& e) {
    if (!std::exchange(e.escrito, false)) return {};
    db::Connection& c = e.g->gCnn();
    int fallida = -1;
    c.collectTogether(&fallida);
    e.t.reset();
    if (c.errors().isEmpty()) {
        e.hecho = true;
        return {};
    }
    const int ultima = int(e.escrituras.size()) - 1;
    const Escritura& w = e.escrituras.at(fallida < 0 || fallida > ultima ? ultima : fallida);
    return rechazada(*e.g, w.sentencia.sql, w.esAlta);
}

// A target served from start to end.
Falla unDestino(EnCurso& e) {
    Falla f = conectar(e);
    if (!f.hay) f = sondear(e);
    if (!f.hay) f = decidir(e);
    if (!f.hay) f = recoger(e);
    e.t.reset();
    return f;
}

// A failure of the target's serving: a point of sale whose connection went down is told as
// lost; otherwise the error trap: Retry serves it again, Ignore goes on, Abort (false) ends the call.
bool atrapar(EnCurso& e, Falla f) {
    for (;;) {
        e.t.reset();
        if (!vigente(e.g)) e.g = nullptr;
        if (e.esPunto && e.g && e.g->gCnn().lost()) {
            e.g = nullptr;
            puntoPerdido(e.servidor, e.base, e.codigo, e.descripcion);
            return true;
        }
        const short r = MostrarError(f.error, QVariant(), kRutina);
        if (r == vbAbort) return false;
        if (r != vbRetry) return true;
        f = unDestino(e);
        if (!f.hay) return true;
    }
}

// The targets from `desde` on let go: what they have on their way read and dropped, their
// transactions rolled back.
void abandonar(std::vector<EnCurso>& v, size_t desde) {
    for (size_t j = desde; j < v.size(); ++j) {
        EnCurso& e = v[j];
        if (!vigente(e.g)) e.g = nullptr;
        if (e.g && e.g->gCnn().togetherPending()) e.g->gCnn().collectTogether();
        e.sondeado = e.escrito = false;
        e.t.reset();
    }
}

// The targets of a stretch, in order, served side by side: every server gets its probes at
// once, then in turn its writes, and the outcomes are read at the end, so that the servers'
// round trips overlap. What the clerk sees and answers comes in the targets' order, and nothing
// is open at a target while a message shows (a target that fails ends those before it and lets
// go of those after it, which are served again after the answer; after Abort, they are not).
// A target on a file, or on a connection an earlier target uses too, is served alone in its turn.
bool servirJuntos(std::vector<EnCurso>& v, size_t desde = 0) {
    std::vector<Falla> fallas(v.size());
    for (size_t i = desde; i < v.size(); ++i) fallas[i] = conectar(v[i]);
    QSet<DB_Dll*> usadas;
    std::vector<bool> aparte(v.size(), false);
    for (size_t i = desde; i < v.size(); ++i) {
        if (fallas[i].hay) continue;
        if (!v[i].g->gCnn().sendsTogether() || usadas.contains(v[i].g)) {
            aparte[i] = true;
            continue;
        }
        usadas.insert(v[i].g);
        fallas[i] = sondear(v[i]);
    }
    size_t recogidos = desde; // the targets before this one have their outcome
    const auto recogerHasta = [&](size_t hasta) {
        for (; recogidos < hasta; ++recogidos)
            if (const Falla f = recoger(v[recogidos]); f.hay && !atrapar(v[recogidos], f)) return false;
        return true;
    };
    for (size_t i = desde; i < v.size(); ++i) {
        Falla f = fallas[i];
        if (!f.hay && aparte[i]) {
            if (!recogerHasta(i)) {
                abandonar(v, i);
                return false;
            }
            f = unDestino(v[i]);
            recogidos = i + 1;
        } else if (!f.hay) {
            f = decidir(v[i]);
        }
        if (!f.hay) continue;
        abandonar(v, i);
        if (!recogerHasta(i)) return false;
        recogidos = i + 1;
        if (!atrapar(v[i], f)) return false;
        return servirJuntos(v, i + 1);
    }
    return recogerHasta(v.size());
}

} // namespace

DB_Dll& gDBGrupo() {
    Estado& e = estado();
    if (!e.actual) {
        auto& p = e.conexiones[QString()];
        if (!p) p = std::make_unique<DB_Dll>();
        e.actual = p.get();
    }
    return *e.actual;
}

void ConectarGrupo(QString& Servidor, QString& Base, QString& Usuario) {
    if (Servidor.isEmpty()) Servidor = Cfg(QStringLiteral("GRP_Server"));
    if (Base.isEmpty()) Base = Cfg(QStringLiteral("GRP_Base"));
    if (Usuario.isEmpty()) Usuario = Cfg(QStringLiteral("GRP_User"));
    const QString servidor = servidorDestino(Servidor);
    const QString base = Base.trimmed();
    Estado& e = estado();
    auto& p = e.conexiones[claveDestino(servidor, base)];
    if (!p) p = std::make_unique<DB_Dll>();
    e.actual = p.get();
    if (p->gOpenFlag && p->gCnn().isOpen()) return;
    // A target logs in as the main connection would for that database; the user argument only
    // stood in for an empty one above.
    const DbLogin login = DbLogin::forDatabase(base);
    p->gProveedor = DB_Dll::pSQLOLEDB();
    p->gServidor = servidor;
    p->gDBName = base;
    p->gUsuario = login.usuario;
    p->gUserPassWord = login.password;
    ++e.cuenta.conexiones;
    // The group's database takes the rows of each save, a few at a time.
    p->gCnn().fewRowsAtATime = true;
    // Its failure is reported once, by the error trap of the step that needed the connection.
    p->OpenServerADODB(false, 3, QString(), false, false);
}

QString VerificaCampos(const QString& Tabla, DB_Dll& Db, const QStringList& Excluir) {
    const QString clave = (Db.gServidor + QLatin1Char('|') + Db.gDBName).toLower() + QLatin1Char('|') + Tabla.toUpper() +
                          QLatin1Char('|') + Excluir.join(QLatin1Char(',')).toUpper();
    Estado& e = estado();
    if (const auto it = e.columnas.constFind(clave); it != e.columnas.constEnd()) return it.value();
    for (;;) {
        db::Connection& c = Db.gCnn();
        c.errors().clear();
        const QList<db::ColumnInfo> cols = c.columns(Tabla);
        if (!c.errors().isEmpty() || !c.isOpen()) {
            const ErrorInfo err = c.errors().isEmpty() ? ErrorInfo::make(static_cast<std::uint32_t>(db::adoerr::ObjectClosed),
                                                                         QStringLiteral("La conexion esta cerrada"))
                                                       : ErrorInfo::fromDb(c.errors().first());
            if (MostrarError(err, QVariant(), QStringLiteral("VerificaCampos")) == vbRetry) continue;
            return QString();
        }
        QStringList nombres;
        for (const db::ColumnInfo& ci : cols)
            if (!Excluir.contains(ci.name, Qt::CaseInsensitive)) nombres << ci.name;
        const QString lista = nombres.join(QLatin1Char(','));
        if (!lista.isEmpty()) e.columnas.insert(clave, lista);
        return lista;
    }
}

Contadores contadores() { return estado().cuenta; }

void olvidar() {
    Estado& e = estado();
    for (auto& [k, p] : e.conexiones)
        if (p && p->gOpenFlag) {
            p->gCnn().close();
            p->gOpenFlag = false;
        }
    e.conexiones.clear();
    e.actual = nullptr;
    e.columnas.clear();
    e.actualizaciones.clear();
    e.copiables.clear();
}

namespace {

// A row's call made ready: its key condition, built once (the caller's condition as written,
// then each key bound). False when the call must not go anywhere (already logged).
bool prepararLlamada(const Fila& f, Llamada& l) {
    l.tabla = SinMarcaAdmin(f.tabla);
    l.operacion = f.operacion;
    if (!f.condicion.isEmpty())
        l.condicion = f.condicion.contains(QLatin1String("WHERE "), Qt::CaseInsensitive)
                          ? f.condicion
                          : QStringLiteral(" WHERE ") + f.condicion;
    const QStringList claves = CamposClaveTabla(l.tabla);
    for (int i = 0; i < 6 && i < f.valores.size(); ++i) {
        const QString& valor = f.valores.at(i);
        if (valor.isEmpty()) continue;
        QVariant v;
        if (claves.at(i).isEmpty() || !leerLiteral(valor, &v)) {
            RegistrarErrorAux(valor, NombreEjecutable() + QLatin1Char('/') + kRutina, 0,
                              QStringLiteral("Valor de clave no aceptado para ") + l.tabla + QStringLiteral(" (posicion ") +
                                  QString::number(i + 1) + QLatin1Char(')'));
            return false;
        }
        l.condicion += (l.condicion.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + nombre(claves.at(i)) +
                       QStringLiteral(" = ?");
        l.parametros << v;
    }
    // Without any condition every row of the target table would be hit.
    if (l.condicion.isEmpty()) {
        RegistrarErrorAux(QString(), NombreEjecutable() + QLatin1Char('/') + kRutina, 0,
                          QStringLiteral("Replicacion sin clave ni condicion rechazada: ") + l.tabla);
        return false;
    }
    return true;
}

// The same row of the same table (letter case aside).
QString fila(const Llamada& l) {
    QString k = l.tabla.toUpper() + QLatin1Char('\n') + l.condicion;
    for (const QVariant& v : l.parametros) k += QLatin1Char('\n') + v.toString();
    return k;
}

// The main database's rows read during one replication, by row: every target that takes a row
// sends what one reading of it found.
using Leidas = QHash<QString, std::shared_ptr<Fuente>>;
void compartirFuente(Llamada& l, Leidas& leidas) {
    std::shared_ptr<Fuente>& f = leidas[fila(l)];
    if (f) l.fuente = f;
    else f = l.fuente;
}

// The rows in stretches that each go to a target as one transaction: a row written earlier in
// the stretch starts the next one, so that its probe sees what the earlier write left. A copy
// of a row the stretch copies already is dropped: the same row again finds nothing to change.
QList<QList<Llamada*>> tramos(std::vector<Llamada>& llamadas) {
    QList<QList<Llamada*>> r;
    QHash<QString, qint32> vistas; // row -> its operation in the stretch being made
    for (Llamada& l : llamadas) {
        const QString k = fila(l);
        const auto it = vistas.constFind(k);
        const bool copia = l.operacion == 1 || l.operacion == 2;
        if (it != vistas.constEnd() && copia && (it.value() == 1 || it.value() == 2)) continue;
        if (it != vistas.constEnd() || r.isEmpty()) {
            r.append(QList<Llamada*>());
            vistas.clear();
        }
        r.last() << &l;
        vistas.insert(k, l.operacion);
    }
    return r;
}

// A point of sale of V_TA_TPV, with the exception flags it sets.
struct Punto {
    QString codigo, servidor, base, usuario, descripcion;
    QSet<QString> exceptuadas; // the flags (upper case) set on it
};

// The active points of sale, in CODIGO order; false when the operator chose Abort, or (without
// avisar: inside a caller's transaction) when they could not be read, the error on the connection.
// leidos: those rows read already in the caller's transaction.
bool leerPuntos(QList<Punto>& puntos, bool avisar = true, db::Recordset* leidos = nullptr) {
    db::Connection& c = session().gDB->gCnn();
    std::unique_ptr<db::Recordset> propios;
    db::Recordset* rs = leidos;
    if (rs) {
        if (rs->isOpen()) rs->moveFirst();
    } else {
        c.errors().clear();
        // The same statement at every call: planned once for the session.
        propios = c.executeBoundKept(lecturaPuntos(), {});
        rs = propios.get();
        if (!c.errors().isEmpty()) {
            if (!avisar || MostrarError(ErrorInfo::fromDb(c.errors().first()), QVariant(), kRutina) == vbAbort) return false;
        }
    }
    static const QStringList marcas = {QStringLiteral("OL_ExceptoArticulos"), QStringLiteral("OL_ExceptoPrecios"),
                                       QStringLiteral("OL_ExceptoCuentas"), QStringLiteral("OL_ExceptoTablas")};
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        Punto p;
        p.codigo = rs->value(QStringLiteral("CODIGO")).toString();
        p.servidor = rs->value(QStringLiteral("Server")).toString();
        p.base = rs->value(QStringLiteral("Dbname")).toString();
        p.usuario = rs->value(QStringLiteral("Usuario")).toString();
        p.descripcion = rs->value(QStringLiteral("Descripcion")).toString();
        for (const QString& m : marcas) {
            const QVariant f = rs->value(m);
            if (!f.isNull() && f.toBool()) p.exceptuadas.insert(m.toUpper());
        }
        puntos << p;
    }
    return true;
}

// The rows of a stretch a point of sale takes.
QList<Llamada*> paraElPunto(const QList<Llamada*>& tramo, const Punto& p) {
    QList<Llamada*> r;
    for (Llamada* l : tramo) {
        QString marca;
        if (GrupoPuntoVenta(l->tabla, &marca) == DestinoPuntoVenta::Ninguno) continue;
        if (!marca.isEmpty() && p.exceptuadas.contains(marca.toUpper())) continue;
        r << l;
    }
    return r;
}

// The points of sale that take any of a stretch, each reached: kept from earlier in the session
// or tested now (one not reached is told, left out and its code added to noAlcanzados).
void alcanzarPuntos(const QList<Llamada*>& tramo, const QList<Punto>& puntos, std::vector<EnCurso>& v,
                    QStringList* noAlcanzados = nullptr) {
    for (const Punto& p : puntos) {
        const QList<Llamada*> filas = paraElPunto(tramo, p);
        if (filas.isEmpty()) continue;
        // A point of sale reached earlier in the session keeps its connection (the test already
        // marked it connected; one lost since is marked out of reach and dropped). Otherwise it is
        // tested, and the test's connection serves the copy. A blank server would make the test
        // fall back to the statistics server, and the change would land there.
        const QString servidor = ObtieneIP(p.servidor.trimmed());
        // A kept connection known to be down (its file gone, its server away) is tested anew.
        if (!p.servidor.trimmed().isEmpty() && abiertaAntes(servidor, p.base) &&
            estado().conexiones[claveDestino(servidor, p.base)]->gCnn().lost())
            soltar(servidor, p.base);
        if (p.servidor.trimmed().isEmpty() || !abiertaAntes(servidor, p.base)) {
            const bool alcanzado = !p.servidor.trimmed().isEmpty() &&
                                   ConexionBaseRemota(p.servidor, p.base, p.base, p.base, p.codigo, QString(), true);
            if (!alcanzado) {
                MsgBox(QStringLiteral("No se pudo conectar al Punto de ventas ") + p.descripcion, vbInformation,
                       QStringLiteral("Aviso al operador"));
                if (noAlcanzados) *noAlcanzados << p.codigo;
                continue;
            }
            adoptarPrueba(servidor, p.base);
        }
        EnCurso e;
        e.filas = filas;
        e.servidor = servidor;
        e.base = p.base;
        e.usuario = p.usuario;
        e.g = estado().conexiones[claveDestino(servidor, p.base)].get();
        e.tipos = QStringLiteral("111");
        e.esPunto = true;
        e.codigo = p.codigo;
        e.descripcion = p.descripcion;
        v.push_back(std::move(e));
    }
}

// The points of sale given what they owe (PonerAlDiaPuntos), the main database's rows they take
// read once into leidas.
bool ponerAlDia(Leidas& leidas) {
    QList<CopiaDebida> debidas;
    // Unread, they stay owed: the next save tries again.
    if (!leerCopiasDebidas(debidas) || debidas.isEmpty()) return true;
    QList<Punto> puntos;
    if (!leerPuntos(puntos)) return false;
    // Each point's owed rows, in the order they were recorded, in stretches as a save's rows go.
    struct Debe {
        const Punto* punto = nullptr;
        std::vector<Llamada> llamadas;
        QList<QList<Llamada*>> tramos;
        QList<CopiaDebida> filas; // the owed rows read for it, settled when it took them all
        bool fallo = false;
    };
    std::vector<Debe> deudas;
    QList<CopiaDebida> hechas; // with the rows of points that no longer take copies (gone, off, on the Internet)
    for (const CopiaDebida& d : std::as_const(debidas)) {
        const auto p = std::find_if(puntos.cbegin(), puntos.cend(), [&](const Punto& x) { return igualTexto(x.codigo, d.tpv); });
        if (p == puntos.cend()) {
            hechas << d;
            continue;
        }
        auto it = std::find_if(deudas.begin(), deudas.end(), [&](const Debe& x) { return x.punto == &*p; });
        if (it == deudas.end()) it = deudas.insert(deudas.end(), Debe{&*p, {}, {}, {}, false});
        it->filas << d;
        Llamada l;
        if (!prepararLlamada(d.fila, l)) continue;
        compartirFuente(l, leidas);
        it->llamadas.push_back(std::move(l));
    }
    for (Debe& d : deudas) d.tramos = tramos(d.llamadas);
    // Stretch by stretch, every point's together; a point that fails one waits with the rest.
    bool seguir = true;
    for (qsizetype k = 0; seguir; ++k) {
        std::vector<EnCurso> destinos;
        std::vector<Debe*> deQuien;
        bool quedan = false;
        for (Debe& d : deudas) {
            if (d.fallo || k >= d.tramos.size()) continue;
            quedan = true;
            QStringList noAlcanzados;
            const size_t antes = destinos.size();
            alcanzarPuntos(d.tramos.at(k), {*d.punto}, destinos, &noAlcanzados);
            d.fallo = !noAlcanzados.isEmpty();
            if (destinos.size() > antes) deQuien.push_back(&d);
        }
        if (!quedan) break;
        seguir = servirJuntos(destinos);
        for (size_t i = 0; i < destinos.size(); ++i)
            if (!destinos[i].hecho) deQuien[i]->fallo = true;
        if (!seguir)
            for (Debe& d : deudas) d.fallo = d.fallo || k + 1 < d.tramos.size();
    }
    for (const Debe& d : deudas)
        if (!d.fallo) hechas << d.filas;
    // Not removed now, they are only sent once more.
    saldarCopiasDebidas(hechas);
    return seguir;
}

} // namespace

bool ActualizaGEmpresas(QString& Tabla, qint32& Operacion, QString& Valor1, QString& Valor2, QString& Valor3, QString& Valor4,
                        QString& Valor5, QString& Valor6, QString& Condicion, QString&, bool&) {
    Tabla = SinMarcaAdmin(Tabla);
    return ActualizaGEmpresasVarias({Fila{Tabla, Operacion, {Valor1, Valor2, Valor3, Valor4, Valor5, Valor6}, Condicion}});
}

// Whether the last recording of owed copies found no active point of sale: then none is owed
// anything the save just recorded, and nothing owed earlier can be served either.
static bool g_sinPuntosAlAnotar = false;

bool ActualizaGEmpresasVarias(const QList<Fila>& filas, bool puntosAnotados) {
    // The points of sale take what they owe: these rows, recorded with the save, and any an
    // earlier save left (unless the save found no point to owe them to: the owed list is not read
    // for nobody).
    Leidas leidas;
    const bool sinPuntos = std::exchange(g_sinPuntosAlAnotar, false);
    if (puntosAnotados && !sinPuntos && !ponerAlDia(leidas)) return false;
    std::vector<Llamada> llamadas;
    llamadas.reserve(size_t(filas.size()));
    for (const Fila& f : filas) {
        Llamada l;
        if (!prepararLlamada(f, l)) continue;
        compartirFuente(l, leidas);
        llamadas.push_back(std::move(l));
    }
    if (llamadas.empty()) return true;
    bool aPuntos = false;
    for (const Llamada& l : llamadas)
        aPuntos = aPuntos || (!puntosAnotados && GrupoPuntoVenta(l.tabla) != DestinoPuntoVenta::Ninguno);
    // The points of sale and the group's settings, read once for all the rows.
    QList<Punto> puntos;
    if (aPuntos && !leerPuntos(puntos)) return false;
    const AjustesGrupo grupo = LeerAjustesGrupo();
    for (const QList<Llamada*>& tramo : tramos(llamadas)) {
        // The points of sale, in CODIGO order, then the group.
        std::vector<EnCurso> destinos;
        if (aPuntos) alcanzarPuntos(tramo, puntos, destinos);
        QList<Llamada*> alGrupo;
        for (Llamada* l : tramo)
            if (TablaSeReplica(l->tabla, grupo)) alGrupo << l;
        if (!alGrupo.isEmpty()) {
            const QStringList g = grupo.valores.mid(2);
            EnCurso e;
            e.filas = alGrupo;
            e.servidor = g.value(1);
            e.base = g.value(2);
            e.usuario = g.value(3);
            e.tipos = g.value(0);
            destinos.push_back(std::move(e));
        }
        if (!servirJuntos(destinos)) return false;
    }
    return true;
}

QString lecturaPuntos() { return QStringLiteral("SELECT * FROM V_TA_TPV WHERE INTERNET = 0 AND BAJA = 0 ORDER BY CODIGO"); }

bool AnotarCopiasDebidas(const QList<Fila>& filas, const QString& pendiente, db::Recordset* puntosLeidos) {
    g_sinPuntosAlAnotar = false;
    std::vector<Llamada> llamadas;
    QList<const Fila*> origen; // the row each call was made from
    for (const Fila& f : filas) {
        Llamada l;
        if (!prepararLlamada(f, l) || GrupoPuntoVenta(l.tabla) == DestinoPuntoVenta::Ninguno) continue;
        llamadas.push_back(std::move(l));
        origen << &f;
    }
    if (llamadas.empty()) return true;
    QList<Punto> puntos;
    if (!leerPuntos(puntos, false, puntosLeidos)) return false;
    g_sinPuntosAlAnotar = puntos.isEmpty();
    QList<Llamada*> todas;
    for (Llamada& l : llamadas) todas << &l;
    QList<QPair<QString, QList<Fila>>> porPunto;
    for (const Punto& p : std::as_const(puntos)) {
        QList<Fila> debe;
        for (Llamada* l : paraElPunto(todas, p)) {
            Fila f = *origen.at(qsizetype(l - llamadas.data()));
            f.tabla = l->tabla;
            debe << f;
        }
        if (!debe.isEmpty()) porPunto.append({p.codigo, debe});
    }
    return anotarCopiasDebidas(porPunto, pendiente);
}

bool PonerAlDiaPuntos() {
    Leidas leidas;
    return ponerAlDia(leidas);
}

} // namespace tv::ModGruposEmp
