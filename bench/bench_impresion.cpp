// The voucher printer's settings and check, as each voucher print makes them: 1,000 reads of the
// settings of random voucher types and letters for a station, each followed by the printer check
// against the installed printers of a private CUPS daemon with 50 queues (named as a remote
// desktop names them, so the check needs its second pass). By turns with it, the bare select on
// the backend's own API (prepared once) and one bare CUPS request per call; medians and the
// ratio. It prints the statements and the CUPS requests of each call.
//
// Goals: one read and one CUPS request per call, within 1.5x of the bare side (a verdict each).
//
//   bench_impresion [--types=N] [--only-postgres]   exit 0: goals met; 2: a goal not met; 1: failed
//   (CUPS_SERVER and TV_CUPS_PPD from scripts/cups.sh; TV_BENCH_PG=<libpq text> adds PostgreSQL)
#include "benchdb.h"
#include "veredicto.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/impresoras.h"
#include "platform/msgbox.h"
#include "printing/reports/tvprint2.h"
#include "printing/vouchers/impresoracomprobante.h"
#include "printing/vouchers/verificacionimpresora.h"
#include <QApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>
#include <cups/cups.h>

namespace {

int g_tipos = 40;
const int kPuestos = 50;
const char* const kLetras[] = {"A", "B", "C", "X"};

QString tipo(int i) { return QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')); }
QString puesto(int i) { return QStringLiteral("PC%1|cajero").arg(i, 2, 10, QLatin1Char('0')); }

// Every type and letter has the row of all stations and one row per station; the stations'
// printers are named as a remote desktop shows them from another session.
bool generar(const QString& texto, QString* error) {
    tv::db::Connection c;
    if (!benchdb::abrirConEsquema(c, texto)) return false;
    c.exec(QStringLiteral("BEGIN TRANSACTION"));
    for (int t = 0; t < g_tipos; ++t)
        for (const char* l : kLetras)
            for (int p = -1; p < kPuestos; ++p) {
                c.errors().clear();
                c.executeBound(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, USUARIO, Impresora, CantCopias, "
                                              "CantLineas, DestinoDefault) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                               {tipo(t), QString::fromLatin1(l), p < 0 ? QVariant() : QVariant(puesto(p)),
                                QStringLiteral("Caja %1 (redireccionado 3)|TS003").arg(qMax(p, 0)), QStringLiteral("2"),
                                QStringLiteral("60"), QStringLiteral("Impresora")});
                if (!c.errors().isEmpty()) {
                    *error = c.errors().first().description;
                    return false;
                }
            }
    c.exec(QStringLiteral("COMMIT TRANSACTION"));
    return true;
}

QString lp(const QString& programa, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAll());
}

// The bare request: the printers with the attributes the program asks for, every value read.
int64_t cupsBare() {
    static const char* const atributos[] = {"printer-name", "printer-info", "device-uri", "printer-type"};
    ipp_t* pedido = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, atributos);
    ipp_t* r = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    int64_t bytes = 0;
    if (!r) return 0;
    for (ipp_attribute_t* a = ippFirstAttribute(r); a; a = ippNextAttribute(r))
        if (ippGetValueTag(a) == IPP_TAG_INTEGER || ippGetValueTag(a) == IPP_TAG_ENUM) bytes += ippGetInteger(a, 0);
        else if (const char* s = ippGetString(a, 0, nullptr)) bytes += int64_t(strlen(s));
    ippDelete(r);
    return bytes;
}

