// The repricing of one supplier with 20,000 articles (two sale lists each, kept at cost plus
// mark-up) and 5,000 cost-list rows, on SQLite and (with TV_BENCH_PG) on PostgreSQL, inside one
// transaction as the card's save runs it. Against the bare backend running the same statements,
// each prepared once, in one transaction. Prints the time, the ratio and the statements per kind.
//
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "accounts/propagation/costosproveedor.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kArticulos = 20000, kListasCosto = 5000;
const QString kProveedor = QStringLiteral("210101000001");

using benchdb::pgAdmin;
using benchdb::pgItem;
using benchdb::quoted;

QString articulo(int i) { return QStringLiteral("%1").arg(i, 25, 10, QChar(' ')); }

bool preparar(const QString& texto) {
    {
        tv::db::Connection c;
        if (!benchdb::abrirConEsquema(c, texto)) return false;
        c.beginTrans();
        c.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('ClasePrecioListaProv', 'DATOS', '1'), "
               "('CantidadDecimalesArticulos', 'DATOS', '2'), ('piva', 'DATOS', '21')");
        const QString p = quoted(kProveedor);
        for (int desde = 1; desde <= kArticulos; desde += 500) {
            QStringList art, venta, costo;
            for (int i = desde; i < desde + 500 && i <= kArticulos; ++i) {
                const QString id = quoted(articulo(i));
                art << QStringLiteral("(%1, 'Articulo %2', %3, '  UN', %4, 0, 1, 21, 0, 2.5, 1)")
                           .arg(id).arg(i).arg(p).arg(100 + i % 900);
                venta << QStringLiteral("(%1, '   1', 'V', 30, 0, 1)").arg(id) << QStringLiteral("(%1, '   2', 'V', 50, 0, 0)").arg(id);
                if (i <= kListasCosto) costo << QStringLiteral("(%1, '  10', 'C', %2, %3, 1)").arg(id, p).arg(90 + i % 700);
            }
            bool ok = c.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CUENTAPROVEEDOR, IdUnidad, PRECIO1, PRECIO2, "
                             "COSTO, TasaIVA, Exento, Dto7, Rec1) VALUES " + art.join(", ")) &&
                      c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, Utilidad, PRECIO4, CONIVA) VALUES " +
                             venta.join(", "));
            if (ok && !costo.isEmpty())
                ok = c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, CUENTAPROVEEDOR, PRECIO1, COSTO) VALUES " +
                            costo.join(", "));
            if (!ok) {
                std::fprintf(stderr, "data: %s\n", qPrintable(c.errors().first().description));
                return false;
            }
        }
        c.commitTrans();
        c.executeNative(c.backend() == tv::db::Backend::PostgreSQL ? "ANALYZE" : "ANALYZE");
    }
    return benchdb::abrirSesion(texto);
}

