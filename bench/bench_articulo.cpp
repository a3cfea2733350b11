// The article window's barcode entry on a company of 1,000,000 articles (each in the sale list
// "   1"), on SQLite and (with TV_BENCH_PG) on PostgreSQL. 1,000 random barcodes are confirmed in
// the barcode box (web look-ups off): the time and reads of each whole load, against the same reads
// run on the bare backend; and the barcode look-up alone (trimmed, as the window asks it) against
// the bare indexed look-up of the same barcodes. Prints the engine's plan of the look-up.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//   bench_articulo [--articulos=N] [--only-postgres]
//   BENCH_ARTICULO_LISTA=1                     also list the reads of one load
#include "benchdb.h"
#include "articles/frmartalta.h"
#include "data/session.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int kCargas = 1000;
int gArticulos = 1000000;

using benchdb::quoted;

QString ajustado(const QString& s, int n) { return s.rightJustified(n, QLatin1Char(' ')); }
QString barra(int i) { return QString::number(7790000000000LL + i); }

bool generar(const QString& texto, QString* error) {
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    c.beginTrans();
    bool ok = c.exec("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('  UN', 'Unidad')") &&
              c.exec("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION, pesable) VALUES ('   1', 'Ferreteria', 0)") &&
              c.exec("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('   7', 'Bahco')") &&
              c.exec("INSERT INTO V_MA_PRECIOSCAB (IdLista, TIPOLISTA, Nombre) VALUES ('   1', 'V', 'Mostrador')") &&
              c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('210101000005', 'Proveedor Uno', 'PR')") &&
              c.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('PIVA', 'DATOS', '21'), "
                     "('Zirk_ListaPR', 'DATOS', '1'), ('CantidadDecimales', 'DATOS', '2')");
    for (int desde = 1; ok && desde <= gArticulos; desde += 1000) {
        QStringList art, precio;
        for (int i = desde; i < desde + 1000 && i <= gArticulos; ++i) {
            const QString id = quoted(ajustado(QStringLiteral("A%1").arg(i), 25));
            art << QStringLiteral("(%1, 'Articulo %2', %3, %4, 21, 0, 0, %5, '   1', '  UN', '   7', '210101000005')")
                       .arg(id).arg(i).arg(100 + i % 900).arg(60 + i % 500).arg(quoted(ajustado(barra(i), 25)));
            precio << QStringLiteral("(%1, '   1', 'V', %2, %2)").arg(id).arg(130 + i % 900);
        }
        ok = c.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1, COSTO, TasaIVA, Exento, Pesable, "
                    "CodigoBarra, IdRubro, IdUnidad, idTipo, CUENTAPROVEEDOR) VALUES " + art.join(", ")) &&
             c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, PRECIO, PRECIO1) VALUES " + precio.join(", "));
        if (desde % 100000 == 1) std::printf("  %d articles\n", desde - 1), std::fflush(stdout);
    }
    return benchdb::terminarCarga(c, ok, error);
}

int medir(const char* motor, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::db::Connection& c = tv::session().gDB->gCnn();
    QList<int> elegidos;
    QRandomGenerator azar(58);
    for (int i = 0; i < kCargas; ++i) elegidos << 1 + int(azar.bounded(gArticulos));

    tv::FrmArtAlta& f = tv::frmArtAlta();
    QLineEdit* codigo = f.txtField(8);
    // The same reads on the bare backend: the statements of each load as the layer sent them.
    std::vector<benchdb::Bare> lecturas;
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
        for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) lecturas.push_back(std::move(b));
    });
    // A first pass warms the caches (and lists the reads), the second is measured.
    double cargas = 0;
    long long sentencias = 0;
    int cargadas = 0;
    if (qEnvironmentVariableIsSet("BENCH_ARTICULO_LISTA")) {
        tv::db::setBatchObserver([](const QString& sql) { std::printf("  read: %s\n", qPrintable(sql)); });
        codigo->setText(barra(1));
        f.CampoValida(codigo);
        tv::db::setBatchObserver({});
    }
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        if (vuelta == 1) tv::db::setBatchObserverWithValues({});
        cargadas = 0;
        const long long antes = c.batchesRun();
        QElapsedTimer t;
        t.start();
        for (int i : elegidos) {
            codigo->setText(barra(i));
            f.CampoValida(codigo);
            if (f.Modificando) ++cargadas;
        }
        cargas = double(t.nsecsElapsed()) / 1e6;
        sentencias = c.batchesRun() - antes;
    }
    benchdb::Desnudo d(c);
    QElapsedTimer t;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        t.start();
        for (const auto& b : lecturas)
            if (!d.correr(b)) {
                std::fprintf(stderr, "%s bare: %s\n", motor, b.sql.constData());
                return 1;
            }
    }
    const double cargasDesnudas = double(t.nsecsElapsed()) / 1e6;

    // The barcode look-up alone, as the window asks it, and the bare indexed look-up.
    // The window's own look-up of a scanned barcode (the statement CampoValida runs).
    const QString buscar = QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(codigobarra)) = ?");
    double busqueda = 0;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QElapsedTimer tb;
        tb.start();
        for (int i : elegidos) {
            auto rs = tv::lecturaLigada(buscar, {barra(i)});
            if (!rs || rs->eof()) return 1;
        }
        busqueda = double(tb.nsecsElapsed()) / 1e6;
    }
    std::vector<benchdb::Bare> desnudas;
    for (int i : elegidos)
        for (auto& b : benchdb::bareOf(c, QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE CodigoBarra = ?"),
                                       {ajustado(barra(i), 25)}))
            desnudas.push_back(std::move(b));
    double busquedaDesnuda = 0;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QElapsedTimer tb;
        tb.start();
        for (const auto& b : desnudas)
            if (!d.correr(b)) return 1;
        busquedaDesnuda = double(tb.nsecsElapsed()) / 1e6;
    }
    QString plan;
    {
        const auto b = benchdb::bareOf(c, buscar, {barra(1)});
        if (!b.empty()) plan = benchdb::planNativo(c, b.front().sql, {barra(1)}) + " || " + QString::fromUtf8(b.front().sql);
    }
    tv::descargarFrmArtAlta();

    std::printf("%-9s %d barcode loads of %d articles (%d found): %.1f ms, %.3f ms a load; the same reads bare %.1f ms; "
                "ratio %.2f (goal 2)\n",
                motor, kCargas, gArticulos, cargadas, cargas, cargas / kCargas, cargasDesnudas, cargas / cargasDesnudas);
    std::printf("%-9s reads a load: %.2f (goal 8)\n", motor, double(sentencias) / kCargas);
    std::printf("%-9s barcode look-up, trimmed: %.1f ms; bare indexed look-up %.1f ms; ratio %.2f (goal 1.5)\n", motor,
                busqueda, busquedaDesnuda, busqueda / busquedaDesnuda);
    std::printf("%-9s plan: %s\n", motor, qPrintable(plan));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--articulos="), gArticulos, QStringLiteral("articulos"),
                                   QStringLiteral("tv_bench_articulos"), generar, [](const char* motor, const QString& texto) {
                                       return medir(motor, texto);
                                   });
}
