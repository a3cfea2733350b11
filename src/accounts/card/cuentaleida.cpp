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
    const char* columnaSucursal; // null: keyed by the code alone
};

// The rows the card shows and the save writes, by kind of card.
QList<ClaveFila> filasDeLaCuenta(bool enSucursal) {
    if (enSucursal) return {{"MA_CUENTASSUC", "CODIGO", "SUCURSAL"}, {"MA_CUENTASOBS", "codigo", "Sucursal"}};
    return {{"MA_CUENTAS", "CODIGO", nullptr}, {"MA_CUENTASADIC", "CODIGO", nullptr}, {"MA_CUENTASOBS", "codigo", "Sucursal"}};
}

// Exactly the same stored value: Null and missing read alike; otherwise the value, or its text
// when the two reads typed it apart (no trailing blanks or letter case ignored, no number rounding).
bool mismoValorExacto(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || isNullValue(a), nb = !b.isValid() || isNullValue(b);
    if (na || nb) return na == nb;
    return a == b || a.toString() == b.toString();
}

} // namespace

const FilaLeida* CuentaLeida::fila(const QString& tabla) const {
    for (const FilaLeida& f : filas)
        if (igualTexto(f.tabla, tabla)) return &f;
    return nullptr;
}

bool CuentaLeida::esDe(const QString& c, long s, bool enS) const {
    return enSucursal == enS && igualTexto(codigo, c.trimmed()) && (!enS || sucursal == s);
}

std::optional<CuentaLeida> leerCuenta(db::Connection& cn, const QString& codigo, long sucursal, bool enSucursal, bool bloquear) {
    CuentaLeida c{codigo.trimmed(), sucursal, enSucursal, {}};
    for (const ClaveFila& k : filasDeLaCuenta(enSucursal)) {
        const QString tabla = QLatin1String(k.tabla), col = QLatin1String(k.columnaCodigo);
        QString donde = QStringLiteral(" WHERE ") + col + QStringLiteral(" = ?");
        QVariantList valores{c.codigo};
        if (k.columnaSucursal) {
            donde += QStringLiteral(" AND ") + QLatin1String(k.columnaSucursal) + QStringLiteral(" = ?");
            valores << qlonglong(sucursal);
        }
        cn.errors().clear();
        // The lock writes nothing (a write would fire the tables' triggers and leave a new row
        // version on every save): PostgreSQL's FOR UPDATE reads the last committed row and holds
        // it until the transaction ends; SQLite's save holds the file's write lock from its BEGIN.
        // Not kept: a column added to the table (the custom ones) would spoil a kept plan of "*".
        QList<QPair<QString, int>> clave{{col, 1}};
        if (k.columnaSucursal) clave.append({QLatin1String(k.columnaSucursal), 1});
        auto rs = bloquear && cn.backend() == db::Backend::PostgreSQL
                      ? cn.executeSingle(db::dialect::detail::pgLockingSelect(QStringLiteral("*"), tabla, clave), valores, false)
                      : cn.executeBound(QStringLiteral("SELECT * FROM ") + tabla + donde, valores);
        if (!cn.errors().isEmpty() || !rs || !rs->isOpen()) return std::nullopt;
        FilaLeida f{tabla, !rs->eof(), {}};
        if (f.existe)
            for (int i = 0; i < rs->fieldCount(); ++i) f.valores.insert(rs->columns().at(i).name.toUpper(), rs->value(i));
        c.filas << f;
    }
    return c;
}

QStringList columnasCambiadas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas) {
    if (!antes || !ahora) return {};
    if (antes->existe != ahora->existe) return columnas;
    QStringList cambiadas;
    if (!antes->existe) return cambiadas;
    for (const QString& c : columnas) {
        const QString k = c.trimmed().toUpper();
        if (!mismoValorExacto(antes->valores.value(k), ahora->valores.value(k))) cambiadas << c.trimmed();
    }
    return cambiadas;
}

QString mensajeCuentaCambiada(const QStringList& columnas) {
    QString cuales;
    if (!columnas.isEmpty()) {
        constexpr int kNombrados = 6;
        cuales = QStringLiteral(" (") + columnas.mid(0, kNombrados).join(QStringLiteral(", ")) +
                 (columnas.size() > kNombrados ? QStringLiteral(", ...") : QString()) + QStringLiteral(")");
    }
    return QStringLiteral("Otra estación de trabajo modificó esta cuenta desde que se abrió en la ficha") + cuales +
           QStringLiteral(".\r\n\r\nLa cuenta no se grabó, para no borrar esos cambios; nada quedó grabado a medias. "
                          "Lo escrito sigue en la ficha: vuelva a abrir la cuenta para ver sus datos actuales y repita "
                          "su cambio.");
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
             motor.nativeError != db::nativeerr::ValueNotConverted &&
             motor.nativeError != db::nativeerr::NotNull && motor.nativeError != db::nativeerr::DuplicateKey)
        texto = QStringLiteral("La base de datos no aceptó la grabación: la cuenta no se grabó, nada quedó grabado a "
                               "medias. Los datos siguen en la ficha; Reintentar graba otra vez.");
    else return {};
    const QString detalle = motor.description.trimmed();
    return detalle.isEmpty() ? texto : texto + QStringLiteral("\r\n\r\nDetalle: ") + detalle;
}

} // namespace tv
