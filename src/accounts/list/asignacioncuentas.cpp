/*
 * Splits a list of account codes into stretches small enough for one statement, to write one
 * column of MA_CUENTASADIC or to read a value per code. The write drops blank and repeated codes
 * by their claveCodigo key, then runs its stretches inside a single transaction. Both paths judge
 * a statement by the connection's error list, which they clear beforehand so that an old error
 * isn't taken for a new one.
 */
#include "accounts/list/asignacioncuentas.h"
#include "common/text/comparar.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include <QSet>

namespace tv {

QString claveCodigo(const QString& codigo) { return claveTexto(codigo); }

QString marcadores(qsizetype n) {
    QString s;
    // n marks and n - 1 commas fit in 2n characters. With n = 0 the text would be empty and leave
    // "IN ()"; the loops below pass at least one code.
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i) s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

ResultadoAsignacion AsignarColumnaCuentas(db::Connection& cn, const QString& columna, const QString& valor,
                                          const QStringList& codigos) {
    ResultadoAsignacion r;
    // One code per account, in the order given.
    QStringList unicos;
    QSet<QString> vistos;
    for (const QString& c : codigos) {
        const QString k = claveCodigo(c);
        if (k.isEmpty() || vistos.contains(k)) continue;
        vistos.insert(k);
        unicos << c;
    }
    if (unicos.isEmpty()) {
        r.ok = true;
        return r;
    }

    // Called before each rollback, so the text kept is the failed statement's own error. The
    // counts are reset because earlier stretches, already added to them, are undone too.
    auto fallar = [&](const QString& porDefecto) {
        r.error = cn.errors().isEmpty() ? porDefecto : cn.errors().first().description;
        r.modificadas = 0;
        r.sinFila.clear();
    };
    cn.errors().clear();
    if (!cn.beginTrans()) {
        fallar(QStringLiteral("No se pudo iniciar la transaccion"));
        return r;
    }
    const QString update = QStringLiteral("UPDATE MA_CUENTASADIC SET ") + columna + QStringLiteral(" = ? WHERE CODIGO IN (");
    // 1,200 codes go as 500, 500 and 200.
    for (qsizetype desde = 0; desde < unicos.size(); desde += kCodigosPorSentencia) {
        const QStringList tramo = unicos.mid(desde, kCodigosPorSentencia);
        QVariantList params{valor};
        for (const QString& c : tramo) params << c;
        long n = 0;
        cn.executeBound(update + marcadores(tramo.size()) + QLatin1Char(')'), params, &n);
        if (!cn.errors().isEmpty()) {
            fallar(QString());
            cn.rollbackTrans();
            return r;
        }
        // A negative count adds nothing, and being below the stretch's size it still leads to the
        // read below.
        r.modificadas += qMax(0L, n);
        if (n >= tramo.size()) continue;
        // Some codes of this stretch have no row: find which, to say so.
        params.removeFirst();
        auto rs = cn.executeBound(QStringLiteral("SELECT CODIGO FROM MA_CUENTASADIC WHERE CODIGO IN (") +
                                      marcadores(tramo.size()) + QLatin1Char(')'),
                                  params);
        if (!cn.errors().isEmpty() || !rs) {
            fallar(QStringLiteral("No se pudieron leer las cuentas"));
            cn.rollbackTrans();
            return r;
        }
        QSet<QString> halladas;
        if (rs->isOpen())
            for (; !rs->eof(); rs->moveNext()) halladas.insert(claveCodigo(rs->value(0).toString()));
        // Both sides are compared by key, so a given "abc" matches a stored "ABC ".
        for (const QString& c : tramo)
            if (!halladas.contains(claveCodigo(c))) r.sinFila << c;
    }
    if (!cn.commitTrans()) {
        fallar(QStringLiteral("No se pudo confirmar la transaccion"));
        cn.rollbackTrans();
        return r;
    }
    r.ok = true;
    return r;
}

// valores is added to, not cleared: a code without a row gets no entry, a later row with the same
// key replaces the earlier one, and after a failure the stretches already read remain.
bool ValoresPorCodigo(db::Connection& cn, const QString& consulta, const QStringList& codigos, QHash<QString, QString>& valores,
                      QString* error) {
    for (qsizetype desde = 0; desde < codigos.size(); desde += kCodigosPorSentencia) {
        const QStringList tramo = codigos.mid(desde, kCodigosPorSentencia);
        QVariantList params;
        for (const QString& c : tramo) params << c;
        cn.errors().clear();
        auto rs = cn.executeBound(consulta + marcadores(tramo.size()) + QLatin1Char(')'), params);
        if (!cn.errors().isEmpty() || !rs) {
            if (error)
                *error = cn.errors().isEmpty() ? QStringLiteral("No se pudieron leer las cuentas")
                                               : cn.errors().first().description;
            return false;
        }
        if (rs->isOpen())
            for (; !rs->eof(); rs->moveNext()) {
                const QVariant v = rs->value(1);
                valores.insert(claveCodigo(rs->value(0).toString()), v.isNull() ? QString() : v.toString());
            }
    }
    return true;
}

} // namespace tv
