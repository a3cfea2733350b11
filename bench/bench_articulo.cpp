// The article window's barcode entry and save on a company of 1,000,000 articles (each in the
// sale list "   1"; codes numbered 1 to 1,000,000 but for one lettered half-way, the numbering's
// only hole; one in ten with the barcodes of other units too), on SQLite and (with TV_BENCH_PG) on
// PostgreSQL. Program and bare side run in alternating rounds; the figures are medians, and each
// goal of the article window's speed work gets a verdict (bench/veredicto.h).
//
// Entry: 1,000 random barcodes are typed into the barcode box and confirmed (web look-ups off):
// the time of the loads against what a careful developer writes for what a load shows: the
// barcode typed into a box the same way, one statement, prepared once, joining the article found
// by its barcode, its list price and the descriptions of its rubro, brand, unit and supplier, each
// by its key (the articles spread over 40 rubros, 25 brands, 6 units and 97 suppliers, so the
// descriptions change from one load to the next), then the same texts put into the same kind of
// boxes with the window's fonts, straight from the row the backend holds (line edits, the
// supplier's name in a label, the exempt and weighed tick boxes; amounts with the window's two
// decimals, the mark-up worked out from price and cost). Also the reads a load costs; the load's read alone (the program's statement
// by barcode, through its layer) against the bare statement; the barcode look-up alone (trimmed,
// as the window asks it, without the list price and supplier's name it reads along) against the
// bare indexed look-up. Prints the engine's plans of the look-up and of the bare load.
//
// Save: 1,000 new articles (codes of the tables that exist, no picture) and 1,000 updates by
// barcode (the stored picture unchanged): statements and time per save, against the statements a
// careful developer writes for the same save, run bare with the same values, each save's in one
// transaction (aMano says where they differ from the program's); the picture files the updates wrote. The
// allocation of a new code and the free-code search (the hole half-way) against the best hand
// queries for the same answers. The new articles are removed again at the end.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
//   bench_articulo [--articulos=N] [--only-postgres]
//   BENCH_ARTICULO_LISTA=1                     also list the reads of one load and the statements
//                                              of one save
#include "benchdb.h"
#include "veredicto.h"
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
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QHash>
#include <tuple>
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
// The code tables' sizes; article i takes its codes in turn from each (different periods, so
// neighbouring articles share few of them).
constexpr int kRubros = 40, kMarcas = 25, kProveedores = 97;
constexpr const char* kUnidades[] = {"UN", "KG", "LT", "MT", "CJ", "PQ"};
QString proveedor(int k) { return QStringLiteral("2101010%1").arg(k, 5, 10, QChar('0')); }
QString rubroDe(int i) { return ajustado(QString::number(1 + i % kRubros), 4); }
QString marcaDe(int i) { return ajustado(QString::number(1 + i % kMarcas), 4); }
QString unidadDe(int i) { return ajustado(QLatin1String(kUnidades[i % int(std::size(kUnidades))]), 4); }
QString proveedorDe(int i) { return proveedor(1 + i % kProveedores); }

bool generar(const QString& texto, QString* error) {
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    c.beginTrans();
    // The code tables hold many codes and the articles spread over them, as a shop's do: a load
    // finds descriptions of other codes than the last article's.
    QStringList rubros, marcas, unidades, proveedores;
    for (int k = 1; k <= kRubros; ++k)
        rubros << QStringLiteral("(%1, %2, 0)")
                      .arg(quoted(ajustado(QString::number(k), 4)),
                           quoted(k == 1 ? QStringLiteral("Ferreteria") : QStringLiteral("Rubro %1").arg(k)));
    for (int k = 1; k <= kMarcas; ++k)
        marcas << QStringLiteral("(%1, %2)")
                      .arg(quoted(ajustado(QString::number(k), 4)),
                           quoted(k == 7 ? QStringLiteral("Bahco") : QStringLiteral("Marca %1").arg(k)));
    for (int k = 0; k < int(std::size(kUnidades)); ++k)
        unidades << QStringLiteral("(%1, %2)")
                        .arg(quoted(ajustado(QLatin1String(kUnidades[k]), 4)),
                             quoted(k == 0 ? QStringLiteral("Unidad") : QStringLiteral("Unidad %1").arg(k)));
    for (int k = 1; k <= kProveedores; ++k)
        proveedores << QStringLiteral("(%1, 'Proveedor %2', 'PR')").arg(quoted(proveedor(k))).arg(k);
    bool ok = c.exec("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES " + unidades.join(", ")) &&
              c.exec("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION, pesable) VALUES " + rubros.join(", ")) &&
              c.exec("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES " + marcas.join(", ")) &&
              c.exec("INSERT INTO V_MA_PRECIOSCAB (IdLista, TIPOLISTA, Nombre) VALUES ('   1', 'V', 'Mostrador')") &&
              c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES " + proveedores.join(", ")) &&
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
            art << QStringLiteral("(%1, 'Articulo %2', %3, %4, 21, 0, 0, %5, %6, %7, %8, %9, %10)")
                       .arg(id)
                       .arg(i)
                       .arg(100 + i % 900)
                       .arg(60 + i % 500)
                       .arg(quoted(ajustado(barra(i), 25)), quoted(rubroDe(i)), quoted(unidadDe(i)), quoted(marcaDe(i)),
                            quoted(proveedorDe(i)), otras.join(", "));
            precio << QStringLiteral("(%1, '   1', 'V', %2, %2)").arg(id).arg(130 + i % 900);
        }
        ok =
            c.exec(
                "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1, COSTO, TasaIVA, Exento, Pesable, "
                "CodigoBarra, IdRubro, IdUnidad, idTipo, CUENTAPROVEEDOR, CODIGOBARRADUN, CODIGOBARRA1, CODIGOBARRA2, CODIGOBARRA3, "
                "CODIGOBARRA4) VALUES " +
                art.join(", ")) &&
            c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, PRECIO, PRECIO1) VALUES " + precio.join(", "));
        if (desde % 100000 == 1) std::printf("  %d articles\n", desde - 1), std::fflush(stdout);
    }
    return benchdb::terminarCarga(c, ok, error);
}

