#include "common/business/contactos.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <optional>

namespace tv {

namespace {

// The highest stored number plus one; 0 when it could not be read.
qlonglong siguienteNumero(db::Connection& cn) {
    cn.errors().clear();
    auto rs = cn.executeBound(QStringLiteral("SELECT MAX(idContacto) FROM MA_CONTACTOS"), {});
    if (!cn.errors().isEmpty() || !rs || !rs->isOpen()) return 0;
    return (rs->eof() ? 0 : rs->value(0).toLongLong()) + 1;
}

// Whether the number is stored already; nullopt when that could not be read.
std::optional<bool> numeroUsado(db::Connection& cn, qlonglong numero) {
    cn.errors().clear();
    auto rs = cn.executeBound(QStringLiteral("SELECT 1 FROM MA_CONTACTOS WHERE idContacto = ?"), {numero});
    if (!cn.errors().isEmpty() || !rs || !rs->isOpen()) return std::nullopt;
    return !rs->eof();
}

} // namespace

qlonglong insertarContacto(db::Connection& cn, qlonglong propuesto, const QStringList& columnas, const QVariantList& valores) {
    QStringList marcas{QStringLiteral("?")};
    for (qsizetype i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO MA_CONTACTOS (idContacto") +
                        (columnas.isEmpty() ? QString() : QStringLiteral(", ") + columnas.join(QStringLiteral(", "))) +
                        QStringLiteral(") VALUES (") + marcas.join(QLatin1Char(',')) + QStringLiteral(")");
    // A number another workstation has committed is seen here; one it holds uncommitted makes the
    // insert wait for it and then fail on the key. Either way the next free number is taken, a few
    // times at most.
    qlonglong numero = propuesto;
    for (int intento = 0; intento < 5; ++intento) {
        if (numero > 0) {
            const std::optional<bool> usado = numeroUsado(cn, numero);
            if (!usado) return 0;
            if (*usado) numero = 0;
        }
        if (numero <= 0 && (numero = siguienteNumero(cn)) <= 0) return 0;
        cn.errors().clear();
        cn.executeBound(sql, QVariantList{numero} + valores);
        if (cn.errors().isEmpty()) return numero;
        if (cn.errors().first().nativeError != db::nativeerr::DuplicateKey) return 0;
        numero = 0;
    }
    return 0;
}

} // namespace tv
