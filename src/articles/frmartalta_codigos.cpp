// The article window's codes: by description (the save and the master-article look-up ask them
// with the window hidden), and the allocation of a new article's code.
#include "articles/codigosarticulo.h"
#include "articles/frmartalta.h"
#include "articles/frmartalta_p.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace tv {

QString FrmArtAlta::ElCodigo(const QString& Tabla, QString& valor) { return codigoPorDescripcion(*session().gDB, Tabla, valor); }

namespace {

// The automatic code numbers: blank-first codes without the letter "e".
const char* const kContados = "SUBSTRING(IDARTICULO,1,1) = ' ' AND CHARINDEX('e',IDARTICULO,1) = 0";
// A code that is a number: digits only once trimmed, few enough to count.
const char* const kNumerico = "LTRIM(RTRIM(IDARTICULO)) NOT LIKE '%[^0-9]%' AND LEN(LTRIM(RTRIM(IDARTICULO))) BETWEEN 1 AND 18";

} // namespace

// Whether some article's code, trimmed, is this one.
bool codigoOcupado(const QString& codigo) {
    return primerValorLigado(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(IDARTICULO)) = ?"),
                             {codigo.trimmed()})
               .toLongLong() > 0;
}

// The first column of the first row, invalid when there is none or it is null.
QVariant primerValorLigado(const QString& sql, const QVariantList& valores) {
    auto rs = sentenciaLigada(sql, valores);
    if (!rs || !rs->isOpen() || rs->eof()) return QVariant();
    const QVariant v = rs->value(0);
    return isNullValue(v) ? QVariant() : v;
}