int medirGrabacion(const char* motor);

constexpr int kRondas = 5;
// The loads are short (a thousand take well under a second): enough rounds that their medians
// hold from one run to the next.
constexpr int kRondasCarga = 41;
// A pass of saves takes under a second, but a checkpoint of the journal lands in some passes and
// not in others: enough rounds that one such pass more or less on either side leaves the median.
constexpr int kRondasGrabacion = 15;
const char* const kBench = "articulo";

bool veredicto(const char* motor, const char* meta, double cifra, double limite, const char* unidad) {
    return benchveredicto::veredicto(kBench, motor, meta, cifra, limite, unidad);
}

// The statements on the bare backend, in order, with the handles d.preparar gave for them; false
// with the failure printed.
bool correrDesnudas(benchdb::Desnudo& d, const std::vector<benchdb::Desnudo::Sentencia>& preparadas,
                    const std::vector<benchdb::Bare>& sentencias, const char* motor) {
    size_t fallida = 0;
    if (d.correr(preparadas, sentencias, &fallida)) return true;
    std::fprintf(stderr, "%s bare: %s: %s\n", motor, sentencias[fallida].sql.constData(), qPrintable(d.error));
    return false;
}

// What a load shows, read as a careful developer would read it on the bare backend: one prepared
// statement that finds the article by its barcode (stored right-aligned, so the plain index finds
// it) and joins its price in the sale list and the descriptions of its rubro, brand, unit and
// supplier, each description looked up by its key (on PostgreSQL the planner otherwise hashes
// every code table on each run, twice the time).
std::vector<benchdb::Bare> lecturasDeCarga(tv::db::Connection& c, int i) {
    return benchdb::bareOf(
        c,
        QStringLiteral("SELECT A.*, P.PRECIO1 AS PrecioLista, "
                       "(SELECT R.DESCRIPCION FROM V_TA_Rubros R WHERE R.IDRubro = A.IdRubro) AS DescRubro, "
                       "(SELECT T.Descripcion FROM V_TA_TipoArticulo T WHERE T.IdTipo = A.idTipo) AS DescMarca, "
                       "(SELECT U.Descripcion FROM V_TA_Unidad U WHERE U.IdUnidad = A.IdUnidad) AS DescUnidad, "
                       "(SELECT C.DESCRIPCION FROM MA_CUENTAS C WHERE C.CODIGO = A.CUENTAPROVEEDOR) AS DescProveedor "
                       "FROM V_MA_ARTICULOS A "
                       "LEFT JOIN V_MA_PRECIOS P ON P.IdLista = ? AND P.TIPOLISTA = 'V' AND P.IdArticulo = A.IDARTICULO "
                       "WHERE A.CodigoBarra = ?"),
        {QStringLiteral("   1"), ajustado(barra(i), 25)});
}

