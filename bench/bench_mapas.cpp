// The map contact picker's "Agregar al Mapa" on the generated company: its page of 4,000 accounts
// handed one by one to the map window's list (the grid's highlight moving on each row, every
// addition read from VT_PARA_MAPAS and the list renumbered), against the same 4,000 reads of the
// view rows through the bare backend (prepared, stepped, every column read). Prints both times,
// their ratio (goal: within 1.5x) and the statements per added account (goal: one).
//
//   bench_mapas [--accounts=N] [--only-postgres]   (N accounts in the company, default 100,000)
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
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

int g_accounts = 100000;

bool generar(const QString& texto, QString* error) {
    tv::demo::Options o;
    o.accounts = g_accounts;
    o.adminPassword = QStringLiteral("bench");
    return benchdb::generarEmpresa(texto, o, error);
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int medir(const char* etiqueta, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    QString error;
    tv::db::ensureSuiteSchema(s.gDB->gCnn(), &error);
    tv::db::Connection& c = s.gDB->gCnn();

    tv::FrmPrincipalMapas& picker = tv::frmPrincipalMapas();
    const int pagina = qMin(int(picker.TvDbGridM1()->engine().valoresPagina().size()), picker.TvDbGridM1()->MsFlexGrid()->Rows() - 1);

    // The statements of one sending, with their values: the bare side runs the same.
    struct Sentencia { QString sql; QVariantList valores; bool nativa; };
    QList<Sentencia> enviadas;
    tv::descargarFrmMapa();
    tv::frmMapa();
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& v, bool nativa) { enviadas.append({sql, v, nativa}); });
    const long long antes = c.batchesRun();
    const int n = picker.AgregarFilasAlMapa();
    const long long sentencias = c.batchesRun() - antes;
    tv::db::setBatchObserverWithValues({});
    const int filasMapa = tv::frmMapa().lista().filas();

    std::vector<benchdb::Bare> bare;
    for (const Sentencia& st : enviadas)
        for (benchdb::Bare& b : benchdb::bareOf(c, st.sql, st.valores, st.nativa)) bare.push_back(std::move(b));
    std::int64_t bytes = 0;
    if (!benchdb::runBare(c, bare, bytes, &error)) {
        std::fprintf(stderr, "bare: %s\n", qPrintable(error));
        return 1;
    }

    std::vector<double> propio, desnudo;
    QElapsedTimer total;
    total.start();
    while (propio.size() < 5 || total.elapsed() < 2000) {
        tv::descargarFrmMapa();
        tv::frmMapa();
        QElapsedTimer t;
        t.start();
        picker.AgregarFilasAlMapa();
        propio.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        benchdb::runBare(c, bare, bytes);
        desnudo.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double ms = mediana(propio), msBare = mediana(desnudo);
    const double ratio = msBare > 0 ? ms / msBare : 0;
    const double porCuenta = n > 0 ? double(sentencias) / n : 0;
    const bool dentro = ratio <= 1.5 && porCuenta <= 1.0;
    std::printf("%-9s Agregar al Mapa: %d grid rows sent, %d rows in the map list, %.2f statements per account "
                "(goal 1), %.2f ms, bare %zu reads %.2f ms, ratio %.2f (goal 1.50)%s\n",
                etiqueta, n, filasMapa, porCuenta, ms, bare.size(), msBare, ratio, dentro ? "" : "  OVER");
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
    if (!qEnvironmentVariableIsSet("TV_KEY_FILE")) qputenv("TV_KEY_FILE", QByteArray(TV_BENCH_CACHE_DIR) + "/key");
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--accounts="), g_accounts, QStringLiteral("mapas"),
                                   QStringLiteral("tv_bench_mapas"), generar, medir);
}