namespace {

// The number after a stored code, zero-filled to the code's own width ("00123" gives "00124").
QString siguiente(const QString& maximo) {
    const QString m = maximo.trimmed();
    // A code of up to 15 digits (every numbered code but the longest) is counted here: the number
    // reading gives the same, a good deal slower.
    const bool digitos = !m.isEmpty() && m.size() <= 15 &&
                         std::all_of(m.cbegin(), m.cend(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
    const QString c = QString::number((digitos ? m.toLongLong() : qint64(std::llround(utilSesion().numberOf(m)))) + 1);
    return c.size() < m.size() ? c.rightJustified(m.size(), QLatin1Char('0')) : c;
}

// The article look-up's answer for a plain number, as one condition: some article has the code
// `ajustado` (SQL of the code fitted to 25) as its code or as one of its barcodes.
QString respondeComoNumero(const QString& ajustado) {
    QStringList existe;
    for (const char* columna :
         {"IDARTICULO", "CODIGOBARRA", "CODIGOBARRADUN", "CODIGOBARRA1", "CODIGOBARRA2", "CODIGOBARRA3", "CODIGOBARRA4"})
        existe << QStringLiteral("EXISTS (SELECT 1 FROM V_MA_ARTICULOS o WHERE o.%1 = %2)").arg(QLatin1String(columna), ajustado);
    return existe.join(QStringLiteral(" OR "));
}

// Whether only the article look-up itself can tell if an article answers to the number: a number
// a scale label could be read from (as typed or fitted), or the sales program, which may refuse
// an article of another business unit.
bool decideLaBusqueda(const QString& numero) {
    if (rolPrograma() == RolPrograma::Ventas) return true;
    double cantidad = 0;
    Moneda importe = 0;
    int signo = 1;
    for (QString etiqueta : {numero.trimmed(), utilSesion().fitTo(numero.trimmed(), 25)})
        if (DecodificarCodigoBalanza(etiqueta, true, cantidad, importe, signo)) return true;
    return false;
}

} // namespace

// The first free number after the lowest blank-first code above 1, or the highest plus 1; codigo
// stays when there is none. A number some article answers to (as code or barcode) gives way to the
// highest code of the table plus 1.
//
// The walk over the numbered codes happens on the server, in one statement that follows the index
// holding only them and stops at the first code not followed by its successor. Codes with anything
// but digits are passed by, as are numbers too long to count. The same statement tells whether an
// article answers to the number and reads the highest code, so that a search is one round trip.
//
// How each code meets the next one differs by engine, for the same answer. PostgreSQL pairs them
// with a window over the one ordered read: a seek per code costs it a sub-plan each, which at a
// million articles outlasted the statement time limit. SQLite gathers a window's whole partition
// before it gives a row, so the window would read every numbered code; its seeks are cheap, so
// there each code finds the next by a seek of its own, and the index gives the rows in the order
// asked. PostgreSQL hands the window's rows on in the window's order, so there the first row that
// passes is the lowest gap without an ORDER BY (the walk's tests hold the order).
void FrmArtAlta::BuscarCodigoLibre(QString& codigo) {
    // The condition is the index's own, word for word (an engine uses a partial index only for a
    // query that states its condition); the range keeps the walk to the blank-first codes above 1.
    static const QString kNumeradoA =
        QString(QLatin1String(kNumerico)).replace(QLatin1String("IDARTICULO"), QLatin1String("a.IDARTICULO"));
    static const QString kNumeradoB =
        QString(QLatin1String(kNumerico)).replace(QLatin1String("IDARTICULO"), QLatin1String("b.IDARTICULO"));
    // The number as a code is looked up: trimmed, and right-aligned as a typed code is.
    static const QString kNumero = QStringLiteral("CAST(n + 1 AS VARCHAR(20))");
    static const QString kAjustado = QStringLiteral("CAST(RIGHT(REPLICATE(' ', 25) + %1, 25) AS CHAR(25))").arg(kNumero);
    static const QString kResponde =
        QStringLiteral(
            "CASE WHEN EXISTS (SELECT 1 FROM V_MA_ARTICULOS o WHERE LTRIM(RTRIM(o.IDARTICULO)) = %1) OR %2 THEN 1 ELSE 0 END")
            .arg(kNumero, respondeComoNumero(kAjustado));
    static const QString kProximoVentana = QStringLiteral(
        "LEAD(CAST(LTRIM(RTRIM(a.IDARTICULO)) AS BIGINT)) OVER (ORDER BY a.IDARTICULO)");
    static const QString kProximoBuscado =
        QStringLiteral(
            "(SELECT TOP 1 CAST(LTRIM(RTRIM(b.IDARTICULO)) AS BIGINT) FROM V_MA_ARTICULOS b WHERE b.IDARTICULO > a.IDARTICULO "
            "AND b.IDARTICULO < '!' AND SUBSTRING(b.IDARTICULO,1,1) = ' ' AND %1 ORDER BY b.IDARTICULO)")
            .arg(kNumeradoB);
    static const QString kLibre =
        QStringLiteral(
            "SELECT TOP 1 n + 1, %2, (SELECT MAX(m.IDARTICULO) FROM V_MA_ARTICULOS m) "
            "FROM (SELECT a.IDARTICULO, CAST(LTRIM(RTRIM(a.IDARTICULO)) AS BIGINT) AS n, %3 AS proximo "
            "FROM V_MA_ARTICULOS a WHERE a.IDARTICULO > ? AND a.IDARTICULO < '!' AND SUBSTRING(a.IDARTICULO,1,1) = ' ' AND %1) "
            "pares WHERE COALESCE(proximo, 0) <> n + 1")
            .arg(kNumeradoA, kResponde);
    static const QString kLibreVentana = QString(kLibre).replace(QLatin1String("%3"), kProximoVentana);
    static const QString kLibreBuscado = QString(kLibre).replace(QLatin1String("%3"), kProximoBuscado) +
                                         QStringLiteral(" ORDER BY IDARTICULO");
    const QString& sql = cnnSesion().backend() == db::Backend::PostgreSQL ? kLibreVentana : kLibreBuscado;
    auto rs = sentenciaLigada(sql, {utilSesion().fitTo(QStringLiteral("1"), 25)});
    if (!rs || !rs->isOpen() || rs->eof() || isNullValue(rs->value(0))) return;
    QString r = QString::number(rs->value(0).toLongLong());
    bool responde = rs->value(1).toLongLong() != 0;
    if (decideLaBusqueda(r)) responde = codigoOcupado(r) || articuloPorCodigo(r);
    if (responde) r = QString::number(qint64(std::llround(utilSesion().numberOf(utilSesion().textOf(rs->value(2))))) + 1);
    codigo = r;
}

// Whether some article answers to a new code. The article look-up asks for it in seven reads, one
// a column; for a plain number the same answer comes in one.
bool FrmArtAlta::respondeCodigoNuevo(const QString& codigo) {
    if (decideLaBusqueda(codigo)) return articuloPorCodigo(codigo);
    static const QString kResponde =
        QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(respondeComoNumero(QStringLiteral("?")));
    const QString c = utilSesion().fitTo(codigo.trimmed(), 25);
    return primerValorLigado(kResponde, QVariantList(7, c)).toLongLong() != 0;
}

// Whether some article answers to the code: as its code, or one of its barcodes (the code first).
bool FrmArtAlta::articuloPorCodigo(const QString& codigo) {
    QString c = utilSesion().fitTo(codigo.trimmed(), 25);
    std::unique_ptr<db::Recordset> rs;
    bool primero = false;
    QString desc, unidad, lote;
    double cantidad = 0;
    Moneda importe = 0;
    int aviso = 0;
    return BuscarArticuloCodigo(c, rs, true, primero, desc, QString(), unidad, QString(), cantidad, importe, lote, QString(),
                                aviso);
}

// The next automatic code: the highest counted code plus 1, or a free one when that is taken;
// never empty, never a code an article already has.
QString FrmArtAlta::codigoNuevo(bool bloquear) {
    // The highest counted code that is a number: a code typed with letters numbers nothing. The
    // article table has an index of exactly those codes (under this condition, word for word), so
    // the read is a seek to its last entry. The same read makes the next number and tells whether
    // some code, trimmed, is that number already. (A zero-filled code, "00123", gives a next
    // number the server does not make; that one is checked here.)
    static const QString kMas1 = QStringLiteral("CAST(CAST(LTRIM(RTRIM(a.IDARTICULO)) AS BIGINT) + 1 AS VARCHAR(20))");
    // (A code of digits holds no "e": the counted codes' letter test is left out.)
    static const QString kNumerado =
        QStringLiteral("SUBSTRING(a.IDARTICULO,1,1) = ' ' AND ") +
        QString(QLatin1String(kNumerico)).replace(QLatin1String("IDARTICULO"), QLatin1String("a.IDARTICULO"));
    static const QString kAlto = QStringLiteral("SELECT TOP 1 a.IDARTICULO, %1, CASE WHEN EXISTS (SELECT 1 FROM V_MA_ARTICULOS o "
                                                "WHERE LTRIM(RTRIM(o.IDARTICULO)) = %1) THEN 1 ELSE 0 END "
                                                "FROM V_MA_ARTICULOS a WHERE %2 ORDER BY a.IDARTICULO DESC")
                                     .arg(kMas1, kNumerado);
    std::unique_ptr<db::Recordset> rs;
    db::Connection& c = session().gDB->gCnn();
    if (bloquear && c.backend() == db::Backend::PostgreSQL) {
        c.errors().clear();
        // The lock first, then the read, which sees what the lock's last holder committed (each
        // statement reads what was committed when it starts). (Its name bound: the text stays one.)
        auto leidos = c.executeBoundTogether({{QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"),
                                               {QStringLiteral("V_MA_ARTICULOS ALTA")}, true},
                                              {kAlto, {}}},
                                             true, false);
        if (!c.errors().isEmpty()) throw errorDeConexion(c);
        rs = std::move(leidos.back());
    } else {
        rs = sentenciaLigada(kAlto, {});
    }
    QString candidato = QStringLiteral("1");
    bool ocupado = false, sabido = false;
    if (rs && rs->isOpen() && !rs->eof()) {
        candidato = siguiente(utilSesion().textOf(rs->value(0)));
        // The server's next number is the one checked; otherwise it is checked here.
        sabido = utilSesion().textOf(rs->value(1)).trimmed() == candidato;
        ocupado = rs->value(2).toLongLong() > 0;
    }
    candidato = utilSesion().fitTo(candidato.trimmed(), 25);
    if (!sabido) ocupado = codigoOcupado(candidato);
    if (ocupado) {
        BuscarCodigoLibre(candidato);
        candidato = utilSesion().fitTo(candidato.trimmed(), 25);
        ocupado = codigoOcupado(candidato);
    }
    while (ocupado) {
        const QVariant m = primerValorLigado(
            QStringLiteral("SELECT MAX(IDARTICULO) FROM V_MA_ARTICULOS WHERE IDARTICULO > ? AND ") + QLatin1String(kContados),
            {candidato});
        // Nothing counted above a taken code: the next number up is tried.
        candidato = utilSesion().fitTo(siguiente(m.isValid() ? utilSesion().textOf(m) : candidato), 25);
        LblProceso->setText(QStringLiteral("Buscando Codigo ") + candidato);
        ocupado = codigoOcupado(candidato);
    }
    return candidato;
}

} // namespace tv
