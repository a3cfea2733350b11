// The article codes on a company of 1,000,000 articles, on SQLite and (with TV_BENCH_PG) on
// PostgreSQL.
//  (a) BuscarArticuloCodigo for 5,000 random texts found at each step of its chain (article code,
//      barcode, DUN, barcodes 1 to 4) and for 5,000 that match nothing (the whole chain), against
//      the same indexed look-ups run on the bare backend (each statement prepared once, every
//      column read); the engine's plan of each look-up.
//  (b) ElCodigo making 1,000 new brands in a table of 5,000 codes spread over six series, inside
//      the caller's transaction (rolled back afterwards): statements per new code and time.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//   bench_codigos [--articulos=N] [--only-postgres]
#include "benchdb.h"
#include "veredicto.h"
#include "articles/codigosarticulo.h"
#include "articles/frmartalta.h"
#include "data/session.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int kBusquedas = 5000; // texts a step of (a)
constexpr int kMarcas = 1000;    // new brands of (b)
int gArticulos = 1000000;

using benchdb::quoted;

QString ajustado(const QString& s, int n) { return s.rightJustified(n, QLatin1Char(' ')); }
// The article i's code and barcodes; none of them is taken for a scale label.
QString codigo(int i) { return QStringLiteral("A%1").arg(i); }
QString barra(int i) { return QString::number(7790000000000LL + i); }
QString dun(int i) { return QString::number(17790000000000LL + i); }
QString alternativa(int n, int i) { return QString::number(8000000000000LL + n * 100000000000LL + i); }

bool generar(const QString& texto, QString* error) {
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    c.beginTrans();
    bool ok = c.exec("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('  UN', 'Unidad'), ('  CJ', 'Caja')");
    // 5,000 brands: the blank series full, then 1000 to 4999 and 5000.
    for (int desde = 1; ok && desde <= 5000; desde += 500) {
        QStringList filas;
        for (int n = desde; n < desde + 500; ++n) {
            const QString id = n <= 999 ? QStringLiteral(" %1").arg(n, 3, 10, QLatin1Char('0')) : QString::number(n);
            filas << QStringLiteral("('%1', 'Marca %2')").arg(id).arg(n);
        }
        ok = c.exec("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES " + filas.join(", "));
    }
    for (int desde = 1; ok && desde <= gArticulos; desde += 1000) {
        QStringList art;
        for (int i = desde; i < desde + 1000 && i <= gArticulos; ++i)
            art << QStringLiteral("(%1, 'Articulo %2', %3, %4, %5, %6, %7, %8, '  UN', '  CJ', '  CJ', '210101000005', %9)")
                       .arg(quoted(ajustado(codigo(i), 25)))
                       .arg(i)
                       .arg(quoted(ajustado(barra(i), 25)), quoted(ajustado(dun(i), 25)), quoted(ajustado(alternativa(1, i), 25)),
                            quoted(ajustado(alternativa(2, i), 25)), quoted(ajustado(alternativa(3, i), 25)),
                            quoted(ajustado(alternativa(4, i), 25)), quoted(ajustado(QStringLiteral("P-%1").arg(i), 25)));
        ok = c.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CodigoBarra, CODIGOBARRADUN, CODIGOBARRA1, "
                    "CODIGOBARRA2, CODIGOBARRA3, CODIGOBARRA4, IdUnidad, UD_TTE, UMCB2, CUENTAPROVEEDOR, CodigoArtProveedor) "
                    "VALUES " +
                    art.join(", "));
        if (desde % 100000 == 1) std::printf("  %d articles\n", desde - 1), std::fflush(stdout);
    }
    return benchdb::terminarCarga(c, ok, error);
}

struct Paso {
    const char* nombre;
    std::function<QString(int)> texto;
};

