// The automatic-invoicing raise over 1,000 accounts with two lines each, on SQLite and (with
// TV_BENCH_PG) on PostgreSQL, as the account list runs it (the accounts read, then the raise in its
// stretches): for a percentage with whole totals and for a fixed amount. Each backend gets a fresh
// small company.
// The bare side is what a careful developer writes for the same answer: the log rows and the new
// amounts of every active account's non-zero lines as two set statements in one transaction (the
// percentage with the same rounding to whole totals: the company's VAT rate, the one every account
// here gets, written into the statement as a developer who read it once would).
// The goals: the raise within 2 s and within 2x the bare side, and at most three statements per
// account (a raise that went back to a statement per line or per account would show there first).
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

// The bare side's statements for a raise of every active account's non-zero lines: the log rows
// read the amounts before the update writes the new ones.
std::vector<benchdb::Bare> desnudas(tv::db::Connection& c, bool porcentaje) {
    const QString lineas = QStringLiteral(" FROM MA_CUENTAS_AUTOCPTESDET D WHERE D.IMPORTE <> 0 AND EXISTS (SELECT 1 FROM"
                                          " MA_CUENTAS_AUTOCPTES H WHERE H.CUENTA = D.CUENTA AND H.SUCURSALCUENTA ="
                                          " D.SUCURSALCUENTA AND H.ACTIVO = 1)");
    std::vector<benchdb::Bare> v;
    v.push_back({"BEGIN", {}});
    for (const QString& sql :
         {QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, IdComplemento, Tipo_accion, FECHAHORA, Usuario,"
                         " PC, SYSTEMUSER, Proceso, ProcesoLote, Cuenta) SELECT 'AVFA', '', 0, 'A', GETDATE(), 'ADMIN',"
                         " 'bench', 'Importe Anterior: ' + CONVERT(varchar(30), D.IMPORTE), 'bench', '', D.CUENTA") +
              lineas,
          QStringLiteral("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, FECHACAMBIO = GETDATE(), IMPORTE = ") +
              (porcentaje ? QStringLiteral("ROUND(ROUND(ROUND(IMPORTE * 1.1, 4) * 1.21, 0) / 1.21, 4)")
                          : QStringLiteral("20000")) +
              QStringLiteral(" WHERE id IN (SELECT D.id") + lineas + QStringLiteral(")")})
        for (benchdb::Bare& b : benchdb::bareOf(c, sql, {})) v.push_back(std::move(b));
    v.push_back({"COMMIT", {}});
    return v;
}

// False when a line could not be raised or a side failed.
bool medir(const char* backend) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    benchdb::Desnudo desnudo(c);
    bool bien = true;
    for (bool porcentaje : {true, false}) {
        const std::vector<benchdb::Bare> bare = desnudas(c, porcentaje);
        const auto preparadas = desnudo.preparar(bare);
        tv::facauto::ResultadoAumento r;
        int cuentas = 0;
        double porCuenta = 0;
        bool ok = true;
        const benchveredicto::Rondas rondas = benchveredicto::alternar(
            5,
            [&] {
                tv::facauto::AumentoFacAuto a;
                a.Porcentaje = porcentaje;
                a.valor = porcentaje ? 10 * tv::kMonedaUnidad : 20000 * tv::kMonedaUnidad;
                a.TotalSinDecimales = porcentaje;
                r = {};
                const QStringList lista = tv::facauto::CuentasConAutoActivo();
                // Statements are counted from the second stretch on: the first also reads the
                // settings the raise then keeps (VAT rates, the business unit), once for the run.
                long long antes = 0;
                a.Aumentar(lista, r, [&](int k, const QString&) {
                    if (k == 2) antes = c.batchesRun();
                    return true;
                });
                cuentas = int(lista.size());
                porCuenta = cuentas > 1 ? double(c.batchesRun() - antes) / (cuentas - 1) : 0;
                return r.lineasFallidas == 0 && cuentas == kCuentas;
            },
            [&] {
                size_t fallida = 0;
                if (desnudo.correr(preparadas, bare, &fallida)) return true;
                std::fprintf(stderr, "%s bare: %s\n", backend, qPrintable(desnudo.error));
                return false;
            },
            &ok);
        std::printf("%-9s raise %-13s %d accounts, %d lines: program %.1f ms, bare %.1f ms (%.2fx), %.3f statements per "
                    "account%s\n",
                    backend, porcentaje ? "by percentage" : "fixed amount", cuentas, r.lineas, rondas.medianaPrograma(),
                    rondas.medianaDesnudo(), rondas.razon(), porCuenta,
                    r.lineasFallidas
                        ? qPrintable(QStringLiteral(" (%1 LINES FAILED: %2)").arg(r.lineasFallidas).arg(r.primerError))
                        : "");
        if (!ok) {
            std::fprintf(stderr, "%s: %d accounts of %d raised, %d lines failed\n", backend, cuentas, kCuentas, r.lineasFallidas);
            bien = false;
            continue;
        }
        const std::string tipo = porcentaje ? "raise by percentage" : "raise by a fixed amount";
        benchveredicto::veredicto("bench_facauto", backend, tipo + " of 1,000 accounts within 2 s",
                                  rondas.medianaPrograma() / 1000.0, 2.0, "s");
        benchveredicto::veredicto("bench_facauto", backend, tipo + " / set statements bare", rondas.razon(), 2.0, "x");
        benchveredicto::veredicto("bench_facauto", backend, tipo + ": at most 3 statements per account", porCuenta, 3.0,
                                  "statements");
    }
    benchdb::olvidarDesnudas(c);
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
