// The repricing of one supplier with 20,000 articles (two sale lists each, kept at cost plus
// mark-up) and 5,000 cost-list rows, on SQLite and (with TV_BENCH_PG) on PostgreSQL, inside one
// transaction as the card's save runs it.
//
// Goals: the repricing within 2 s, and within 2x the bare backend. The bare side is what a careful
// developer would write against the backend's own API for the same answer, in sets: the same three
// reads (on PostgreSQL holding the rows read, as the program does) with their values read by
// position in their types, the costs and prices worked out with the same arithmetic, then one
// statement per kind of write for the whole supplier (the articles' costs, their history rows, the
// sale prices moved, the cost-list rows), the rows handed over as arrays (PostgreSQL's unnest) or
// as one JSON text (SQLite's json_each), all in one transaction. Both sides alternate the
// supplier's first discount between runs, so each one re-costs every article; alternating
// rounds, medians.
//
//   bench_reprecio [--rounds=N]                 rounds (5)
//   TV_BENCH_PG="host=... port=... user=..."   also measure on that PostgreSQL server
#include "benchdb.h"
#include "accounts/propagation/costosproveedor.h"
#include "common/business/costos.h"
#include "data/schema.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "veredicto.h"
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cstdio>
#include <utility>
#include <map>
#include <unordered_map>
#include <vector>
#include <string>

namespace {

constexpr int kArticulos = 20000, kListasCosto = 5000;
int gRondas = 5;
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
                           .arg(id)
                           .arg(i)
                           .arg(p)
                           .arg(100 + i % 900);
                venta << QStringLiteral("(%1, '   1', 'V', 30, 0, 1)").arg(id)
                      << QStringLiteral("(%1, '   2', 'V', 50, 0, 0)").arg(id);
                if (i <= kListasCosto) costo << QStringLiteral("(%1, '  10', 'C', %2, %3, 1)").arg(id, p).arg(90 + i % 700);
            }
            bool ok = c.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, CUENTAPROVEEDOR, IdUnidad, PRECIO1, PRECIO2, "
                             "COSTO, TasaIVA, Exento, Dto7, Rec1) VALUES " +
                             art.join(", ")) &&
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

// ---- the bare side ----

// A read in the backend's own words, prepared once on its own API, its values read by position:
// numbers as numbers, texts as texts.
class Lectura {
public:
    Lectura(tv::db::Connection& c, const QByteArray& sql) : m_pg(c.backend() == tv::db::Backend::PostgreSQL) {
        if (m_pg) {
            m_conn = static_cast<PGconn*>(c.nativeHandle());
            static int n = 0;
            m_nombre = "tv_bare_lectura_" + std::to_string(++n);
            PGresult* r = PQprepare(m_conn, m_nombre.c_str(), sql.constData(), 0, nullptr);
            m_ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            if (!m_ok) std::fprintf(stderr, "bare read: %s\n", PQresultErrorMessage(r));
            PQclear(r);
        } else {
            m_db = static_cast<sqlite3*>(c.nativeHandle());
            m_ok = sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_st, nullptr) == SQLITE_OK;
            if (!m_ok) std::fprintf(stderr, "bare read: %s\n", sqlite3_errmsg(m_db));
        }
    }
    ~Lectura() {
        if (m_st) sqlite3_finalize(m_st);
        if (m_r) PQclear(m_r);
    }
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;
    // Runs it with one text value; then siguiente() walks the rows.
    bool abrir(const QByteArray& valor) {
        if (!m_ok) return false;
        if (m_pg) {
            if (m_r) PQclear(m_r);
            const char* v[] = {valor.constData()};
            m_r = PQexecPrepared(m_conn, m_nombre.c_str(), 1, v, nullptr, nullptr, 0);
            m_fila = -1;
            return PQresultStatus(m_r) == PGRES_TUPLES_OK;
        }
        sqlite3_reset(m_st);
        m_valor = valor;
        return sqlite3_bind_text(m_st, 1, m_valor.constData(), int(m_valor.size()), SQLITE_STATIC) == SQLITE_OK;
    }
    bool siguiente() {
        if (m_pg) return ++m_fila < PQntuples(m_r);
        return sqlite3_step(m_st) == SQLITE_ROW;
    }
    double numero(int i) const {
        if (m_pg) return PQgetisnull(m_r, m_fila, i) ? 0.0 : std::strtod(PQgetvalue(m_r, m_fila, i), nullptr);
        return sqlite3_column_double(m_st, i);
    }
    bool siNo(int i) const {
        if (m_pg) {
            const char* v = PQgetvalue(m_r, m_fila, i);
            return v[0] == 't' || (v[0] >= '1' && v[0] <= '9');
        }
        return sqlite3_column_int(m_st, i) != 0;
    }
    QByteArray texto(int i) const {
        if (m_pg) return QByteArray(PQgetvalue(m_r, m_fila, i), PQgetlength(m_r, m_fila, i));
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_st, i)), sqlite3_column_bytes(m_st, i));
    }
    // "?" marks as PostgreSQL numbers them (no text literal here holds one).
    static QByteArray numerar(const QByteArray& sql) {
        QByteArray o;
        int k = 0;
        for (char ch : sql) o += ch == '?' ? "$" + QByteArray::number(++k) : QByteArray(1, ch);
        return o;
    }

