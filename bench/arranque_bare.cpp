// The yardstick of the start-up benchmark: the least a Qt program can do to show the account
// list's first page. It opens the company with the engine's own API (SQLite's, or libpq's for a
// PostgreSQL company), reads the page the list shows first (the customers' columns of the default
// view, in code order) into a light table model (the page's texts in one array, no item
// objects), shows it in a plain table view maximised and, like the program with
// TV_MARCA_PRIMER_PINTADO, writes "tv-primer-pintado" on stderr once the rows are painted.
//   arranque_bare <archivo.sqlite>
//   arranque_bare --pg "<libpq connection text>"
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QApplication>
#include <QHeaderView>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

// The suite's columns are declared with its own collation (letter case and trailing blanks
// ignored): the join's seeks compare through it, so it is written as a careful developer would,
// bytes compared where they are ASCII, the text decoded only when it is not.
int tvci(void*, int na, const void* a, int nb, const void* b) {
    auto* x = static_cast<const unsigned char*>(a);
    auto* y = static_cast<const unsigned char*>(b);
    while (na > 0 && x[na - 1] == ' ') --na;
    while (nb > 0 && y[nb - 1] == ' ') --nb;
    const int n = na < nb ? na : nb;
    for (int i = 0; i < n; ++i) {
        if ((x[i] | y[i]) & 0x80) {
            const QString p = QString::fromUtf8(reinterpret_cast<const char*>(x + i), na - i);
            const QString q = QString::fromUtf8(reinterpret_cast<const char*>(y + i), nb - i);
            return p.compare(q, Qt::CaseInsensitive);
        }
        const int cx = (x[i] >= 'A' && x[i] <= 'Z') ? x[i] + 32 : x[i];
        const int cy = (y[i] >= 'A' && y[i] <= 'Z') ? y[i] + 32 : y[i];
        if (cx != cy) return cx - cy;
    }
    return na - nb;
}

// The page as the view reads it: its texts row by row, its captions.
class Pagina : public QAbstractTableModel {
public:
    QStringList titulos;
    QList<QString> celdas;
    int rowCount(const QModelIndex& p = {}) const override {
        return p.isValid() || titulos.isEmpty() ? 0 : int(celdas.size() / titulos.size());
    }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(titulos.size()); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return celdas.at(i.row() * titulos.size() + i.column());
    }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return o == Qt::Horizontal ? QVariant(titulos.value(s)) : QVariant(s + 1);
    }
};

class Vista : public QTableView {
protected:
    void paintEvent(QPaintEvent* e) override {
        QTableView::paintEvent(e);
        if (!m_hecho && model() && model()->rowCount() > 0) {
            m_hecho = true;
            QTimer::singleShot(0, [] {
                std::fputs("tv-primer-pintado\n", stderr);
                std::fflush(stderr);
            });
        }
    }
    bool m_hecho = false;
};

// The page from the SQLite file; false with the reason on stderr.
bool leerSqlite(const char* archivo, Pagina& modelo) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(archivo, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    sqlite3_create_collation(db, "TVCI", SQLITE_UTF8, nullptr, tvci);
    const char* sql = "SELECT C.DESCRIPCION AS RAZON_SOCIAL, C.CODIGO, A.CONTACTO, C.CODIGO AS CtaCodigo "
                      "FROM MA_CUENTAS C LEFT JOIN MA_CUENTASADIC A ON A.CODIGO = C.CODIGO "
                      "WHERE C.TipoVista = 'CL' AND C.Dada_De_Baja = 0 ORDER BY C.CODIGO LIMIT 2000";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const int ncol = sqlite3_column_count(st);
    for (int c = 0; c < ncol; ++c) modelo.titulos << QString::fromUtf8(sqlite3_column_name(st, c));
    modelo.celdas.reserve(2000 * ncol);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < ncol; ++c)
            modelo.celdas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                               sqlite3_column_bytes(st, c));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return true;
}

// The same page from the PostgreSQL company: one statement sent once, as text (nothing to
// prepare for a single run), its rows read by pointer and length.
bool leerPg(const char* conexion, Pagina& modelo) {
    PGconn* c = PQconnectdb(conexion);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s", PQerrorMessage(c));
        PQfinish(c);
        return false;
    }
    PGresult* r = PQexec(c, "SELECT C.\"DESCRIPCION\" AS \"RAZON_SOCIAL\", C.\"CODIGO\", A.\"CONTACTO\", "
                            "C.\"CODIGO\" AS \"CtaCodigo\" FROM \"MA_CUENTAS\" C LEFT JOIN \"MA_CUENTASADIC\" A "
                            "ON A.\"CODIGO\" = C.\"CODIGO\" WHERE C.\"TIPOVISTA\" = 'CL' AND C.\"DADA_DE_BAJA\" = 0 "
                            "ORDER BY C.\"CODIGO\" LIMIT 2000");
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "%s", PQerrorMessage(c));
    else {
        const int ncol = PQnfields(r), nfilas = PQntuples(r);
        for (int k = 0; k < ncol; ++k) modelo.titulos << QString::fromUtf8(PQfname(r, k));
        modelo.celdas.reserve(nfilas * ncol);
        for (int f = 0; f < nfilas; ++f)
            for (int k = 0; k < ncol; ++k) modelo.celdas << QString::fromUtf8(PQgetvalue(r, f, k), PQgetlength(r, f, k));
    }
    PQclear(r);
    PQfinish(c);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool pg = argc == 3 && std::strcmp(argv[1], "--pg") == 0;
    if (argc != 2 && !pg) {
        std::fputs("uso: arranque_bare <archivo.sqlite> | arranque_bare --pg <conexion>\n", stderr);
        return 2;
    }
    Pagina modelo;
    if (!(pg ? leerPg(argv[2], modelo) : leerSqlite(argv[1], modelo))) return 1;

    Vista vista;
    vista.verticalHeader()->setDefaultSectionSize(20);
    vista.setModel(&modelo);
    vista.setWindowTitle(QStringLiteral("Actualización de Clientes"));
    vista.showMaximized();
    return app.exec();
}