// The bare fill: the boxes a load fills, made as the window makes them (line edits with the
// window's fonts, the supplier's name in a label, the tick boxes the row sets), in a window that is
// not shown (as the benchmark's article window is not); every box set from the row as the backend
// holds it, each column read where it stands (texts by pointer and length, amounts as numbers).
class RellenoDesnudo {
public:
    RellenoDesnudo(tv::FrmArtAlta& f, tv::db::Connection& c, const std::vector<benchdb::Bare>& muestra) {
        // The bare statement's columns by name, from one run of its text through the layer.
        QVariantList valores;
        for (const QByteArray& v : muestra.front().params) valores << QString::fromUtf8(v);
        auto rs = c.executeSingle(QString::fromUtf8(muestra.front().sql), valores, false);
        QHash<QString, int> columna;
        if (rs && rs->isOpen())
            for (int i = 0; i < rs->fieldCount(); ++i) columna.insert(rs->columns().at(i).name.toUpper(), i);
        const auto caja = [&](QLineEdit* modelo, const char* col, bool importe) {
            auto* e = new QLineEdit(&m_ventana);
            e->setFont(modelo->font());
            e->setFrame(false);
            m_cajas.push_back({e, columna.value(QLatin1String(col), -1), importe});
            return e;
        };
        for (const auto& [campo, col, importe] : {std::tuple{"IdArticulo", "IDARTICULO", false},
                                                  {"Descripcion", "DESCRIPCION", false},
                                                  {"Precio", "PRECIOLISTA", true},
                                                  {"IdUnidad", "IDUNIDAD", false},
                                                  {"IdRubro", "IDRUBRO", false},
                                                  {"IdTipo", "IDTIPO", false},
                                                  {"IdFamilia", "IDFAMILIA", false},
                                                  {"Costo", "COSTO", true},
                                                  {"Codigo", "CODIGOBARRA", false},
                                                  {"TasaIVA", "TASAIVA", true},
                                                  {"CodigoArtProveedor", "CODIGOARTPROVEEDOR", false},
                                                  {"CuentaProveedor", "CUENTAPROVEEDOR", false},
                                                  {"RutaImagen", "RUTAIMAGEN", false}}) {
            QLineEdit* e = caja(f.caja(QLatin1String(campo)), col, importe);
            if (qstrcmp(campo, "Codigo") == 0) m_barra = e;
        }
        for (const auto& [campo, col] : {std::pair{"IdRubro", "DESCRUBRO"}, {"IdTipo", "DESCMARCA"}, {"IdUnidad", "DESCUNIDAD"}})
            caja(f.descDe(QLatin1String(campo)), col, false);
        for (const char* campo : {"Exento", "Pesable"}) {
            auto* m = new QCheckBox(f.chkCampo(QLatin1String(campo))->text(), &m_ventana);
            m->setFont(f.chkCampo(QLatin1String(campo))->font());
            m_marcas.push_back({m, columna.value(QString::fromLatin1(campo).toUpper(), -1)});
        }
        m_utilidad = new QLineEdit(&m_ventana);
        m_utilidad->setFont(f.caja(QStringLiteral("Utl_P1"))->font());
        m_precio = columna.value(QStringLiteral("PRECIOLISTA"), -1);
        m_costo = columna.value(QStringLiteral("COSTO"), -1);
        m_proveedor = new QLabel(&m_ventana);
        m_proveedor->setFont(f.lblDesc(4)->font());
        m_columnaProveedor = columna.value(QStringLiteral("DESCPROVEEDOR"), -1);
        m_ok = m_precio >= 0 && m_costo >= 0 && m_columnaProveedor >= 0 && m_barra;
        for (const Caja& k : m_cajas) m_ok = m_ok && k.columna >= 0;
        for (const Marca& k : m_marcas) m_ok = m_ok && k.columna >= 0;
    }
    bool ok() const { return m_ok; }
    // The box the scanner types the barcode into.
    QLineEdit* barra() const { return m_barra; }
    void llenar(const benchdb::FilaNativa& fila) {
        for (const Caja& k : m_cajas)
            k.caja->setText(k.importe ? QString::number(fila.real(k.columna), 'f', 2)
                                      : QString::fromUtf8(fila.texto(k.columna)).trimmed());
        for (const Marca& k : m_marcas)
            k.marca->setChecked(!fila.nula(k.columna) && (fila.real(k.columna) != 0 || fila.texto(k.columna) == "t"));
        const double precio = fila.real(m_precio), costo = fila.real(m_costo);
        m_utilidad->setText(costo > 0 && precio > costo ? QString::number((precio - costo) * 100 / costo, 'f', 2)
                                                        : QStringLiteral("0"));
        m_proveedor->setText(QString::fromUtf8(fila.texto(m_columnaProveedor)).trimmed());
    }

private:
    struct Caja {
        QLineEdit* caja;
        int columna;
        bool importe;
    };
    struct Marca {
        QCheckBox* marca;
        int columna;
    };
    QWidget m_ventana;
    std::vector<Caja> m_cajas;
    std::vector<Marca> m_marcas;
    QLineEdit* m_barra = nullptr;
    QLineEdit* m_utilidad = nullptr;
    QLabel* m_proveedor = nullptr;
    int m_precio = -1, m_costo = -1, m_columnaProveedor = -1;
    bool m_ok = false;
};

