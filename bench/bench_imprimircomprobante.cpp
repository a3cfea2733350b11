// The voucher print as the card's launcher makes it: 1,000 random vouchers of a company with
// 100,000 (invoices with their payment footer, electronic credit notes, payments, receipts and
// order notes with two section rules), three copies each, to the file destination through
// ModGlobal::ImprimirComprobante. By turns with it, the report renderer printing the same reports
// with the same selections bare (the same number of prints: copies and section prints); medians
// and the ratio. It prints the statements of the voucher print per type beside the renderer's.
//
// Goals: within 1.3x of the renderer bare; an FC with three copies at most 10 reads of its own
// beside the renderer's prints (a verdict each).
//
//   bench_imprimircomprobante [--vouchers=N] [--only-postgres]   exit 0: goals met; 2: one not met; 1: failed
//   (default 100,000 vouchers; TV_BENCH_PG=<libpq text> adds PostgreSQL)
#include "benchdb.h"
#include "veredicto.h"
#include "common/text/formulas.h"
#include "data/cachesesion.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "printing/reports/tvprint2.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "printing/vouchers/imprimircomprobante.h"
#include <QApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

int g_vouchers = 100000;
const char* const kTipos[] = {"FC", "NC", "OPG", "CB", "NP"};
const QString kClavePuesto = QStringLiteral("BENCH|PUESTO");

QString id(int k) { return QStringLiteral("0001%1A").arg(k, 8, 10, QLatin1Char('0')); }

// Voucher k is of type k % 5; every voucher has two work-table rows (supply rows of two articles
// of different rubros) owned as the print preparation owns them, and the order notes two supplies.
bool generar(const QString& texto, QString* error) {
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    const QString n = QString::number(g_vouchers - 1);
    const QString usuario = benchdb::quoted(tv::ModGlobal::UsuarioPuesto()), clave = benchdb::quoted(kClavePuesto);
    const QString tipo = "CASE k % 5 WHEN 0 THEN 'FC' WHEN 1 THEN 'NC' WHEN 2 THEN 'OPG' WHEN 3 THEN 'CB' ELSE 'NP' END";
    const QString idk = pg ? "'0001' || lpad(k::text, 8, '0') || 'A'" : "'0001' || printf('%08d', k) || 'A'";
    const QString serie = pg ? "generate_series(0, " + n + ") k"
                             : "(WITH RECURSIVE s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k < " + n +
                                   ") SELECT k FROM s)";
    const QString dueno = "CASE WHEN k % 5 IN (2, 3) THEN " + clave + " ELSE " + usuario + " END";
    std::fprintf(stderr, "generating %d vouchers\n", g_vouchers);
    // Bulk rows in the backend's own words (PostgreSQL's names are the schema's upper-case quoted
    // ones): the rewriting is not what is measured here.
    auto n_ = [&](const char* nombre) {
        return pg ? "\"" + QString::fromLatin1(nombre).toUpper() + "\"" : QString::fromLatin1(nombre);
    };
    auto cols = [&](std::initializer_list<const char*> l) {
        QStringList o;
        for (const char* x : l) o << n_(x);
        return "(" + o.join(", ") + ")";
    };
    const QStringList sql{
        "INSERT INTO " + n_("V_MV_CPTE") + " " +
            cols({"TC", "IdComprobante", "IdComplemento", "Cuenta", "Nombre", "Importe", "UNegocio"}) + " SELECT " + tipo + ", " +
            idk + ", 0, '1', 'Cliente', 100, '   1' FROM " + serie,
        "INSERT INTO " + n_("V_MV_CPTE_ELECTRONICOS") + " " + cols({"TC", "IDCOMPROBANTE", "CAE"}) + " SELECT 'NC', " + idk +
            ", '1' FROM " + serie + " WHERE k % 5 = 1",
        "INSERT INTO " + n_("AUX_MV_CPTE") + " " +
            cols({"Usuario", "TC", "IdComprobante", "IdComplemento", "Tipo", "Columna1", "Columna2"}) + " SELECT " + dueno +
            ", " + tipo + ", " + idk + ", 0, 'IN', 'MIL', 'Milanesa' FROM " + serie,
        "INSERT INTO " + n_("AUX_MV_CPTE") + " " +
            cols({"Usuario", "TC", "IdComprobante", "IdComplemento", "Tipo", "Columna1", "Columna2"}) + " SELECT " + dueno +
            ", " + tipo + ", " + idk + ", 0, 'IN', 'CER', 'Cerveza' FROM " + serie,
        "INSERT INTO " + n_("V_MV_CPTEINSUMOS") + " " + cols({"TC", "IDCOMPROBANTE", "IDARTICULO", "DESCRIPCION", "CANTIDAD"}) +
            " SELECT 'NP', " + idk + ", 'MIL', 'Milanesa', 1 FROM " + serie + " WHERE k % 5 = 4",
        "INSERT INTO " + n_("V_MV_CPTEINSUMOS") + " " + cols({"TC", "IDCOMPROBANTE", "IDARTICULO", "DESCRIPCION", "CANTIDAD"}) +
            " SELECT 'NP', " + idk + ", 'CER', 'Cerveza', 1 FROM " + serie + " WHERE k % 5 = 4",
        "INSERT INTO " + n_("V_MA_ARTICULOS") + " " + cols({"IDARTICULO", "DESCRIPCION", "IdRubro"}) +
            " VALUES ('MIL', 'Milanesa', '   1'), ('CER', 'Cerveza', '   2')",
        pg ? "VACUUM ANALYZE" : "ANALYZE"};
    for (const QString& s : sql) {
        c.errors().clear();
        c.executeNative(s);
        if (!c.errors().isEmpty()) {
            *error = c.errors().first().description + " in " + s.left(200);
            return false;
        }
    }
    return true;
}

