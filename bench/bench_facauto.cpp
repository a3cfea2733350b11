// The automatic-invoicing raise over 1,000 accounts with two lines each, on SQLite and (with
// TV_BENCH_PG) on PostgreSQL: statements sent per account and time per account, for a percentage
// with whole totals and for a fixed amount. Each backend gets a fresh small company.
// The goal: at most three statements per account. No bare side: the goal counts statements.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "accounts/list/facturacionaut.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kCuentas = 1000;

using benchdb::pgAdmin;

QString codigo(int i) { return QStringLiteral("110301%1").arg(i, 6, 10, QChar('0')); }

// The company: the schema, the VAT settings and kCuentas active headers with two lines each.
bool preparar(const QString& texto) {
    {
        tv::db::Connection c;
        if (!benchdb::abrirConEsquema(c, texto)) return false;
        c.beginTrans();
        c.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('PIVA', 'DATOS', '21'), "
               "('PIVAREC', 'DATOS', '10.5'), ('CONDIVAEMPRESA', 'DATOS', '1')");
        for (int desde = 1; desde <= kCuentas; desde += 250) {
            QStringList cab, det;
            for (int i = desde; i < desde + 250 && i <= kCuentas; ++i) {
                cab << QStringLiteral("('%1', 0, 1, '   1')").arg(codigo(i));
                det << QStringLiteral("('%1', 0, 'Abono <PERIODO>', %2)").arg(codigo(i)).arg(15000 + i)
                    << QStringLiteral("('%1', 0, 'Soporte', 4500.5)").arg(codigo(i));
            }
            if (!c.exec("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, ACTIVO, UNEGOCIO) VALUES " + cab.join(", ")) ||
                !c.exec("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE) VALUES " +
                        det.join(", "))) {
                std::fprintf(stderr, "data: %s\n", qPrintable(c.errors().first().description));
                return false;
            }
        }
        c.commitTrans();
    }
    return benchdb::abrirSesion(texto);
}

// False when a line could not be raised.
bool medir(const char* backend) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    const QStringList cuentas = tv::facauto::CuentasConAutoActivo();
    bool bien = true;
    for (bool porcentaje : {true, false}) {
        tv::facauto::AumentoFacAuto a;
        a.Porcentaje = porcentaje;
        a.valor = porcentaje ? 10 * tv::kMonedaUnidad : 20000 * tv::kMonedaUnidad;
        a.TotalSinDecimales = porcentaje;
        tv::facauto::ResultadoAumento r;
        // Statements are counted from the second account on: the first also reads the settings the
        // raise then keeps (VAT rates, the business unit), once for the whole run.
        const long long antes = c.batchesRun();
        long long trasLaPrimera = antes;
        QElapsedTimer t;
        t.start();
        for (const QString& cuenta : cuentas) {
            a.AumentarCuenta(cuenta, r);
            if (&cuenta == &cuentas.first()) trasLaPrimera = c.batchesRun();
        }
        const qint64 ns = t.nsecsElapsed();
        const double n = double(cuentas.size());
        const double porCuenta = n > 1 ? double(c.batchesRun() - trasLaPrimera) / (n - 1) : 0;
        std::printf("%-9s raise %-13s %d accounts, %d lines: %.1f ms total, %.3f ms per account, %.2f statements per account "
                    "after the first (the first %lld)%s\n",
                    backend, porcentaje ? "by percentage" : "fixed amount", int(cuentas.size()), r.lineas, double(ns) / 1e6,
                    double(ns) / n / 1e6, porCuenta, trasLaPrimera - antes,
                    r.lineasFallidas
                        ? qPrintable(QStringLiteral(" (%1 LINES FAILED: %2)").arg(r.lineasFallidas).arg(r.primerError))
                        : "");
        if (cuentas.size() != kCuentas || r.lineasFallidas) {
            std::fprintf(stderr, "%s: %d accounts of %d raised, %d lines failed\n", backend, int(cuentas.size()), kCuentas,
                         r.lineasFallidas);
            bien = false;
            continue;
        }
        benchveredicto::veredicto("bench_facauto", backend,
                                  porcentaje ? "raise by percentage: at most 3 statements per account"
                                             : "raise by a fixed amount: at most 3 statements per account",
                                  porCuenta, 3.0, "statements");
    }
    return bien;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    QTemporaryDir dir;
    if (!preparar(QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=facauto;").arg(dir.path()))) return 1;
    bool bien = medir("sqlite");
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
    } else {
        // A name of this run's own: runs side by side each raise their own company.
        const QString base = QStringLiteral("tv_bench_facauto_%1").arg(QCoreApplication::applicationPid());
        const QString texto = benchdb::pgBaseNueva(pg, base);
        bien = !texto.isEmpty() && preparar(texto) && medir("postgres") && bien;
        tv::session().gDB->gCnn().close();
        pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    }
    return !bien ? 2 : benchveredicto::incumplidas() ? 1 : 0;
}