int medir(const char* motor, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::db::Connection& c = tv::session().gDB->gCnn();
    QList<int> elegidos;
    QRandomGenerator azar(59);
    for (int i = 0; i < kBusquedas; ++i) elegidos << 1 + int(azar.bounded(gArticulos));

    const Paso pasos[] = {
        {"article code", codigo},
        {"barcode", barra},
        {"DUN barcode", dun},
        {"barcode 1", [](int i) { return alternativa(1, i); }},
        {"barcode 2", [](int i) { return alternativa(2, i); }},
        {"barcode 3", [](int i) { return alternativa(3, i); }},
        {"barcode 4", [](int i) { return alternativa(4, i); }},
        {"nothing (whole chain)", [](int i) { return QStringLiteral("X%1").arg(i); }},
    };
    std::printf("%-9s (a) BuscarArticuloCodigo, %d texts a step, %d articles\n", motor, kBusquedas, gArticulos);
    double peor = 0;
    benchdb::Desnudo bare(c); // one for every step: its prepared statements live as long as the session
    for (const Paso& p : pasos) {
        std::vector<benchdb::Bare> lecturas;
        double ms = 0;
        long long sentencias = 0;
        int hallados = 0;
        // A first pass warms the caches and records the statements. Then rounds of the routine and
        // the same look-ups bare, alternating, medians kept: the machine is shared.
        const auto resolver = [&] {
            hallados = 0;
            const long long antes = c.batchesRun();
            for (int i : elegidos) {
                QString Codigo = p.texto(i), Descripcion, Unidad, Lote;
                std::unique_ptr<tv::db::Recordset> Rs;
                bool BuscarPrimero = false;
                double Cantidad = 0;
                tv::Moneda Importe = 0;
                int Aviso = 0;
                if (tv::BuscarArticuloCodigo(Codigo, Rs, true, BuscarPrimero, Descripcion, QString(), Unidad, QString(), Cantidad,
                                             Importe, Lote, QString(), Aviso))
                    ++hallados;
            }
            sentencias = c.batchesRun() - antes;
            return true;
        };
        tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
            for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) lecturas.push_back(std::move(b));
        });
        resolver();
        tv::db::setBatchObserverWithValues({});
        const auto preparadas = bare.preparar(lecturas);
        const auto desnudas = [&] {
            size_t fallida = 0;
            if (bare.correr(preparadas, lecturas, &fallida)) return true;
            std::fprintf(stderr, "%s bare: %s\n", motor, lecturas[fallida].sql.constData());
            return false;
        };
        bool ok = true;
        const benchveredicto::Rondas r = benchveredicto::alternar(5, resolver, desnudas, &ok);
        if (!ok) return 1;
        ms = r.medianaPrograma();
        const double desnudo = r.medianaDesnudo();
        const double ratio = r.razon();
        peor = std::max(peor, ratio);
        std::printf("%-9s   %-22s found %4d, %.1f look-ups each: %7.1f ms; bare %7.1f ms; median ratio %.2f\n", motor, p.nombre,
                    hallados, double(sentencias) / kBusquedas, ms, desnudo, ratio);
    }
    benchveredicto::veredicto("codigos", motor, "article code resolution, worst step's ratio to the same look-ups bare", peor,
                              1.5, "x");
    // Each column the chain searches, as the engine plans its look-up.
    for (const char* columna :
         {"idarticulo", "codigobarra", "CODIGOBARRADUN", "CODIGOBARRA1", "CODIGOBARRA2", "CODIGOBARRA3", "CODIGOBARRA4"}) {
        const auto b = benchdb::bareOf(
            c, QStringLiteral("SELECT *,IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE %1 = ?").arg(QLatin1String(columna)),
            {ajustado(barra(1), 25)});
        if (!b.empty())
            std::printf("%-9s   plan %-15s %s\n", motor, columna,
                        qPrintable(benchdb::planNativo(c, b.front().sql, {ajustado(barra(1), 25)})));
    }

    // (b) new brands inside the caller's transaction, undone at the end (the window loaded first:
    // its own reads are not the codes').
    tv::frmArtAlta();
    if (!tv::session().gDB->IniciarTransaccion()) return 1;
    QStringList codigos;
    long long sentencias = 0;
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < kMarcas; ++n) {
        QString valor = QStringLiteral("Marca nueva %1").arg(n);
        const long long antes = c.batchesRun();
        codigos << tv::frmArtAlta().ElCodigo(QStringLiteral("V_TA_TipoArticulo"), valor);
        sentencias += c.batchesRun() - antes;
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    c.rollbackTrans();
    std::printf("%-9s (b) ElCodigo, %d new brands in a table of 5,000 codes (six series): codes %s to %s; %.2f statements a "
                "new code (one maximum read for all series); %.3f ms a new code\n",
                motor, kMarcas, qPrintable(codigos.first()), qPrintable(codigos.last()), double(sentencias) / kMarcas,
                ms / kMarcas);
    benchveredicto::veredicto("codigos", motor, "new brand code, statements a new code", double(sentencias) / kMarcas, 3,
                              "sentencias");
    tv::descargarFrmArtAlta();
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--articulos="), gArticulos, QStringLiteral("codigos"),
                                   QStringLiteral("tv_bench_codigos"), generar,
                                   [](const char* motor, const QString& texto) { return medir(motor, texto); });
}