QString plantilla() {
    return QStringLiteral(R"({ "formato": "cliepro-reporte", "titulo": "Comprobante",
        "pagina": { "tamano": [200, 140], "margenes": [5, 5, 5, 5] },
        "datos": { "tabla": "AUX_MV_CPTE", "uniones": [
          { "tabla": "V_MV_CPTE", "tipo": "izquierda", "enlaces": [["V_MV_CPTE.TC", "AUX_MV_CPTE.TC"],
              ["V_MV_CPTE.IDCOMPROBANTE", "AUX_MV_CPTE.IDCOMPROBANTE"], ["V_MV_CPTE.IDCOMPLEMENTO", "AUX_MV_CPTE.IDCOMPLEMENTO"]] } ] },
        "secciones": {
          "encabezadoReporte": { "alto": 20, "elementos": [
            { "texto": "{@NombreEmpresa} {@Direccion} {@Encabezado} {@CodigoPostal}", "ancho": 190, "alto": 5 },
            { "texto": "{@PieDePagina}", "y": 6, "ancho": 190, "alto": 5 } ] },
          "detalle": [ { "alto": 5, "elementos": [
            { "texto": "{V_MV_CPTE.IDCOMPROBANTE} {V_MV_CPTE.NOMBRE} {AUX_MV_CPTE.COLUMNA1} {AUX_MV_CPTE.COLUMNA2}", "ancho": 190, "alto": 5 } ] } ] } })");
}

