#include "support/tvtest.h"
#include "support/testdb.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "data/busquedacuentas.h"
#include "data/schema.h"
#include "platform/variant.h"
#include <algorithm>

using tv::db::Connection;

class TestGoBatches : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void split_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("batches");
        QTest::newRow("one without GO") << "SELECT 1" << QStringList{"SELECT 1"};
        QTest::newRow("GO any case, blanks around")
            << "SELECT 1\n  go  \nSELECT 2\nGo\n" << QStringList{"SELECT 1", "SELECT 2"};
        QTest::newRow("CRLF lines") << "SELECT 1\r\nGO\r\nSELECT 2\r\n" << QStringList{"SELECT 1", "SELECT 2"};
        QTest::newRow("GO inside a line is text")
            << "SELECT 'GO'\nGOTO\nGO" << QStringList{"SELECT 'GO'\nGOTO"};
        QTest::newRow("several lines kept together")
            << "CREATE TABLE T (\n a int\n)\nGO\nSELECT * FROM T"
            << QStringList{"CREATE TABLE T (\n a int\n)", "SELECT * FROM T"};
        QTest::newRow("empty and comment-only batches dropped")
            << "GO\n\nGO\n-- nothing here\nGO\nSELECT 1\nGO\nGO" << QStringList{"SELECT 1"};
    }
    // clang-format on
    void split() {
        QFETCH(QString, script);
        QFETCH(QStringList, batches);
        QCOMPARE(tv::db::splitGoBatches(script), batches);
    }

    void everyScriptBatchIsKnown() {
        // A batch the schema runner cannot classify would make ensureSuiteSchema fail at run time.
        const auto& objects = tv::db::suiteSchema();
        QVERIFY(objects.size() > 20);
        for (const auto& o : objects) QVERIFY2(o.kind != tv::db::SchemaObject::Other, qPrintable(o.file + ": " + o.sql.left(80)));
        for (const char* name : {"TA_CONFIGURACION", "TA_USUARIOS", "TA_TAREAS", "TA_MENU", "Control_Acceso", "V_MV_CPTEACCIONES",
                                 "AUX_ERR", "MA_CUENTAS", "TA_TIPODOCUMENTO", "Ta_CuentasIVA"})
            QVERIFY2(tv::db::suiteTables().contains(QString::fromLatin1(name)), name);
        for (const char* name : {"VT_CLIENTES", "VT_PROVEEDORES", "SS_MA_CUENTAS", "V_TA_UNIDADNEGOCIO"})
            QVERIFY2(tv::db::suiteViews().contains(QString::fromLatin1(name)), name);
    }
};
TV_TEST(TestGoBatches)

class TestSuiteSchema : public QObject {
    Q_OBJECT

