// The article window's barcode entry and save on a company of 1,000,000 articles (each in the
// sale list "   1"; codes numbered 1 to 1,000,000 but for one lettered half-way, the numbering's
// only hole; one in ten with the barcodes of other units too), on SQLite and (with TV_BENCH_PG) on
// PostgreSQL.
//
// Entry: 1,000 random barcodes are confirmed in the barcode box (web look-ups off): the time and
// reads of each whole load, against the same reads run on the bare backend; and the barcode look-up
// alone (trimmed, as the window asks it) against the bare indexed look-up of the same barcodes.
// Prints the engine's plan of the look-up.
//
// Save: 1,000 new articles (codes of the tables that exist, no picture) and 1,000 updates by
// barcode (the stored picture unchanged): statements and time per save, against the same
// statements run on the bare backend, each save's in one transaction; the picture files the
// updates wrote; the allocation of a new code against the bare MAX(IDARTICULO); the free-code
// search against the same gap query run bare. The new articles are removed again at the end.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//   bench_articulo [--articulos=N] [--only-postgres]
//   BENCH_ARTICULO_LISTA=1                     also list the reads of one load and the statements
//                                              of one save
#include "benchdb.h"
#include "accounts/card/propagacion.h"
#include "articles/frmartalta.h"
#include "articles/servicios_articulo.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/batchobserver.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRandomGenerator>
#include <cstdio>

namespace {

constexpr int kCargas = 1000;
int gArticulos = 1000000;

using benchdb::quoted;

QString ajustado(const QString& s, int n) { return s.rightJustified(n, QLatin1Char(' ')); }
QString barra(int i) { return QString::number(7790000000000LL + i); }
// The numbering's one hole: the article half-way carries a lettered code.
int hueco() { return gArticulos / 2; }
QString codigoDe(int i) { return i == hueco() ? QStringLiteral("A%1").arg(i) : QString::number(i); }

// Runs the statements on the bare backend, `veces` times over: the milliseconds taken, or -1 once
// one failed (its message printed).
double cronometrarDesnudas(benchdb::Desnudo& d, const std::vector<benchdb::Bare>& sentencias, int veces, const char* motor) {
    QElapsedTimer t;
    t.start();
    for (int j = 0; j < veces; ++j)
        for (const auto& b : sentencias)
            if (!d.correr(b)) {
                std::fprintf(stderr, "%s bare: %s: %s\n", motor, b.sql.constData(), qPrintable(d.error));
                return -1;
            }
    return double(t.nsecsElapsed()) / 1e6;
}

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
            const QString id = quoted(ajustado(codigoDe(i), 25));
            // One article in ten also carries a carton barcode and four more of other units.
            QStringList otras;
            for (int k = 1; k <= 5; ++k)
                otras << (i % 10 == 0 ? quoted(ajustado(QString::number(k * 10000000000000LL + 7790000000000LL + i), 25))
                                      : QStringLiteral("NULL"));
            art << QStringLiteral("(%1, 'Articulo %2', %3, %4, 21, 0, 0, %5, '   1', '  UN', '   7', '210101000005', %6)")
                       .arg(id).arg(i).arg(100 + i % 900).arg(60 + i % 500).arg(quoted(ajustado(barra(i), 25)), otras.join(", "));
            precio << QStringLiteral("(%1, '   1', 'V', %2, %2)").arg(id).arg(130 + i % 900);
        }
        ok = c.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1, COSTO, TasaIVA, Exento, Pesable, "
                    "CodigoBarra, IdRubro, IdUnidad, idTipo, CUENTAPROVEEDOR, CODIGOBARRADUN, CODIGOBARRA1, CODIGOBARRA2, CODIGOBARRA3, "
                    "CODIGOBARRA4) VALUES " + art.join(", ")) &&
             c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, PRECIO, PRECIO1) VALUES " + precio.join(", "));
        if (desde % 100000 == 1) std::printf("  %d articles\n", desde - 1), std::fflush(stdout);
    }
    return benchdb::terminarCarga(c, ok, error);
}

int medirGrabacion(const char* motor);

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
    double cargasDesnudas = 0;
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        if ((cargasDesnudas = cronometrarDesnudas(d, lecturas, 1, motor)) < 0) return 1;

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
    for (int vuelta = 0; vuelta < 2; ++vuelta)
        if ((busquedaDesnuda = cronometrarDesnudas(d, desnudas, 1, motor)) < 0) return 1;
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
    return medirGrabacion(motor);
}

