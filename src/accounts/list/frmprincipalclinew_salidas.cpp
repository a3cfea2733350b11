// The outputs of the account list: envelopes and transport guides of the ticked accounts, the map
// of the loaded accounts and a message to the ticked accounts. They reach the printer, the guide
// dialog, the map and the message window through the installed output services; while those only
// record, the user is told that the output is not available yet.
#include "accounts/card/salidas.h"
#include "accounts/list/asignacioncuentas.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/store/config.h"
#include "common/text/formulas.h"
#include "controls/grid/msflexgrid.h"
#include "controls/grid/tvdbgridcfiltros.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"

namespace tv {

namespace {

// `instalada`: the output the option needs is installed on its own.
void noDisponible(const QString& opcion, bool instalada = false) {
    if (instalada || serviciosSalidas().disponible()) return;
    MsgBox(QStringLiteral("La opción \"") + opcion + QStringLiteral("\" todavía no está disponible en este programa."),
           vbInformation, QStringLiteral("Aviso"));
}

// The rows of the loaded page that name accounts (not the captions, not the totals rows).
int filasDatos(grid::TvDbGridCFiltros& g) { return qMin(int(g.engine().valoresPagina().size()), g.MsFlexGrid()->Rows() - 1); }

// The key column of the view (the grid's key), or -1 after saying that the view lacks it.
int columnaClave(grid::TvDbGridCFiltros& g) {
    const grid::MSFlexGrid& m = *g.MsFlexGrid();
    const QString clave = g.engine().PrimaryKey;
    const int c = FrmPrincipalCliNew::IndexCol(clave, m);
    if (c < m.Cols()) return c;
    MsgBox(QStringLiteral("Falta la columna clave ") + clave + QStringLiteral(" en la vista: no se pueden leer las cuentas."),
           vbExclamation, QStringLiteral("Aviso"));
    return -1;
}

// The key texts of the loaded page's rows, ticked ones only or all, in grid order.
QStringList clavesFilas(grid::TvDbGridCFiltros& g, int c, bool soloMarcadas) {
    const grid::MSFlexGrid& m = *g.MsFlexGrid();
    QStringList out;
    for (int r = 1, n = filasDatos(g); r <= n; ++r) {
        if (soloMarcadas && !grid::TvDbGridCFiltros::marcada(m.TextMatrix(r, 0))) continue;
        const QString k = m.TextMatrix(r, c);
        if (!k.trimmed().isEmpty()) out << k;
    }
    return out;
}

// The ticked accounts for a print, after the user agreed to print them; empty when there is
// nothing to print or the user declined.
QStringList marcadasParaImprimir(grid::TvDbGridCFiltros& g, const QString& que) {
    const int c = columnaClave(g);
    if (c < 0) return {};
    const QStringList claves = clavesFilas(g, c, true);
    if (claves.isEmpty()) {
        MsgBox(QStringLiteral("Debe seleccionar al menos una cuenta!"), vbInformation, QStringLiteral("Aviso"));
        return {};
    }
    const QString cuantas = claves.size() == 1 ? QStringLiteral("1 cuenta marcada")
                                               : QString::number(claves.size()) + QStringLiteral(" cuentas marcadas");
    if (MsgBox(QStringLiteral("Se imprimiran ") + que + QStringLiteral(" de ") + cuantas +
                   QStringLiteral(" en la pagina cargada.\r\n¿Desea continuar?"),
               vbYesNo | vbQuestion, QStringLiteral("Aviso al operador")) != vbYes)
        return {};
    return claves;
}

// The report's selection of the account (or accounts, when the key holds several separated by
// commas) in the view's field. The code stands inside a quoted literal of the formula.
QString seleccionCuenta(const QString& vista, const QString& clave) {
    const QString campo = QLatin1Char('{') + vista + QStringLiteral(".Codigo}");
    QStringList partes;
    for (const QString& c : clave.split(QLatin1Char(','))) partes << campo + QStringLiteral(" = ") + LiteralFormula(c);
    return partes.join(QStringLiteral("or "));
}

} // namespace

void FrmPrincipalCliNew::ImprimirSobres() {
    grid::TvDbGridCFiltros& g = *TvDbGridA1();
    const QString vista = m_clientes ? QStringLiteral("vt_clientes") : QStringLiteral("vt_proveedores");
    const QStringList claves = marcadasParaImprimir(g, QStringLiteral("los sobres"));
    if (claves.isEmpty()) return;
    ServiciosSalidas& s = serviciosSalidas();
    // One print per account, in grid order, wherever the printer is directed.
    for (const QString& k : claves)
        s.ImprimirReporte(m_clientes ? QStringLiteral("SobreEmpresa") : QStringLiteral("SobreEmpresaProv"),
                          {QStringLiteral("+{") + vista + QStringLiteral(".razon_social}")}, seleccionCuenta(vista, k));
    noDisponible(QStringLiteral("Imprimir Sobre"), salidaImpresionInstalada());
}

void FrmPrincipalCliNew::ImprimirGuias() {
    grid::TvDbGridCFiltros& g = *TvDbGridA1();
    const QStringList claves = marcadasParaImprimir(g, QStringLiteral("las guias de transporte"));
    if (claves.isEmpty()) return;
    ServiciosSalidas& s = serviciosSalidas();
    // The dialog only asks where to print; closed without a choice, nothing is printed.
    const EleccionGuia e = s.FrmGuiaPrint(true, QString());
    if (e.Impresora || e.Pantalla) {
        // Guides are a customers' document: the customers' view and report in either mode.
        for (const QString& k : claves) {
            s.setDestino(e.Impresora ? s.DestinoImpresora() : s.DestinoPantalla());
            s.ImprimirReporte(QStringLiteral("GuiaTransporte"), {QStringLiteral("+{vt_clientes.razon_social}")},
                              seleccionCuenta(QStringLiteral("vt_clientes"), k));
        }
    }
    noDisponible(QStringLiteral("Imprimir Guia Transporte"), salidaGuiaInstalada() && salidaImpresionInstalada());
}

void FrmPrincipalCliNew::VerMapa() {
    grid::TvDbGridCFiltros& g = *TvDbGridA1();
    const int c = columnaClave(g);
    if (c < 0) return;
    // Every account of the loaded page, ticked or not, that has its address data.
    const QStringList claves = clavesFilas(g, c, false);
    QHash<QString, QString> conDatos;
    QString error;
    if (!ValoresPorCodigo(session().gDB->gCnn(),
                          QStringLiteral("SELECT A.CODIGO, A.CODIGO FROM MA_CUENTASADIC A INNER JOIN MA_CUENTAS C "
                                         "ON A.CODIGO = C.CODIGO WHERE A.CODIGO IN ("),
                          claves, conDatos, &error)) {
        MsgBox(error, vbExclamation, QStringLiteral("Aviso"));
        return;
    }
    ServiciosSalidas& s = serviciosSalidas();
    for (const QString& k : claves) {
        const auto it = conDatos.constFind(claveCodigo(k));
        if (it != conDatos.constEnd()) s.AgregaCuenta(it.value(), QString());
    }
    s.CmdGenera_Click();
    if (!salidaMapaInstalada()) noDisponible(QStringLiteral("Ver Mapa"));
}

void FrmPrincipalCliNew::EnviarMensaje() {
    grid::TvDbGridCFiltros& g = *TvDbGridA1();
    const int c = columnaClave(g);
    if (c < 0) return;
    Session& ses = session();
    DB_Dll& db = *ses.gDB;

    // The sender: the company's address, or the user's own when the user has one.
    QString remitente = Cfg(QStringLiteral("email_de")).trimmed();
    db::Recordset rs;
    if (db.ExisteEnTabla(QStringLiteral("ta_usuarios"), db.gUsuario, QStringLiteral("nombre"), &rs)) {
        const QString propio = ses.gUtil->textOf(rs.value(QStringLiteral("email_usuario"))).trimmed();
        remitente = propio.isEmpty() ? Cfg(QStringLiteral("email_usuario")).trimmed() : propio;
    }
    db.CierraRecordset(rs);

    // The recipients: the addresses of the ticked accounts, in grid order, one ";" between them.
    const QStringList claves = clavesFilas(g, c, true);
    QHash<QString, QString> mails;
    QString error;
    if (!ValoresPorCodigo(db.gCnn(), QStringLiteral("SELECT CODIGO, MAIL FROM MA_CUENTASADIC WHERE CODIGO IN ("), claves, mails,
                          &error)) {
        MsgBox(error, vbExclamation, QStringLiteral("Aviso"));
        return;
    }
    QStringList direcciones;
    for (const QString& k : claves)
        for (const QString& d : mails.value(claveCodigo(k)).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!d.trimmed().isEmpty()) direcciones << d.trimmed();
    serviciosSalidas().FrmEnviar(remitente, direcciones.join(QLatin1Char(';')));
    noDisponible(QStringLiteral("Enviar Mensaje"), salidaEnviarInstalada());
}

} // namespace tv