    static void openOn(Connection& c, const tvtest::TestDatabase& db) {
        QVERIFY2(c.open(db.connectionText()), c.errors().isEmpty() ? "" : qPrintable(c.errors().first().description));
    }
    static QString errorText(const Connection& c) { return c.errors().isEmpty() ? QString() : c.errors().first().description; }

private slots:
    void createsEveryTableAndView() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QStringList present;
        for (const QString& t : c.tables(true)) present << t.toUpper();
        for (const QString& name : tv::db::suiteTables() + tv::db::suiteViews()) {
            QVERIFY2(present.contains(name.toUpper()), qPrintable(name));
            auto rs = c.execute("SELECT * FROM " + name + " with(nolock)");
            QVERIFY2(c.errors().isEmpty(), qPrintable(name + ": " + errorText(c)));
            QVERIFY(rs->isOpen());
            QVERIFY2(rs->eof(), qPrintable(name));
        }
    }

    void columnsKeepTheirDeclaredLengths() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QVERIFY(tv::db::ensureSuiteSchema(c));
        int found = 0;
        for (const auto& col : c.columns("MA_CUENTASADIC")) {
            if (col.name.compare("PROVINCIA", Qt::CaseInsensitive) == 0) {
                QCOMPARE(col.definedSize, 4);
                ++found;
            }
            if (col.name.compare("NUMERO_DOCUMENTO", Qt::CaseInsensitive) == 0) {
                QCOMPARE(col.definedSize, 13);
                ++found;
            }
        }
        QCOMPARE(found, 2);
        // A code with its leading blanks is kept as written.
        QVERIFY2(c.exec("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'Responsable Inscripto')"),
                 qPrintable(errorText(c)));
        auto rs = c.execute("SELECT CODIGO FROM TA_CONDIVA WHERE CODIGO = '   1'");
        QVERIFY(!rs->eof());
        QCOMPARE(rs->value(0).toString(), QString("   1"));
        // Longer than the column: refused, as the suite's server does.
        QVERIFY(!c.exec("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('12345', 'x')"));
        QCOMPARE(c.errors().first().nativeError, tv::db::nativeerr::Truncation);
    }

    void secondRunIsHarmless() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QVERIFY(tv::db::ensureSuiteSchema(c));
        QVERIFY2(c.exec("INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('TITULOCLIENTES', 'DATOS', '110301')"),
                 qPrintable(errorText(c)));
        QVERIFY2(c.exec("INSERT INTO AUX_ERR (Proceso, Error) VALUES ('x', 1)"), qPrintable(errorText(c)));
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        // and once more from a fresh connection, whose schema caches start empty
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        auto rs = again.execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TITULOCLIENTES'");
        QVERIFY(!rs->eof());
        QCOMPARE(rs->value(0).toString(), QString("110301"));
        rs = again.execute("SELECT COUNT(*) FROM AUX_ERR");
        QCOMPARE(rs->value(0).toInt(), 1);
    }

    void addsTheColumnsAnOlderTableLacks() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        // The menu table of an older suite version, with a row in it.
        QVERIFY2(c.exec("CREATE TABLE TA_MENU (Clave varchar(20) NOT NULL PRIMARY KEY)"), qPrintable(errorText(c)));
        QVERIFY(c.exec("INSERT INTO TA_MENU (Clave) VALUES ('CLI01')"));
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        auto rs = c.execute("SELECT Clave, Proceso, Nombre FROM TA_MENU");
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        QVERIFY(!rs->eof());
        QCOMPARE(rs->value(0).toString(), QString("CLI01"));
        QVERIFY(tv::isNullValue(rs->value(1)));
    }

    // A start on an up-to-date database neither waits for nor blocks a workstation that is
    // saving (on SQLite the write lock), and a column dropped since is noticed all the same.
    void anUpToDateDatabaseIsCheckedWhileAnotherSaves() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QVERIFY(c.beginTrans());
        QVERIFY2(c.exec("INSERT INTO AUX_ERR (Proceso, Error) VALUES ('x', 1)"), qPrintable(errorText(c)));
        Connection again;
        again.commandTimeout = 1;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        QVERIFY(c.commitTrans());

        QVERIFY2(c.exec("ALTER TABLE AUX_ERR DROP COLUMN Descripcion"), qPrintable(errorText(c)));
        Connection third;
        openOn(third, db);
        QVERIFY2(tv::db::ensureSuiteSchema(third, &error), qPrintable(error));
        auto rs = third.execute("SELECT Descripcion, Proceso FROM AUX_ERR");
        QVERIFY2(third.errors().isEmpty(), qPrintable(errorText(third)));
        QCOMPARE(rs->value(1).toString(), QString("x"));
    }

    // A database made before an index joined the scripts gets it on the next start; the list
    // indexes include filtered and unique ones.
    // clang-format off
    void addsTheIndexesAnOlderDatabaseLacks_data() {
        QTest::addColumn<QString>("indice");
        for (const char* ix : {"IX_MA_CUENTAS_LISTA_CODIGO", "IX_MA_CUENTAS_CLIENTES", "IX_MA_CUENTAS_PROVEEDORES"})
            QTest::newRow(ix) << ix;
    }
    // clang-format on
    void addsTheIndexesAnOlderDatabaseLacks() {
        QFETCH(QString, indice);
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QVERIFY2(c.exec("DROP INDEX MA_CUENTAS." + indice), qPrintable(errorText(c)));
        QVERIFY(!c.exec("DROP INDEX MA_CUENTAS." + indice));
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        QVERIFY2(again.exec("DROP INDEX MA_CUENTAS." + indice), qPrintable(errorText(again)));
    }

    // The accounts' search indexes narrow a search to the accounts that may hold the text: a
    // database made before the contacts had theirs gets it on its next start, filled with the
    // contacts it already holds, and keeps it with the contacts' changes.
    static QStringList acotadas(Connection& c, const QStringList& columnas, const QString& texto) {
        QString condicion;
        QVariantList valores;
        if (!tv::db::acotarBusquedaCuentas(c.backend(), "VT_CLIENTES with(nolock)", columnas, texto, condicion, valores))
            return {"sin acotar"};
        QStringList codigos;
        auto rs = c.executeBound("SELECT CODIGO FROM VT_CLIENTES WHERE " + condicion + " ORDER BY CODIGO", valores);
        if (!c.errors().isEmpty()) return {"error: " + errorText(c)};
        for (; rs && !rs->eof(); rs->moveNext()) codigos << rs->value(0).toString().trimmed();
        return codigos;
    }
    void contactsGetTheirSearchIndexOnTheNextStart() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QVERIFY(c.exec(QString::fromUtf8("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('1', 'Alfa SA', 'CL'), "
                                         "('2', 'Beta Pérez', 'CL'), ('3', 'Gamma', 'CL')")));
        QVERIFY(
            c.exec(QString::fromUtf8("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO) VALUES ('1', 'Juan PÉREZ'), ('3', 'Ana')")));
        const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
        if (pg) {
            c.executeNative("DROP INDEX ix_ma_cuentasadic_contacto_trgm");
        } else {
            for (const char* t : {"_AI", "_AD", "_AU"}) c.executeNative(QString("DROP TRIGGER MA_CUENTASADIC_BUSQUEDA") + t);
            c.executeNative("DROP TABLE MA_CUENTASADIC_BUSQUEDA");
        }
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        const QStringList todas{"RAZON_SOCIAL", "[CODIGO]", "CONTACTO", "CtaCodigo"};
        QCOMPARE(acotadas(again, todas, QString::fromUtf8("pérez")), (QStringList{"1", "2"}));
        QCOMPARE(acotadas(again, {"CONTACTO"}, QString::fromUtf8("Pérez")), QStringList{"1"});
        QCOMPARE(acotadas(again, {"RAZON_SOCIAL"}, QString::fromUtf8("PÉREZ")), QStringList{"2"});
        QVERIFY(again.exec(QString::fromUtf8("UPDATE MA_CUENTASADIC SET CONTACTO = 'Luis Pérez' WHERE CODIGO = '3'")));
        QVERIFY(again.exec("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '1'"));
        QCOMPARE(acotadas(again, {"CONTACTO"}, QString::fromUtf8("pérez")), QStringList{"3"});
        // What the indexes cannot serve is left to the search itself.
        QCOMPARE(acotadas(again, {"CONTACTO", "LIMITE_CREDITO"}, QString::fromUtf8("pérez")), QStringList{"sin acotar"});
        QCOMPARE(acotadas(again, todas, "pe"), QStringList{"sin acotar"});
        QCOMPARE(acotadas(again, todas, "p%rez"), QStringList{"sin acotar"});
        QString condicion;
        QVariantList valores;
        QVERIFY(!tv::db::acotarBusquedaCuentas(again.backend(), "VT_CLIENTES C JOIN MA_CUENTASOBS O ON O.CODIGO = C.CODIGO",
                                               todas, "Alfa", condicion, valores));
        QVERIFY(condicion.isEmpty() && valores.isEmpty());
    }

    // A view of the list may show any text column of the accounts or their additional data: the search in it is
    // narrowed as in the contact, finding the rows the search alone finds (case and trailing
    // blanks ignored, accents counting), on a database whose index held the contact alone (made
    // again on its next start with every column) and after its rows change.
    static QString mismasQueSinAcotar(Connection& c, const QStringList& columnas, const QString& texto) {
        QString condicion;
        QVariantList valores;
        if (!tv::db::acotarBusquedaCuentas(c.backend(), "VT_CLIENTES", columnas, texto, condicion, valores)) return "sin acotar";
        QStringList pruebas;
        QVariantList patrones;
        for (const QString& col : columnas) {
            pruebas << col + " LIKE ?";
            patrones << "%" + texto + "%";
        }
        auto codigos = [&](const QString& donde, const QVariantList& v) {
            QStringList out;
            auto rs = c.executeBound("SELECT CODIGO FROM VT_CLIENTES WHERE " + donde + " ORDER BY CODIGO", v);
            if (!c.errors().isEmpty()) return QStringList{"error: " + errorText(c)};
            for (; rs && !rs->eof(); rs->moveNext()) out << rs->value(0).toString().trimmed();
            return out;
        };
        const QString busqueda = "(" + pruebas.join(" OR ") + ")";
        const QStringList solas = codigos(busqueda, patrones),
                          acotadas = codigos(condicion + " AND " + busqueda, valores + patrones);
        return acotadas == solas ? solas.join(',') : "acotadas " + acotadas.join(',') + " / solas " + solas.join(',');
    }
    void everyTextColumnOfTheAdditionalDataIsNarrowed() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QVERIFY(c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, CODIGOOPCIONAL, TipoVista) VALUES ('1', 'Alfa', 'ALF-77', "
                       "'CL'), ('2', 'Beta', NULL, 'CL'), ('3', 'Gamma', 'gam-77', 'CL'), ('4', 'Delta', NULL, 'CL')"));
        QVERIFY(c.exec(QString::fromUtf8(
            "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO, CALLE, LOCALIDAD, MAIL) VALUES "
            "('1', 'Ana', 'Mitre 10', 'QUILMES  ', 'ana@alfa.com'), ('2', 'Luis', 'Av. Quilmes 5', 'Bernal', NULL), "
            "('3', NULL, NULL, 'Bahía Blanca', 'ventas@gamma.com.ar'), ('4', 'Eva', 'O''Brien 1', 'quilmes oeste', '')")));
        const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
        if (pg) {
            // What an older program made: no texts table, a trigram index over several columns,
            // which every write of the row (a zone assigned) filled again with all their trigrams.
            for (const char* t : {"ma_cuentas", "ma_cuentasadic"})
                for (const char* k : {"_i", "_d", "_u"})
                    c.executeNative(QString("DROP TRIGGER tv_textos_%1%2 ON \"%3\"").arg(t, k, QString(t).toUpper()));
            c.executeNative("DROP TABLE \"TV_CUENTAS_TEXTOS\"");
            c.executeNative(
                "CREATE INDEX ix_ma_cuentasadic_textos_0 ON \"MA_CUENTASADIC\" USING gin "
                "((lower(\"CALLE\") COLLATE tvlike) gin_trgm_ops, (lower(\"LOCALIDAD\") COLLATE tvlike) gin_trgm_ops)");
        } else {
            // The tables an older program made: none over the accounts' other texts, the
            // additional data's over the contact alone.
            for (const char* t : {"_AI", "_AD", "_AU"}) {
                c.executeNative(QString("DROP TRIGGER MA_CUENTASADIC_BUSQUEDA") + t);
                c.executeNative(QString("DROP TRIGGER MA_CUENTAS_BUSQUEDA_OTRAS") + t);
            }
            c.executeNative("DROP TABLE MA_CUENTAS_BUSQUEDA_OTRAS");
            c.executeNative("DROP TABLE MA_CUENTASADIC_BUSQUEDA");
            c.executeNative("CREATE VIRTUAL TABLE MA_CUENTASADIC_BUSQUEDA USING fts5(CONTACTO, content='MA_CUENTASADIC', "
                            "content_rowid='rowid', tokenize='trigram')");
            c.executeNative("INSERT INTO MA_CUENTASADIC_BUSQUEDA(MA_CUENTASADIC_BUSQUEDA) VALUES('rebuild')");
        }
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        if (pg) {
            // The additional data keeps one trigram index, the contact's: writing any other column
            // fills none.
            auto rs = again.executeNative("SELECT string_agg(I.relname::text, ',') FROM pg_index X JOIN pg_class I ON "
                                          "I.oid = X.indexrelid JOIN pg_am A ON A.oid = I.relam WHERE A.amname = 'gin' "
                                          "AND X.indrelid = '\"MA_CUENTASADIC\"'::regclass");
            QVERIFY2(rs && !rs->eof(), qPrintable(errorText(again)));
            QCOMPARE(rs->value(0).toString(), QString("ix_ma_cuentasadic_contacto_trgm"));
        }
        const QStringList localidad{"LOCALIDAD"}, vista{"RAZON_SOCIAL", "CODIGO", "CONTACTO", "LOCALIDAD", "CtaCodigo"};
        struct Caso {
            QStringList columnas;
            const char* texto;
            const char* esperadas;
        };
        const Caso antes[] = {
            {localidad, "Quilmes", "1,4"},
            {localidad, "quilmes oe", "4"},
            {{"CALLE"}, "QUILMES", "2"},
            {vista, "quilmes", "1,4"},
            {localidad, "Bahía", "3"},
            {localidad, "Bahia", ""},
            {{"MAIL", "CALLE"}, "gamma", "3"},
            {{"[LOCALIDAD]"}, "ernal", "2"},
            {localidad, "Ferreteria", ""},
            {{"CODIGOOPCIONAL"}, "-77", "1,3"},
            {{"CALLE"}, "o'brien", "4"},
            {{"RAZON_SOCIAL", "CODIGOOPCIONAL", "LOCALIDAD"}, "gam", "3"},
        };
        for (const Caso& k : antes)
            QCOMPARE(mismasQueSinAcotar(again, k.columnas, QString::fromUtf8(k.texto)), QString(k.esperadas));
        QVERIFY(again.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES ('5', 'Epsilon', 'CL')"));
        QVERIFY(again.exec("INSERT INTO MA_CUENTASADIC (CODIGO, LOCALIDAD) VALUES ('5', 'Quilmes')"));
        QVERIFY(again.exec("UPDATE MA_CUENTASADIC SET LOCALIDAD = 'Wilde' WHERE CODIGO = '1'"));
        QVERIFY(again.exec("UPDATE MA_CUENTASADIC SET CALLE = 'Ferreteria 1' WHERE CODIGO = '3'"));
        QVERIFY(again.exec("DELETE FROM MA_CUENTASADIC WHERE CODIGO = '4'"));
        QVERIFY(again.exec("UPDATE MA_CUENTAS SET CODIGOOPCIONAL = 'EPS-77' WHERE CODIGO = '5'"));
        QVERIFY(again.exec("UPDATE MA_CUENTAS SET CODIGOOPCIONAL = NULL WHERE CODIGO = '1'"));
        // Changes the column's own comparison takes for none (an accent, a letter's case), a
        // column written with its own value beside a changed one, a change of code.
        QVERIFY(again.exec(QString::fromUtf8("UPDATE MA_CUENTASADIC SET LOCALIDAD = 'Bahia BLANCA', CALLE = CALLE, "
                                             "ZONA = 'Z1' WHERE CODIGO = '3'")));
        QVERIFY(again.exec("UPDATE MA_CUENTAS SET CODIGO = '6' WHERE CODIGO = '2'"));
        QVERIFY(again.exec("UPDATE MA_CUENTASADIC SET CODIGO = '6' WHERE CODIGO = '2'"));
        const Caso despues[] = {{localidad, "quilmes", "5"}, {localidad, "wild", "1"},           {{"CALLE"}, "ferreteria", "3"},
                                {vista, "Quilmes", "5"},     {{"CODIGOOPCIONAL"}, "-77", "3,5"}, {localidad, "Bahia bl", "3"},
                                {localidad, "bahía", ""},    {{"CALLE"}, "Av. Quil", "6"},       {localidad, "bernal", "6"}};
        for (const Caso& k : despues)
            QCOMPARE(mismasQueSinAcotar(again, k.columnas, QString::fromUtf8(k.texto)), QString(k.esperadas));
        // Numbers and codes (assigned to many accounts at once) are left to the search itself.
        QCOMPARE(mismasQueSinAcotar(again, {"LIMITE_CREDITO"}, "123"), QString("sin acotar"));
        QCOMPARE(mismasQueSinAcotar(again, {"PISO"}, "abc"), QString("sin acotar"));
        QCOMPARE(mismasQueSinAcotar(again, {"Zona"}, "abc"), QString("sin acotar"));
        QCOMPARE(mismasQueSinAcotar(again, {"LOCALIDAD", "LIMITE_CREDITO"}, "Quilmes"), QString("sin acotar"));
    }

    // The address view lists every contact with its account's name, or with none when no account
    // claims it, and every account's own address: the same rows as the plain outer join, however
    // accounts and contacts come and go (the list of contacts no account claims follows them);
    // a database whose view was that join gets the list filled on its next start.
    static QStringList direcciones(Connection& c, const QString& sql) {
        QStringList filas;
        auto rs = c.execute(sql);
        if (!c.errors().isEmpty()) return {"error: " + errorText(c)};
        for (; rs && !rs->eof(); rs->moveNext()) {
            QStringList f;
            for (int i = 0; i < rs->fieldCount(); ++i) f << (rs->value(i).isNull() ? "NULL" : rs->value(i).toString().trimmed());
            filas << f.join('|');
        }
        filas.sort();
        return filas;
    }
    static void mismasDirecciones(Connection& c, const char* paso) {
        static const QString junta =
            "SELECT C.email, C.Nombre_y_Apellido, C.Cargo, COALESCE(NULLIF(C.Celular, ''), C.Telefono), "
            "M.DESCRIPCION, C.CuentaRel, C.idContacto FROM MA_CONTACTOS C LEFT JOIN MA_CUENTAS M "
            "ON M.CODIGO = C.CuentaRel WHERE C.email IS NOT NULL AND C.email <> '' UNION ALL "
            "SELECT A.MAIL, A.CONTACTO, NULL, A.TELEFONO, M.DESCRIPCION, A.CODIGO, NULL FROM MA_CUENTASADIC A "
            "INNER JOIN MA_CUENTAS M ON M.CODIGO = A.CODIGO WHERE A.MAIL IS NOT NULL AND A.MAIL <> ''";
        const QStringList vista = direcciones(c, "SELECT * FROM vt_e_mail");
        QVERIFY2(!vista.isEmpty(), paso);
        QCOMPARE(vista, direcciones(c, junta));
    }
    void addressViewFollowsAccountsAndContacts() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        QVERIFY(c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Alfa SA'), ('3', NULL)"));
        QVERIFY(c.exec("INSERT INTO MA_CUENTASADIC (CODIGO, MAIL, CONTACTO) VALUES ('1', 'alfa@alfa.com', 'Ana'), "
                       "('3', 'sin@nombre.com', NULL), ('7', 'huerfana@x.com', NULL)"));
        QVERIFY(c.exec("INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, Celular, Telefono, email, CuentaRel) VALUES "
                       "(1, 'Uno', '11-1', NULL, 'uno@x.com', '1'), (2, 'Dos', '', '4444', 'dos@x.com', 'X9'), "
                       "(3, 'Tres', NULL, NULL, 'tres@x.com', NULL), (4, 'Sin correo', NULL, NULL, '', '1'), "
                       "(5, 'Cinco', NULL, NULL, 'cinco@x.com', '3')"));
        mismasDirecciones(c, "start");
        const char* const pasos[] = {
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('x9', 'Equis')", // claims contact 2 (case ignored)
            "DELETE FROM MA_CUENTAS WHERE CODIGO = '1'",
            "UPDATE MA_CUENTAS SET CODIGO = 'Y1' WHERE CODIGO = 'x9'",
            "UPDATE MA_CONTACTOS SET CuentaRel = 'y1' WHERE idContacto = 3",
            "UPDATE MA_CONTACTOS SET idContacto = 6 WHERE idContacto = 2",
            "DELETE FROM MA_CONTACTOS WHERE idContacto = 1",
            "INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email, CuentaRel) VALUES (1, 'Uno otra vez', 'uno@x.com', '1')",
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Alfa SA'), ('X9', 'Equis'), ('7', 'Siete')",
            "DELETE FROM MA_CUENTAS",
        };
        for (const char* paso : pasos) {
            QVERIFY2(c.exec(paso), qPrintable(QString(paso) + ": " + errorText(c)));
            mismasDirecciones(c, paso);
        }

        // An older database: the view was the join itself and nothing kept the list.
        QVERIFY(c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Alfa SA')"));
        const bool pg = c.backend() == tv::db::Backend::PostgreSQL;
        if (pg) {
            for (const char* t : {"tv_contactos_sin_cuenta ON \"MA_CONTACTOS\"", "tv_contactos_sin_cuenta_mi ON \"MA_CUENTAS\"",
                                  "tv_contactos_sin_cuenta_md ON \"MA_CUENTAS\"", "tv_contactos_sin_cuenta_mu ON \"MA_CUENTAS\""})
                c.executeNative(QString("DROP TRIGGER ") + t);
        } else {
            for (const char* t : {"CI", "CU", "CD", "MI", "MD", "MU"})
                c.executeNative(QString("DROP TRIGGER TV_CONTACTOS_SIN_CUENTA_") + t);
        }
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        QVERIFY(c.exec("DROP VIEW vt_e_mail"));
        QVERIFY(c.exec(
            "CREATE VIEW vt_e_mail AS SELECT C.email AS email, C.Nombre_y_Apellido AS Contacto, C.Cargo AS Cargo, "
            "COALESCE(NULLIF(C.Celular, ''), C.Telefono) AS Telefono, M.DESCRIPCION AS razonsocial, C.CuentaRel AS Cuenta, "
            "C.idContacto AS idContacto FROM MA_CONTACTOS C LEFT JOIN MA_CUENTAS M ON M.CODIGO = C.CuentaRel "
            "WHERE C.email IS NOT NULL AND C.email <> ''"));
        QVERIFY(c.exec("DELETE FROM TV_CONTACTOS_SIN_CUENTA"));
        QVERIFY(c.exec(
            "INSERT INTO MA_CONTACTOS (idContacto, Nombre_y_Apellido, email, CuentaRel) VALUES (8, 'Ocho', 'ocho@x.com', 'Z')"));
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        mismasDirecciones(again, "upgraded");
        QVERIFY(again.exec("DELETE FROM MA_CUENTAS WHERE CODIGO = '1'"));
        mismasDirecciones(again, "after the upgrade");
    }

    // The accounts with no extra data, as the kept list holds them and as the tables say.
    static void mismasSinAdicional(Connection& c, const char* paso) {
        auto codigos = [&](const QString& sql) {
            QStringList out;
            auto rs = c.execute(sql);
            for (; rs && !rs->eof(); rs->moveNext()) out << rs->value(0).toString();
            std::sort(out.begin(), out.end());
            return out;
        };
        const QStringList lista = codigos("SELECT CODIGO FROM TV_CUENTAS_SIN_ADIC");
        const QStringList tablas = codigos("SELECT CODIGO FROM MA_CUENTAS M WHERE NOT EXISTS "
                                           "(SELECT 1 FROM MA_CUENTASADIC A WHERE A.CODIGO = M.CODIGO)");
        if (lista != tablas) qWarning() << "after" << paso;
        QCOMPARE(lista, tablas);
    }
    void accountsWithoutExtraDataFollowBothTables() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        const char* const pasos[] = {
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Uno'), ('2', 'Dos'), ('3', 'Tres')",
            "INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO) VALUES ('1', 'Ana'), ('9', 'Huerfana')",
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'Nueve')", // its extra data came first
            "DELETE FROM MA_CUENTASADIC WHERE CODIGO = '1'",
            "UPDATE MA_CUENTASADIC SET CODIGO = '2' WHERE CODIGO = '9'", // 9 loses it, 2 gains it
            "UPDATE MA_CUENTAS SET CODIGO = '4' WHERE CODIGO = '2'",     // 4 has none, the orphan row stays
            "UPDATE MA_CUENTAS SET CODIGO = '2' WHERE CODIGO = '3'",     // 2 finds its row again
            "UPDATE MA_CUENTASADIC SET CONTACTO = 'Otro'",               // no code changes
            "DELETE FROM MA_CUENTAS WHERE CODIGO IN ('2', '4')",
            "INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('1'), ('9')",
            "DELETE FROM MA_CUENTASADIC",
            "DELETE FROM MA_CUENTAS",
        };
        for (const char* paso : pasos) {
            QVERIFY2(c.exec(paso), qPrintable(QString(paso) + ": " + errorText(c)));
            mismasSinAdicional(c, paso);
            if (QTest::currentTestFailed()) return;
        }

        // An older database: neither the list nor its triggers; the next start fills it.
        QVERIFY(c.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Uno'), ('2', 'Dos')"));
        QVERIFY(c.exec("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES ('2')"));
        if (c.backend() == tv::db::Backend::PostgreSQL) {
            for (const char* t : {"mi ON \"MA_CUENTAS\"", "md ON \"MA_CUENTAS\"", "mu ON \"MA_CUENTAS\"",
                                  "ai ON \"MA_CUENTASADIC\"", "ad ON \"MA_CUENTASADIC\"", "au ON \"MA_CUENTASADIC\""})
                c.executeNative(QString("DROP TRIGGER tv_cuentas_sin_adic_") + t);
        } else {
            for (const char* t : {"MI", "MD", "MU", "AI", "AD", "AU"})
                c.executeNative(QString("DROP TRIGGER TV_CUENTAS_SIN_ADIC_") + t);
        }
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        QVERIFY(c.exec("DROP TABLE TV_CUENTAS_SIN_ADIC"));
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        mismasSinAdicional(again, "upgraded");
        if (QTest::currentTestFailed()) return;
        QVERIFY(again.exec("DELETE FROM MA_CUENTASADIC"));
        mismasSinAdicional(again, "after the upgrade");
    }

    // A start that finds the database as it left it skips the catalogue; a change made since by
    // hand that a full check repairs (one trigger of the list gone, the list's table kept) is
    // seen all the same, and the next start puts it back.
    void aChangeSinceTheLastStartIsRepaired() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        {
            Connection second; // the up-to-date start
            openOn(second, db);
            QVERIFY2(tv::db::ensureSuiteSchema(second, &error), qPrintable(error));
        }
        c.executeNative(c.backend() == tv::db::Backend::PostgreSQL ? "DROP TRIGGER tv_cuentas_sin_adic_mi ON \"MA_CUENTAS\""
                                                                   : "DROP TRIGGER TV_CUENTAS_SIN_ADIC_MI");
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        QVERIFY(again.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1', 'Uno')"));
        mismasSinAdicional(again, "an account added after the repair");
    }

    // A database made while price lists were numbered gets them as 4-character codes, its rows
    // kept, the key widened to the list type and the price rows' and articles' later columns.
    void turnsNumberedPriceListsIntoCodes() {
        tvtest::TestDatabase db;
        Connection c;
        openOn(c, db);
        QVERIFY2(c.exec("CREATE TABLE V_MA_Precios (IdArticulo varchar(25) NOT NULL, idlista int NOT NULL, PRECIO money NULL, "
                        "TIPOLISTA char(1) NULL, PRIMARY KEY (IdArticulo, idlista))"),
                 qPrintable(errorText(c)));
        QVERIFY(c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, PRECIO, TIPOLISTA) VALUES ('A1', 1, 10.5, NULL), "
                       "('A1', 12, 20, 'C')"));
        QString error;
        QVERIFY2(tv::db::ensureSuiteSchema(c, &error), qPrintable(error));
        auto rs = c.execute("SELECT idlista, TIPOLISTA, PRECIO FROM V_MA_Precios ORDER BY idlista");
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        QStringList filas;
        for (; !rs->eof(); rs->moveNext())
            filas << rs->value(0).toString() + "|" + rs->value(1).toString() + "|" + rs->value(2).toString();
        QCOMPARE(filas, (QStringList{"   1|V|10.5", "  12|C|20"}));
        // The same article may now be in a sale list and a cost list of one code; a fifth
        // character does not fit.
        QVERIFY2(
            c.exec(
                "INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, IDARTICULOPROVEEDOR) VALUES ('A1', '   1', 'C', 'X')"),
            qPrintable(errorText(c)));
        QVERIFY(!c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA) VALUES ('A2', '12345', 'V')"));
        QVERIFY(!c.exec("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA) VALUES ('A1', '   1', 'C')"));
        c.execute("SELECT CodigoBarra, CodigoArtProveedor, UsaSerie FROM V_MA_ARTICULOS");
        QVERIFY2(c.errors().isEmpty(), qPrintable(errorText(c)));
        // Once converted, a later start finds nothing to do and loses nothing.
        Connection again;
        openOn(again, db);
        QVERIFY2(tv::db::ensureSuiteSchema(again, &error), qPrintable(error));
        rs = again.execute("SELECT COUNT(*) FROM V_MA_Precios");
        QCOMPARE(rs->value(0).toInt(), 3);
        QVERIFY2(again.exec("DROP INDEX V_MA_Precios.IX_V_MA_Precios_CUENTAPROVEEDOR"), qPrintable(errorText(again)));
    }
};
TV_DB_TEST(TestSuiteSchema)

#include "tst_schema.moc"
