// The list's two bulk changes of automatic invoicing: the raise of the ticked (or all active)
// accounts' lines and the new concept added to the ticked accounts.
#include "accounts/list/asignacioncuentas.h"
#include "accounts/list/facturacionaut.h"
#include "accounts/list/frmaumento.h"
#include "accounts/list/frmconceptofacauto.h"
#include "accounts/list/frmprincipalclinew.h"
#include "common/text/helpers.h"
#include "common/windows/dll_display.h"
#include "common/windows/timedmsgbox.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QCheckBox>
#include <algorithm>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

namespace tv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Made on the first call with the window as its parent, so Qt deletes it together with the list.
// The same dialog object serves later raises and keeps the state its controls were left in.
FrmAumento& FrmPrincipalCliNew::frmAumento() {
    if (!m_frmAumento) m_frmAumento = new FrmAumento(this);
    return *m_frmAumento;
}

// The business unit is not a parameter: it is read from UNegocioAuto, so the caller has to set
// that member before the call.
void FrmPrincipalCliNew::VerAlicIVA(Moneda& gAlicIVA, Moneda& gAlicIVAREC) {
    facauto::VerAlicIVA(UNegocioAuto, gAlicIVA, gAlicIVAREC);
}

// The dialog gives the value and the scope, the scope gives the list of accounts, and after one
// confirmation the raise runs account by account under a progress window. Nothing is written
// before the clerk answers yes.
void FrmPrincipalCliNew::AumentarValoresFacAuto(const QStringList& Codigos) {
    FrmAumento& d = frmAumento();
    // With ticked accounts the clerk most likely means them; "all" stays one click away.
    d.opttipo[Codigos.isEmpty() ? 0 : 1]->setChecked(true);
    d.exec();
    // The dialog outlives exec(), so its public fields can still be read here and further down. A
    // value of zero ends the action before accounts are read.
    const Moneda v = d.valor;
    if (v == 0) return;
    const bool todas = d.opttipo[0]->isChecked();

    // The scope is read back from the dialog, since the clerk may have changed the option preset
    // above. With "all" the ticked codes are ignored and the list comes from the database.
    QStringList cuentas;
    if (todas) {
        // The flag tells a failed read from an empty result: the first shows the database's
        // message, the second falls through to the notice about no accounts.
        bool ok = true;
        cuentas = facauto::CuentasConAutoActivo(&ok);
        if (!ok) {
            MsgBox(QStringLiteral("No se pudieron leer las cuentas con facturacion automatica: ") +
                       session().gDB->gCnn().errors().first().description,
                   vbExclamation, QStringLiteral("Atencion"));
            return;
        }
    } else {
        cuentas = facauto::CuentasSinRepetir(Codigos);
    }
    // Counted after the list is settled, so the question and the progress text give the number of
    // accounts handed to the raise, which can differ from the number of ticks.
    const int n = int(cuentas.size());
    if (n == 0) {
        MsgBox(QStringLiteral("No hay cuentas con facturacion automatica para procesar."), vbInformation,
               QStringLiteral("Atencion"));
        return;
    }

    // The question says what will be touched: the scope and how many accounts.
    const QString alcance = todas ? QStringLiteral(" de ") + QString::number(n) +
                                        QStringLiteral(" cuentas (todos los clientes con auto - cptes activos)")
                                  : QStringLiteral(" de ") + QString::number(n) + QStringLiteral(" cuentas seleccionadas");
    // The same value v reads as a percentage or as a fixed amount according to d.Porcentaje, and
    // the flag goes along with it into the raise below. The question has to name the right one,
    // because the number alone does not tell them apart.
    const QString pregunta = d.Porcentaje
                                 ? QStringLiteral("Esta por aplicar un porcentaje de aumento del ") + facauto::textoMoneda(v) +
                                       QStringLiteral(" % a los importes de facturacion automatica") + alcance +
                                       QStringLiteral(" -Confirma?")
                                 : QStringLiteral("Esta por Asignar un valor fijo de ") + facauto::textoMoneda(v) +
                                       QStringLiteral(" $ a los importes de facturacion automatica") + alcance +
                                       QStringLiteral(" -Confirma?");
    if (MsgBox(pregunta, vbYesNo | vbQuestion, QStringLiteral("Atencion")) != vbYes) return;

    facauto::AumentoFacAuto aumento;
    aumento.Porcentaje = d.Porcentaje;
    aumento.valor = v;
    aumento.TotalSinDecimales = d.ChkTotalSinDecimales->isChecked();
    // Called back with a business unit to get its VAT rate. It goes through UNegocioAuto because
    // VerAlicIVA reads the unit there, so the member is left holding the last unit asked for. The
    // additional rate is fetched too, but not returned.
    aumento.AlicuotaDe = [this](const QString& unidad) {
        UNegocioAuto = unidad;
        Moneda iva = 0, adicional = 0;
        VerAlicIVA(iva, adicional);
        return iva;
    };
    facauto::ResultadoAumento r;
    Dll_Display& cartel = gCartel();
    cartel.CartelInicio(QStringLiteral("Fact Automatica"), true);
    bool cancelado = false;
    // The raise calls this with the account's position and code: true goes on, false stops.
    // Positions count from 1, so a cancel asked for at account 5 of 12 reports 4 changes already
    // applied.
    aumento.Aumentar(cuentas, r, [&](int k, const QString& cuenta) {
        bool pedido = false;
        cartel.CartelMostrar(pedido, QStringLiteral("Procesando ") + cuenta.trimmed() + QStringLiteral(" reg: ") +
                                         QString::number(k) + QStringLiteral(" de ") + QString::number(n));
        if (!pedido) return true;
        // Every account before this one is written whole; none after it is touched.
        if (MsgBox(QStringLiteral("Ya se aplicaron ") + QString::number(k - 1) +
                       QStringLiteral(" cambios, -Esta seguro de cancelar?"),
                   vbYesNo | vbQuestion, QStringLiteral("Atencion")) == vbYes) {
            cancelado = true;
            return false;
        }
        // The clerk chose to go on, so the button gets its cancel caption back. The window pointer
        // is tested first because there may be none.
        if (Lbf_CtrlDisplay* w = cartel.ventana()) w->CmdDisplayCancelar->setText(QStringLiteral("&Cancelar"));
        return true;
    });
    cartel.CartelCerrar();
    // A cancelled run keeps its ticks, so the selection can still be seen. A finished one clears
    // them, also when the scope was all active accounts.
    if (!cancelado) LimpiarMarcas();

    // The totals come from r and are shown after a cancel as well, because the accounts written
    // before it stay written.
    QString resumen = (cancelado ? QStringLiteral("Proceso cancelado.") : QStringLiteral("Proceso finalizado.")) + kCrLf +
                      QStringLiteral("Lineas modificadas: ") + QString::number(r.lineas) + QStringLiteral(" (") +
                      QString::number(r.cuentas) + QStringLiteral(" cuentas)") + kCrLf + QStringLiteral("Lineas con error: ") +
                      QString::number(r.lineasFallidas);
    if (!r.cuentasFallidas.isEmpty()) {
        // mid() makes a copy, so trimming the codes for display leaves r as it was. With 23 failed
        // accounts the text shows 20 codes and then " ...".
        QStringList muestra = r.cuentasFallidas.mid(0, 20);
        for (QString& c : muestra) c = c.trimmed();
        resumen += kCrLf + QStringLiteral("Cuentas sin modificar: ") + muestra.join(QStringLiteral(", ")) +
                   (r.cuentasFallidas.size() > 20 ? QStringLiteral(" ...") : QString());
        if (!r.primerError.isEmpty()) resumen += kCrLf + r.primerError;
    }
    MsgBox(resumen, r.lineasFallidas ? vbExclamation : vbInformation, QStringLiteral("Aviso al operador"));
}

