/*
 * Fills the work table AUX_MV_CPTE with the rows of the chosen vouchers, under the key of the
 * station and user. PreparacionComprobantes::ejecutar picks the vouchers from V_MV_CPTE and writes
 * each one in its own transaction. Inserts are queued by insertarFila and sent together by
 * vaciarFilas; ejecutarSql and leer empty that queue first, so statements keep their order.
 * Failures do not stop the run: they gather in fallas and are logged by registrarFallas between
 * transactions. The outcome stays in two file-level variables, which ComprobantePreparado consults
 * before anything is printed or sent.
 */
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/datosimpresion.h"
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/vouchers/imprimircomprobante_p.h"
#include "printing/vouchers/preparacioncomprobantes_p.h"
#include "common/store/acciones.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace tv::ModGlobal {

namespace {

const QString kRutina = QStringLiteral("GeneraAuxiliarComprobantes");

// Outcome of the latest run, overwritten by each call of GeneraAuxiliarComprobantes. Whoever asks
// about a voucher must do so before another one is prepared.
bool gIncompleto = false;
int gComprobantes = 0;

// The ids of V_MV_CPTE a caller listed: digits separated by commas (blanks around them allowed).
// Anything else is no list.
bool leerListaIds(const QString& lista, QVariantList& ids) {
    // "12, 15" gives 12 and 15, while "12,,15" and an empty text are refused because of the empty
    // item. On false, ids may already hold the items read so far, so it must not be used as a
    // choice.
    ids.clear();
    for (const QString& item : lista.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (t.isEmpty()) return false;
        // isDigit also accepts the digits of other scripts, hence the second test that keeps the
        // list to ASCII. A sign or a blank inside a number is refused here too.
        for (const QChar c : t)
            if (!c.isDigit() || c.unicode() > 127) return false;
        bool ok = false;
        const qlonglong id = t.toLongLong(&ok);
        // Digits alone may still overflow 64 bits; such an id voids the whole list.
        if (!ok) return false;
        ids << id;
    }
    return !ids.isEmpty();
}

// The voucher keys a caller listed as the inside of an SQL IN list: texts between apostrophes (an
// apostrophe inside written twice) separated by commas. Anything else is no list: the text is never
// put into a statement.
bool leerListaComprobantes(const QString& lista, QVariantList& claves) {
    // Reads the text once from left to right: 'A''B', 'C' gives the keys A'B and C. A missing
    // closing apostrophe or a comma with nothing after it returns false, with the keys read until
    // then still in claves.
    claves.clear();
    int i = 0;
    const int n = lista.size();
    auto blancos = [&] {
        while (i < n && lista.at(i).isSpace()) ++i;
    };
    for (;;) {
        blancos();
        if (i >= n || lista.at(i) != QLatin1Char('\'')) return false;
        ++i;
        QString clave;
        for (;;) {
            if (i >= n) return false;
            if (lista.at(i) == QLatin1Char('\'')) {
                // Two apostrophes in a row are one character of the key; a single one closes it.
                // The look ahead is bounded, as the closing apostrophe may be the last character.
                if (i + 1 < n && lista.at(i + 1) == QLatin1Char('\'')) {
                    clave += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            clave += lista.at(i++);
        }
        claves << clave;
        blancos();
        if (i >= n) return true;
        if (lista.at(i) != QLatin1Char(',')) return false;
        ++i;
    }
}

// One mark per value to bind: 3 gives "?,?,?". The count must match the values added to the list,
// or the statement cannot be bound.
QString marcas(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

// A number as the statement gets it: whole numbers as such.
QVariant numeroSql(double v) {
    // Below 9e15 a double still holds each whole number exactly, so the conversion loses nothing:
    // 5.0 is bound as 5, 2.5 stays a double. NaN and infinities fail the first test.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15) return QVariant(qlonglong(v));
    return QVariant(v);
}

// The number a value holds (a number, or a text that reads as one with "." or "," as the decimal
// point); false for null, empty or anything else.
bool leerNumero(const QVariant& v, double& n) {
    if (!hasValue(v)) return false;
    if (esTipoNumerico(v)) {
        n = v.toDouble();
        return std::isfinite(n);
    }
    QString t = v.toString().trimmed();
    if (t.isEmpty()) return false;
    // Only a decimal separator is understood: "1,50" reads as 1.5, but "1.234,50" becomes
    // "1.234.50" and is refused.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    n = t.toDouble(&ok);
    return ok && std::isfinite(n);
}

// The native number is preferred; 0 there means it has none and the general number is used.
qint32 numeroError(const db::Error& e) { return e.nativeError != 0 ? e.nativeError : qint32(e.number); }

// The sign stays outside the padding: 5 gives "05", -5 gives "-05", and 123 keeps its three
// digits.
QString dosDigitos(qlonglong n) {
    const QString d = QString::number(n < 0 ? -n : n).rightJustified(2, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + d : d;
}

} // namespace

// ---- the routine ----

bool GeneraAuxiliarComprobantes(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                const QString& IdComplemento, int FilasTitulo, const QString& SucursalHasta,
                                const QString& NumeroHasta, const QString& LetraHasta, const QString& IdComplementoHasta,
                                const QString& ListaIds, const QString& ListaComprobantes, const QString& IdTarea,
                                const QVariant& ConservarFilas) {
    PreparacionComprobantes p;
    const bool ok = p.ejecutar(TC, Sucursal, Numero, Letra, IdComplemento, FilasTitulo, SucursalHasta, NumeroHasta, LetraHasta,
                               IdComplementoHasta, ListaIds, ListaComprobantes, IdTarea,
                               hasValue(ConservarFilas) && ConservarFilas.toBool());
    gIncompleto = !ok;
    gComprobantes = p.comprobantes;
    return ok;
}

bool ArmarAuxCpte(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra, const QString& IdComplemento,
                  int FilasTitulo, const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                  const QString& IdComplementoHasta, const QString& ListaIds, const QString& ListaComprobantes,
                  const QString& IdTarea, const QVariant& ConservarFilas) {
    return GeneraAuxiliarComprobantes(TC, Sucursal, Numero, Letra, IdComplemento, FilasTitulo, SucursalHasta, NumeroHasta,
                                      LetraHasta, IdComplementoHasta, ListaIds, ListaComprobantes, IdTarea, ConservarFilas);
}

bool AuxCpteIncompleto() { return gIncompleto; }

int AuxCpteComprobantes() { return gComprobantes; }

bool ComprobantePreparado(bool resultado, const QString& TC, const QString& Sucursal, const QString& Numero,
                          const QString& Letra) {
    // Builds the name shown to the operator: type "FC", letter "A", branch "0001" and number
    // "00000012" read "FC A 0001-00000012". A blank letter leaves no double space.
    QString cual = TC.trimmed();
    if (!Letra.trimmed().isEmpty()) cual += QLatin1Char(' ') + Letra.trimmed();
    cual += QLatin1Char(' ') + Sucursal.trimmed() + QLatin1Char('-') + Numero.trimmed();
    // Accounting, stock and purchase vouchers print from views of their own: the work table may
    // well hold nothing of them.
    const bool deOtraVista = codigoEn(TC, {"NCPE", "RN"}) || EsComprobanteCompra(TC) || TipoDelSistema(TC, QStringLiteral("CONTABLE")) ||
                             TipoDelSistema(TC, QStringLiteral("STOCK")) || TipoDelSistema(TC, QStringLiteral("Compras"));
    // Tested before the failures, so a voucher that was not found gets its own message even if the
    // run also had errors. The count is that of the latest run, not of the voucher named in the
    // arguments.
    if (gComprobantes == 0 && !deOtraVista) {
        MsgBox(QStringLiteral("No se encontró el comprobante ") + cual + QLatin1Char('.'), vbExclamation,
               QStringLiteral("Aviso al operador"));
        return false;
    }
    if (!resultado || gIncompleto) {
        MsgBox(QStringLiteral("No se pudo preparar completo el comprobante ") + cual +
                   QStringLiteral(": no se imprime ni se envía. El detalle quedó en el registro de errores."),
               vbExclamation, QStringLiteral("Aviso al operador"));
        return false;
    }
    return true;
}

// Keeps references to the session's database, connection and utilities, so the session must have
// them before this object is built and keep them while it lives.
PreparacionComprobantes::PreparacionComprobantes()
    : m_db(*session().gDB), m_cnn(session().gDB->gCnn()), m_util(*session().gUtil) {}

PreparacionComprobantes::~PreparacionComprobantes() = default;

QString PreparacionComprobantes::cfg(const QString& clave) const { return session().gCache->cfg(clave); }

bool PreparacionComprobantes::ejecutar(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra,
                                       const QString& IdComplemento, int filasTitulo, const QString& SucursalHasta,
                                       const QString& NumeroHasta, const QString& LetraHasta, const QString& IdComplementoHasta,
                                       const QString& ListaIds, const QString& ListaComprobantes, const QString& idTarea,
                                       bool ConservarFilas) {
    Session& s = session();
    FilasTitulo = filasTitulo;
    IdTarea = idTarea;
    // The key joins machine and user, so the same user on two stations has separate rows. Two runs
    // on one station under one user share the key, and the second deletes the rows of the first
    // unless told to keep them.
    usuario = s.gEquipo->machineName() + QLatin1Char('|') + s.gEquipo->userName();
    clavePuesto = s.gClavePuesto;

    // The configured decimals of the amounts, as the formatter reads them, once for the run
    // instead of once an amount.
    const QString cero = FmtMoneda(0.0, -1, false, 0);
    const qsizetype coma = cero.indexOf(SeparadorDecimal());
    decimales = coma < 0 ? -2 : int(cero.size() - coma - 1);

    entregadoMostrador = CfgEsSi(cfg(QStringLiteral("entregado_mostrador")));
    noMostrarImportesEnOT = CfgEsSi(cfg(QStringLiteral("NoMostrarImportesEnOT")));
    elegirPosicionLogo(TC, ListaIds);
    TC = m_util.fixedWidth(TC, 4);
    tipo = TC;

    // The choice of vouchers. Every value is bound; a list or complement that cannot be read
    // chooses nothing (the user's earlier rows still go).
    QString where;
    QVariantList valores;
    bool valido = true;
    QVariantList lista;
    // The list of voucher keys wins over the list of ids, and both win over the range.
    if (!ListaComprobantes.isEmpty()) {
        valido = leerListaComprobantes(ListaComprobantes, lista);
        where = QStringLiteral(" WHERE TC = ? AND IdComprobante IN (") + marcas(int(lista.size())) + QStringLiteral(")");
        valores << tipo << lista;
    } else if (!ListaIds.trimmed().isEmpty()) {
        valido = leerListaIds(ListaIds, lista);
        if (igualTexto(tipo, "Todo")) {
            where = QStringLiteral(" WHERE ID IN (") + marcas(int(lista.size())) + QStringLiteral(")");
            valores << lista;
        } else {
            where = QStringLiteral(" WHERE TC = ? AND ID IN (") + marcas(int(lista.size())) + QStringLiteral(")");
            valores << tipo << lista;
        }
    } else {
        // Branch, number and letter are joined and compared as text: "0001", "00000012" and "A"
        // give "000100000012A". The order is only meaningful when each part has its full width.
        const QString desde = (Sucursal + Numero + Letra).trimmed();
        const QString hasta = (SucursalHasta + NumeroHasta + LetraHasta).trimmed();
        bool ok = false;
        // The complement must read as a whole number; an empty one is refused too and makes the
        // range choose nothing, so callers pass "0" for none.
        const qlonglong complementoDesde = IdComplemento.trimmed().toLongLong(&ok);
        valido = ok;
        where = QStringLiteral(" WHERE TC = ? AND (IDCOMPROBANTE >= ? AND IDCOMPLEMENTO >= ?) ");
        valores << tipo << desde << complementoDesde;
        // With both ends blank just the lower bound applies. With only the start given, the start
        // is also the upper bound, which narrows the range to that key and complement.
        if (desde.isEmpty() && hasta.isEmpty()) {
        } else if (hasta.isEmpty()) {
            where += QStringLiteral(" AND (IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?) ");
            valores << desde << numeroSql(val(IdComplemento));
        } else {
            where += QStringLiteral(" AND IDCOMPROBANTE <= ? AND IDCOMPLEMENTO <= ?");
            valores << hasta << numeroSql(val(IdComplementoHasta));
        }
    }

    std::unique_ptr<db::Recordset> cptes;
    // An unreadable choice leaves cptes null: the loop is skipped and the run ends with a count of
    // 0 and no failure of its own.
    if (valido) cptes = leer(QStringLiteral("SELECT * FROM V_MV_CPTE ") + where + QStringLiteral(" ORDER BY ID"), valores);

    // The user's earlier rows go in the first voucher's transaction: its pages are then written
    // once, not once for the deletion and again for the new rows.
    bool borrarAnteriores = !ConservarFilas;
    // The flag is cleared whether or not the deletion works; a failed one is recorded in fallas
    // and makes the run incomplete.
    auto borrar = [&] {
        ejecutarSql(QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE USUARIO = ?"), {usuario.trimmed()});
        borrarAnteriores = false;
    };

    if (cptes && !cptes->eof() && igualTexto(tipo, "Todo")) {
        // Every row of the run carries one type: with several ids, the first voucher's (rows
        // without a type would be selected by no report).
        TC = m_util.textOf(cptes->value(QStringLiteral("TC"))).trimmed();
        tipo = TC;
    }
    // Logs what failed while choosing the vouchers before the first transaction opens, so that a
    // later rollback cannot take those log entries with it.
    registrarFallas();

    for (; cptes && !cptes->eof(); cptes->moveNext()) {
        // Counts vouchers found, not vouchers written: one that fails further down is still
        // included, and huboFallas tells the difference.
        ++comprobantes;
        valoresComprobante(*cptes);
        // If the transaction cannot begin, the voucher is written all the same, without commit or
        // rollback, and the recorded failure makes the run incomplete.
        const bool enTransaccion = m_db.IniciarTransaccion(kRutina);
        if (!enTransaccion) {
            Falla f{QStringLiteral("BEGIN TRANSACTION"), 0, QString()};
            if (!m_cnn.errors().isEmpty()) {
                f.numero = numeroError(m_cnn.errors().first());
                f.descripcion = m_cnn.errors().first().description;
            }
            fallas << f;
        }
        // Taken before borrar clears the flag: it tells the rollback path below whether the
        // deletion belonged to this transaction and was undone with it.
        const bool borradoAqui = borrarAnteriores;
        if (borrarAnteriores) borrar();
        leerObservaciones();
        lineasPorAlicuota.clear();
        hayLineas = false;
        comunesAlEscribir(ConservarFilas);
        // With a task id the steps guarded by this flag are skipped, the header row among them;
        // the QR, task and totals steps run either way.
        const bool sinTarea = IdTarea.isEmpty();
        if (sinTarea) EscribirFilaEncabezado();
        EscribirQR();
        EscribirTareas();
        if (sinTarea) EscribirInsumos();
        if (igualTexto(tipo, "RM") && CfgEsSi(cfg(QStringLiteral("RETAIL")))) EscribirInsumosPendientesNP();
        if (sinTarea) EscribirOtrosConceptos();
        EscribirTotales();
        if (sinTarea) EscribirPieDePagina();
        // Common values already travel inside the inserts, so these later updates run only when
        // the voucher has none.
        if (m_comunes.isEmpty()) {
            ActualizarImporteEnLetras();
            if (sinTarea) ActualizarEncabezado();
            if (!unidadNegocio.isEmpty()) ActualizarFormaDePago();
        }
        // Has to come before the commit, or the last queued rows would fall outside the
        // transaction, and before m_comunes is cleared, because the common values are joined to
        // the rows only when they are sent.
        vaciarFilas();
        m_comunes.clear();
        if (enTransaccion) {
            m_cnn.errors().clear();
            if (!m_cnn.commitTrans()) {
                Falla f{QStringLiteral("COMMIT"), 0, QString()};
                if (!m_cnn.errors().isEmpty()) {
                    f.numero = numeroError(m_cnn.errors().first());
                    f.descripcion = m_cnn.errors().first().description;
                }
                fallas << f;
                m_cnn.rollbackTrans();
                m_cnn.errors().clear();
                // The earlier rows stay gone even when the voucher is undone.
                if (borradoAqui) borrar();
            }
        }
        registrarFallas();
    }
    if (borrarAnteriores) { // no voucher chosen: the earlier rows go all the same
        borrar();
        registrarFallas();
    }
    // huboFallas is set by registrarFallas alone, so each failure must have passed through it
    // before this point.
    return !huboFallas;
}

void PreparacionComprobantes::elegirPosicionLogo(const QString& TC, const QString& ListaIds) {
    PosicionLogo = QStringLiteral("NO");
    const QString t = TC.trimmed();
    static const QStringList fiscales{QStringLiteral("FC"), QStringLiteral("NC"), QStringLiteral("ND"), QStringLiteral("FCE")};
    static const QStringList proformas{QStringLiteral("FP"), QStringLiteral("NCFP"), QStringLiteral("NDFP")};
    auto segun = [&](const char* clave) {
        if (!CfgEsSiRecortado(cfg(QLatin1String(clave)))) return;
        PosicionLogo = CfgEsSiRecortado(cfg(QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA"))) ? QStringLiteral("IZ")
                                                                                           : QStringLiteral("CE");
    };
    bool es = false;
    if (m_util.inList(t, fiscales, es)) {
        segun("PrintLogo_FC_NC_ND");
    } else if (m_util.inList(t, proformas, es)) {
        segun("PrintLogo_Proforma");
    } else if (igualTexto(t, "todo")) {
        QVariantList ids;
        if (!leerListaIds(ListaIds, ids)) return;
        auto rs = leer(QStringLiteral("SELECT TC FROM V_MV_CPTE WHERE ID IN (") + marcas(int(ids.size())) +
                           QStringLiteral(") ORDER BY ID"),
                       ids);
        if (!rs || rs->eof()) return;
        const QString primero = m_util.textOf(rs->value(0));
        if (m_util.inList(primero, fiscales, es)) segun("PrintLogo_FC_NC_ND");
        else if (m_util.inList(primero, proformas, es)) segun("PrintLogo_Proforma");
    } else {
        segun("PrintLogo_Otros");
    }
}

// ---- statements and their failures ----

bool PreparacionComprobantes::ejecutarSql(const QString& sql, const QVariantList& valores) {
    // The queued rows go first, so an update or deletion also reaches rows that were inserted just
    // before it.
    vaciarFilas();
    return correr(sql, valores);
}

void PreparacionComprobantes::insertarFila(const QString& insert, const QString& fila, const QVariantList& valores,
                                           bool dependeDeAnterior, bool avisarFalla) {
    // Up to this many values in one statement: well inside what either backend binds.
    constexpr int kMaxValores = 2000;
    // Only consecutive rows with the same column list and marks share a statement. With 20 values
    // a row and 5 common ones, 80 rows make exactly 2000 and go together; the 81st sends them and
    // starts a new group.
    if (!m_pendientes.isEmpty() &&
        (insert != m_insert || fila != m_fila || m_valoresPendientes + valores.size() + m_comunes.size() > kMaxValores))
        vaciarFilas();
    m_insert = insert;
    m_fila = fila;
    m_pendientes << FilaPendiente{valores, dependeDeAnterior, avisarFalla};
    // Counts every common value, even those vaciarFilas will leave out because the row names the
    // column itself, so the total may be too high but not too low. A row's failure shows only when
    // the queue is sent, not on return from here.
    m_valoresPendientes += int(valores.size() + m_comunes.size());
}

namespace {
// Whether the column list of "INSERT INTO t (a, b, ...) VALUES " names the column.
bool nombraColumna(const QString& columnas, const QString& columna) {
    // Whole names are compared, so a longer column name that merely contains this one does not
    // count. The caller cuts the text before the closing parenthesis, which would otherwise stick
    // to the last name.
    for (QStringView c : QStringView(columnas).mid(columnas.indexOf(QLatin1Char('(')) + 1).split(QLatin1Char(',')))
        if (c.trimmed().compare(columna, Qt::CaseInsensitive) == 0) return true;
    return false;
}
} // namespace

bool PreparacionComprobantes::vaciarFilas() {
    if (m_pendientes.isEmpty()) return true;
    // Taking the rows out first leaves the queue empty on every way out, whether the statement
    // works or not.
    const QList<FilaPendiente> filas = std::exchange(m_pendientes, {});
    const int cuantos = std::exchange(m_valoresPendientes, 0);
    // The voucher's common values the rows do not name already go with them.
    QString insert = m_insert, fila = m_fila;
    QVariantList comunes;
    // The last parenthesis closes the column list. "INSERT INTO t (a, b) VALUES " with the marks
    // "(?, ?)" and a common column c becomes "(a, b, c) VALUES " with "(?, ?, ?)".
    const qsizetype cierre = insert.lastIndexOf(QLatin1Char(')'));
    if (!m_comunes.isEmpty() && cierre > 0 && fila.endsWith(QLatin1Char(')'))) {
        const QString columnas = insert.left(cierre);
        QString nombres, marcasComunes;
        for (const auto& [columna, valor] : std::as_const(m_comunes))
            if (!nombraColumna(columnas, columna)) {
                nombres += QStringLiteral(", ") + columna;
                marcasComunes += QStringLiteral(", ?");
                comunes << valor;
            }
        insert = columnas + nombres + insert.mid(cierre);
        fila.chop(1);
        fila += marcasComunes + QLatin1Char(')');
    }
    QStringList marcasFilas;
    QVariantList valores;
    valores.reserve(cuantos + filas.size() * comunes.size());
    for (const FilaPendiente& f : filas) {
        marcasFilas << fila;
        // Each row's own values come first and the common ones after, in the order in which the
        // marks were appended.
        valores << f.valores << comunes;
    }
    m_cnn.errors().clear();
    m_cnn.executeBound(insert + marcasFilas.join(QStringLiteral(", ")), valores);
    if (m_cnn.errors().isEmpty()) {
        // Kept beyond this call: the first row of the next group may depend on the last row of
        // this one.
        m_anteriorEscrita = true;
        return true;
    }
    // The failure of the joint statement is not recorded; only rows that fail again on their own
    // reach fallas, each with its own values.
    m_cnn.errors().clear();
    // The statement was undone whole: its rows again, one by one.
    bool todas = true;
    for (const FilaPendiente& f : filas) {
        // A skipped row leaves the flag false, so a run of dependent rows is skipped whole until a
        // row that stands on its own is tried.
        if (f.dependeDeAnterior && !m_anteriorEscrita) continue;
        // Whenever correr returns false it has just added a Falla, which is what makes
        // fallas.last() valid for the message below.
        m_anteriorEscrita = correr(insert + fila, f.valores + comunes);
        todas = todas && m_anteriorEscrita;
        // The clerk hears of a missing supply at once; the rows after it are still written.
        if (!m_anteriorEscrita && f.avisarFalla) MsgBox(fallas.last().descripcion, vbOKOnly);
    }
    return todas;
}

bool PreparacionComprobantes::correr(const QString& sql, const QVariantList& valores) {
    // Success is judged by the connection's error list, so it is emptied before the statement, and
    // again after a failure so that the next check does not see an old error.
    m_cnn.errors().clear();
    m_cnn.executeBound(sql, valores);
    if (m_cnn.errors().isEmpty()) return true;
    QStringList textos;
    for (const QVariant& v : valores) textos << (hasValue(v) ? v.toString() : QStringLiteral("NULL"));
    fallas << Falla{sql + QStringLiteral(" -- ") + textos.join(QStringLiteral(" | ")), numeroError(m_cnn.errors().first()),
                    m_cnn.errors().first().description};
    m_cnn.errors().clear();
    return false;
}

// Returns null on failure, which callers must test; a query without rows is no failure and gives
// an open recordset at its end. Queued rows are sent first, so the read sees them.
std::unique_ptr<db::Recordset> PreparacionComprobantes::leer(const QString& sql, const QVariantList& valores) {
    vaciarFilas();
    m_cnn.errors().clear();
    auto rs = m_cnn.executeBound(sql, valores);
    if (rs && rs->isOpen() && m_cnn.errors().isEmpty()) return rs;
    QStringList textos;
    for (const QVariant& v : valores) textos << (hasValue(v) ? v.toString() : QStringLiteral("NULL"));
    Falla f{sql + QStringLiteral(" -- ") + textos.join(QStringLiteral(" | ")), 0,
            QStringLiteral("La consulta no devolvio filas")};
    if (!m_cnn.errors().isEmpty()) {
        f.numero = numeroError(m_cnn.errors().first());
        f.descripcion = m_cnn.errors().first().description;
    }
    fallas << f;
    m_cnn.errors().clear();
    return nullptr;
}

// Failures are written once the voucher's transaction has ended, so that they stay even when
// the voucher is undone.
void PreparacionComprobantes::registrarFallas() {
    for (const Falla& f : fallas) {
        // Stays true for the rest of the run, while fallas is emptied for the next voucher.
        huboFallas = true;
        errorlog::escribirLinea(kRutina, QStringLiteral("Error ") + QString::number(f.numero) + QStringLiteral(" ") +
                                             f.descripcion.trimmed() + QStringLiteral(" en ") + f.sentencia);
        RegistrarErrorAux(f.sentencia, kRutina, f.numero, f.descripcion);
    }
    fallas.clear();
}

// The three marks are filled by valoresCondicion in this same order; a change to one needs the
// other.
QString PreparacionComprobantes::condicion() const {
    return QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?");
}

QVariantList PreparacionComprobantes::valoresCondicion() const { return {tipo, idComprobante.trimmed(), complemento}; }

QVariantList PreparacionComprobantes::claveFila() const { return {usuario, tipo, idComprobante, complemento}; }

// ---- time of a task ----

QString FmtMinutosHora(const QVariant& minutos, long& horas, long& resto, bool separadorFijo) {
    QString separador = session().gCache->cfg(QStringLiteral("SeparadorHora"));
    if (separadorFijo || separador.trimmed().isEmpty()) separador = QStringLiteral(":");
    double m = 0;
    // A value that is no number gives an empty text and leaves horas and resto as the caller set
    // them. The decimal form further down does not set them either.
    if (!leerNumero(minutos, m)) return QString();
    if (separador.compare(QLatin1String("."), Qt::CaseInsensitive) != 0) {
        // Whole minutes first, halves to the even number, then hours and what is left over.
        const qlonglong total = qlonglong(std::nearbyint(m));
        // 125 minutes give 2 and 5, shown as "02:05" with a colon.
        horas = long(total / 60);
        resto = long(total % 60);
        return dosDigitos(horas) + separador + dosDigitos(resto);
    }
    // Decimal hours, always with a point and no digit before it under one hour (".50").
    const double h = m / 60.0;
    // Rounding to hundredths once, before splitting, lets the carry reach the hours: 59.9 minutes
    // are 100 hundredths and read "1.00". 90 minutes read "1.50".
    const qlonglong centesimos = std::llround(std::fabs(h) * 100.0);
    QString t = (centesimos / 100 == 0 ? QString() : QString::number(centesimos / 100)) + QLatin1Char('.') +
                QString::number(centesimos % 100).rightJustified(2, QLatin1Char('0'));
    // The sign is added only when something is left after rounding, so a tiny negative value reads
    // ".00" and not "-.00".
    if (h < 0 && centesimos != 0) t.prepend(QLatin1Char('-'));
    return t;
}

QString FmtMinutosHora(const QVariant& minutos) {
    long horas = 0, resto = 0;
    return FmtMinutosHora(minutos, horas, resto, false);
}

} // namespace tv::ModGlobal
