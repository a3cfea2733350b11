// The bulk assignments of the account list: one field of the ticked accounts' additional data set
// to one value, chosen through the consult window of its table or typed in an input box.
#include "accounts/list/asignacioncuentas.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/business/cuentas.h"
#include "controls/grid/msflexgrid.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/grid/vistas/vistasdb.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QSet>

namespace tv {

namespace {

enum class Forma {
    Codigo,    // a short code: fitted to its width
    Recortado, // a zone: trimmed, as chosen
    Entero,    // the imputation: the chosen account's code as it is
    Tipeado,   // typed in the input box, fitted to its width
};

struct Asignacion {
    const char* accion;  // the action's text in the combo
    const char* tabla;   // table (or statement) of the consult window
    const char* columna; // column of MA_CUENTASADIC written
    const char* que;     // what is assigned, for the messages
    Forma forma;
    int ancho; // the column's width, when the database does not tell it
};

const Asignacion kAsignaciones[] = {
    {"Asignar Vendedor", "V_TA_VENDEDORES", "IDVENDEDOR", "el vendedor", Forma::Codigo, 4},
    {"Asignar Retencion Ganancias", "V_TA_RETENCIONES", "RETGAN_IdRetencion", "la retencion de ganancias", Forma::Codigo, 4},
    {"Asignar Retencion Ingresos Brutos", "V_TA_RETENCIONES", "RETIBR_IdRetencion", "la retencion de ingresos brutos",
     Forma::Codigo, 4},
    {"Asignar Retencion Ingresos SUSS", "V_TA_RETENCIONES", "RETSUSS_IdRetencion", "la retencion SUSS", Forma::Codigo, 4},
    {"Asignar Zona", "SELECT ZONA FROM MA_CUENTASADIC GROUP BY ZONA", "ZONA", "la zona", Forma::Recortado, 4},
    {"Asignar Motivo De Compra", "V_TA_MotivoCpra", "IdMotivoCpra", "el motivo de compra", Forma::Codigo, 4},
    {"Asignar Categoria", "V_TA_categoria", "IDCategoria", "la categoria", Forma::Codigo, 4},
    {"Asignar Clasificacion", "TA_CLASIFICACIONES", "Clasificacion", "la clasificacion", Forma::Codigo, 4},
    {"Asignar Imputacion", "MA_CUENTAS", "CodigoImputacion", "la imputacion", Forma::Entero, 15},
    {"Lugar de Entrega", "", "LugarEntrega", "el lugar de entrega", Forma::Tipeado, 4},
};

// Ledger accounts an imputation may name: not titles, not of a list, not a means of payment and
// not reserved by the settings.
QString condicionImputables() {
    QString c = QStringLiteral(" (TIPOVISTA IS NULL OR TIPOVISTA = '') AND  (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '') AND "
                               "(TITULO = 0)");
    const QString reservadas = CuentasReservadas();
    if (!reservadas.trimmed().isEmpty()) c += QStringLiteral(" AND (NOT CODIGO IN (") + reservadas + QStringLiteral(" ))");
    return c;
}

// The value the user chose in the consult window of the action's table; empty when cancelled.
QString elegir(const Asignacion& a) {
    const QString tabla = QString::fromLatin1(a.tabla);
    if (a.forma == Forma::Recortado) {
        // The zones in use: a statement of its own, its one column is the value.
        Lib_ClsCons3& c = gConsulta();
        c.CampoDevuelto = QStringLiteral("ZONA");
        c.ConsultaSearch(tabla, nullptr);
        return session().gUtil->textOf(c.ValorDevuelto);
    }
    QString t = tabla, descripcion, clave, extra;
    QString condicion = a.forma == Forma::Entero ? condicionImputables() : QString();
    ConsultaTabla(t, descripcion, clave, extra, true, condicion);
    return clave;
}

// The width of the column in the company's database, or the usual one.
int anchoColumna(db::Connection& cn, const Asignacion& a) {
    for (const db::ColumnInfo& c : cn.columns(QStringLiteral("MA_CUENTASADIC")))
        if (c.name.compare(QLatin1String(a.columna), Qt::CaseInsensitive) == 0 && c.definedSize > 0) return c.definedSize;
    return a.ancho;
}

QString quitarBlancosFinales(const QString& s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

QString cuentas(qsizetype n, const char* adjetivo) {
    return n == 1 ? QStringLiteral("1 cuenta ") + QLatin1String(adjetivo)
                  : QString::number(n) + QStringLiteral(" cuentas ") + QLatin1String(adjetivo) + QLatin1Char('s');
}

} // namespace

void FrmPrincipalCliNew::AsignarCampo(const QString& Accion, const QStringList& Codigos) {
    const Asignacion* a = nullptr;
    for (const Asignacion& x : kAsignaciones)
        if (Accion.trimmed().compare(QLatin1String(x.accion), Qt::CaseInsensitive) == 0) a = &x;
    if (!a || Codigos.isEmpty()) return;
    const QString que = QString::fromLatin1(a->que);

    // The value, asked once; a cancel or an empty answer ends the action silently.
    QString valor;
    if (a->forma == Forma::Tipeado) {
        const QString tipeado = InputBox(QStringLiteral("Por favor, indique el lugar de entrega."),
                                         QStringLiteral("Aviso al operador"));
        if (tipeado.trimmed().isEmpty()) return;
        valor = quitarBlancosFinales(tipeado);
    } else {
        const QString elegido = elegir(*a);
        if (elegido.trimmed().isEmpty()) return;
        valor = a->forma == Forma::Recortado ? elegido.trimmed() : elegido;
    }
    db::Connection& cn = session().gDB->gCnn();
    const int ancho = anchoColumna(cn, *a);
    if (a->forma == Forma::Codigo || a->forma == Forma::Tipeado) valor = session().gUtil->fitTo(valor, ancho);
    // Cutting it would write another value than the one chosen: refused.
    if (valor.size() > ancho) {
        MsgBox(QStringLiteral("El valor \"") + valor.trimmed() + QStringLiteral("\" de ") + que +
                   QStringLiteral(" es mas largo que su campo (") + QString::number(ancho) +
                   QStringLiteral(" caracteres): no se asigno."),
               vbExclamation, QStringLiteral("Aviso al operador"));
        return;
    }

    // Only the ticked accounts of the loaded page: the user is told how many.
    if (MsgBox(QStringLiteral("Se asignara ") + que + QStringLiteral(" \"") + valor.trimmed() + QStringLiteral("\" a ") +
                   cuentas(Codigos.size(), "marcada") + QStringLiteral(" en la pagina cargada.\r\n¿Desea continuar?"),
               vbYesNo | vbQuestion, QStringLiteral("Aviso al operador")) != vbYes)
        return;

    const ResultadoAsignacion r = AsignarColumnaCuentas(cn, QString::fromLatin1(a->columna), valor, Codigos);
    if (!r.ok) {
        MsgBox(QStringLiteral("No se pudo asignar ") + que + QStringLiteral(": ") + r.error +
                   QStringLiteral("\r\nNinguna cuenta fue modificada."),
               vbExclamation, QStringLiteral("Aviso"));
        return;
    }

    // The page shows the new values, with the same accounts ticked.
    grid::TvDbGridCFiltros& g = *TvDbGridA1();
    QSet<QString> marcadas;
    for (const QString& c : Codigos) marcadas.insert(claveCodigo(c));
    g.engine().CargarGrid();
    grid::MSFlexGrid& m = *g.MsFlexGrid();
    const int col = queCol(QStringLiteral("CODIGO"));
    if (col < m.Cols())
        for (int f = 1, n = qMin(int(g.engine().valoresPagina().size()), m.Rows() - 1); f <= n; ++f)
            if (marcadas.contains(claveCodigo(m.TextMatrix(f, col)))) m.setTextMatrix(f, 0, QStringLiteral("þ"));

    QString mensaje = QStringLiteral("proceso finalizado\r\n") + cuentas(r.modificadas, "modificada");
    if (!r.sinFila.isEmpty()) {
        const qsizetype muestra = 20;
        mensaje += QStringLiteral("\r\nSin datos de cliente/proveedor, no modificadas (") + QString::number(r.sinFila.size()) +
                   QStringLiteral("): ") + QStringList(r.sinFila.mid(0, muestra)).join(QStringLiteral(", "));
        if (r.sinFila.size() > muestra) mensaje += QStringLiteral(", ...");
    }
    vistas::AvisoTemporal(mensaje, vbInformation, QStringLiteral("Aviso al operador"), 0);
}

} // namespace tv