// ---- the save ----

constexpr int kGrabaciones = 1000;
constexpr int kBusquedas = 10;

bool ejecutar(tv::db::Connection& c, const QString& sql, const QVariantList& valores = {}) {
    c.errors().clear();
    c.executeBound(sql, valores);
    if (c.errors().isEmpty()) return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(c.errors().first().description));
    return false;
}

// Removes the articles the run made (their price rows with them: the sale list's, which the key
// finds by list and article; by the article alone PostgreSQL would read every price row).
bool quitar(tv::db::Connection& c, const QStringList& codigos) {
    c.beginTrans();
    for (const QString& k : codigos)
        if (!ejecutar(c, QStringLiteral("DELETE FROM V_MA_Precios WHERE IdLista = '   1' AND IdArticulo = ?"), {k}) ||
            !ejecutar(c, QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = ?"), {k})) {
            c.rollbackTrans();
            return false;
        }
    return c.commitTrans();
}

void llenar(tv::FrmArtAlta& f, const QString& barra, const QString& descripcion, const QString& precio, const QString& ruta) {
    f.inicializa();
    auto poner = [&](const char* campo, const QString& v) { f.caja(QLatin1String(campo))->setText(v); };
    poner("Codigo", barra);
    poner("Descripcion", descripcion);
    poner("IdRubro", QStringLiteral("1"));
    poner("IdTipo", QStringLiteral("7"));
    poner("IdUnidad", QStringLiteral("UN"));
    poner("Costo", QStringLiteral("100"));
    poner("Precio", precio);
    poner("TasaIVA", QStringLiteral("21"));
    poner("CuentaProveedor", QStringLiteral("210101000005"));
    poner("RutaImagen", ruta);
    // The descriptions the window shows beside the codes it loaded.
    f.descDe(QStringLiteral("IdRubro"))->setText(QStringLiteral("Ferreteria"));
    f.descDe(QStringLiteral("IdTipo"))->setText(QStringLiteral("Bahco"));
    f.descDe(QStringLiteral("IdUnidad"))->setText(QStringLiteral("Unidad"));
}

struct Corrida {
    double ms = 0;
    long long sentencias = 0;
    QStringList codigos;
    std::vector<std::vector<benchdb::Bare>> desnudas;   // each save's statements, when captured
};

// One pass of saves; `capturar` keeps each save's statements for the bare backend.
bool grabar(tv::db::Connection& c, tv::FrmArtAlta& f, const std::function<void(int)>& preparar, bool capturar, Corrida& r) {
    r = {};
    if (capturar) {
        r.desnudas.resize(kGrabaciones);
        tv::db::setBatchObserverWithValues({});
    }
    qint64 ns = 0;
    for (int j = 0; j < kGrabaciones; ++j) {
        // Only the save counts: the window's reset and the typing before it do not.
        preparar(j);
        if (capturar)
            tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
                for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) r.desnudas[j].push_back(std::move(b));
            });
        const long long antes = c.batchesRun();
        QElapsedTimer t;
        t.start();
        f.AltaArticulos();
        ns += t.nsecsElapsed();
        r.sentencias += c.batchesRun() - antes;
        if (capturar) tv::db::setBatchObserverWithValues({});
        if (f.HayError) {
            std::fprintf(stderr, "save %d failed\n", j);
            return false;
        }
        r.codigos << f.CodArtNuevo;
    }
    r.ms = double(ns) / 1e6;
    return true;
}

// BENCH_ARTICULO_LISTA: the statements of the first save of a pass, each with its bare time.
void listar(tv::db::Connection& c, const char* que, const Corrida& r) {
    if (!qEnvironmentVariableIsSet("BENCH_ARTICULO_LISTA") || r.desnudas.empty()) return;
    benchdb::Desnudo d(c);
    c.executeNative(QStringLiteral("BEGIN"));
    for (const auto& b : r.desnudas.front()) {
        QElapsedTimer t;
        t.start();
        const bool ok = d.correr(b);
        std::printf("  %s %8.1f us%s: %s\n", que, double(t.nsecsElapsed()) / 1e3, ok ? "" : " (failed)", b.sql.constData());
        QStringList valores;
        for (const QByteArray& v : b.params) valores << QString::fromUtf8(v);
        if (b.sql.startsWith("SELECT")) std::printf("      plan: %s\n", qPrintable(benchdb::planNativo(c, b.sql, valores)));
    }
    c.executeNative(QStringLiteral("ROLLBACK"));
}

