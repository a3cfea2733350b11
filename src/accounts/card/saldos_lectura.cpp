/*
 * Reads rows for the balances tab and turns their fields into the texts, keys and amounts it
 * shows. LeerConValores owns the dialogue with the user about a failed read; the other functions
 * are conversions that keep no state, two of them leaning on the session's gUtil for the
 * workstation's conventions.
 */
#include "accounts/card/saldos_lectura_p.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDateTime>

namespace tv {

// Loops until the read succeeds or the user stops retrying. rs holds an open recordset only with
// Leida; otherwise it is null.
Lectura LeerConValores(const QString& sql, const QVariantList& valores, const QString& rutina,
                       std::unique_ptr<db::Recordset>& rs) {
    db::Connection& c = session().gDB->gCnn();
    for (;;) {
        // Success is judged by this list being empty, so errors left by an earlier statement must
        // go first.
        c.errors().clear();
        rs = c.executeBound(sql, valores);
        if (c.errors().isEmpty() && rs && rs->isOpen()) return Lectura::Leida;
        // A read can yield no open recordset and no error either; one is made up so the reporter
        // has something to show.
        const ErrorInfo e = c.errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("La consulta no devolvió filas"))
                                                 : ErrorInfo::fromDb(c.errors().first());
        rs.reset();
        const short r = MostrarError(e, QVariant(), rutina);
        if (r == vbRetry) continue;
        return r == vbIgnore ? Lectura::Ignorada : Lectura::Abortada;
    }
}

QString ClaveComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra) {
    // One string of 17, filled in place: the lists build one key for each of thousands of rows.
    QString k(17, QLatin1Char(' '));
    QChar* d = k.data();
    auto izquierda = [&](const QString& t, int desde, int n) {
        for (int i = 0; i < n && i < t.size(); ++i) d[desde + i] = t.at(i);
    };
    // Copies the last m characters against the right edge: branch "12" fills positions 6 and 7,
    // and number "123456789" keeps "23456789".
    auto derecha = [&](const QString& t, int desde, int n) {
        const qsizetype m = qMin<qsizetype>(n, t.size());
        for (qsizetype i = 0; i < m; ++i) d[desde + n - m + i] = t.at(t.size() - m + i);
    };
    izquierda(TC, 0, 4);
    derecha(Sucursal, 4, 4);
    derecha(Numero, 8, 8);
    izquierda(Letra, 16, 1);
    return k;
}

QString TextoCampo(const QVariant& v) {
    QString t = session().gUtil->textOf(v);
    t.squeeze();
    return t;
}

QString TextoFecha(const QVariant& v) {
    if (!hasValue(v)) return {};
    QDate dia;
    QTime hora(0, 0);
    if (v.metaType().id() == QMetaType::QDate) {
        dia = v.toDate();
    } else {
        const QDateTime d = v.toDateTime();
        // A text that is no date is shown as it came, trimmed.
        if (!d.isValid()) return v.toString().trimmed();
        dia = d.date();
        hora = d.time();
    }
    // Written by hand: the lists write one or two dates for each of thousands of rows.
    char16_t b[19];
    // Writes the last two digits of n, so the year takes two calls: 2024 / 100 gives "20", and
    // 2024 itself gives "24".
    auto dos = [&](int i, int n) {
        b[i] = char16_t(u'0' + n / 10 % 10);
        b[i + 1] = char16_t(u'0' + n % 10);
    };
    dos(0, dia.day());
    b[2] = u'/';
    dos(3, dia.month());
    b[5] = u'/';
    dos(6, dia.year() / 100);
    dos(8, dia.year());
    // Midnight counts as having no time, so only the first 10 characters are used.
    if (hora == QTime(0, 0)) return QString(reinterpret_cast<const QChar*>(b), 10);
    b[10] = u' ';
    dos(11, hora.hour());
    b[13] = u':';
    dos(14, hora.minute());
    b[16] = u':';
    dos(17, hora.second());
    return QString(reinterpret_cast<const QChar*>(b), 19);
}

Moneda DiezMilesimos(const QVariant& v) {
    if (!hasValue(v)) return 0;
    // Texts go through numberOf, which reads them by the workstation's number format.
    if (v.metaType().id() == QMetaType::QString) return monedaDe(session().gUtil->numberOf(v.toString()));
    return monedaDe(v);
}

} // namespace tv
