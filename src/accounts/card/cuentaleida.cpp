// The account's stored rows as the card read them, read again under lock by the save, and the
// columns that another workstation changed in between.
#include "accounts/card/cuentaleida_p.h"
#include "common/text/comparar.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"

namespace tv {

namespace {

struct ClaveFila {
    const char* tabla;
    const char* columnaCodigo;
    const char* columnaSucursal;     // null: keyed by the code alone
    const char* columnaId = nullptr; // several rows per account, each by this column
    const char* prefijo = "";        // the key column holds this text before the code
};

// The rows the card shows and the save writes, by kind of card: the automatic invoicing is a
// customer's, the discounts per purchase condition a supplier's; neither card shows nor writes
// the other's.
QList<ClaveFila> filasDeLaCuenta(bool enSucursal, bool clientes) {
    QList<ClaveFila> l;
    if (enSucursal) l = {{"MA_CUENTASSUC", "CODIGO", "SUCURSAL"}, {"MA_CUENTASOBS", "codigo", "Sucursal"}};
    else l = {{"MA_CUENTAS", "CODIGO", nullptr}, {"MA_CUENTASADIC", "CODIGO", nullptr}, {"MA_CUENTASOBS", "codigo", "Sucursal"}};
    if (clientes)
        l << ClaveFila{"MA_CUENTAS_AUTOCPTES", "CUENTA", "SUCURSALCUENTA"}
          << ClaveFila{"MA_CUENTAS_AUTOCPTESDET", "CUENTA", "SUCURSALCUENTA", "Id"};
    else l << ClaveFila{"C_PROVEEDORES_CCOMPRA", "IDPROVEEDOR", nullptr, "IDCOND_CPRA_VTA"};
    l << ClaveFila{"TA_CONFIGURACION", "CLAVE", nullptr, nullptr, "AUTOEFC_"};
    return l;
}

// A row's key as the rows are found by it: numbers as numbers, texts in upper case.
QVariant claveDeFila(const QVariant& v) {
    if (!v.isValid() || isNullValue(v)) return {};
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok && v.typeId() != QMetaType::QString) return n;
    return v.toString().toUpper();
}

} // namespace

const FilaLeida* CuentaLeida::fila(const QString& tabla) const {
    for (const FilaLeida& f : filas)
        if (igualTexto(f.tabla, tabla)) return &f;
    return nullptr;
}

const FilaLeida* CuentaLeida::fila(const QString& tabla, const QVariant& id) const {
    const QVariant k = claveDeFila(id);
    for (const FilaLeida& f : filas)
        if (f.existe && igualTexto(f.tabla, tabla) && f.id == k) return &f;
    return nullptr;
}

QList<const FilaLeida*> CuentaLeida::filasDe(const QString& tabla) const {
    QList<const FilaLeida*> l;
    for (const FilaLeida& f : filas)
        if (f.existe && igualTexto(f.tabla, tabla)) l << &f;
    return l;
}

bool CuentaLeida::esDe(const QString& c, long s, bool enS) const {
    return enSucursal == enS && igualTexto(codigo, c.trimmed()) && (!enS || sucursal == s);
}

namespace {

// leerCuenta's reads, and what it needs to make the account of their results.
struct Lecturas {
    CuentaLeida cuenta;
    QList<ClaveFila> claves;
    QList<db::Connection::Together> lecturas;
    bool conNumero = false;
};

Lecturas prepararLecturas(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal, bool clientes,
                          bool bloquear, const QStringList& soloTablas, bool numero) {
    Lecturas l{CuentaLeida{codigo.trimmed(), sucursal, enSucursal, {}}, {}, {}, false};
    const CuentaLeida& c = l.cuenta;
    for (const ClaveFila& k : filasDeLaCuenta(enSucursal, clientes)) {
        if (!soloTablas.isEmpty() && !soloTablas.contains(QLatin1String(k.tabla), Qt::CaseInsensitive)) continue;
        const QString tabla = QLatin1String(k.tabla), col = QLatin1String(k.columnaCodigo);
        QString donde = QStringLiteral(" WHERE ") + col + QStringLiteral(" = ?");
        QVariantList valores{QLatin1String(k.prefijo) + c.codigo};
        if (k.columnaSucursal) {
            donde += QStringLiteral(" AND ") + QLatin1String(k.columnaSucursal) + QStringLiteral(" = ?");
            valores << qlonglong(sucursal);
        }
        // The lock writes nothing (a write would fire the tables' triggers and leave a new row
        // version on every save): PostgreSQL's FOR UPDATE reads the last committed row and holds
        // it until the transaction ends; SQLite's save holds the file's write lock from its BEGIN.
        QList<QPair<QString, int>> clave{{col, 1}};
        if (k.columnaSucursal) clave.append({QLatin1String(k.columnaSucursal), 1});
        if (bloquear && cn.backend() == db::Backend::PostgreSQL)
            l.lecturas.append({db::dialect::detail::pgLockingSelect(QStringLiteral("*"), tabla, clave), valores, true});
        else l.lecturas.append({QStringLiteral("SELECT * FROM ") + tabla + donde, valores});
        l.claves << k;
    }
    // The transaction's number goes with the locked reads (the save needs it before its commit).
    l.conNumero = numero && bloquear && cn.backend() == db::Backend::PostgreSQL;
    if (l.conNumero) l.lecturas.append({QStringLiteral("SELECT txid_current()::text"), {}, true});
    return l;
}

// The account of the reads' results; nothing when one is missing.
std::optional<CuentaLeida> armarCuenta(Lecturas& l, std::vector<std::unique_ptr<db::Recordset>>& leidos,
                                       QVariant* numeroTransaccion) {
    if (leidos.size() != size_t(l.lecturas.size())) return std::nullopt;
    if (l.conNumero) {
        db::Recordset* rs = leidos.back().get();
        if (rs && rs->isOpen() && !rs->eof()) *numeroTransaccion = rs->value(0).toString();
    }
    for (qsizetype i = 0; i < l.claves.size(); ++i) {
        const ClaveFila& k = l.claves.at(i);
        const QString tabla = QLatin1String(k.tabla);
        db::Recordset* rs = leidos[size_t(i)].get();
        if (!rs || !rs->isOpen()) return std::nullopt;
        if (!k.columnaId) {
            l.cuenta.filas << filaDeRecordset(tabla, *rs);
            continue;
        }
        for (; !rs->eof(); rs->moveNext()) {
            FilaLeida f = filaDeRecordset(tabla, *rs);
            f.id = claveDeFila(f.valores.value(QString::fromLatin1(k.columnaId).toUpper()));
            l.cuenta.filas << f;
        }
    }
    return std::move(l.cuenta);
}

} // namespace