// The company as generated: a run stopped half-way leaves behind the picture folder and stored
// pictures of its saves (every load would then look for pictures) and the articles it created.
bool restaurar(tv::db::Connection& c) {
    const QString primera = ajustado(QString::number(7780000000000LL), 25),
                  ultima = ajustado(QString::number(7780000099999LL), 25);
    c.errors().clear();
    c.beginTrans();
    c.executeBound(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'RutaImagenes'"), {});
    c.executeBound(QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = NULL WHERE RutaImagen IS NOT NULL"), {});
    c.executeBound(QStringLiteral("DELETE FROM V_MA_Precios WHERE IdArticulo IN (SELECT IDARTICULO FROM V_MA_ARTICULOS "
                                  "WHERE CodigoBarra BETWEEN ? AND ?)"),
                   {primera, ultima});
    c.executeBound(QStringLiteral("DELETE FROM V_MA_ARTICULOS WHERE CodigoBarra BETWEEN ? AND ?"), {primera, ultima});
    if (!c.errors().isEmpty()) {
        std::fprintf(stderr, "restoring the company: %s\n", qPrintable(c.errors().first().description));
        c.rollbackTrans();
        return false;
    }
    c.commitTrans();
    tv::session().gCache->olvidar();
    return true;
}

int medir(const char* motor, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::db::Connection& c = tv::session().gDB->gCnn();
    if (!restaurar(c)) return 1;
    QList<int> elegidos;
    QRandomGenerator azar(58);
    for (int i = 0; i < kCargas; ++i) elegidos << 1 + int(azar.bounded(gArticulos));

    tv::FrmArtAlta& f = tv::frmArtAlta();
    QLineEdit* codigo = f.txtField(8);
    if (qEnvironmentVariableIsSet("BENCH_ARTICULO_LISTA")) {
        tv::db::setBatchObserver([](const QString& sql) { std::printf("  read: %s\n", qPrintable(sql)); });
        codigo->setText(barra(1));
        f.CampoValida(codigo);
        tv::db::setBatchObserver({});
    }
    // Program: the barcode confirmed in the barcode box, for each chosen article; bare: the hand
    // reads of the same articles. A first pass of each warms the caches.
    int cargadas = 0;
    long long sentencias = 0;
    const auto cargar = [&] {
        cargadas = 0;
        const long long antes = c.batchesRun();
        for (int i : elegidos) {
            codigo->setText(barra(i));
            f.CampoValida(codigo);
            if (f.Modificando) ++cargadas;
        }
        sentencias = c.batchesRun() - antes;
        return cargadas == kCargas;
    };
    std::vector<benchdb::Bare> lecturas;
    for (int i : elegidos)
        for (auto& b : lecturasDeCarga(c, i)) lecturas.push_back(std::move(b));
    if (lecturas.size() != size_t(elegidos.size())) {
        std::fprintf(stderr, "%s: the bare load is not one statement\n", motor);
        return 1;
    }
    benchdb::Desnudo d(c);
    const auto pLecturas = d.preparar(lecturas);
    RellenoDesnudo relleno(f, c, lecturas);
    if (!relleno.ok()) {
        std::fprintf(stderr, "%s: the bare statement lacks a column the fill needs\n", motor);
        return 1;
    }
    // As the window: the scanner types the barcode into the barcode box, the article is read by it
    // and its row put into the boxes.
    const benchdb::AlLeer llenar = [&](const benchdb::FilaNativa& fila) { relleno.llenar(fila); };
    const auto cargarDesnudo = [&] {
        for (size_t k = 0; k < lecturas.size(); ++k) {
            relleno.barra()->setText(barra(elegidos[int(k)]));
            if (!d.correr(pLecturas[k], lecturas[k], llenar) || d.filas != 1) {
                std::fprintf(stderr, "%s bare: %s\n", motor, d.filas == 1 ? qPrintable(d.error) : "no article read");
                return false;
            }
        }
        return true;
    };
    const auto leerDesnudo = [&] { return correrDesnudas(d, pLecturas, lecturas, motor); };
    bool ok = cargar() && cargarDesnudo();
    const benchveredicto::Rondas cargas = benchveredicto::alternar(kRondasCarga, cargar, cargarDesnudo, &ok);
    if (!ok) return 1;
    // The load's read alone: the program's statement by barcode through its layer, against the
    // bare statement alone.
    const auto leerPrograma = [&] {
        for (int i : elegidos)
            if (!f.LeerPorCodigoBarra(barra(i))) return false;
        return true;
    };
    ok = leerPrograma() && leerDesnudo();
    const benchveredicto::Rondas lecturasSolas = benchveredicto::alternar(kRondasCarga, leerPrograma, leerDesnudo, &ok);
    if (!ok) return 1;

    // The barcode look-up alone, as the window asks it (trimmed), and the bare indexed look-up.
    const QString buscar = QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(codigobarra)) = ?");
    const auto buscarTodo = [&] {
        for (int i : elegidos) {
            auto rs = tv::lecturaLigada(buscar, {barra(i)});
            if (!rs || rs->eof()) return false;
        }
        return true;
    };
    std::vector<benchdb::Bare> desnudas;
    for (int i : elegidos)
        for (auto& b :
             benchdb::bareOf(c, QStringLiteral("SELECT * FROM V_MA_ARTICULOS WHERE CodigoBarra = ?"), {ajustado(barra(i), 25)}))
            desnudas.push_back(std::move(b));
    const auto pDesnudas = d.preparar(desnudas);
    const auto buscarDesnudo = [&] { return correrDesnudas(d, pDesnudas, desnudas, motor); };
    const benchveredicto::Rondas busquedas = benchveredicto::alternar(kRondas, buscarTodo, buscarDesnudo, &ok);
    if (!ok) return 1;
    QString plan, planCarga;
    {
        const auto b = benchdb::bareOf(c, buscar, {barra(1)});
        if (!b.empty()) plan = benchdb::planNativo(c, b.front().sql, {barra(1)}) + " || " + QString::fromUtf8(b.front().sql);
        const auto l = lecturasDeCarga(c, 1);
        if (!l.empty()) {
            QStringList valores;
            for (const QByteArray& v : l.front().params) valores << QString::fromUtf8(v);
            planCarga = benchdb::planNativo(c, l.front().sql, valores) + " || " + QString::fromUtf8(l.front().sql);
        }
    }
    tv::descargarFrmArtAlta();

    std::printf("%-9s %d barcode loads of %d articles (%d found), %d rounds: median %.1f ms (%.3f ms a load); bare (one "
                "statement: article, list price, four descriptions; then the same texts into the same boxes) %.1f ms\n",
                motor, kCargas, gArticulos, cargadas, kRondasCarga, cargas.medianaPrograma(), cargas.medianaPrograma() / kCargas,
                cargas.medianaDesnudo());
    std::printf("%-9s the load's read alone: median %.1f us a read; the bare statement %.1f us\n", motor,
                lecturasSolas.medianaPrograma() * 1000 / kCargas, lecturasSolas.medianaDesnudo() * 1000 / kCargas);
    std::printf("%-9s barcode look-up, trimmed: median %.1f ms; bare indexed look-up %.1f ms\n", motor,
                busquedas.medianaPrograma(), busquedas.medianaDesnudo());
    std::printf("%-9s plan: %s\n", motor, qPrintable(plan));
    std::printf("%-9s plan of the bare load: %s\n", motor, qPrintable(planCarga));
    veredicto(motor, "load by barcode, ratio to the bare statement and fill", cargas.razon(), 1.5, "x");
    veredicto(motor, "load by barcode, its read alone, ratio to the bare statement", lecturasSolas.razon(), 1.3, "x");
    veredicto(motor, "load by barcode, reads a load", double(sentencias) / kCargas, 6, "lecturas");
    veredicto(motor, "barcode look-up trimmed, ratio to the bare indexed look-up", busquedas.razon(), 1.5, "x");
    std::fflush(stdout);
    return medirGrabacion(motor);
}

// ---- the save ----

constexpr int kGrabaciones = 1000;
constexpr int kBusquedas = 3;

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
    std::vector<std::vector<benchdb::Bare>> desnudas; // each save's statements, when captured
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
    const auto preparadas = d.preparar(r.desnudas.front());
    c.executeNative(QStringLiteral("BEGIN"));
    for (size_t i = 0; i < preparadas.size(); ++i) {
        const benchdb::Bare& b = r.desnudas.front()[i];
        QElapsedTimer t;
        t.start();
        const bool ok = d.correr(preparadas[i], b);
        std::printf("  %s %8.1f us%s: %s\n", que, double(t.nsecsElapsed()) / 1e3, ok ? "" : " (failed)", b.sql.constData());
        QStringList valores;
        for (const QByteArray& v : b.params) valores << QString::fromUtf8(v);
        if (b.sql.startsWith("SELECT")) std::printf("      plan: %s\n", qPrintable(benchdb::planNativo(c, b.sql, valores)));
    }
    c.executeNative(QStringLiteral("ROLLBACK"));
}

