/*
 * Keeps a grid's chosen columns in TA_CONFIG_FORM between runs. claveCampos builds the key that
 * both LeerCampos and GrabaCampos bind, so a set is found again only if the key is built the same
 * way each time. Commas are stored as "|" and turned back on reading.
 */
#include "controls/grid/camposguardados.h"
#include "controls/lineacomando.h"
#include "data/programa.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QRegularExpression>
#include <QStringList>

namespace tv::grid {

QString sinPassword(const QString& lineaComando) {
    // The value runs up to the next item separator (or the end of the line).
    static const QRegularExpression re(QStringLiteral("(@Password\\s*=)[^;]*"), QRegularExpression::CaseInsensitiveOption);
    QString s = lineaComando;
    return s.replace(re, QStringLiteral("\\1"));
}

ClaveCampos claveCampos(const QString& usuario, const QString& nombre) {
    ClaveCampos c;
    // The password value is removed before the cut to 100 characters, so its length cannot shift
    // what falls inside the key.
    c.FORMULARIO = (tv::nombreEjecutable() + sinPassword(tv::lineaComando())).left(100);
    c.USUARIO = usuario.left(50);
    c.NOMBRE = nombre.left(50);
    return c;
}

QString valorGuardado(const QString& CamposSel) {
    // Blanks inside brackets belong to a column's name ("[Razon Social]") and stay.
    QString out;
    int corchetes = 0;
    for (const QChar ch : CamposSel) {
        // Only a closing bracket with an open one before it counts, so the depth never drops below
        // zero. "[Razon Social], [Cod]" is saved as "[Razon Social]|[Cod]".
        if (ch == QLatin1Char('[')) ++corchetes;
        else if (ch == QLatin1Char(']') && corchetes > 0) --corchetes;
        if (ch == QLatin1Char(' ') && corchetes == 0) continue;
        out += ch == QLatin1Char(',') ? QChar(QLatin1Char('|')) : ch;
    }
    return out;
}

bool LeerCampos(tv::db::Connection& conn, const ClaveCampos& clave, QString& CamposSel) {
    // If several rows share the key, the one with the highest ID is used.
    auto rs = conn.executeBound(
        QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? AND NOMBRE = ? ORDER BY ID DESC"),
        {clave.FORMULARIO, clave.USUARIO, clave.NOMBRE});
    if (!rs || !rs->isOpen()) {
        // Cleared so that a failed read is not taken for a failure of the next statement on this
        // connection.
        conn.errors().clear();
        return false;
    }
    if (rs->eof()) return false;
    CamposSel = rs->value(0).toString().replace(QLatin1Char('|'), QLatin1Char(','));
    return true;
}

bool GrabaCampos(tv::db::Connection& conn, const ClaveCampos& clave, const QString& CamposSel, QString* fallo) {
    // Must run before the error list is cleared or the rollback is made, while the first error is
    // still there.
    auto motivo = [&] {
        if (fallo) *fallo = conn.errors().isEmpty() ? QStringLiteral("error de la base") : conn.errors().first().description;
    };
    if (!conn.beginTrans()) {
        motivo();
        conn.errors().clear();
        return false;
    }
    conn.executeBound(QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ? AND USUARIO = ? AND NOMBRE = ?"),
                      {clave.FORMULARIO, clave.USUARIO, clave.NOMBRE});
    bool ok = conn.errors().isEmpty();
    if (ok) {
        conn.executeBound(
            QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, VALOR) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {clave.FORMULARIO, clave.USUARIO, QStringLiteral("@TvDbGrid"), clave.NOMBRE, QStringLiteral("CamposSel"),
             QStringLiteral("@TvDbGrid"), valorGuardado(CamposSel)});
        ok = conn.errors().isEmpty();
    }
    if (ok) ok = conn.commitTrans();
    // A failed insert also undoes the delete, so the earlier set survives.
    if (!ok) {
        motivo();
        conn.rollbackTrans();
        conn.errors().clear();
    }
    return ok;
}

} // namespace tv::grid