bool columnasCambiaron(const db::Connection& cn) {
    for (const db::Error& e : cn.errors().items())
        if (e.sqlState == QLatin1String("0A000")) return true;
    return false;
}

std::optional<CuentaLeida> leerCuenta(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal, bool clientes,
                                      bool bloquear, const QStringList& soloTablas, QVariant* numeroTransaccion,
                                      const QList<db::Connection::Together>& ademas,
                                      std::vector<std::unique_ptr<db::Recordset>>* leidosAdemas) {
    Lecturas l = prepararLecturas(cn, codigo, sucursal, enSucursal, clientes, bloquear, soloTablas, numeroTransaccion != nullptr);
    if (leidosAdemas) leidosAdemas->clear();
    // The caller's reads go in the same round trip, after these, only where they go together.
    const bool conAdemas = leidosAdemas && !ademas.isEmpty() && cn.sendsTogether();
    const bool enTransaccion = cn.transactionLevel() > 0;
    const QList<db::Connection::Together> lecturas = conAdemas ? l.lecturas + ademas : l.lecturas;
    cn.errors().clear();
    // On a server the reads go out together, in one round trip: inside the save's transaction as
    // they are; outside one, in a transaction of their own that only reads, its BEGIN and COMMIT
    // with them. SQLite runs them one by one (a transaction there would take the write lock).
    std::vector<std::unique_ptr<db::Recordset>> leidos;
    // The reads keep their plans (an account is opened and saved again and again): a plan of "*"
    // over a table whose columns changed since fails once, is given up, and the reads go again.
    // In a transaction of their own that is done here. Inside another's, that failure spoils it:
    // only the save's locked reads keep theirs there, the first statements of its transaction,
    // which the save begins again when they fail so (columnasCambiaron). Any other read inside a
    // transaction is planned afresh.
    const auto juntasSolas = [&] {
        if (!cn.beginTransWithNext()) return false;
        cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
        leidos = cn.executeBoundTogether(lecturas, true, true);
        return true;
    };
    if (cn.transactionLevel() > 0) {
        leidos = cn.executeBoundTogether(lecturas, bloquear, false);
    } else if (cn.sendsTogether() && juntasSolas()) {
        // Once for each table whose columns changed: the reads after a failed one do not run.
        for (int vez = 0; vez < lecturas.size() && columnasCambiaron(cn) && cn.transactionLevel() == 0; ++vez) {
            cn.errors().clear();
            if (!juntasSolas()) leidos.clear();
        }
    } else {
        for (const db::Connection::Together& x : lecturas) {
            leidos.push_back(x.native ? cn.executeSingle(x.sql, x.params, false) : cn.executeBound(x.sql, x.params));
            if (!cn.errors().isEmpty()) break;
        }
    }
    if (conAdemas && !cn.errors().isEmpty() && !enTransaccion) {
        // One of the caller's reads may be what failed: the account's rows are read on their own
        // (inside a transaction the failure spoilt it: the caller begins it again, or fails).
        cn.errors().clear();
        return leerCuenta(cn, codigo, sucursal, enSucursal, clientes, bloquear, soloTablas, numeroTransaccion);
    }
    if (!cn.errors().isEmpty()) return std::nullopt;
    if (conAdemas && leidos.size() == size_t(lecturas.size())) {
        for (size_t i = size_t(l.lecturas.size()); i < leidos.size(); ++i) leidosAdemas->push_back(std::move(leidos[i]));
        leidos.resize(size_t(l.lecturas.size()));
    }
    return armarCuenta(l, leidos, numeroTransaccion);
}