private:
    bool m_pg, m_ok = false;
    PGconn* m_conn = nullptr;
    PGresult* m_r = nullptr;
    int m_fila = -1;
    std::string m_nombre;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
    QByteArray m_valor;
};

// The cost columns of a bare read from `desde` on: FhDtoDesde, FhDtoHasta, Dto4..Dto9, Rec1..Rec3,
// PRECIO1..PRECIO8, PorcSeguro, Impuestos.
tv::costos::FilaCosto filaBare(const Lectura& l, int desde) {
    tv::costos::FilaCosto f;
    int i = desde;
    f.FhDtoDesde = QString::fromUtf8(l.texto(i++));
    f.FhDtoHasta = QString::fromUtf8(l.texto(i++));
    for (tv::Moneda& d : f.Dto) d = tv::monedaDe(l.numero(i++));
    for (tv::Moneda& r : f.Rec) r = tv::monedaDe(l.numero(i++));
    for (tv::Moneda& p : f.Precio) p = tv::monedaDe(l.numero(i++));
    f.PorcSeguro = tv::monedaDe(l.numero(i++));
    f.Impuestos = tv::monedaDe(l.numero(i++));
    return f;
}

QByteArray num(tv::Moneda m) { return QByteArray::number(tv::dobleDe(m), 'g', 17); }

// A column of values for a set statement: PostgreSQL gets an array literal, SQLite a JSON array
// (numbers as numbers, texts quoted).
class Columna {
public:
    Columna(bool pg, bool numeros) : m_pg(pg), m_numeros(numeros) {}
    void add(const QByteArray& v) {
        if (m_n++) m_texto += ',';
        if (m_numeros) {
            m_texto += v;
            return;
        }
        m_texto += '"';
        for (char ch : v) {
            if (ch == '"' || ch == '\\') m_texto += '\\';
            m_texto += ch;
        }
        m_texto += '"';
    }
    QByteArray texto() const { return (m_pg ? "{" : "[") + m_texto + (m_pg ? "}" : "]"); }
    int filas() const { return m_n; }

private:
    bool m_pg, m_numeros;
    QByteArray m_texto;
    int m_n = 0;
};

