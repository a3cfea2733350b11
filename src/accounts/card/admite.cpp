#include "accounts/card/admite_p.h"
#include "data/db_dll.h"
#include "platform/db/errors.h"
#include "platform/variant.h"
#include <cmath>

namespace tv {

namespace {

// The bounds of a whole-number column, when it is one.
bool rangoEntero(int tipo, double* menor, double* mayor) {
    switch (tipo) {
    case db::adtype::UnsignedTinyInt: *menor = 0, *mayor = 255; return true;
    case db::adtype::TinyInt: *menor = -128, *mayor = 127; return true;
    case db::adtype::SmallInt: *menor = -32768, *mayor = 32767; return true;
    case db::adtype::Integer: *menor = -2147483648.0, *mayor = 2147483647.0; return true;
    case db::adtype::BigInt: *menor = -9.2233720368547758e18, *mayor = 9.2233720368547758e18; return true;
    default: return false;
    }
}

} // namespace

bool cabeEnColumna(const db::ColumnInfo& c, const QVariant& v) {
    if (!v.isValid() || isNullValue(v)) return true;
    if (DB_Dll::ADOText(c.type))
        return v.typeId() != QMetaType::QString || c.definedSize <= 0 || v.toString().size() <= c.definedSize;
    if (!esTipoNumerico(v)) return true;
    const double x = v.toDouble();
    if (!std::isfinite(x)) return false;
    double menor = 0, mayor = 0;
    if (rangoEntero(c.type, &menor, &mayor)) return std::round(x) >= menor && std::round(x) <= mayor;
    if (c.type == db::adtype::Currency) return std::fabs(x) < 922337203685477.0;
    if ((c.type == db::adtype::Numeric || c.type == db::adtype::Decimal) && c.definedSize > 0) {
        // Rounded to the column's decimals first, as the engine stores it.
        const double escala = std::pow(10.0, c.scale);
        return std::fabs(std::round(x * escala) / escala) < std::pow(10.0, c.definedSize - c.scale);
    }
    return true;
}

QString queAdmite(const db::ColumnInfo& c) {
    if (DB_Dll::ADOText(c.type))
        return c.definedSize > 0 ? QStringLiteral("un texto de hasta %1 caracteres").arg(c.definedSize)
                                 : QStringLiteral("un texto");
    double menor = 0, mayor = 0;
    if (rangoEntero(c.type, &menor, &mayor))
        return QStringLiteral("un número entero entre %1 y %2").arg(qlonglong(menor)).arg(qlonglong(mayor));
    if ((c.type == db::adtype::Numeric || c.type == db::adtype::Decimal) && c.definedSize > 0) {
        const int enteros = c.definedSize - c.scale;
        const QString e = enteros == 1 ? QStringLiteral("1 entero") : QStringLiteral("%1 enteros").arg(enteros);
        if (c.scale == 0) return QStringLiteral("un número de hasta ") + e + QStringLiteral(", sin decimales");
        return QStringLiteral("un número de hasta ") + e +
               (c.scale == 1 ? QStringLiteral(" y 1 decimal") : QStringLiteral(" y %1 decimales").arg(c.scale));
    }
    if (c.type == db::adtype::Currency) return QStringLiteral("un importe de hasta 15 enteros y 4 decimales");
    if (c.type == db::adtype::Single || c.type == db::adtype::Double) return QStringLiteral("un número");
    if (DB_Dll::adodate(c.type)) return QStringLiteral("una fecha");
    return {};
}

bool rechazoDeValor(const db::ErrorList& errores) {
    for (const db::Error& e : errores.items()) switch (e.nativeError) {
        case db::nativeerr::Conversion:
        case db::nativeerr::Truncation:
        case db::nativeerr::Overflow:
        case db::nativeerr::Constraint: return true;
        default: break;
        }
    return false;
}

QString mensajeValorNoAdmitido(const QString& caja, const QString& admite, const QString& detalle) {
    QString texto = QStringLiteral("El valor escrito en \u00AB") + caja + QStringLiteral("\u00BB no se puede grabar");
    texto += admite.isEmpty() ? QStringLiteral(": la base de datos no lo admite.")
                              : QStringLiteral(": admite ") + admite + QStringLiteral(".");
    texto += QStringLiteral("\r\n\r\nLa cuenta no se grabó; los datos siguen en la ficha. Corrija el valor y vuelva a grabar.");
    if (!detalle.trimmed().isEmpty()) texto += QStringLiteral("\r\n\r\nDetalle: ") + detalle.trimmed();
    return texto;
}

} // namespace tv