// The run's statements with the values it wrote: its three reads, an update and a history row
// per article, the sale prices that moved and the cost-list rows.
std::vector<benchdb::Bare> mismasSentencias(tv::db::Connection& c, const tv::ConteoRepreciado& conteo) {
    std::vector<benchdb::Bare> out;
    auto agregar = [&](const QString& sql, const QVariantList& params) {
        for (auto& b : benchdb::bareOf(c, sql, params)) out.push_back(std::move(b));
    };
    const QVariantList prov{kProveedor};
    agregar("SELECT A.IdUnidad, A.PorcSeguro, A.Impuestos, A.IdArticulo, A.FhDtoDesde, A.FhDtoHasta, A.Dto4, A.Dto5, A.Dto6, "
            "A.Dto7, A.Dto8, A.Dto9, A.Rec1, A.Rec2, A.Rec3, A.PRECIO1, A.PRECIO2, A.PRECIO3, A.PRECIO4, A.PRECIO5, A.PRECIO6, "
            "A.PRECIO7, A.PRECIO8 FROM V_MA_ARTICULOS A WHERE A.CUENTAPROVEEDOR = ?", prov);
    agregar("SELECT P.IdArticulo, P.idlista, P.Utilidad, P.PRECIO4, P.CONIVA, A.TasaIVA, A.Exento FROM V_MA_Precios P "
            "INNER JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo WHERE A.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'V'", prov);
    agregar("SELECT P.idlista, A.PorcSeguro, A.Impuestos, P.IdArticulo, P.FhDtoDesde, P.FhDtoHasta, P.Dto4, P.Dto5, P.Dto6, "
            "P.Dto7, P.Dto8, P.Dto9, P.Rec1, P.Rec2, P.Rec3, P.PRECIO1, P.PRECIO2, P.PRECIO3, P.PRECIO4, P.PRECIO5, P.PRECIO6, "
            "P.PRECIO7, P.PRECIO8 FROM V_MA_Precios P LEFT JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo "
            "WHERE P.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'C'", prov);
    const QDateTime ahora = QDateTime::currentDateTime();
    auto rs = c.executeBound("SELECT IDARTICULO, COSTO, PRECIO1, IdUnidad, dto1 FROM V_MA_ARTICULOS WHERE CUENTAPROVEEDOR = ?", prov);
    for (; rs && !rs->eof(); rs->moveNext()) {
        const QVariant id = rs->value(0), costo = rs->value(1), d = rs->value(4);
        agregar("UPDATE V_MA_ARTICULOS SET COSTO = ?, PRECIO1 = ?, dto1 = ?, dto2 = ?, dto3 = ? WHERE IDARTICULO = ?",
                {costo, rs->value(2), d, 0.0, 0.0, id});
        agregar("INSERT INTO V_MV_PRECIOSHIS (FECHAHORA, IDARTICULO, IDUNIDAD, COSTO, USUARIO, OBSERVACIONES) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {ahora, id, rs->value(3), costo, QStringLiteral("ADMIN"), QStringLiteral("Modificacion Dto.proveedor 10 0 0")});
    }
    rs = c.executeBound("SELECT P.IdArticulo, P.idlista, P.PRECIO4 FROM V_MA_Precios P WHERE P.TIPOLISTA = 'V' ORDER BY 1, 2", {});
    for (int n = 0; rs && !rs->eof() && n < conteo.preciosVenta; rs->moveNext(), ++n)
        agregar("UPDATE V_MA_Precios SET DESDETRIGGER = 1, PRECIO4 = ? WHERE IdArticulo = ? AND TIPOLISTA = 'V' AND idlista = ?",
                {rs->value(2), rs->value(0), rs->value(1)});
    rs = c.executeBound("SELECT IdArticulo, idlista, COSTO, PRECIO1 FROM V_MA_Precios WHERE TIPOLISTA = 'C'", {});
    for (; rs && !rs->eof(); rs->moveNext())
        agregar("UPDATE V_MA_Precios SET COSTO = ?, PRECIO1 = ?, dto1 = ?, dto2 = ?, dto3 = ? "
                "WHERE IdArticulo = ? AND idlista = ? AND CUENTAPROVEEDOR = ? AND TIPOLISTA = 'C'",
                {rs->value(2), rs->value(3), 10.0, 0.0, 0.0, rs->value(0), rs->value(1), kProveedor});
    return out;
}

bool medir(const char* backend) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    double nuestro = 0;
    tv::ConteoRepreciado conteo;
    long long sentencias = 0;
    // The discounts change on each run, so every run re-costs; the first one warms the caches.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        tv::RepreciosProveedor p;
        p.proveedor = kProveedor;
        p.d1 = (vuelta % 2 ? 12 : 10) * tv::kMonedaUnidad;
        p.respetarMKUP = true;
        QString error;
        conteo = {};
        const long long antes = c.batchesRun();
        QElapsedTimer t;
        t.start();
        c.beginTrans();
        const bool ok = tv::RepreciarProveedor(p, &error, &conteo);
        if (!ok || !c.commitTrans()) {
            std::fprintf(stderr, "%s: %s\n", backend, qPrintable(error));
            c.rollbackTrans();
            return false;
        }
        if (vuelta > 0) nuestro = double(t.nsecsElapsed()) / 1e6;
        sentencias = c.batchesRun() - antes;
    }
    // The bare backend, on the last run's values (d1 back to 10: the same writes once more).
    const std::vector<benchdb::Bare> todas = mismasSentencias(c, conteo);
    benchdb::Desnudo d(c);
    QElapsedTimer t;
    t.start();
    c.executeNative(QStringLiteral("BEGIN"));
    for (const auto& b : todas)
        if (!d.correr(b)) {
            std::fprintf(stderr, "%s bare: %s\n", backend, b.sql.constData());
            return false;
        }
    c.executeNative(QStringLiteral("COMMIT"));
    const double desnudo = double(t.nsecsElapsed()) / 1e6;
    const int escrituras = conteo.articulos + conteo.historicos + conteo.preciosVenta + conteo.listasCosto;
    std::printf("%-9s repricing %d articles, %d cost-list rows: %.1f ms, bare %.1f ms, ratio %.2f\n", backend,
                conteo.articulos, conteo.listasCosto, nuestro, desnudo, nuestro / desnudo);
    std::printf("%-9s statements: %lld (reads %lld; per article %.2f: update + history; sale prices moved %d; "
                "cost-list rows %d)\n",
                backend, sentencias, sentencias - escrituras, double(conteo.articulos + conteo.historicos) / conteo.articulos,
                conteo.preciosVenta, conteo.listasCosto);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise (a display shows the run's banners).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
    QTemporaryDir dir;
    if (!preparar(QStringLiteral("Provider=SQLOLEDB;Data Source=sqlite:%1;Initial Catalog=reprecio;").arg(dir.path()))) return 1;
    if (!medir("sqlite")) return 1;
    tv::session().gDB->gCnn().close();
    const QString pg = qEnvironmentVariable("TV_BENCH_PG");
    if (pg.isEmpty()) {
        std::fprintf(stderr, "TV_BENCH_PG not set: PostgreSQL not measured\n");
        return 0;
    }
    const QString base = QStringLiteral("tv_bench_reprecio");
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    if (!pgAdmin(pg, "CREATE DATABASE " + base + " TEMPLATE template0 ENCODING 'UTF8'")) return 1;
    const QString texto = QStringLiteral("Provider=SQLOLEDB;Data Source=pg:%1:%2;Initial Catalog=%3;User ID=%4;")
                              .arg(pgItem(pg, "host", "localhost"), pgItem(pg, "port", "5432"), base, pgItem(pg, "user", "postgres"));
    const bool ok = preparar(texto) && medir("postgres");
    tv::session().gDB->gCnn().close();
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    return ok ? 0 : 1;
}
