// A view of a table left-joined to another on its key, written again with a range of the key
// inside the join: the rows must be the view's own for that range, on both backends and from
// the view's text as each backend keeps it; any other shape is not written again.
#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"

using namespace tv::db;

namespace {
// Turns each remaining row into one text, such as C01|Uno|NULL, and leaves the recordset at its
// end. A missing or closed recordset gives an empty list, just as a query without rows does, so a
// caller who must tell them apart has to check that first.
QStringList filas(Recordset* rs) {
    QStringList out;
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        QStringList celdas;
        for (int i = 0; i < rs->fieldCount(); ++i)
            celdas << (tv::isNullValue(rs->value(i)) ? QStringLiteral("NULL") : rs->value(i).toString().trimmed());
        out << celdas.join(u'|');
    }
    return out;
}
} // namespace

// The tables and views are built once and then only read, so the data rows do not affect each
// other. Each accepted view is queried twice, as it is and written again, and the two lists of
// rows must be equal.
class TestVistaUnida : public QObject {
    Q_OBJECT
    std::unique_ptr<tvtest::TestDatabase> db;
    // Declared after the database, so it is destroyed first and the connection ends before the
    // database it uses goes away.
    Connection cn;

    QString texto(const QString& vista) {
        // PostgreSQL writes the SELECT anew from its parsed form, so its text differs from the one
        // given to CREATE VIEW; SQLite returns the words as written. quote_ident keeps the
        // upper-case name from being folded to lower case.
        auto rs = cn.backend() == Backend::PostgreSQL
                      ? cn.executeNative("SELECT pg_get_viewdef(to_regclass(quote_ident('" + vista.toUpper() + "')))")
                      : cn.executeNative("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = '" + vista + "'");
        if (!rs || rs->eof()) return {};
        // For SQLite the first " AS " is the one after the view's name, ahead of the column
        // aliases, and its four characters are skipped too.
        QString t = rs->value(0).toString();
        // SQLite keeps the whole CREATE VIEW; the text the function reads is its SELECT.
        if (cn.backend() == Backend::SQLite) t = t.mid(t.indexOf(QStringLiteral(" AS ")) + 4);
        return t;
    }

private slots:
    void initTestCase() {
        db = std::make_unique<tvtest::TestDatabase>();
        QVERIFY(cn.open(db->connectionText()));
        QVERIFY(cn.exec("CREATE TABLE VU_CTA (CODIGO varchar(12) NOT NULL PRIMARY KEY, NOMBRE varchar(30) NULL, "
                        "TIPO varchar(2) NULL, BAJA bit NOT NULL DEFAULT 0)"));
        // CODIGO is the primary key here as well, so the join finds at most one row for an account
        // and does not multiply accounts.
        QVERIFY(cn.exec("CREATE TABLE VU_ADIC (CODIGO varchar(12) NOT NULL PRIMARY KEY, CONTACTO varchar(30) NULL)"));
        // Stays empty: it is there for the shapes that name a third table, and those are passed on
        // as text and not run.
        QVERIFY(cn.exec("CREATE TABLE VU_OTRA (CODIGO varchar(12) NOT NULL PRIMARY KEY, NOTA varchar(30) NULL)"));
        // Codes in other letters and with leading blanks; some accounts without additional data,
        // one with it but no contact; additional data of an account that is not in the list.
        const QList<QVariantList> cuentas = {
            {"C01", "Uno", "CL", 0},     {"c02", "Dos", "CL", 0},  {" C03", "Tres", "CL", 1}, {"C04", "Cuatro", "PR", 0},
            {"C05", "O'Brien", "CL", 0}, {"C06", "Seis", "CL", 0}, {"C07", "Siete", "CL", 0}, {"C08", "Ocho", "CL", 0},
        };
        for (const auto& c : cuentas)
            QVERIFY(cn.executeBound("INSERT INTO VU_CTA (CODIGO, NOMBRE, TIPO, BAJA) VALUES (?, ?, ?, ?)", c));
        // The code c02 is stored here as C02, so the two pair up only where comparing ignores
        // letter case. C05 has a row with a NULL contact while C06 and C07 have no row, yet in the
        // view they look alike.
        for (const auto& a : QList<QVariantList>{
                 {"C01", "Ana"}, {"C02", "Beto"}, {" C03", "Ceci"}, {"C05", tv::nullValue()}, {"C08", "Hugo"}, {"C99", "Nadie"}})
            QVERIFY(cn.executeBound("INSERT INTO VU_ADIC (CODIGO, CONTACTO) VALUES (?, ?)", a));
        // This view has aliases, shows the key under two names and has a WHERE of its own, which
        // leaves out C04 because its TIPO is PR.
        QVERIFY(cn.exec("CREATE VIEW VU_CLIENTES AS SELECT C.CODIGO, C.CODIGO AS CtaCodigo, C.NOMBRE AS RAZON_SOCIAL, "
                        "C.BAJA, A.CONTACTO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO WHERE C.TIPO = 'CL'"));
        // The plainer form: no aliases, no WHERE, OUTER spelled out and the account's side first
        // in the join condition.
        QVERIFY(cn.exec("CREATE VIEW VU_TODAS AS SELECT VU_CTA.CODIGO, NOMBRE, CONTACTO FROM VU_CTA "
                        "LEFT OUTER JOIN VU_ADIC ON VU_CTA.CODIGO = VU_ADIC.CODIGO"));
    }