// The captured statements on the bare backend, each save's in one transaction (its BEGIN and
// COMMIT sent through the backend's own API too); prepared before the timing, as a program that
// keeps its statements has them ready.
double desnudo(benchdb::Desnudo& d, tv::db::Connection& c, const Corrida& r) {
    const benchdb::Desnudo::Sentencia comenzar = d.preparar("BEGIN"), confirmar = d.preparar("COMMIT");
    std::vector<std::vector<benchdb::Desnudo::Sentencia>> preparadas;
    for (const auto& grabacion : r.desnudas) preparadas.push_back(d.preparar(grabacion));
    QElapsedTimer t;
    t.start();
    for (size_t g = 0; g < r.desnudas.size(); ++g) {
        if (!d.correr(comenzar, {})) {
            std::fprintf(stderr, "bare: BEGIN: %s\n", qPrintable(d.error));
            return -1;
        }
        size_t fallida = 0;
        if (!d.correr(preparadas[g], r.desnudas[g], &fallida)) {
            std::fprintf(stderr, "bare: %s: %s\n", r.desnudas[g][fallida].sql.constData(), qPrintable(d.error));
            c.executeNative(QStringLiteral("ROLLBACK"));
            return -1;
        }
        if (!d.correr(confirmar, {})) {
            std::fprintf(stderr, "bare: COMMIT: %s\n", qPrintable(d.error));
            return -1;
        }
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The best hand query for a new code: the highest numbered code, read from the index of numbered
// codes, and whether its next number is some code already.
std::vector<benchdb::Bare> asignacionAMano(tv::db::Connection& c) {
    return benchdb::bareOf(
        c,
        QStringLiteral(
            "SELECT TOP 1 a.IDARTICULO, CASE WHEN EXISTS (SELECT 1 FROM V_MA_ARTICULOS o WHERE LTRIM(RTRIM(o.IDARTICULO)) = "
            "CAST(CAST(LTRIM(RTRIM(a.IDARTICULO)) AS BIGINT) + 1 AS VARCHAR(20))) THEN 1 ELSE 0 END "
            "FROM V_MA_ARTICULOS a WHERE SUBSTRING(a.IDARTICULO,1,1) = ' ' AND LTRIM(RTRIM(a.IDARTICULO)) NOT LIKE "
            "'%[^0-9]%' AND LEN(LTRIM(RTRIM(a.IDARTICULO))) BETWEEN 1 AND 18 ORDER BY a.IDARTICULO DESC"),
        {});
}

// A save as a careful developer writes it for the same answer, from the values of the program's
// save (so that both write the same rows). Where the program's statements differ:
// - the settings the save goes by: one read of the keys (IN), not one SELECT a key joined by UNION ALL;
// - the new code: the best hand query for it (asignacionAMano), not the program's.
// The rest is what such a developer writes too: the look-up of the barcode (trimmed, as the
// server compares), the check that the new code answers to no article's code or barcode, the
// descriptions typed beside the codes written to their tables, the article's row, and its price
// row with the sale list's name read by the write itself (a name bound from what the window
// read when it opened would undo a rename made meanwhile at another workstation).
std::vector<benchdb::Bare> aMano(tv::db::Connection& c, const std::vector<benchdb::Bare>& programa,
                                 const std::vector<benchdb::Bare>& asignacion) {
    std::vector<benchdb::Bare> out;
    for (const benchdb::Bare& b : programa) {
        // The statement known by its text with PostgreSQL's quoted names and letter case aside.
        const QByteArray t = QByteArray(b.sql).replace('"', "").toUpper();
        if (t.startsWith("SELECT CLAVE, VALOR FROM TA_CONFIGURACION")) {
            QVariantList claves;
            QStringList marcas;
            for (const QByteArray& k : b.params) {
                claves << QString::fromUtf8(k);
                marcas << QStringLiteral("?");
            }
            for (auto& x : benchdb::bareOf(
                     c, QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE IN (%1)").arg(marcas.join(", ")),
                     claves))
                out.push_back(std::move(x));
            continue;
        }
        if (t.contains("NOT LIKE")) { // the program's allocation
            for (const benchdb::Bare& x : asignacion) out.push_back(x);
            continue;
        }
        out.push_back(b);
    }
    return out;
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
        if (!ejecutar(c, QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = ? WHERE IDARTICULO = ?"),
                      {foto, ajustado(codigoDe(i), 25)})) {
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
    // Creations: a first pass keeps the statements and is undone; then rounds of the program's
    // saves and the hand statements for the same saves bare, alternating, each undone outside its timing.
    benchdb::Desnudo dGrabar(c);
    Corrida captura;
    if (!grabar(c, f, alta, true, captura) || !quitar(c, captura.codigos)) return 1;
    const auto asignacionManual = asignacionAMano(c);
    for (auto& g : captura.desnudas) g = aMano(c, g, asignacionManual);
    listar(c, "creation", captura);
    benchveredicto::Rondas altas, cambios;
    Corrida altasPrograma, cambiosPrograma;
    for (int r = 0; r < kRondasGrabacion; ++r) {
        Corrida una;
        const auto programa = [&] {
            if (!grabar(c, f, alta, false, una) || !quitar(c, una.codigos)) return false;
            altas.programa.push_back(una.ms);
            altasPrograma = una;
            return true;
        };
        const auto bare = [&] {
            const double ms = desnudo(dGrabar, c, captura);
            if (ms < 0 || !quitar(c, captura.codigos)) return false;
            altas.desnudo.push_back(ms);
            return true;
        };
        if (!(r % 2 == 0 ? programa() && bare() : bare() && programa())) return 1;
        if (una.codigos != captura.codigos) std::fprintf(stderr, "%s: the measured pass allocated other codes\n", motor);
    }

    // Updates: the same, on rows that stay.
    const int archivosAntes = archivosEn(imagenes.path());
    Corrida capturaCambios;
    if (!grabar(c, f, cambio, true, capturaCambios)) return 1;
    for (auto& g : capturaCambios.desnudas) g = aMano(c, g, asignacionManual);
    listar(c, "update", capturaCambios);
    for (int r = 0; r < kRondasGrabacion; ++r) {
        const auto programa = [&] {
            if (!grabar(c, f, cambio, false, cambiosPrograma)) return false;
            cambios.programa.push_back(cambiosPrograma.ms);
            return true;
        };
        const auto bare = [&] {
            const double ms = desnudo(dGrabar, c, capturaCambios);
            if (ms < 0) return false;
            cambios.desnudo.push_back(ms);
            return true;
        };
        if (!(r % 2 == 0 ? programa() && bare() : bare() && programa())) return 1;
    }
    const int archivosEscritos = archivosEn(imagenes.path()) - archivosAntes;

    // The allocation against the best hand query for its answer: the highest numbered code, read
    // from the index of numbered codes, and whether its next number is some code already.
    benchdb::Desnudo d(c);
    QString codigo;
    const auto asignar = [&] {
        for (int j = 0; j < kGrabaciones; ++j) codigo = f.codigoNuevo();
        return true;
    };
    const auto& maximo = asignacionManual;
    const auto pMaximo = d.preparar(maximo);
    const auto asignarDesnudo = [&] {
        for (int j = 0; j < kGrabaciones; ++j)
            if (!correrDesnudas(d, pMaximo, maximo, motor)) return false;
        return true;
    };
    bool ok = asignar() && asignarDesnudo();
    const benchveredicto::Rondas asignacion = benchveredicto::alternar(kRondas, asignar, asignarDesnudo, &ok);
    if (!ok) return 1;
    QString planAsignacion;
    {
        std::vector<benchdb::Bare> lecturas;
        tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
            if (lecturas.empty())
                for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) lecturas.push_back(std::move(b));
        });
        (void)f.codigoNuevo();
        tv::db::setBatchObserverWithValues({});
        if (!lecturas.empty()) planAsignacion = benchdb::planNativo(c, lecturas.front().sql);
    }

    // The free-code search against the best hand query for its answer: the first gap of the
    // numbered codes, walked in the index's order with each code paired with the next, then
    // whether some article answers to that number (its code trimmed, or any barcode column).
    QString libre;
    long long sentenciasBusqueda = 0;
    const auto buscarLibre = [&] {
        const long long antes = c.batchesRun();
        for (int j = 0; j < kBusquedas; ++j) {
            libre = QStringLiteral("0");
            f.BuscarCodigoLibre(libre);
        }
        sentenciasBusqueda = c.batchesRun() - antes;
        return true;
    };
    const QString numerados = QStringLiteral("SUBSTRING(IDARTICULO,1,1) = ' ' AND LTRIM(RTRIM(IDARTICULO)) NOT LIKE '%[^0-9]%' "
                                             "AND LEN(LTRIM(RTRIM(IDARTICULO))) BETWEEN 1 AND 18");
    // The walk as each engine runs it best: PostgreSQL pairs the codes with a window over one ordered
    // read; SQLite (which gathers a window's whole partition first) seeks each code's successor.
    const QString ventana = QStringLiteral(
        "SELECT TOP 1 n + 1 FROM (SELECT CAST(LTRIM(RTRIM(IDARTICULO)) AS BIGINT) AS n, "
        "LEAD(CAST(LTRIM(RTRIM(IDARTICULO)) AS BIGINT)) OVER (ORDER BY IDARTICULO) AS p FROM V_MA_ARTICULOS "
        "WHERE IDARTICULO > ? AND IDARTICULO < '!' AND %1) x WHERE p IS NULL OR p <> n + 1");
    const QString buscada = QStringLiteral(
        "SELECT TOP 1 CAST(LTRIM(RTRIM(a.IDARTICULO)) AS BIGINT) + 1 FROM V_MA_ARTICULOS a WHERE a.IDARTICULO > ? AND "
        "a.IDARTICULO < '!' AND %1 AND COALESCE((SELECT TOP 1 CAST(LTRIM(RTRIM(b.IDARTICULO)) AS BIGINT) FROM V_MA_ARTICULOS b "
        "WHERE b.IDARTICULO > a.IDARTICULO AND b.IDARTICULO < '!' AND %2 ORDER BY b.IDARTICULO), 0) <> "
        "CAST(LTRIM(RTRIM(a.IDARTICULO)) AS BIGINT) + 1 ORDER BY a.IDARTICULO");
    QString numeradosA = numerados, numeradosB = numerados;
    numeradosA.replace(QLatin1String("IDARTICULO"), QLatin1String("a.IDARTICULO"));
    numeradosB.replace(QLatin1String("IDARTICULO"), QLatin1String("b.IDARTICULO"));
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const auto recorrido = benchdb::bareOf(c, pg ? ventana.arg(numerados) : buscada.arg(numeradosA, numeradosB),
                                           {ajustado(QStringLiteral("1"), 25)});
    const QString n25 = ajustado(QString::number(hueco()), 25);
    std::vector<benchdb::Bare> responde;
    for (const char* col :
         {"IDARTICULO", "CodigoBarra", "CODIGOBARRADUN", "CODIGOBARRA1", "CODIGOBARRA2", "CODIGOBARRA3", "CODIGOBARRA4"})
        for (auto& b :
             benchdb::bareOf(c, QStringLiteral("SELECT 1 FROM V_MA_ARTICULOS WHERE %1 = ?").arg(QLatin1String(col)), {n25}))
            responde.push_back(std::move(b));
    for (auto& b : benchdb::bareOf(c, QStringLiteral("SELECT 1 FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(IDARTICULO)) = ?"),
                                   {QString::number(hueco())}))
        responde.push_back(std::move(b));
    const auto pRecorrido = d.preparar(recorrido), pResponde = d.preparar(responde);
    const auto buscarDesnudo = [&] {
        for (int j = 0; j < kBusquedas; ++j)
            if (!correrDesnudas(d, pRecorrido, recorrido, motor) || !correrDesnudas(d, pResponde, responde, motor)) return false;
        return true;
    };
    ok = buscarLibre() && buscarDesnudo();
    const benchveredicto::Rondas busqueda = benchveredicto::alternar(3, buscarLibre, buscarDesnudo, &ok);
    if (!ok) return 1;
    QString plan;
    if (!recorrido.empty()) {
        std::vector<benchdb::Bare> leida;
        tv::db::setBatchObserverWithValues([&](const QString& sql, const QVariantList& valores, bool nativo) {
            if (leida.empty())
                for (auto& b : benchdb::bareOf(c, sql, valores, nativo)) leida.push_back(std::move(b));
        });
        QString x = QStringLiteral("0");
        f.BuscarCodigoLibre(x);
        tv::db::setBatchObserverWithValues({});
        if (!leida.empty()) plan = benchdb::planNativo(c, leida.front().sql, {ajustado(QStringLiteral("1"), 25)});
    }
    tv::descargarFrmArtAlta();

    // The company as it was: no picture folder, no stored pictures.
    ejecutar(c, QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'RutaImagenes'"));
    c.beginTrans();
    for (int i : elegidos)
        ejecutar(c, QStringLiteral("UPDATE V_MA_ARTICULOS SET RutaImagen = NULL WHERE IDARTICULO = ?"),
                 {ajustado(codigoDe(i), 25)});
    c.commitTrans();
    tv::session().gCache->olvidar();

    std::printf("%-9s %d creations, %d rounds: median %.1f ms (%.3f ms a save, %.2f statements a save); the hand statements "
                "bare, one transaction a save, %.1f ms\n",
                motor, kGrabaciones, kRondasGrabacion, altas.medianaPrograma(), altas.medianaPrograma() / kGrabaciones,
                double(altasPrograma.sentencias) / kGrabaciones, altas.medianaDesnudo());
    std::printf("%-9s %d updates, %d rounds: median %.1f ms (%.3f ms a save, %.2f statements a save); the hand statements "
                "bare %.1f ms; picture files written %d\n",
                motor, kGrabaciones, kRondasGrabacion, cambios.medianaPrograma(), cambios.medianaPrograma() / kGrabaciones,
                double(cambiosPrograma.sentencias) / kGrabaciones, cambios.medianaDesnudo(), archivosEscritos);
    std::printf("%-9s allocation (%s): median %.1f us; the hand query bare %.1f us\n", motor, qPrintable(codigo.trimmed()),
                asignacion.medianaPrograma() * 1000 / kGrabaciones, asignacion.medianaDesnudo() * 1000 / kGrabaciones);
    std::printf("%-9s free-code search (%s, %.0f statements): median %.1f ms; the hand queries bare (gap walk, then the "
                "number's look-ups) %.1f ms\n",
                motor, qPrintable(libre), double(sentenciasBusqueda) / kBusquedas, busqueda.medianaPrograma() / kBusquedas,
                busqueda.medianaDesnudo() / kBusquedas);
    std::printf("%-9s allocation plan: %s\n", motor, qPrintable(planAsignacion));
    std::printf("%-9s free-code search plan: %s\n", motor, qPrintable(plan));
    veredicto(motor, "creation, ratio to the hand statements bare", altas.razon(), 1.5, "x");
    veredicto(motor, "creation, statements a save", double(altasPrograma.sentencias) / kGrabaciones, 22, "sentencias");
    veredicto(motor, "update, ratio to the hand statements bare", cambios.razon(), 1.5, "x");
    veredicto(motor, "update, statements a save", double(cambiosPrograma.sentencias) / kGrabaciones, 14, "sentencias");
    veredicto(motor, "update, picture files written", archivosEscritos, 0, "archivos");
    veredicto(motor, "code allocation, ratio to the hand query", asignacion.razon(), 2, "x");
    veredicto(motor, "free-code search (gap half-way) finishes within the 30 s statement limit",
              busqueda.medianaPrograma() / kBusquedas / 1000, 30, "s");
    veredicto(motor, "free-code search, ratio to the hand queries", busqueda.razon(), 2, "x");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    return benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--articulos="), gArticulos,
                                   QStringLiteral("articulos_variados"), QStringLiteral("tv_bench_articulos_variados"), generar,
                                   [](const char* motor, const QString& texto) { return medir(motor, texto); });
}
