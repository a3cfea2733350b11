// The map contact picker's "Agregar al Mapa" on the generated company: its page of 4,000 accounts
// handed one by one to the map window's list (the grid's highlight moving on each row, every
// addition read from VT_PARA_MAPAS and the list renumbered), against 4,000 reads of the same view
// rows through the bare backend as a developer would write them by hand: the thirteen columns the
// list shows, by code and branch, the read prepared once, then bound and stepped for the codes
// and branches the program sent, every column read in its type. In alternating rounds. Prints
// both medians, their ratio (goal: within 1.5x) and the statements per added account (goal: one).
//
//   bench_mapas [--accounts=N] [--rounds=N] [--only-postgres]   (N accounts in the company, default
//   100,000; 7 rounds)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "controls/grid/tvdbgridm.h"
#include "data/schema.h"
#include "data/session.h"
#include "demodata.h"
#include "maps/frmmapa.h"
#include "maps/frmprincipalmapas.h"
#include "maps/listamapa.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int g_accounts = 100000;
int g_rondas = 7;

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = g_accounts;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(texto, o, error);
}

int medir(const char* etiqueta, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    tv::db::Connection& c = s.gDB->gCnn();

    tv::FrmPrincipalMapas& picker = tv::frmPrincipalMapas();
    const int pagina = qMin(int(picker.TvDbGridM1()->engine().valoresPagina().size()),
                            picker.TvDbGridM1()->MsFlexGrid()->Rows() - 1);

    // The statements of one sending, with their values: the bare side reads the same rows.
    QList<QVariantList> enviadas;
    tv::descargarFrmMapa();
    tv::frmMapa();
    tv::db::setBatchObserverWithValues([&](const QString&, const QVariantList& v, bool) { enviadas.append(v); });
    const long long antes = c.batchesRun();
    const int n = picker.AgregarFilasAlMapa();
    const long long sentencias = c.batchesRun() - antes;
    tv::db::setBatchObserverWithValues({});
    const int filasMapa = tv::frmMapa().lista().filas();

    // The hand-written read, in the backend's own spelling of the view's names.
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const auto nombre = [pg](const char* n) {
        return pg ? '"' + QString::fromLatin1(n).toUpper() + '"' : QString::fromLatin1(n);
    };
    QStringList columnas;
    for (const char* n : {"razonSocial", "Calle", "Numero", "CodPostal", "Localidad", "Provincia", "Pais", "Contacto", "Telefono",
                          "Observaciones", "Zona", "Codigo", "Sucursal"})
        columnas << nombre(n);
    const QString lectura = "SELECT " + columnas.join(", ") + " FROM " + nombre("VT_PARA_MAPAS") + " WHERE " + nombre("Codigo") +
                            " = ? AND " + nombre("Sucursal") + " = ?";
    std::vector<benchdb::Bare> bare;
    for (const QVariantList& valores : std::as_const(enviadas))
        for (benchdb::Bare& b : benchdb::bareOf(c, lectura, valores, true)) bare.push_back(std::move(b));
    benchdb::Desnudo desnudo(c);
    const std::vector<benchdb::Desnudo::Sentencia> preparadas = desnudo.preparar(bare);
    const auto programa = [&] { return picker.AgregarFilasAlMapa() == n; };
    const auto leer = [&] {
        // Each read finds its one row, as the program's did.
        for (size_t i = 0; i < bare.size(); ++i)
            if (!desnudo.correr(preparadas[i], bare[i]) || desnudo.filas != 1) return false;
        return true;
    };
    // A map window of its own for each sending, made before the clock starts.
    const auto ventanaNueva = [] {
        tv::descargarFrmMapa();
        tv::frmMapa();
    };
    bool ok = true;
    benchveredicto::alternar(1, programa, leer, &ok, ventanaNueva); // warms both up
    const benchveredicto::Rondas r = ok ? benchveredicto::alternar(g_rondas, programa, leer, &ok, ventanaNueva)
                                        : benchveredicto::Rondas{};
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", etiqueta, desnudo.error.isEmpty() ? "the sending changed" : qPrintable(desnudo.error));
        return 1;
    }
    const double porCuenta = n > 0 ? double(sentencias) / n : 0;
    std::printf("%-9s Agregar al Mapa: %d grid rows sent, %d rows in the map list, %.2f statements per account, "
                "median of %d rounds %.2f ms, bare %zu reads %.2f ms\n",
                etiqueta, n, filasMapa, porCuenta, g_rondas, r.medianaPrograma(), bare.size(), r.medianaDesnudo());
    benchveredicto::veredicto("bench_mapas", etiqueta, "Agregar al Mapa of a 4,000-row page within 1.5x the bare reads",
                              r.razon(), 1.5, "x");
    benchveredicto::veredicto("bench_mapas", etiqueta, "one statement per added account", porCuenta, 1.0, "statements");
    if (pagina != n) std::printf("%-9s (the page held %d rows)\n", etiqueta, pagina);
    tv::descargarFrmPrincipalMapas();
    tv::descargarFrmMapa();
    s.gDB->gCnn().close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QFile::encodeName(benchdb::carpetaCache() + "/key"));
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--rounds=")) && a.mid(9).toInt() > 0) g_rondas = a.mid(9).toInt();
    const int r = benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("mapas"),
                                          QStringLiteral("tv_bench_mapas"), generar, medir);
    return r ? r : benchveredicto::incumplidas() ? 1 : 0;
}