    // The view written again gives the view's rows past each code, and from each code on.
    // clang-format off
    void sameRowsAsTheView_data() {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("rango");
        QTest::addColumn<QString>("desde");
        QTest::newRow("customers after a code")      << "VU_CLIENTES" << "> ?"  << "C01";
        // Stored as C05, so the range has to treat letter case as the view's own comparison does.
        QTest::newRow("from a code in other letters") << "VU_CLIENTES" << ">= ?" << "c05";
        QTest::newRow("from a code with a blank")    << "VU_CLIENTES" << ">= ?" << " C03";
        // No code follows C08 in this view, so both lists are expected to be empty.
        QTest::newRow("past the last")               << "VU_CLIENTES" << "> ?"  << "C08";
        QTest::newRow("no condition, no aliases")    << "VU_TODAS"    << "> ?"  << "C04";
    }
    // clang-format on
    void sameRowsAsTheView() {
        QFETCH(QString, vista);
        QFETCH(QString, rango);
        QFETCH(QString, desde);
        const QString def = texto(vista);
        // An empty text means the view was not found.
        QVERIFY(!def.isEmpty());
        // The result is the view's SELECT with the range added, which brings one more ? into the
        // query. An empty result means the shape was not recognised, and here that is a failure.
        const QString unida = dialect::leftJoinKeyRange(def, "VU_CTA", "CODIGO", rango);
        QVERIFY2(!unida.isEmpty(), qPrintable(def));
        // The lists are compared in order. CODIGO does not repeat in either view, so sorting by it
        // leaves no ties that could fall differently in the two queries.
        const QString cond = " WHERE CODIGO " + rango + " ORDER BY CODIGO";
        auto esperadas = cn.executeBound("SELECT * FROM " + vista + cond, {desde});
        const QStringList esperado = filas(esperadas.get());
        // The code is bound twice: once for the ? inside the rewritten join and once for the one
        // in the outer WHERE. The plain view above needs it once.
        auto rs = cn.executeBound("SELECT * FROM (" + unida + ") AS " + vista + cond, {desde, desde});
        // Checked before reading the rows, because filas gives an empty list for a failed query,
        // and that would pass in the row that expects none.
        QVERIFY2(rs && rs->isOpen(), qPrintable(unida + "\n" + (cn.errors().isEmpty() ? "" : cn.errors().first().description)));
        QCOMPARE(filas(rs.get()), esperado);
    }

    // Views of any other shape are left as they are.
    // clang-format off
    void otherShapesAreLeftAlone_data() {
        QTest::addColumn<QString>("select");
        // An inner join drops accounts without additional data, so it is not the join this
        // rewriting is for.
        QTest::newRow("inner join")        << "SELECT C.CODIGO, A.CONTACTO FROM VU_CTA C JOIN VU_ADIC A ON A.CODIGO = C.CODIGO";
        // With VU_CTA on the optional side, its key does not decide which rows the join keeps.
        QTest::newRow("key table joined")  << "SELECT C.CODIGO, A.CONTACTO FROM VU_ADIC A LEFT JOIN VU_CTA C ON C.CODIGO = A.CODIGO";
        QTest::newRow("not on the key")    << "SELECT C.CODIGO, A.CONTACTO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.NOMBRE";
        // The join must be on the key alone; a further condition is enough to refuse it.
        QTest::newRow("more in the join")  << "SELECT C.CODIGO, A.CONTACTO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO AND A.CONTACTO <> 'x'";
        QTest::newRow("two joins")         << "SELECT C.CODIGO, A.CONTACTO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO "
                                              "LEFT JOIN VU_OTRA O ON O.CODIGO = C.CODIGO";
        QTest::newRow("one table")         << "SELECT CODIGO, NOMBRE FROM VU_CTA WHERE TIPO = 'CL'";
        // A range placed inside would act before the grouping, so grouped queries are left out.
        QTest::newRow("grouped")           << "SELECT C.CODIGO, MAX(A.CONTACTO) AS M FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO "
                                              "GROUP BY C.CODIGO";
        QTest::newRow("distinct")          << "SELECT DISTINCT C.CODIGO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO";
        QTest::newRow("subquery")          << "SELECT C.CODIGO, (SELECT MAX(NOTA) FROM VU_OTRA) AS N FROM VU_CTA C "
                                              "LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO";
        // A range put into the first SELECT would not limit the rows of the second.
        QTest::newRow("union")             << "SELECT C.CODIGO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO WHERE C.TIPO = 'CL' "
                                              "UNION SELECT CODIGO FROM VU_OTRA";
        // PostgreSQL adds casts to text when it writes a view back, and VU_CLIENTES has to be
        // accepted with them; a cast to a number is not.
        QTest::newRow("a cast to a number") << "SELECT C.CODIGO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO "
                                               "WHERE C.BAJA = '0'::integer";
        // The result is placed between parentheses after FROM, so the text has to be a single
        // SELECT.
        QTest::newRow("a second statement") << "SELECT C.CODIGO FROM VU_CTA C LEFT JOIN VU_ADIC A ON A.CODIGO = C.CODIGO; "
                                               "DELETE FROM VU_CTA";
    }
    // clang-format on
    void otherShapesAreLeftAlone() {
        QFETCH(QString, select);
        // The table, key and range are ones the accepted views also use, so the refusal comes from
        // the shape alone. The text is not run, just examined.
        QCOMPARE(dialect::leftJoinKeyRange(select, "VU_CTA", "CODIGO", "> ?"), QString());
    }
};
TV_DB_TEST(TestVistaUnida)

#include "tst_vistaunida.moc"