// The bare repricing, its statements prepared on first use and kept for the later runs.
struct Desnuda {
    tv::db::Connection& c;
    const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
    benchdb::Desnudo escritura{c};
    // The statements in the backend's own words: on PostgreSQL the schema's names are upper case
    // and quoted, and the values $1, $2...; the reads hold their rows there.
    QByteArray nativo(const char* sql, bool bloquear = false) const {
        return pg ? Lectura::numerar(c.rewrite(QString::fromLatin1(sql)).value(0).toUtf8()) + (bloquear ? " FOR UPDATE" : "")
                  : QByteArray(sql);
    }
    Lectura articulos{c, nativo("SELECT IDARTICULO, IdUnidad, FhDtoDesde, FhDtoHasta, Dto4, Dto5, Dto6, Dto7, Dto8, Dto9, "
                                "Rec1, Rec2, Rec3, PRECIO1, PRECIO2, PRECIO3, PRECIO4, PRECIO5, PRECIO6, PRECIO7, PRECIO8, "
                                "PorcSeguro, Impuestos FROM V_MA_ARTICULOS WHERE CUENTAPROVEEDOR = ?",
                                true)};
    Lectura ventas{c, nativo("SELECT P.IdArticulo, P.idlista, P.Utilidad, P.PRECIO4, P.CONIVA, A.TasaIVA, A.Exento "
                             "FROM V_MA_Precios P JOIN V_MA_ARTICULOS A ON A.IDARTICULO = P.IdArticulo "
                             "WHERE A.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'V'",
                             true)};
    Lectura listas{c, nativo("SELECT P.IdArticulo, P.idlista, P.FhDtoDesde, P.FhDtoHasta, P.Dto4, P.Dto5, P.Dto6, P.Dto7, "
                             "P.Dto8, P.Dto9, P.Rec1, P.Rec2, P.Rec3, P.PRECIO1, P.PRECIO2, P.PRECIO3, P.PRECIO4, P.PRECIO5, "
                             "P.PRECIO6, P.PRECIO7, P.PRECIO8, (SELECT A.PorcSeguro FROM V_MA_ARTICULOS A WHERE "
                             "A.IDARTICULO = P.IdArticulo), (SELECT A.Impuestos FROM V_MA_ARTICULOS A WHERE "
                             "A.IDARTICULO = P.IdArticulo) FROM V_MA_Precios P WHERE P.CUENTAPROVEEDOR = ? AND P.TIPOLISTA = 'C'",
                             true)};
    // The set writes, each row set handed over whole: unnest of arrays, json_each of one text.
    const QByteArray sqlArticulos =
        pg ? "UPDATE \"V_MA_ARTICULOS\" a SET \"COSTO\" = v.c, \"DTO1\" = $3, \"DTO2\" = $4, \"DTO3\" = $5 "
             "FROM unnest($1::text[], $2::numeric[]) AS v(id, c) WHERE a.\"IDARTICULO\" = v.id"
           : "UPDATE V_MA_ARTICULOS SET COSTO = j.value ->> 1, dto1 = ?2, dto2 = ?3, dto3 = ?4 FROM json_each(?1) j "
             "WHERE IDARTICULO = j.value ->> 0";
    const QByteArray sqlHistorico =
        pg ? "INSERT INTO \"V_MV_PRECIOSHIS\" (\"FECHAHORA\", \"IDARTICULO\", \"IDUNIDAD\", \"COSTO\", \"USUARIO\", "
             "\"OBSERVACIONES\") SELECT $4::timestamp, v.id, v.u, v.c, $5, $6 FROM unnest($1::text[], $2::text[], "
             "$3::numeric[]) AS v(id, u, c)"
           : "INSERT INTO V_MV_PRECIOSHIS (FECHAHORA, IDARTICULO, IDUNIDAD, COSTO, USUARIO, OBSERVACIONES) "
             "SELECT ?2, j.value ->> 0, j.value ->> 1, j.value ->> 2, ?3, ?4 FROM json_each(?1) j";
    const QByteArray sqlVentas =
        pg ? "UPDATE \"V_MA_PRECIOS\" p SET \"DESDETRIGGER\" = 1, \"PRECIO4\" = v.c FROM unnest($1::text[], $2::text[], "
             "$3::numeric[]) AS v(id, l, c) WHERE p.\"IDLISTA\" = v.l AND p.\"IDARTICULO\" = v.id AND p.\"TIPOLISTA\" = 'V'"
           : "UPDATE V_MA_Precios SET DESDETRIGGER = 1, PRECIO4 = j.value ->> 2 FROM json_each(?1) j "
             "WHERE idlista = j.value ->> 1 AND IdArticulo = j.value ->> 0 AND TIPOLISTA = 'V'";
    const QByteArray sqlListas =
        pg ? "UPDATE \"V_MA_PRECIOS\" p SET \"COSTO\" = v.c, \"DTO1\" = $4, \"DTO2\" = $5, \"DTO3\" = $6 FROM "
             "unnest($1::text[], $2::text[], $3::numeric[]) AS v(id, l, c) WHERE p.\"IDLISTA\" = v.l AND "
             "p.\"IDARTICULO\" = v.id AND p.\"TIPOLISTA\" = 'C' AND p.\"CUENTAPROVEEDOR\" = $7"
           : "UPDATE V_MA_Precios SET COSTO = j.value ->> 2, dto1 = ?2, dto2 = ?3, dto3 = ?4 FROM json_each(?1) j "
             "WHERE idlista = j.value ->> 1 AND IdArticulo = j.value ->> 0 AND TIPOLISTA = 'C' AND CUENTAPROVEEDOR = ?5";
    const benchdb::Desnudo::Sentencia pArticulos = escritura.preparar(sqlArticulos), pHistorico = escritura.preparar(sqlHistorico),
                                      pVentas = escritura.preparar(sqlVentas), pListas = escritura.preparar(sqlListas);
    int escrituras = 0;