// First finds which ticked accounts can take the concept, then asks, then inserts it in a single
// transaction. The accounts that cannot take it are named in the question and do not stop the
// others.
void FrmPrincipalCliNew::AgregarConceptoFacAuto(const QStringList& Codigos) {
    FrmConceptoFacAuto d(this);
    d.Preparar(int(Codigos.size()));
    d.exec();
    if (!d.Aceptado) return;

    QStringList codigos;
    for (const QString& c : Codigos)
        if (!c.trimmed().isEmpty()) codigos << c.trimmed();
    // Reached when the codes were all blank. Without this exit there would be no stretch to query
    // and the clerk would get the message about accounts without automatic invoicing.
    if (codigos.isEmpty()) return;
    // The codes go bound a few hundred to a statement: a list of every account can hold more
    // codes than a backend binds in one statement.
    auto marcas = [](qsizetype n) {
        // One marker per code, joined by commas: three codes give "?, ?, ?". The number of markers
        // has to match the number of values bound.
        QString m;
        for (qsizetype i = 0; i < n; ++i) m += i ? QStringLiteral(", ?") : QStringLiteral("?");
        return m;
    };
    // Run at once to cut the codes into consecutive stretches; the last may be shorter. If a
    // stretch held 500, 1200 codes would give 500, 500 and 200.
    auto tramos = [&codigos] {
        QList<QStringList> t;
        for (qsizetype desde = 0; desde < codigos.size(); desde += kCodigosPorSentencia)
            t << codigos.mid(desde, kCodigosPorSentencia);
        return t;
    }();

    db::Connection& cn = session().gDB->gCnn();
    // Holds codes in the form claveCodigo gives, and lookups go through the same function, so both
    // sides compare alike. Being a set, it counts an account once however many times it is
    // returned.
    QSet<QString> califican;
    for (const QStringList& tramo : tramos) {
        // A percentage needs something to be a percentage of, so the account must have a <PERIODO>
        // line whose amount is not zero. A fixed amount asks just for a row in
        // MA_CUENTAS_AUTOCPTES.
        const QString sql =
            d.EsPorcentaje
                ? QStringLiteral(
                      "SELECT DISTINCT LTRIM(RTRIM(C.CUENTA)) AS CUENTA FROM MA_CUENTAS_AUTOCPTES C"
                      " INNER JOIN MA_CUENTAS_AUTOCPTESDET D ON D.CUENTA = C.CUENTA AND D.SUCURSALCUENTA = C.SUCURSALCUENTA"
                      " WHERE C.CUENTA IN (") +
                      marcas(tramo.size()) +
                      QStringLiteral(") AND UPPER(D.DETALLE) LIKE '%<PERIODO>%' AND ISNULL(D.IMPORTE,0) <> 0")
                : QStringLiteral("SELECT DISTINCT LTRIM(RTRIM(CUENTA)) AS CUENTA FROM MA_CUENTAS_AUTOCPTES WHERE CUENTA IN (") +
                      marcas(tramo.size()) + QStringLiteral(")");
        // Emptied first, so that an error found after the statement belongs to it. A failure here
        // leaves before anything has been written.
        cn.errors().clear();
        auto rs = cn.executeBound(sql, QVariantList(tramo.cbegin(), tramo.cend()));
        if (!cn.errors().isEmpty()) {
            MsgBox(cn.errors().first().description, vbInformation, QStringLiteral("Aviso"));
            return;
        }
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext())
            califican.insert(claveCodigo(session().gUtil->textOf(rs->value(0))));
    }
    // Counts accounts, not branches: one with two SUCURSALCUENTA rows is 1 here, while the insert
    // below works on both rows.
    const int N = int(califican.size());
    QStringList fuera;
    for (const QString& c : codigos)
        if (!califican.contains(claveCodigo(c))) fuera << c;

    const QString kTitulo = QStringLiteral("Facturacion automatica");
    if (N == 0) {
        MsgBox(QStringLiteral("Ninguna de las cuentas seleccionadas tiene facturacion automatica configurada") +
                   (d.EsPorcentaje ? QStringLiteral(" con una linea de abono (<PERIODO>)") : QString()) + QStringLiteral(".") +
                   kCrLf + QStringLiteral("Configurela primero en la solapa Cptes-Automaticos de la ficha."),
               vbInformation, kTitulo);
        return;
    }

    // Importe is a whole number of 1/kMonedaUnidad parts. The division in floating point serves
    // this text alone; the statement takes its literal from the whole number.
    const QString importe = d.EsPorcentaje
                                ? facauto::textoMoneda(d.Importe) + QStringLiteral("% del abono mensual de cada cliente")
                                : FmtMoneda(double(d.Importe) / double(kMonedaUnidad), 2, false, 0);
    QString pregunta = QStringLiteral("Se va a agregar el concepto:") + kCrLf + d.Detalle + QStringLiteral("  -  Importe: ") +
                       importe;
    if (d.Cuotas > 0)
        pregunta += QStringLiteral("  -  Cuota ") + QString::number(d.Cuota) + QStringLiteral(" de ") + QString::number(d.Cuotas);
    pregunta += kCrLf + kCrLf + QStringLiteral("a ") + QString::number(N) +
                QStringLiteral(" cuentas con facturacion automatica.");
    if (!fuera.isEmpty())
        pregunta += kCrLf + kCrLf + QStringLiteral("No se modifican (no tienen facturacion automatica") +
                    (d.EsPorcentaje ? QStringLiteral(" o linea de abono <PERIODO>") : QString()) + QStringLiteral("): ") +
                    fuera.mid(0, 20).join(QStringLiteral(", ")) + (fuera.size() > 20 ? QStringLiteral(" ...") : QString());
    pregunta += kCrLf + kCrLf + QStringLiteral("Confirma?");
    if (MsgBox(pregunta, vbYesNo | vbQuestion, kTitulo) != vbYes) return;

    // Numbers of our own making go as literals (the server must see their type); the detail and
    // the codes go bound.
    const QString literal = facauto::literalMoneda(d.Importe);
    // For a percentage the server works out the amount from the base of the row: 7.5 on an ABONO
    // of 1234.56 gives 92.592, stored as 92.59. A fixed amount is the same for all rows.
    const QString monto = d.EsPorcentaje ? QStringLiteral("ROUND(A.ABONO * ") + literal + QStringLiteral(" / 100, 2)") : literal;
    // Selecting from MA_CUENTAS_AUTOCPTES yields a new line per account and branch. The instalment
    // number chosen in the dialog goes into NroUltimaCuota.
    QString sql = QStringLiteral(
                      "INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas, SUCURSALCUENTA)"
                      " SELECT C.CUENTA, ?, ") +
                  monto + QStringLiteral(", ") + QString::number(d.Cuota) + QStringLiteral(", ") + QString::number(d.Cuotas) +
                  QStringLiteral(", C.SUCURSALCUENTA FROM MA_CUENTAS_AUTOCPTES C ");
    // The <PERIODO> lines are added up per account and branch before the join. Joining the lines
    // themselves would insert the concept once for each of them. The inner join also drops
    // branches whose sum is zero.
    if (d.EsPorcentaje)
        sql += QStringLiteral("INNER JOIN (SELECT D.CUENTA, D.SUCURSALCUENTA, SUM(ISNULL(D.IMPORTE,0)) AS ABONO"
                              " FROM MA_CUENTAS_AUTOCPTESDET D WHERE UPPER(D.DETALLE) LIKE '%<PERIODO>%'"
                              " GROUP BY D.CUENTA, D.SUCURSALCUENTA) A ON A.CUENTA = C.CUENTA"
                              " AND A.SUCURSALCUENTA = C.SUCURSALCUENTA AND A.ABONO <> 0 ");
    sql += QStringLiteral("WHERE C.CUENTA IN (");
    // A branch that already has a line with this detail is passed over, so repeating the action
    // with the same concept does not add it twice.
    const QString resto = QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM MA_CUENTAS_AUTOCPTESDET D WHERE D.CUENTA = C.CUENTA"
                                         " AND D.SUCURSALCUENTA = C.SUCURSALCUENTA AND LTRIM(RTRIM(D.DETALLE)) = ?)");
    // Only the stretches that hold an account that qualifies, all of them or none.
    cn.errors().clear();
    // If the transaction cannot start, the loop ends at its first test and control goes to the
    // error path, with nothing inserted.
    bool ok = cn.beginTrans();
    for (const QStringList& tramo : tramos) {
        if (!ok) break;
        // A stretch may mix accounts that qualify with others that do not. It is sent whole, and
        // the statement's own conditions leave the others out.
        if (std::none_of(tramo.cbegin(), tramo.cend(), [&](const QString& c) { return califican.contains(claveCodigo(c)); }))
            continue;
        // The values follow the order of the markers: the detail for the SELECT, the codes for the
        // IN list, the detail again for NOT EXISTS. Two codes make four values.
        QVariantList valores{d.Detalle};
        for (const QString& c : tramo) valores << c;
        valores << d.Detalle;
        cn.executeBound(sql + marcas(tramo.size()) + resto, valores);
        ok = cn.errors().isEmpty();
    }
    if (ok) ok = cn.commitTrans();
    if (!ok) {
        // The message is copied before the rollback, which runs on the same connection and could
        // change its list of errors. The level is tested because the transaction may never have
        // begun.
        const QString error = cn.errors().isEmpty() ? QStringLiteral("No se pudo agregar el concepto")
                                                    : cn.errors().first().description;
        if (cn.transactionLevel() > 0) cn.rollbackTrans();
        MsgBox(error, vbInformation, QStringLiteral("Aviso"));
        gCartel().CartelCerrar();
        return;
    }
    MostrarMensajeTemporal(QStringLiteral("proceso finalizado"), 64, QStringLiteral("Aviso al operador"), 0);
    gCartel().CartelCerrar();
}

} // namespace tv