int medir(const char* nombre, const QString& texto) {
    if (!benchdb::abrirSesion(texto)) return 1;
    tv::Session& s = tv::session();
    tv::db::Connection& c = s.gDB->gCnn();
    tv::reportes::TvPrint2& imp = tv::ModGlobal::gImpresion();
    QRandomGenerator rnd(45);
    struct Llamada {
        QString tc, letra, usuario;
    };
    QList<Llamada> llamadas;
    for (int i = 0; i < 1000; ++i)
        llamadas.append(
            {tipo(rnd.bounded(g_tipos)), QString::fromLatin1(kLetras[rnd.bounded(4)]), puesto(rnd.bounded(kPuestos))});
    const std::vector<benchdb::Bare> bare = benchdb::bareOf(c, tv::ModGlobal::SqlImpresoraComprobante(), {"T01", "A", puesto(1)});
    std::printf("%s: plan of the settings: %s\n", nombre,
                qPrintable(benchdb::planNativo(c, bare.front().sql, {"T01", "A", puesto(1)})));

    double sentencias = 0, pedidos = 0;
    int disponibles = 0;
    auto programa = [&] {
        const long long lotes = c.batchesRun();
        const int lecturas = imp.Impresoras().lecturas();
        disponibles = 0;
        for (const Llamada& l : llamadas) {
            QString impresora, destino, usuario = l.usuario;
            short copias = 0, lineas = 0;
            tv::ModGlobal::ObtieneImpresoraComprobante(l.tc, l.letra, impresora, copias, lineas, destino, usuario);
            imp.setDestino(imp.DestinoImpresora());
            if (tv::ModGlobal::VerificarImpresora(impresora, imp) && imp.PuertoImpresora().startsWith(QLatin1String("file:")))
                ++disponibles;
            imp.FinalizarTrabajo(30);
        }
        sentencias = double(c.batchesRun() - lotes) / llamadas.size();
        pedidos = double(imp.Impresoras().lecturas() - lecturas) / llamadas.size();
        return true;
    };
    // The bare side: the select prepared once, bound and stepped for every call, and one CUPS request.
    benchdb::Desnudo desnudo(c);
    const benchdb::Desnudo::Sentencia ajustes = desnudo.preparar(bare.front().sql);
    int64_t bytes = 0;
    auto crudo = [&] {
        for (const Llamada& l : llamadas) {
            if (!desnudo.correr(ajustes, {{}, {l.tc.toUtf8(), l.letra.toUtf8(), l.usuario.toUtf8()}})) {
                std::fprintf(stderr, "%s: %s\n", nombre, qPrintable(desnudo.error));
                return false;
            }
            bytes += cupsBare();
        }
        return true;
    };
    if (!programa() || !crudo()) return 1; // warms the caches up
    constexpr int kRondas = 7;
    bool ok = true;
    const benchveredicto::Rondas r = benchveredicto::alternar(kRondas, programa, crudo, &ok);
    if (!ok) return 1;
    std::printf("%s %d types x 4 letters x %d stations: %lld calls (%d printers found), %.1f statements and %.1f CUPS "
                "requests per call, %.3f ms per call; bare select + request %.3f ms (medians of %d alternating rounds); "
                "ratio %.2f (checksum %lld)\n",
                nombre, g_tipos, kPuestos, qlonglong(llamadas.size()), disponibles, sentencias, pedidos,
                r.medianaPrograma() / llamadas.size(), r.medianaDesnudo() / llamadas.size(), kRondas, r.razon(),
                qlonglong(bytes + desnudo.bytes));
    benchveredicto::veredicto("impresion", nombre, "voucher printer settings and check: reads per call", sentencias, 1,
                              "lecturas");
    benchveredicto::veredicto("impresion", nombre, "voucher printer settings and check: CUPS requests per call", pedidos, 1,
                              "pedidos");
    benchveredicto::veredicto("impresion", nombre, "voucher printer settings and check: ratio to the bare select and request",
                              r.razon(), 1.5, "x");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("CUPS_SERVER") || qEnvironmentVariableIsEmpty("TV_CUPS_PPD")) {
        std::fprintf(stderr, "bench_impresion: no private CUPS daemon (source scripts/cups.sh; cups_start)\n");
        return 1;
    }
    tv::msgbox::scriptAnswers({});
    // 50 queues whose descriptions are the stations' printers as another session of the remote
    // desktop shows them.
    QStringList colas;
    for (int i = 0; i < kPuestos; ++i) {
        const QString cola = QStringLiteral("bench_caja_%1").arg(i, 2, 10, QLatin1Char('0'));
        lp(QStringLiteral("lpadmin"), {"-p", cola, "-v", "file:/dev/null", "-P", qEnvironmentVariable("TV_CUPS_PPD"), "-D",
                                       QStringLiteral("Caja %1 (redireccionado 9)").arg(i), "-E"});
        colas << cola;
    }
    std::printf("printers installed: %lld (queues and their descriptions)\n", qlonglong(tv::LeerImpresorasInstaladas().size()));
    const int r = benchdb::enAmbosMotores(app.arguments(), QStringLiteral("--types="), g_tipos, QStringLiteral("impresion"),
                                          QStringLiteral("tv_bench_imp"), generar, medir);
    for (const QString& c : colas) lp(QStringLiteral("lpadmin"), {"-x", c});
    return r ? 1 : benchveredicto::incumplidas() ? 2 : 0;
}