    // The rows of a set write: PostgreSQL's as one array per column, SQLite's as one JSON array
    // of rows (its texts given quoted already).
    struct Filas {
        bool pg;
        std::vector<Columna> columnas;
        QByteArray json = "[";
        int n = 0;
        Filas(bool p, std::initializer_list<bool> numeros) : pg(p) {
            for (bool x : numeros) columnas.emplace_back(p, x);
        }
        void add(std::initializer_list<QByteArray> valores) {
            if (pg) {
                size_t i = 0;
                for (const QByteArray& v : valores) columnas[i++].add(v);
            } else {
                json += n ? ",[" : "[";
                bool primero = true;
                for (const QByteArray& v : valores) {
                    if (!std::exchange(primero, false)) json += ',';
                    json += v;
                }
                json += ']';
            }
            ++n;
        }
        std::vector<QByteArray> valores() const {
            if (!pg) return {json + "]"};
            std::vector<QByteArray> v;
            for (const Columna& c : columnas) v.push_back(c.texto());
            return v;
        }
    };

    bool correr(tv::Moneda d1) {
        // The installation's settings of the company generated above: price class 1, 2 decimals.
        constexpr int kClase = 1, kDecimales = 2;
        const QDate hoy = QDate::currentDate();
        const QByteArray prov = kProveedor.toUtf8(), ahora = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
        const QByteArray d1t = num(d1), cero = num(0);
        const QByteArray obs = "Modificacion Dto.proveedor " + tv::literalMoneda(d1).toUtf8() + " 0 0";
        // A text for SQLite's JSON: quoted, its quotes and backslashes escaped.
        auto j = [this](const QByteArray& v) {
            if (pg) return v;
            Columna c(false, false);
            c.add(v);
            return c.texto().mid(1, c.texto().size() - 2);
        };
        auto escribir = [&](const benchdb::Desnudo::Sentencia& s, const Filas& f, std::vector<QByteArray> mas) {
            if (f.n == 0) return true;
            escrituras += f.n;
            std::vector<QByteArray> valores = f.valores();
            for (QByteArray& m : mas) valores.push_back(std::move(m));
            if (escritura.correr(s, {{}, std::move(valores)})) return true;
            std::fprintf(stderr, "bare: %s\n", qPrintable(escritura.error));
            return false;
        };
        struct Venta {
            QByteArray lista;
            tv::Moneda utilidad, precio4, tasa;
            bool conIva, exento;
        };
        std::unordered_map<std::string, std::vector<Venta>> porArticulo;
        c.executeNative(QStringLiteral("BEGIN"));
        if (!ventas.abrir(prov)) return false;
        while (ventas.siguiente())
            porArticulo[ventas.texto(0).toStdString()].push_back({ventas.texto(1), tv::monedaDe(ventas.numero(2)),
                                                                  tv::monedaDe(ventas.numero(3)), tv::monedaDe(ventas.numero(5)),
                                                                  ventas.siNo(4), ventas.siNo(6)});
        Filas costos(pg, {false, true}), historicos(pg, {false, false, true}), precios(pg, {false, false, true}),
            listasCosto(pg, {false, false, true});
        if (!articulos.abrir(prov)) return false;
        tv::Moneda actual = 0;
        while (articulos.siguiente()) {
            const QByteArray id = articulos.texto(0);
            const tv::costos::FilaCosto f = filaBare(articulos, 2);
            const tv::Moneda costo = tv::costos::CalcularCostoArticulo(f, kClase, d1, 0, 0, kDecimales, actual, hoy);
            costos.add({j(id), num(costo)});
            historicos.add({j(id), j(articulos.texto(1)), num(costo)});
            const auto v = porArticulo.find(id.toStdString());
            if (v == porArticulo.end()) continue;
            for (const Venta& x : v->second) {
                if (x.utilidad <= 0) continue;
                const tv::Moneda precio = tv::costos::CalPorcUtilidad(costo, x.utilidad, x.precio4, false, x.conIva && !x.exento,
                                                                      x.tasa, 0);
                const tv::Moneda dif = precio > x.precio4 ? precio - x.precio4 : x.precio4 - precio;
                if (dif <= tv::kMonedaUnidad || precio <= 0) continue;
                precios.add({j(id), j(x.lista), num(precio)});
            }
        }
        if (!listas.abrir(prov)) return false;
        while (listas.siguiente()) {
            const tv::costos::FilaCosto f = filaBare(listas, 2);
            const tv::Moneda costo = tv::costos::CalcularCostoArticulo(f, kClase, d1, 0, 0, kDecimales, actual, hoy);
            listasCosto.add({j(listas.texto(0)), j(listas.texto(1)), num(costo)});
        }
        const bool ok = escribir(pArticulos, costos, {d1t, cero, cero}) &&
                        escribir(pHistorico, historicos, {ahora, "ADMIN", obs}) && escribir(pVentas, precios, {}) &&
                        escribir(pListas, listasCosto, {d1t, cero, cero, prov});
        c.executeNative(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        return ok;
    }
};

bool medir(const char* backend) {
    tv::db::Connection& c = tv::session().gDB->gCnn();
    tv::ConteoRepreciado conteo;
    long long sentencias = 0;
    // One discount for both sides, changed on every run whichever side runs it: each run finds
    // the costs of the other discount and moves every article and sale price.
    int vuelta = 0;
    auto descuento = [&vuelta] { return (vuelta++ % 2 ? 12 : 10) * tv::kMonedaUnidad; };
    auto programa = [&] {
        tv::RepreciosProveedor p;
        p.proveedor = kProveedor;
        p.d1 = descuento();
        p.respetarMKUP = true;
        QString error;
        conteo = {};
        const long long antes = c.batchesRun();
        c.beginTrans();
        const bool ok = tv::RepreciarProveedor(p, &error, &conteo);
        if (!ok || !c.commitTrans()) {
            std::fprintf(stderr, "%s: %s\n", backend, qPrintable(error));
            c.rollbackTrans();
            return false;
        }
        sentencias = c.batchesRun() - antes;
        return true;
    };
    Desnuda desnuda{c};
    int escriturasDesnudas = 0;
    auto desnudo = [&] {
        desnuda.escrituras = 0;
        const bool ok = desnuda.correr(descuento());
        escriturasDesnudas = desnuda.escrituras;
        return ok;
    };
    // The first run of each warms the caches and prepares the statements.
    if (!programa() || !desnudo()) return false;
    bool ok = false;
    const benchveredicto::Rondas r = benchveredicto::alternar(gRondas, programa, desnudo, &ok);
    if (!ok) return false;
    const int escrituras = conteo.articulos + conteo.historicos + conteo.preciosVenta + conteo.listasCosto;
    std::printf("%-9s repricing %d articles, %d cost-list rows: %.1f ms, bare %.1f ms (medians of %d rounds)\n", backend,
                conteo.articulos, conteo.listasCosto, r.medianaPrograma(), r.medianaDesnudo(), gRondas);
    std::printf("%-9s statements: %lld for rows written: %d articles, %d history, %d sale prices moved, %d cost-list "
                "rows; bare rows written %d (4 set statements)\n",
                backend, sentencias, conteo.articulos, conteo.historicos, conteo.preciosVenta, conteo.listasCosto,
                escriturasDesnudas);
    if (escriturasDesnudas != escrituras)
        std::printf("%-9s the bare side wrote %d rows, the program %d: not the same answer\n", backend, escriturasDesnudas,
                    escrituras);
    benchveredicto::veredicto("reprecio", backend, "repricing within 2 s", r.medianaPrograma() / 1000, 2.0, "s");
    benchveredicto::veredicto("reprecio", backend, "repricing within 2x the set-based bare backend", r.razon(), 2.0, "x");
    return escriturasDesnudas == escrituras;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen unless told otherwise (a display shows the run's banners).
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const QString& a : app.arguments())
        if (a.startsWith(QLatin1String("--rounds="))) gRondas = qMax(1, a.mid(9).toInt());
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
    // Made afresh by every run and named after it, so that runs side by side never drop each other's.
    const QString base = QStringLiteral("tv_bench_reprecio_%1").arg(QCoreApplication::applicationPid());
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    if (!pgAdmin(pg, "CREATE DATABASE " + base + " TEMPLATE template0 ENCODING 'UTF8'")) return 1;
    const QString texto = QStringLiteral("Provider=SQLOLEDB;Data Source=pg:%1:%2;Initial Catalog=%3;User ID=%4;")
                              .arg(pgItem(pg, "host", "localhost"), pgItem(pg, "port", "5432"), base,
                                   pgItem(pg, "user", "postgres"));
    const bool ok = preparar(texto) && medir("postgres");
    tv::session().gDB->gCnn().close();
    pgAdmin(pg, "DROP DATABASE IF EXISTS " + base + " WITH (FORCE)");
    return ok ? 0 : 1;
}