int medir(const char* nombre, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    s.gClavePuesto = kClavePuesto;
    tv::db::Connection& c = s.gDB->gCnn();
    QTemporaryDir dir;
    const QString archivo = dir.filePath("cpte.rpt");
    {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(plantilla().toUtf8());
    }
    // The settings of this run: the company, three copies of every type, two section rules.
    const QStringList preparar{"DELETE FROM TA_REPORTES", "DELETE FROM TA_CONFIG_IMP_CPTE", "DELETE FROM TA_CONFIGURACION"};
    for (const QString& q : preparar) c.exec(q);
    auto bound = [&](const QString& q, const QVariantList& v) { c.executeBound(q, v); };
    for (const char* t : kTipos) {
        bound("INSERT INTO TA_REPORTES (NOMBRE, Archivo) VALUES (?, ?)", {QString(t) + "-A", archivo});
        bound("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, Impresora, CantCopias, CantLineas, DestinoDefault) "
              "VALUES (?, 'A', '', '3', '0', 'Impresora')",
              {QString::fromLatin1(t)});
    }
    const QList<QStringList> cfg{{"NOMBRE", "Ferreteria Norte", ""},
                                 {"CALLE", "Mitre", ""},
                                 {"NUMERO", "120", ""},
                                 {"LOCALIDAD", "Centro", ""},
                                 {"TELEFONO", "555", ""},
                                 {"copias_efactura", "3", ""},
                                 {"LEYENDACOMPROBANTES", "Gracias por su compra", ""},
                                 {"NPS_IMPRESION_COCINA", "Cocina|", "1|"},
                                 {"NPS_IMPRESION_BARRA", "Barra|", "2|"}};
    for (const QStringList& k : cfg)
        bound("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR, VALORAUX) VALUES (?, 'DATOS', ?, ?)", {k[0], k[1], k[2]});
    s.gCache->olvidar();

    tv::reportes::TvPrint2& p = tv::ModGlobal::gImpresion();
    p.setRutaAplicacion(dir.path() + "/");
    p.PropiedadReporte("PrintFileName", dir.filePath("salida.pdf"));
    p.PropiedadReporte("PrintFileType", tv::reportes::kArchivoPdf);

    QRandomGenerator rnd(47);
    QList<int> muestra;
    for (int i = 0; i < 1000; ++i) muestra << rnd.bounded(g_vouchers);

    struct Impreso {
        QString tc, id, formula;
        QStringList orden;
    };
    QList<Impreso> impresos;
    QHash<QString, long long> lecturas, cuantos;
    long long lotesPrograma = 0, lotesBare = 0;
    // The sample is printed in slices, each round one slice by both sides: a round of a hundred
    // vouchers takes seconds, so the machine's other work weighs on both sides of a round alike,
    // and the median of many rounds holds still where that of three rounds of the whole sample
    // moved by a tenth between runs.
    constexpr int kTrozo = 100;
    const int trozos = int((muestra.size() + kTrozo - 1) / kTrozo);
    auto programaTrozo = [&](int t) {
        const long long lotes0 = c.batchesRun();
        for (int j = t * kTrozo; j < qMin<int>(int(muestra.size()), (t + 1) * kTrozo); ++j) {
            const int k = muestra[j];
            Impreso i{kTipos[k % 5], id(k), QString(), {QString()}};
            int destino = p.DestinoArchivo();
            bool contable = false;
            const long long antes = c.batchesRun();
            tv::ModGlobal::ImprimirComprobante(i.tc, i.id, "0", QString(), i.orden, i.formula, {QString()}, destino, false,
                                               QString(), QString(), contable, false);
            lecturas[i.tc] += c.batchesRun() - antes;
            ++cuantos[i.tc];
            if (j < impresos.size()) impresos[j] = i;
            else impresos << i;
        }
        lotesPrograma += c.batchesRun() - lotes0;
        return true;
    };
    // The renderer bare: the same report, selections and number of prints, no voucher logic.
    auto bareTrozo = [&](int t) {
        const long long lotes1 = c.batchesRun();
        for (int j = t * kTrozo; j < qMin<int>(int(impresos.size()), (t + 1) * kTrozo); ++j) {
            const Impreso& i = impresos[j];
            for (int copia = 0; copia < 3; ++copia) {
                p.ImprimirReporte(archivo, i.orden, i.formula, QString());
                if (i.tc == "NP")
                    for (const char* a : {"MIL", "CER"})
                        p.ImprimirReporte(archivo, i.orden,
                                          "(" + i.formula + ") AND ( {AUX_MV_CPTE.COLUMNA1}=" + tv::LiteralFormula(a) + " )",
                                          QString());
            }
        }
        lotesBare += c.batchesRun() - lotes1;
        return true;
    };
    // The whole sample once each, untimed: the caches warmed up and the bare side given its
    // selections.
    for (int t = 0; t < trozos; ++t) programaTrozo(t);
    for (int t = 0; t < trozos; ++t) bareTrozo(t);
    // Each side is called once a round: its own count of calls is the round. The statements are
    // those of the last sweep of the sample, caches warm.
    int rondaP = 0, rondaB = 0;
    const int kRondas = 3 * trozos; // the whole sample three times, as many prints as before
    const auto ultimaVuelta = [&](int ronda) { return ronda == 2 * trozos; };
    const benchveredicto::Rondas r = benchveredicto::alternar(
        kRondas,
        [&] {
            if (ultimaVuelta(rondaP)) {
                lecturas.clear();
                cuantos.clear();
                lotesPrograma = 0;
            }
            return programaTrozo(rondaP++ % trozos);
        },
        [&] {
            if (ultimaVuelta(rondaB)) lotesBare = 0;
            return bareTrozo(rondaB++ % trozos);
        });
    const double n = qMin<double>(kTrozo, qMax<qsizetype>(1, impresos.size()));
    std::printf("%s %d vouchers: %lld printed, 3 copies each, %.2f ms per voucher; renderer bare %.2f ms (medians of %d "
                "alternating rounds of %d vouchers); ratio %.2f\n",
                nombre, g_vouchers, qlonglong(impresos.size()), r.medianaPrograma() / n, r.medianaDesnudo() / n, kRondas,
                kTrozo, r.razon());
    std::printf("%s statements: %lld through the voucher print, %lld bare\n", nombre, lotesPrograma, lotesBare);
    for (const char* tc : kTipos) {
        const int copias = 3 * (QString(tc) == "NP" ? 3 : 1);
        std::printf("%s   %-3s: %.1f statements per voucher (%d of them the renderer's prints)\n", nombre, tc,
                    double(lecturas[tc]) / qMax(1LL, cuantos[tc]), copias);
    }
    // The goals: within 1.3x of the renderer bare; an invoice with footer and three copies at most
    // 10 reads of its own beside the renderer's prints.
    benchveredicto::veredicto("imprimircomprobante", nombre, "voucher print: ratio to the renderer bare", r.razon(), 1.3, "x");
    benchveredicto::veredicto("imprimircomprobante", nombre, "voucher print: reads of its own for an FC of three copies",
                              double(lecturas["FC"]) / qMax(1LL, cuantos["FC"]) - 3, 10, "lecturas");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is known
    const int r = benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--vouchers="), g_vouchers,
                                          QStringLiteral("imprimircpte"), QStringLiteral("tv_bench_imprcpte"), generar, medir);
    return r ? 1 : benchveredicto::incumplidas() ? 2 : 0;
}
