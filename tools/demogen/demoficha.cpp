// The card's remaining tabs for the first customers: contracts with their periods and amounts,
// an alert, the salesmen's visit days, and a Word template for the contracts, written by our own
// document writer with the marks the contract document fills in.
#include "demodata.h"
#include "platform/db/connection.h"
#include "platform/procesadortexto.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QDir>

namespace tv::demo {

namespace {

QString clienteDemo(int n) { return QString::fromLatin1(kTituloClientes) + QStringLiteral("%1").arg(n, 6, 10, QChar('0')); }
QDateTime diaDemo(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// The contract template: the marks in double asterisks are what the card replaces.
bool escribirModelo(const QString& ruta, QString* error) {
    using T = TramoDocx;
    return CrearDocx(ruta,
                     {{T{QStringLiteral("CONTRATO DE SERVICIO DE MANTENIMIENTO"), true}},
                      {T{QStringLiteral("Buenos Aires, **FECHADELDIA**"), false}},
                      {T{QStringLiteral("Entre Demo Comercial S.A. y "), false}, T{QStringLiteral("**NOMBRE**"), true},
                       T{QStringLiteral(" se acuerda el servicio de mantenimiento de herramientas y equipos."), false}},
                      {T{QStringLiteral("**PERIODO**"), false}},
                      {T{QStringLiteral("Abono basico mensual: $ **BASE**"), false}},
                      {T{QStringLiteral("Abono completo mensual: $ **FULL**"), false}},
                      {T{QStringLiteral("Firma del cliente: ______________________"), false}}},
                     error);
}

} // namespace

bool fillFichaDemo(tv::db::Connection& conn, const Options& o, QString* error) {
    const int clientes = int(qint64(o.accounts) * o.customersPercent / 100);
    const QDateTime ahora(QDate(2026, 3, 1), QTime(9, 30));
    // Alerts: one active for a few customers, with an older one already put aside.
    for (int n = 1; n <= qMin(clientes, 5); ++n) {
        if (!runBound(conn, "INSERT INTO MV_ALERTA (FECHAHORA, USUARIO, MENSAJE, ACTIVO, CUENTA) VALUES (?, 'ADMIN', ?, 1, ?)",
                      {ahora,
                       n % 2 ? QStringLiteral("Solicitar orden de compra antes de entregar")
                             : QStringLiteral("Cobrar saldo vencido antes de nuevas ventas"),
                       clienteDemo(n)},
                      error) ||
            !runBound(conn, "INSERT INTO MV_ALERTA (FECHAHORA, USUARIO, MENSAJE, ACTIVO, CUENTA) VALUES (?, 'OPERADOR', ?, 0, ?)",
                      {ahora.addMonths(-6), QStringLiteral("Actualizar datos de contacto"), clienteDemo(n)}, error))
            return false;
    }
    // Visit days, Monday to Sunday: the first salesman on some days, the second on others.
    static const char* const frecuencias[] = {"1010100", "0100010", "1000000", "0010000", "1111100"};
    for (int n = 1; n <= qMin(clientes, 10); ++n)
        if (!runBound(conn,
                      "INSERT INTO V_TA_FRECUENCIA_VDOR (IdVendedor, Cliente, frecuencia, observaciones) VALUES (?, ?, ?, ?)",
                      {QStringLiteral("   %1").arg(1 + n % 2), clienteDemo(n), frecuencias[n % 5],
                       n % 2 ? QStringLiteral("Visitar por la manana") : QStringLiteral("Llamar antes de ir")},
                      error))
            return false;
    // Contracts of the first customers, with the template they are written from.
    QString modelo;
    if (!o.documentsFolder.isEmpty()) {
        modelo = QDir(o.documentsFolder).absoluteFilePath(QStringLiteral("ModeloContrato.docx"));
        if (!QDir().mkpath(o.documentsFolder) || !escribirModelo(modelo, error)) return false;
    }
    const QString contrato = QStringLiteral(
        "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, EsContrato, EsPlantilla, PeriodoDesde,"
        " PeriodoHasta, NombreFirmante, email, telefono, Importe1, Importe2, Importe3, RenovacionAutomatica, UsuarioAlta, FhHsAlta,"
        " FECHAHORACONFIRMACION, seleccion, comentarios) VALUES (?, ?, '', 1, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'ADMIN', ?, ?, ?, ?)");
    const QVariant nulo = tv::nullValue();
    for (int n = 1; n <= qMin(clientes, 3); ++n) {
        const bool confirmado = n == 1;
        if (!runBound(conn, contrato,
                      {clienteDemo(n), QStringLiteral("%1_2026-01-01_2026-12-31.pdf").arg(clienteDemo(n)), diaDemo(2026, 1, 1),
                       diaDemo(2026, 12, 31), n == 2 ? QStringLiteral("Laura Pereyra") : QStringLiteral("Martin Acosta"),
                       QStringLiteral("administracion@cliente%1.com.ar").arg(n),
                       QStringLiteral("(011) 4555-01%1").arg(n, 2, 10, QChar('0')), 45000.0 + 5000.0 * n, 60000.0 + 5000.0 * n,
                       0.0, n % 2, ahora.addDays(-30), confirmado ? QVariant(ahora.addDays(-20)) : nulo,
                       confirmado ? QVariant(QStringLiteral("Abono completo")) : nulo,
                       confirmado ? QVariant(QStringLiteral("Conforme con la propuesta")) : nulo},
                      error))
            return false;
        if (!modelo.isEmpty() &&
            !runBound(
                conn,
                "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, EsContrato, EsPlantilla)"
                " VALUES (?, ?, '', 0, 1)",
                {clienteDemo(n), modelo}, error))
            return false;
    }
    return true;
}

} // namespace tv::demo
