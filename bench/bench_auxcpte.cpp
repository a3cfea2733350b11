// The print preparation of one voucher with 1,000 other concepts and 1,000 work-order tasks, and of
// one with 1,000 supplies carrying batches (their dispatch data, markers and summary), on SQLite
// and (with TV_BENCH_PG) on PostgreSQL, against the bare backend writing the same rows (the
// owner's earlier rows deleted, then one prepared insert per row, in one transaction), the two by
// turns. Prints the medians of each, their median ratio and the statements the preparation sent
// per row written (per supply for the second voucher). The company is made once and kept (the
// cache folder's auxcpte_<rows>_<batches>, the server's tv_bench_auxcpte_<rows>_<batches>).
//
// Goals, on both backends: the supplies within 2x of the bare writes, at most 1.1 statements a
// supply (a verdict line each); the other figures are printed for comparison.
//
//   bench_auxcpte [--only=concepts|supplies]   exit 0: measured, goals met; 2: a goal not met; 1: failed
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "veredicto.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "printing/vouchers/auxcomprobantes.h"
#include <QApplication>
#include <cstdio>
#include <string>

namespace {

constexpr int kFilas = 1000;
constexpr int kRondas = 11;
const QString kClave = QStringLiteral("000100000123B");
const QString kClaveInsumos = QStringLiteral("000100000124B");
// The supplies' batches: each of kLotes batches serves kFilas / kLotes supplies, one in ten
// batches has no dispatch data.
constexpr int kLotes = 250;

// The company: the schema, one invoice with its concepts and tasks and one with its supplies and
// their batches. Kept between runs under a name of its size (benchdb's cache).
bool generar(const QString& texto, QString* error) {
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    c.beginTrans();
    bool ok = true;
    auto insertar = [&](const QString& sql, const QVariantList& valores) {
        c.errors().clear();
        c.executeBound(sql, valores);
        ok = ok && c.errors().isEmpty();
    };
    insertar("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Moneda, Importe, UNegocio)"
             " VALUES ('FC', ?, 0, '1', 1234567.89, '   1')",
             {kClave});
    insertar("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES ('FormaDePago_UN_1', 'DATOS',"
             " 'SI', 'Transferencia bancaria')",
             {});
    insertar("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion)"
             " VALUES ('FC', ?, 0, 'EN', 'Entrega en obra de O''Hara')",
             {kClave});
    insertar("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Moneda, Importe, UNegocio, CondicionIva)"
             " VALUES ('FC', ?, 0, '1', 121000, '   1', '5')",
             {kClaveInsumos});
    for (int i = 1; i <= kLotes; ++i)
        if (i % 10 != 0)
            insertar("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion) VALUES (?, 'INTI', ?)",
                     {QStringLiteral("L-%1").arg(i, 5, 10, QLatin1Char('0')),
                      QStringLiteral("Despacho 26001IC0400%1X").arg(i, 4, 10, QLatin1Char('0'))});
    for (int i = 1; i <= kFilas; ++i) {
        insertar("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IdUnidad,"
                 " CANTIDAD, IMPORTE, IMPORTE_S_IVA, AlicIVA, Total, Nro_Lote, Nro_Serie, PorcDto, ControladoPor,"
                 " CANTIDAD_ORIGEN) VALUES ('FC', ?, 0, ?, ?, 'UN', 2, 100, 100, 21, 200, ?, '2', 0, '1', 2)",
                 {kClaveInsumos, QStringLiteral("ART%1").arg(i % 300), QStringLiteral("Articulo %1").arg(i),
                  QStringLiteral("L-%1").arg(1 + i % kLotes, 5, 10, QLatin1Char('0'))});
        insertar("INSERT INTO V_MV_CPTE_Observ (TC, IdComprobante, IdComplemento, Tipo_Obs, Observacion, Importe,"
                 " Importe_S_IVA) VALUES ('FC', ?, 0, 'OC', ?, ?, ?)",
                 {kClave, QStringLiteral("Concepto %1 del cliente").arg(i), 121.0 * i, 100.0 * i});
        insertar("INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IDTAREA, Descripcion, Horas,"
                 " valorhora, Total, valorHora_S_Iva) VALUES ('FC', ?, 0, ?, ?, ?, 1000, ?, ?)",
                 {kClave, QStringLiteral("T%1").arg(i), QStringLiteral("Tarea %1").arg(i), 15 * (i % 40), 250.0 * (i % 40),
                  206.61 * (i % 40)});
    }
    return benchdb::terminarCarga(c, ok, error);
}

constexpr int kValores = 28;
const QString kInsert = QStringLiteral(
    "INSERT INTO AUX_MV_CPTE (Usuario, TC, IdComprobante, IdComplemento, Tipo, Seccion, Encabezado, PieDePagina,"
    " FormaDePago, IMPORTEENLETRAS, Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7, Columna8,"
    " Columna9, Columna10, Columna11, Columna12, Columna13, Columna14, Columna15, Columna16, COLUMNA17, CANTIDAD_ORIGEN)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const char* kColumnas = "TC, IdComprobante, IdComplemento, Tipo, Seccion, Encabezado, PieDePagina, FormaDePago,"
                        " IMPORTEENLETRAS, Columna1, Columna2, Columna3, Columna4, Columna5, Columna6, Columna7,"
                        " Columna8, Columna9, Columna10, Columna11, Columna12, Columna13, Columna14, Columna15,"
                        " Columna16, COLUMNA17, CANTIDAD_ORIGEN";

// The same rows, as the preparation left them, written through the backend's own API
// (benchdb::Desnudo: each statement prepared once, the values bound in their kinds): the earlier
// rows of the owner deleted and one insert a row, in one transaction.
class Bare {
public:
    Bare(tv::db::Connection& c, const QList<QVariantList>& filas) : c(c), d(c) {
        borrar = benchdb::bareOf(c, QStringLiteral("DELETE FROM AUX_MV_CPTE WHERE Usuario = ?"), {kDueno}).front();
        for (const QVariantList& f : filas) {
            QVariantList valores{kDueno};
            valores << f;
            insertar.push_back(benchdb::bareOf(c, kInsert, valores).front());
        }
        pBorrar = d.preparar(borrar.sql);
        if (!insertar.empty()) pInsertar = d.preparar(insertar.front().sql);
    }
    bool operator()() {
        c.executeNative(QStringLiteral("BEGIN"));
        bool ok = d.correr(pBorrar, borrar);
        for (size_t k = 0; ok && k < insertar.size(); ++k) ok = d.correr(pInsertar, insertar[k]);
        c.executeNative(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return ok && c.errors().isEmpty();
    }
    QString error() const { return d.error.isEmpty() && !c.errors().isEmpty() ? c.errors().first().description : d.error; }

private:
    static inline const QString kDueno = QStringLiteral("bare|bench");
    tv::db::Connection& c;
    benchdb::Desnudo d;
    benchdb::Bare borrar;
    std::vector<benchdb::Bare> insertar;
    benchdb::Desnudo::Sentencia pBorrar, pInsertar;
};

// One voucher prepared again and again, by turns with the bare writes of the rows it leaves.
// porInsumo: the statements are counted per supply (the voucher's kFilas supplies), not per row
// written. meta: the goal of the ratio (0: none stated, the figure only printed).
bool medir(const char* backend, const QString& numero, const char* que, bool porInsumo, double meta) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    bool completo = true;
    auto preparar = [&] {
        QString tc = QStringLiteral("FC");
        completo = tv::ModGlobal::GeneraAuxiliarComprobantes(tc, QStringLiteral("0001"), numero, QStringLiteral("B"),
                                                             QStringLiteral("0"), 3, {}, {}, {}, {}, {}, {}, {}, false) &&
                   completo;
        return true;
    };
    // The first run warms the caches up and leaves the rows the bare side writes.
    const long long antes = c.batchesRun();
    preparar();
    const long long sentencias = c.batchesRun() - antes;
    QList<QVariantList> leidas;
    auto rs = c.executeBound(
        QStringLiteral("SELECT %1 FROM AUX_MV_CPTE WHERE Usuario <> ? ORDER BY ID").arg(QLatin1String(kColumnas)),
        {QStringLiteral("bare|bench")});
    for (; rs && !rs->eof(); rs->moveNext()) {
        QVariantList f;
        for (int i = 0; i < rs->fieldCount(); ++i) f << rs->value(i);
        leidas << f;
    }
    rs.reset();
    const int filas = int(leidas.size());
    Bare bare(c, leidas);
    if (!bare()) {
        std::fprintf(stderr, "%s bare: %s\n", backend, qPrintable(bare.error()));
        return false;
    }
    bool ok = true;
    const benchveredicto::Rondas r = benchveredicto::alternar(
        kRondas, preparar, [&] { return bare(); }, &ok);
    if (!ok) {
        std::fprintf(stderr, "%s bare: %s\n", backend, qPrintable(bare.error()));
        return false;
    }
    std::printf("%-9s voucher of %s: %d rows, %.1f ms, bare delete and inserts %.1f ms (medians of %d alternating rounds);"
                " ratio %.2f; %lld statements, %.3f per %s%s\n",
                backend, que, filas, r.medianaPrograma(), r.medianaDesnudo(), kRondas, r.razon(), sentencias,
                double(sentencias) / double(porInsumo ? kFilas : filas), porInsumo ? "supply" : "row",
                completo ? "" : " (SOME STATEMENTS FAILED)");
    if (meta > 0)
        benchveredicto::veredicto("auxcpte", backend, std::string("print preparation of ") + que + ", ratio to the bare writes",
                                  r.razon(), meta, "x");
    if (porInsumo) // many rows a statement: at most 1.1 statements a supply
        benchveredicto::veredicto("auxcpte", backend, std::string("print preparation of ") + que + ", statements per supply",
                                  double(sentencias) / kFilas, 1.1, "sentencias");
    return completo;
}

// Which vouchers to measure ("--only=concepts" or "--only=supplies": one of them, for a profile).
QString g_solo;

bool medirAmbos(const char* backend) {
    // The goal: the supplies within 2x of the bare writes.
    bool ok = true;
    if (g_solo != QLatin1String("supplies"))
        ok = medir(backend, QStringLiteral("00000123"), "1000 other concepts and 1000 tasks", false, 0);
    if (g_solo != QLatin1String("concepts"))
        ok = medir(backend, QStringLiteral("00000124"), "1000 supplies with batches", true, 2.0) && ok;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--only="))) g_solo = a.mid(7);
    // The company's name says what it holds, so that runs side by side share it (one generates it,
    // the other waits) instead of each dropping the other's.
    const QString tamano = QStringLiteral("%1_%2").arg(kFilas).arg(kLotes);
    int r = benchdb::enAmbosMotores(
        false, "auxcpte_" + tamano, "tv_bench_auxcpte_" + tamano, generar,
        [](const char* motor, const QString& texto) { return benchdb::abrirSesion(texto) && medirAmbos(motor) ? 0 : 1; });
    return r ? 1 : benchveredicto::incumplidas() ? 2 : 0;
}
