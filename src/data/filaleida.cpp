// A stored row as read, read again under lock, and the columns changed in between.
#include "data/filaleida.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <array>

namespace tv {

namespace {

// The upper-case names of a result's columns. A statement run again and again (an account's rows,
// read on every open and save) shares one list of columns between its runs: the names are made
// once for that list. The list is held while it is remembered, so its storage is never another's.
QStringList nombresEnMayusculas(const QList<db::ResultColumn>& columnas) {
    struct Hechos {
        QList<db::ResultColumn> columnas;
        QStringList nombres;
    };
    thread_local std::array<Hechos, 16> hechos;
    thread_local size_t siguiente = 0;
    if (!columnas.isEmpty())
        for (const Hechos& h : hechos)
            if (h.columnas.constData() == columnas.constData() && h.columnas.size() == columnas.size()) return h.nombres;
    QStringList nombres;
    nombres.reserve(columnas.size());
    for (const db::ResultColumn& c : columnas) nombres << c.name.toUpper();
    if (!columnas.isEmpty()) {
        hechos[siguiente] = {columnas, nombres};
        siguiente = (siguiente + 1) % hechos.size();
    }
    return nombres;
}

} // namespace

FilaLeida filaDeRecordset(const QString& tabla, const db::Recordset& rs) {
    FilaLeida f;
    f.tabla = tabla;
    f.existe = rs.isOpen() && !rs.eof();
    if (f.existe) {
        const QStringList nombres = nombresEnMayusculas(rs.columns());
        f.valores.reserve(rs.fieldCount());
        for (int i = 0; i < rs.fieldCount() && i < nombres.size(); ++i) f.valores.insert(nombres.at(i), rs.value(i));
    }
    return f;
}

std::optional<FilaLeida> leerFila(db::Connection& cn, const QString& tabla, const QStringList& columnasClave,
                                  const QVariantList& clave, bool bloquear) {
    QStringList condiciones;
    QList<QPair<QString, int>> porColumna;
    for (const QString& c : columnasClave) {
        condiciones << c + QStringLiteral(" = ?");
        porColumna.append({c, 1});
    }
    const QString donde = QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    cn.errors().clear();
    // The lock writes nothing (a write would fire the table's triggers and leave a new row version):
    // PostgreSQL's FOR UPDATE reads the last committed row and holds it until the transaction ends;
    // on SQLite every transaction holds the file's write lock from its BEGIN.
    // Not kept: a column added to the table (the custom ones) would spoil a kept plan of "*".
    auto rs = bloquear && cn.backend() == db::Backend::PostgreSQL && !columnasClave.isEmpty()
                  ? cn.executeSingle(db::dialect::detail::pgLockingSelect(QStringLiteral("*"), tabla, porColumna), clave, false)
                  : cn.executeBound(QStringLiteral("SELECT * FROM ") + tabla + donde, clave);
    if (!cn.errors().isEmpty() || !rs || !rs->isOpen()) return std::nullopt;
    FilaLeida leida = filaDeRecordset(tabla, *rs);
    leida.columnasClave = columnasClave;
    leida.clave = clave;
    return leida;
}

std::optional<FilaLeida> releerFila(db::Connection& cn, const FilaLeida& leida, bool bloquear) {
    return leerFila(cn, leida.tabla, leida.columnasClave, leida.clave, bloquear);
}

bool mismoValorLeido(const QVariant& a, const QVariant& b) {
    const bool na = !a.isValid() || isNullValue(a), nb = !b.isValid() || isNullValue(b);
    if (na || nb) return na == nb;
    if (a == b || a.toString() == b.toString()) return true;
    // An amount one read typed as a number and the other as its text: compared as numbers.
    const auto numero = [](const QVariant& v) {
        const int t = v.metaType().id();
        return t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt ||
               t == QMetaType::ULongLong || t == QMetaType::Float;
    };
    if (!numero(a) && !numero(b)) return false;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    return okA && okB && x == y;
}

QStringList columnasCambiadas(const FilaLeida* antes, const FilaLeida* ahora, const QStringList& columnas) {
    if (!antes || !ahora) return {};
    if (antes->existe != ahora->existe) return columnas;
    QStringList cambiadas;
    if (!antes->existe) return cambiadas;
    // A column missing from a read is read as null.
    static const QVariant ninguno;
    const auto valor = [](const FilaLeida* f, const QString& k) {
        const auto it = f->valores.constFind(k);
        return it == f->valores.cend() ? &ninguno : &*it;
    };
    // The column's key made once for both rows (a save compares every column it writes), in one
    // string kept across the columns; the values compared where they stand, not copied.
    QString k;
    for (const QString& c : columnas) {
        mayusculasEn(QStringView(c).trimmed(), k);
        if (!mismoValorLeido(*valor(antes, k), *valor(ahora, k))) cambiadas << c.trimmed();
    }
    return cambiadas;
}

QString columnasNombradas(const QStringList& columnas) {
    if (columnas.isEmpty()) return {};
    constexpr int kNombrados = 6;
    return QStringLiteral(" (") + columnas.mid(0, kNombrados).join(QStringLiteral(", ")) +
           (columnas.size() > kNombrados ? QStringLiteral(", ...") : QString()) + QStringLiteral(")");
}

QString mensajeCambioAjeno(const QString& que, const QStringList& columnas) {
    return QStringLiteral("Otra estación de trabajo modificó ") + que + QStringLiteral(" desde que se leyó en esta ventana") +
           columnasNombradas(columnas) +
           QStringLiteral(".\r\n\r\nNo se grabó, para no borrar esos cambios; nada quedó grabado a medias. Lo escrito sigue "
                          "en la ventana: vuelva a leer los datos actuales y repita su cambio.");
}

} // namespace tv
