// Quick add: a new row of a code table made from the text typed in the look-up, with the next
// free code, handed to the host as if it had been picked from the list.
#include "lookup/busqueda/busquedacodigo.h"
#include "common/text/comparar.h"
#include "lookup/busqueda/busquedacodigo_p.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <limits>

namespace tv {

namespace {

// One entry per table that gets the "+" image: tareaAlta returns `tarea` and stores `largo` from
// the same entry. A table added to the list gets a row with code and description only, unless
// imgMas_Click has a branch for it.
struct TablaAlta {
    const char* tabla;
    const char* tarea;
    qint16 largo;
};

// The tables quick add serves, with the task right it needs and the width of its codes.
const TablaAlta kTablasAlta[] = {
    {"TA_ESTADOS", "D010301", 4},         {"TA_CCOSTO", "D010301", 4},
    {"TA_CLASIFICACIONES", "D010301", 4}, {"TA_TIPOVEHICULO", "D010301", 4},
    {"TA_MARCAVEHICULO", "D010301", 4},   {"TA_PAISES", "D010301", 4},
    {"TA_TIPICOS", "D010301", 4},         {"TA_TIPODOCUMENTO", "D010301", 4},
    {"V_TA_Bancos", "D010301", 4},        {"V_Ta_Cajas", "D010301", 4},
    {"V_TA_Categoria", "D010301", 4},     {"V_TA_Cpra_Vta", "D010301", 4},
    {"V_TA_DEPOSITO", "D010301", 4},      {"V_TA_DESTINO", "D010301", 4},
    {"V_TA_MotivoCpra", "D010301", 4},    {"V_TA_MotivoStock", "D010301", 4},
    {"V_TA_MotivoVta", "D010301", 4},     {"V_TA_Origen", "D010301", 4},
    {"V_TA_Rubros", "D010301", 4},        {"V_TA_STATUS", "D010301", 4},
    {"V_TA_Tecnicos", "D010301", 4},      {"V_TA_TIPOACEITES", "D010301", 4},
    {"V_TA_TipoArticulo", "D010301", 4},  {"V_TA_Unidad", "D010301", 4},
    {"V_TA_UnidadNegocio", "D010301", 4}, {"V_MA_MANTENIMIENTOS", "D010180", 25},
    {"V_TA_VENDEDORES", "D010160", 4},
};

// Columns of the accounting rows of a reason, after the reason and the VAT condition.
const char* const kColumnasVentas[] = {
    "Repuestos",     "Servicios",     "otros",           "V_DFI_CTAVTA",     "V_DFI_IMPINT", "V_DFI_PERCIB",
    "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",    "C_CFI_IMPINT", "C_CFI_PERCIB",
    "C_CFI_PERCIVA", "C_CFI_PERCGAN", "C_CFI_DESCUENTO", "PG_DESCUENTO",     "PG_RETGAN",    "PG_RETIB",
    "PG_RETIVA",     "PG_ANTICIPOS",  "CB_DESCUENTO",    "CB_RETGAN",        "CB_RETIB",     "CB_RETIVA",
    "CB_ANTICIPOS",  "DFI_IVARI",     "DFI_IVARNI",      "COSTO_MERCADERIA", "V_DFI_IMPITC"};
// The first 25 names match the sales list; only the tail differs (30 names here, 29 there).
// escribirCompanias both reads each name from the template row and writes it back, so a name must
// exist in V_TA_Input_Compras or the whole quick add is rolled back.
const char* const kColumnasCompras[] = {"Repuestos",    "Servicios",     "otros",         "V_DFI_CTAVTA",    "V_DFI_IMPINT",
                                        "V_DFI_PERCIB", "V_DFI_PERCIVA", "V_DFI_PERCGAN", "V_DFI_DESCUENTO", "C_CFI_CTACPRA",
                                        "C_CFI_IMPINT", "C_CFI_PERCIB",  "C_CFI_PERCIVA", "C_CFI_PERCGAN",   "C_CFI_DESCUENTO",
                                        "PG_DESCUENTO", "PG_RETGAN",     "PG_RETIB",      "PG_RETIVA",       "PG_ANTICIPOS",
                                        "CB_DESCUENTO", "CB_RETGAN",     "CB_RETIB",      "CB_RETIVA",       "CB_ANTICIPOS",
                                        "CFI_IVARI",    "CFI_IVARNI",    "C_CFI_IMPITC",  "CFI_IVARI1",      "CFI_IVARI2"};

// An empty text counts as not numeric, and so does one with a sign, a point or an inner blank, so
// siguienteCodigo passes over blank and mixed codes when it looks for the highest number.
bool soloDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// A failed statement of the write, with what the operator is told.
struct Fallo {
    QString sentencia;
};

} // namespace

// Besides answering, this sets m_largoCodigo, which siguienteCodigo uses to shape the new code. It
// therefore has to run for the current table before imgMas_Click does.
bool BusquedaCodigo::AltaDisponible() {
    // Default width, kept when the table is not in the list; tareaAlta replaces it when it finds
    // an entry.
    m_largoCodigo = 4;
    const QString tarea = tareaAlta();
    if (tarea.isEmpty()) return false;
    // The rights of the user the host names, else of the logged user.
    QString usuario = m_util.textOf(Usuario).trimmed();
    if (usuario.isEmpty()) usuario = session().gUsuarioLogeado.trimmed();
    if (usuario.isEmpty()) return true;
    // Taken only after the checks that need no database, so a table without quick add does not
    // cancel a search in course. It is declared before the recordset, so it is destroyed after it
    // and the connection stays held while rows are read.
    UsoConexion uso(*this);
    if (!uso.cnn().isOpen()) return false;
    std::unique_ptr<db::Recordset> rs = uso.cnn().executeBound(
        QStringLiteral("SELECT tarea FROM ta_tareas where tarea = ? and usuario = ?"), {tarea, usuario});
    // A rights question that fails offers nothing.
    if (!uso.cnn().errors().isEmpty() || !rs || !rs->isOpen()) return false;
    // One matching row is enough; its content is not read.
    return !rs->eof();
}

// Answers with the task and, as a side effect, changes m_largoCodigo: 25 for V_MA_MANTENIMIENTOS,
// 4 for the rest of the list. An unknown table leaves the width as it was.
QString BusquedaCodigo::tareaAlta() {
    for (const TablaAlta& t : kTablasAlta) {
        if (igualTexto(m_tabla, t.tabla)) {
            m_largoCodigo = t.largo;
            return QString::fromLatin1(t.tarea);
        }
    }
    return QString();
}

// Tries one more than the highest code that begins with a blank or a 9, and falls back to scanning
// the table if that code is taken. `ok` is set only at the end, so a failed query cannot pass its
// empty text off as a code. imgMas_Click calls this inside its transaction.
QString BusquedaCodigo::siguienteCodigo(db::Connection& c, bool* ok) {
    *ok = false;
    // Column and table names cannot be bound as parameters, so they are joined into the text; the
    // code looked for further down is bound.
    const QString& K = m_campoCodigo;
    // Codes padded on the left compare as text in number order, "  10" after "   9", so a text MAX
    // finds the highest of them. A code beginning with 9 ranks above all the padded ones.
    std::unique_ptr<db::Recordset> rs = c.execute(QStringLiteral("SELECT MAX(") + K + QStringLiteral(") as ") + K +
                                                  QStringLiteral(" FROM ") + m_tabla + QStringLiteral(" where (left(") + K +
                                                  QStringLiteral(",1) = ' ' or left(") + K + QStringLiteral(",1) = '9') "));
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return QString();
    // Rounds, caps at 2147483647 and fits the digits to m_largoCodigo. The cap matters for wide
    // codes: a 25-digit number would not fit the 64-bit conversion.
    auto comoCodigo = [this](double n) {
        const double r = std::round(n);
        const qint64 v = r > double(std::numeric_limits<qint32>::max()) ? std::numeric_limits<qint32>::max() : qint64(r);
        return m_util.fitTo(QString::number(v), m_largoCodigo);
    };
    const QVariant maximo = rs->eof() ? QVariant() : rs->value(0);
    // An empty maximum starts the numbering at 1; otherwise it is the maximum plus one, so "  41"
    // leads to 42.
    QString nuevo = comoCodigo(FieldVal(maximo).isEmpty() ? 1.0 : val(FieldVal(maximo)) + 1.0);
    // Past " 999" the simple rule gives "1000" again and again, which codes beginning with "1"
    // already hold: then the next number after the highest all-digit code.
    rs = c.executeBound(QStringLiteral("SELECT ") + K + QStringLiteral(" FROM ") + m_tabla + QStringLiteral(" where ") + K +
                            QStringLiteral(" = ?"),
                        {nuevo});
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return QString();
    // No row means the code is free and stands as it is.
    if (!rs->eof()) {
        rs = c.execute(QStringLiteral("SELECT ") + K + QStringLiteral(" FROM ") + m_tabla);
        if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return QString();
        double mayor = 0;
        // Codes are trimmed before the test, so padded ones count too. With " 999", "1000", "1001"
        // and "A07" the highest is 1001, "A07" is passed over and the new code is 1002; with no
        // numeric code at all it is 1.
        for (; !rs->eof(); rs->moveNext()) {
            const QString t = FieldVal(rs->value(0)).trimmed();
            if (soloDigitos(t)) mayor = qMax(mayor, t.toDouble());
        }
        nuevo = comoCodigo(mayor + 1.0);
    }
    *ok = true;
    return nuevo;
}

// Gives a new reason its accounting rows by copying the accounts of an existing one. Call it only
// for the two reason tables, since whatever is not V_TA_MotivoVta is treated as purchases, and
// only inside a transaction: on false the rows already inserted are left for the caller to roll
// back.
bool BusquedaCodigo::escribirCompanias(db::Connection& c, const QString& nuevo) {
    const bool ventas = igualTexto(m_tabla, "V_TA_MotivoVta");
    const QString tabla = ventas ? QStringLiteral("V_TA_Input_Ventas") : QStringLiteral("V_TA_Input_Compras");
    const QString motivo = ventas ? QStringLiteral("IdMotivoVta") : QStringLiteral("IdMotivoCpra");
    std::unique_ptr<db::Recordset> rs = c.execute(QStringLiteral("SELECT top 1 * FROM ") + tabla + QStringLiteral(" order by ") +
                                                  motivo + QStringLiteral(" asc"));
    if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return false;
    // Without a template there is nothing to copy: the reason stands alone.
    if (rs->eof()) return true;
    // The reason and the VAT condition come first because they are set for each new row; the
    // template supplies everything from index 2 on.
    QStringList columnas = {motivo, QStringLiteral("CondIva")};
    QVariantList plantilla;
    if (ventas)
        for (const char* n : kColumnasVentas) columnas << QString::fromLatin1(n);
    else
        for (const char* n : kColumnasCompras) columnas << QString::fromLatin1(n);
    // Values are read by column name and kept as text, once, before the inserts begin.
    for (int i = 2; i < columnas.size(); ++i) plantilla << FieldVal(rs->value(columnas[i]));
    QStringList entre;
    for (const QString& n : columnas) entre << QLatin1Char('[') + n + QLatin1Char(']');
    // One placeholder per column. The order of `columnas` must match that of `valores` below:
    // reason, condition, then the template values.
    const QString sql = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + entre.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") +
                        QStringList(QList<QString>(columnas.size(), QStringLiteral("?"))).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    // Eight rows, one for each condition 1 to 8, with the same accounts; only the condition code,
    // fitted to width 4, changes.
    for (int cond = 1; cond <= 8; ++cond) {
        QVariantList valores = {nuevo, m_util.fitTo(QString::number(cond), 4)};
        valores += plantilla;
        c.executeBound(sql, valores);
        if (!c.errors().isEmpty()) return false;
    }
    return true;
}

// Checks that the description is new, writes the row in a transaction, then passes the new code on
// through the box. An empty box or an unset table does nothing, without a message.
void BusquedaCodigo::imgMas_Click() {
    const QString tipeado = TxtBusqueda->text().trimmed();
    if (tipeado.isEmpty() || m_tabla.trimmed().isEmpty()) return;
    // What is written: at most 50 characters, without commas and apostrophes.
    const QString descripcion = m_util.removeChars(m_util.cutTo(tipeado, 50), QStringLiteral(","), QStringLiteral("'")).trimmed();
    const QString& K = m_campoCodigo;
    const QString& D = m_campoDescripcion;
    // Declared out here and captured by reference, so the message of `fallo` shows the insert that
    // was reached; it is still empty if an earlier step fails.
    QString sentencia;
    QString nuevo;
    bool hecho = false;
    {
        // Held until the end of the block, so the connection is let go before the box changes and
        // ObtieneCodigo runs.
        UsoConexion uso(*this);
        db::Connection& c = uso.cnn();
        // Also called when no transaction is open yet, hence the level test. The rollback comes
        // before the message, so the transaction does not stay open while the operator reads it.
        auto fallo = [&] {
            if (c.transactionLevel() > 0) c.rollbackTrans();
            MsgBox(QStringLiteral("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.") + QLatin1Char('\n') +
                       m_tabla + QLatin1Char('\n') + sentencia,
                   vbOKOnly);
        };
        // The description as it would be written is the one that must not exist yet.
        std::unique_ptr<db::Recordset> rs = c.executeBound(QStringLiteral("SELECT ") + D + QStringLiteral(" FROM ") + m_tabla +
                                                               QStringLiteral(" where ltrim(rtrim(") + D +
                                                               QStringLiteral(")) = ? "),
                                                           {descripcion});
        if (!c.errors().isEmpty() || !rs || !rs->isOpen()) return fallo();
        // The transaction has not begun here, so leaving needs no rollback.
        if (!rs->eof()) {
            MsgBox(QStringLiteral("El detalle ingresado ya existe, seleccionelo de la lista"), vbOKOnly);
            return;
        }
        // The code, the row and the companion rows of a reason are one write.
        if (!c.beginTrans()) return fallo();
        bool ok = false;
        nuevo = siguienteCodigo(c, &ok);
        if (!ok) return fallo();
        // Code and description open each insert; a branch that adds a placeholder must append its
        // value here in the same order.
        QVariantList valores = {nuevo, descripcion};
        if (igualTexto(m_tabla, "V_TA_Cpra_Vta")) {
            sentencia = QStringLiteral("INSERT INTO ") + m_tabla + QLatin1Char('(') + K + QLatin1Char(',') + D +
                        QStringLiteral(",CantidadDias,HabilitadoPara,DtoMaximo,FechaHora_Grabacion) VALUES (?,?,1,'VC',100,?)");
            // Today at midnight: the date is stored without the time of day.
            valores << QDateTime(QDate::currentDate(), QTime(0, 0));
        } else if (igualTexto(m_tabla, "V_MA_MANTENIMIENTOS")) {
            sentencia = QStringLiteral("INSERT INTO ") + m_tabla + QLatin1Char('(') + K + QLatin1Char(',') + D +
                        QStringLiteral(", CUENTA) VALUES (?,?,?)");
            valores << Cuenta.trimmed();
        } else {
            sentencia = QStringLiteral("INSERT INTO ") + m_tabla + QLatin1Char('(') + K + QLatin1Char(',') + D +
                        QStringLiteral(") VALUES (?,?)");
        }
        long afectados = 0;
        c.executeBound(sentencia, valores, &afectados);
        // An insert that reports no error but no affected row either counts as failed.
        if (!c.errors().isEmpty() || afectados < 1) return fallo();
        if (igualTexto(m_tabla, "V_TA_MotivoVta") || igualTexto(m_tabla, "V_TA_MotivoCpra")) {
            // Still inside the transaction, so a reason is not left with only some of its
            // companion rows.
            if (!escribirCompanias(c, nuevo)) return fallo();
        }
        if (!c.commitTrans()) return fallo();
        hecho = true;
    }
    if (!hecho) return;
    // A code table written: what the session keeps of the code tables is read again.
    session().gCache->olvidar();
    // The box gets the new code first, in place of the description typed, so that ObtieneCodigo
    // finds it there.
    TxtBusqueda->setText(nuevo);
    ObtieneCodigo(true);
}

} // namespace tv