std::optional<CuentaLeida> releerYConfirmar(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal,
                                            bool clientes, const QStringList& soloTablas, bool* confirmada,
                                            const QList<db::Connection::Together>& ademas,
                                            std::vector<std::unique_ptr<db::Recordset>>* leidasAdemas) {
    // The very reads that locked the rows, on the plans they kept: the tables stay locked against
    // a change of their columns since those ran in this transaction, so the plans still hold and
    // the COMMIT they go with is not spoilt by one given up. The rows they locked are this
    // transaction's already: locked again, they wait for no one. The caller's statements that go
    // with them (on tables nothing holds) are planned afresh; these keep theirs all the same (a
    // save that owes a copy to the second database has such statements every time).
    Lecturas l = prepararLecturas(cn, codigo, sucursal, enSucursal, clientes, true, soloTablas, false);
    for (db::Connection::Together& t : l.lecturas) t.kept = true;
    cn.errors().clear();
    int fallida = -1;
    std::vector<std::unique_ptr<db::Recordset>> leidos = cn.executeBoundTogether(l.lecturas + ademas, false, true, &fallida);
    *confirmada = cn.errors().isEmpty();
    if (fallida >= 0) return std::nullopt;
    if (leidasAdemas && leidos.size() == size_t(l.lecturas.size() + ademas.size()))
        for (auto it = leidos.begin() + l.lecturas.size(); it != leidos.end(); ++it) leidasAdemas->push_back(std::move(*it));
    leidos.resize(std::min(leidos.size(), size_t(l.lecturas.size())));
    return armarCuenta(l, leidos, nullptr);
}

bool mismasColumnas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas) {
    const bool hayAntes = antes && antes->existe, hayAhora = ahora && ahora->existe;
    if (hayAntes != hayAhora) return false;
    if (!hayAntes) return true;
    for (const QString& c : columnas) {
        const QString k = c.trimmed().toUpper();
        if (!mismoValorLeido(antes->valores.value(k), ahora->valores.value(k))) return false;
    }
    return true;
}

QString mensajeCuentaCambiada(const QStringList& campos) {
    QStringList unicos;
    for (const QString& c : campos)
        if (!c.trimmed().isEmpty() && !unicos.contains(c.trimmed(), Qt::CaseInsensitive)) unicos << c.trimmed();
    return QStringLiteral("Otra estación de trabajo modificó esta cuenta desde que se abrió en la ficha") +
           columnasNombradas(unicos) +
           QStringLiteral(".\r\n\r\nLa cuenta no se grabó, para no borrar esos cambios; nada quedó grabado a medias. "
                          "Lo escrito sigue en la ficha: vuelva a abrir la cuenta para ver sus datos actuales y repita "
                          "su cambio.");
}

QString mensajeCuentaBorrada() {
    return QStringLiteral("Otro programa borró esta cuenta desde que se abrió en la ficha.\r\n\r\nLa cuenta no se grabó, "
                          "para no volver a crearla sin saberlo; no se escribió nada. Lo escrito sigue en la ficha: si la "
                          "cuenta debe existir, désela de alta de nuevo.");
}

QString mensajeCodigoUsado() {
    return QStringLiteral(" El Codigo informado ya fue utilizado, por favor cambie el mismo y vuelva a grabar!");
}

QString mensajeGrabacionRechazada(const ErrorInfo& error, const db::ErrorList& errores) {
    if (errores.isEmpty()) return {};
    const auto hay = [&errores](int nativo) {
        for (const db::Error& e : errores.items())
            if (e.nativeError == nativo) return true;
        return false;
    };
    const db::Error& motor = errores.first();
    QString texto;
    if (hay(db::nativeerr::LostConnection))
        texto = QStringLiteral("Se perdió la conexión con el servidor: la cuenta no se grabó, nada quedó grabado a medias. "
                               "Los datos siguen en la ficha; Reintentar vuelve a conectar y graba otra vez.");
    else if (hay(db::nativeerr::Cancelled))
        texto = QStringLiteral("Se canceló la espera: la cuenta no se grabó, nada quedó grabado a medias. Los datos "
                               "siguen en la ficha.");
    // A value the column cannot take, a required one left empty or a key already used are the
    // typing's, told naming the box; anything else the engine refused is the database's.
    else if (error.description == motor.description && error.number != std::int32_t(db::adoerr::WrongType) &&
             motor.nativeError != db::nativeerr::ValueNotConverted && motor.nativeError != db::nativeerr::NotNull &&
             motor.nativeError != db::nativeerr::DuplicateKey)
        texto = QStringLiteral("La base de datos no aceptó la grabación: la cuenta no se grabó, nada quedó grabado a "
                               "medias. Los datos siguen en la ficha; Reintentar graba otra vez.");
    else return {};
    const QString detalle = motor.description.trimmed();
    return detalle.isEmpty() ? texto : texto + QStringLiteral("\r\n\r\nDetalle: ") + detalle;
}

} // namespace tv