// The captured statements on the bare backend, each save's in one transaction.
double desnudo(tv::db::Connection& c, const Corrida& r) {
    benchdb::Desnudo d(c);
    QElapsedTimer t;
    t.start();
    for (const auto& grabacion : r.desnudas) {
        c.executeNative(QStringLiteral("BEGIN"));
        for (const auto& b : grabacion)
            if (!d.correr(b)) {
                std::fprintf(stderr, "bare: %s: %s\n", b.sql.constData(), qPrintable(d.error));
                c.executeNative(QStringLiteral("ROLLBACK"));
                return -1;
            }
        c.executeNative(QStringLiteral("COMMIT"));
    }
    return double(t.nsecsElapsed()) / 1e6;
}

int archivosEn(const QString& carpeta) {
    int n = 0;
    for (QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++n;
    return n;
}

int medirGrabacion(const char* motor) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    tv::instalarServiciosArticulo(nullptr);
    tv::instalarPropagacionFicha(std::make_unique<tv::PropagacionFicha>());
    // The updated articles keep a stored picture in a folder of the run.
    QTemporaryDir imagenes;
    const QString foto = imagenes.filePath(QStringLiteral("foto.jpg"));
    QImage(40, 30, QImage::Format_RGB32).save(foto);
    if (!ejecutar(c, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'RutaImagenes'")) ||
        !ejecutar(c, QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('RutaImagenes', 'DATOS', ?)"),
                  {imagenes.path()}))
        return 1;
    tv::session().gCache->olvidar();
    QList<int> elegidos;
    QRandomGenerator azar(61);
    while (elegidos.size() < kGrabaciones) {
        const int i = 1 + int(azar.bounded(gArticulos));
        if (i != hueco() && !elegidos.contains(i)) elegidos << i;
    }
    c.beginTrans();
    for (int i : elegidos)
        if (!ejecutar(c, QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = ? WHERE IDARTICULO = ?"), {foto, ajustado(codigoDe(i), 25)})) {
            c.rollbackTrans();
            return 1;
        }
    c.commitTrans();

    tv::FrmArtAlta& f = tv::frmArtAlta();
    auto alta = [&](int j) {
        llenar(f, QString::number(7780000000000LL + j), QStringLiteral("Nuevo %1").arg(j), QStringLiteral("150"), QString());
    };
    auto cambio = [&](int j) {
        const int i = elegidos[j];
        llenar(f, barra(i), QStringLiteral("Articulo %1").arg(i), QString::number(200 + j % 7), foto);
    };
    // Creations: a first pass keeps the statements and is undone, the second is measured and
    // undone, then the bare backend writes the same rows.
    Corrida captura, altas;
    if (!grabar(c, f, alta, true, captura) || !quitar(c, captura.codigos)) return 1;
    listar(c, "creation", captura);
    if (!grabar(c, f, alta, false, altas) || !quitar(c, altas.codigos)) return 1;
    const double altasDesnudas = desnudo(c, captura);
    if (altasDesnudas < 0 || !quitar(c, captura.codigos)) return 1;
    if (altas.codigos != captura.codigos) std::fprintf(stderr, "%s: the measured pass allocated other codes\n", motor);

    // Updates: the same, on rows that stay.
    const int archivosAntes = archivosEn(imagenes.path());
    Corrida capturaCambios, cambios;
    if (!grabar(c, f, cambio, true, capturaCambios) || !grabar(c, f, cambio, false, cambios)) return 1;
    listar(c, "update", capturaCambios);
    const int archivosEscritos = archivosEn(imagenes.path()) - archivosAntes;
    const double cambiosDesnudos = desnudo(c, capturaCambios);
    if (cambiosDesnudos < 0) return 1;

    // The allocation alone against the bare maximum, and the free-code search against the same
    // gap query run bare.
    benchdb::Desnudo d(c);
    double asignacion = 0, maximo = 0;
    QString codigo;
    const auto maximoDesnudo = benchdb::bareOf(c, QStringLiteral("SELECT MAX(IDARTICULO) FROM V_MA_ARTICULOS"), {});
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QElapsedTimer t;
        t.start();
        for (int j = 0; j < kGrabaciones; ++j) codigo = f.codigoNuevo();
        asignacion = double(t.nsecsElapsed()) / 1e6;
        if ((maximo = cronometrarDesnudas(d, {maximoDesnudo.front()}, kGrabaciones, motor)) < 0) return 1;
    }
    std::vector<benchdb::Bare> busqueda;
    tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
        if (busqueda.empty())
            for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) busqueda.push_back(std::move(b));
    });
    QString libre = QStringLiteral("0");
    f.BuscarCodigoLibre(libre);
    tv::db::setBatchObserverWithValues({});
    const long long antesBusqueda = c.batchesRun();
    QElapsedTimer t;
    t.start();
    for (int j = 0; j < kBusquedas; ++j) {
        QString x = QStringLiteral("0");
        f.BuscarCodigoLibre(x);
    }
    const double busquedas = double(t.nsecsElapsed()) / 1e6;
    const double sentenciasBusqueda = double(c.batchesRun() - antesBusqueda) / kBusquedas;
    const double busquedasDesnudas = cronometrarDesnudas(d, busqueda, kBusquedas, motor);
    if (busquedasDesnudas < 0) return 1;
    QString plan;
    if (!busqueda.empty()) plan = benchdb::planNativo(c, busqueda.front().sql, {ajustado(QStringLiteral("1"), 25)});
    QString planAsignacion;
    double lecturaAsignacion = 0;
    {
        std::vector<benchdb::Bare> lecturas;
        tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
            if (lecturas.empty())
                for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) lecturas.push_back(std::move(b));
        });
        (void)f.codigoNuevo();
        tv::db::setBatchObserverWithValues({});
        if (!lecturas.empty()) planAsignacion = benchdb::planNativo(c, lecturas.front().sql);
        // The allocation's own read run bare: what of the allocation is the layer's.
        for (int vuelta = 0; vuelta < 2 && !lecturas.empty(); ++vuelta)
            if ((lecturaAsignacion = cronometrarDesnudas(d, {lecturas.front()}, kGrabaciones, motor)) < 0) return 1;
    }
    tv::descargarFrmArtAlta();

    // The company as it was: no picture folder, no stored pictures.
    ejecutar(c, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'RutaImagenes'"));
    c.beginTrans();
    for (int i : elegidos) ejecutar(c, QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = NULL WHERE IDARTICULO = ?"), {ajustado(codigoDe(i), 25)});
    c.commitTrans();
    tv::session().gCache->olvidar();

    std::printf("%-9s %d creations: %.1f ms, %.3f ms a save, %.2f statements a save (goal 22); the same statements bare, "
                "one transaction a save, %.1f ms; ratio %.2f (goal 1.5)\n",
                motor, kGrabaciones, altas.ms, altas.ms / kGrabaciones, double(altas.sentencias) / kGrabaciones, altasDesnudas,
                altas.ms / altasDesnudas);
    std::printf("%-9s %d updates: %.1f ms, %.3f ms a save, %.2f statements a save (goal 14); the same statements bare "
                "%.1f ms; ratio %.2f (goal 1.5); picture files written %d (goal 0)\n",
                motor, kGrabaciones, cambios.ms, cambios.ms / kGrabaciones, double(cambios.sentencias) / kGrabaciones,
                cambiosDesnudos, cambios.ms / cambiosDesnudos, archivosEscritos);
    std::printf("%-9s allocation (%s): %.1f us; bare MAX(IDARTICULO) %.1f us; ratio %.2f (goal 2); its own read bare %.1f us\n",
                motor, qPrintable(codigo.trimmed()), asignacion * 1000 / kGrabaciones, maximo * 1000 / kGrabaciones,
                asignacion / maximo, lecturaAsignacion * 1000 / kGrabaciones);
    std::printf("%-9s free-code search (%s, %.0f statements): %.1f ms; the same gap query bare %.1f ms; ratio %.2f (goal 2)\n",
                motor, qPrintable(libre), sentenciasBusqueda, busquedas / kBusquedas, busquedasDesnudas / kBusquedas,
                busquedas / busquedasDesnudas);
    std::printf("%-9s allocation plan: %s\n", motor, qPrintable(planAsignacion));
    std::printf("%-9s free-code search plan: %s\n", motor, qPrintable(plan));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--articulos="), gArticulos, QStringLiteral("articulos_numerados"),
                                   QStringLiteral("tv_bench_articulos_numerados"), generar, [](const char* motor, const QString& texto) {
                                       return medir(motor, texto);
                                   });
}
