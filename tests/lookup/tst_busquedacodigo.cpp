// The look-up control's search, list, picking and table rules on a host window.
#include "lookup/busqueda_fixture.h"
#include "data/db_dll.h"
#include <QLabel>

using namespace tv;

// Checks the look-up control against a real company database, through the widgets an operator
// uses. A typical test inserts rows with SQL, gives the hosted control the session's connection
// text, calls BusquedaDisponible to turn a tag into table, fields and filter, and then types. What
// comes back is read from the list lines, from the codes the host collected in elegidos and from
// the recorded message boxes. The database and the message box script are shared by all the tests,
// so init empties the common tables and resets the script, and tests that need further tables
// clear those themselves.
class TstBusquedaCodigo : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    // Adds an account of type 'CL' as two rows: the account itself and its additional data, which
    // hold the seller. Without vendedor the seller is NULL, not an empty text. Only nombre has its
    // apostrophes doubled, so codigo and vendedor must hold none.
    void cuenta(const QString& codigo, const QString& nombre, int baja = 0, const QString& vendedor = {}) {
        // codigo and nombre go in together and baja in a second arg, which fills the lowest marker
        // left. A name may therefore hold "50% Sur", but not a % followed directly by a digit.
        QVERIFY(company.exec(
            QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) VALUES ('%1', '%2', 'CL', %3)")
                .arg(codigo, QString(nombre).replace("'", "''"))
                .arg(baja)));
        QVERIFY(company.exec(QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO, IDVendedor) VALUES ('%1', %2)")
                                 .arg(codigo, vendedor.isEmpty() ? QStringLiteral("NULL") : "'" + vendedor + "'")));
    }

private slots:
    void init() {
        QVERIFY(company.open());
        // Only the tables most tests share; the price-list test clears its articles, prices and
        // models on its own.
        company.clear({"MA_CUENTASADIC", "MA_CUENTAS", "V_TA_VENDEDORES", "TA_USUARIOS", "TA_TAREAS", "TA_CONFIGURACION"});
        msgbox::stopScripting();
        msgbox::scriptAnswers({});
        // Several tests compare the number of boxes shown, so the record has to start at zero.
        msgbox::clearShown();
    }
    // Runs after a failed test as well, so scripting never outlasts the test that set it.
    void cleanup() { msgbox::stopScripting(); }

    void buscaPorDescripcionOCodigo() {
        cuenta("110301000001", "Garcia Juan Pedro");
        cuenta("110301000002", "Juan Garcia");
        cuenta("110301000003", "O'Brien Patricio");
        cuenta("110301000004", "Garcia Baja", 1);
        cuenta("110301000099", "Zapateria Sur");
        tvtest::HostBusqueda h;
        h.form->show();
        h.b->setGConnString(session().gDB->gConnString);
        QVERIFY(h.b->BusquedaDisponible("VT_CLIENTES"));
        // The filter starts with "and" because it is appended to a where clause that already has
        // its condition.
        QCOMPARE(h.b->FiltroAdicional(), QString("and Dada_De_Baja = 0"));
        // Words apart, in that order; accounts given up are left out.
        h.tipear("gar ped");
        QCOMPARE(h.lineas(), QStringList({"Garcia Juan Pedro"}));
        h.tipear("GARCIA");
        // Lines come sorted by description, not in the order of the codes. "Garcia Baja" matches
        // the text but is kept out by the filter.
        QCOMPARE(h.lineas(), QStringList({"Garcia Juan Pedro", "Juan Garcia"}));
        // The code matches too; a line is the description, 50 blanks and the code.
        h.tipear("0099");
        QCOMPARE(h.b->LstBusqueda->item(0)->text(), QString("Zapateria Sur") + QString(50, ' ') + "110301000099");
        // An apostrophe is searched as typed.
        h.tipear("o'b");
        QCOMPARE(h.lineas(), QStringList({"O'Brien Patricio"}));
        // Typed SQL is only text to look for, so it matches no account and raises no error box.
        h.tipear("x' OR 1=1 --");
        QCOMPARE(h.lineas(), QStringList());
        // An empty text empties the list instead of listing the whole table.
        h.tipear("");
        QCOMPARE(h.lineas(), QStringList());
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // The accounts' search indexes (trigram table and triggers on SQLite, trigram indexes on
    // PostgreSQL) must not change what is found: after names and codes change and accounts go,
    // with accents, capitals, short texts, quotes and wildcards.
    void indicesDeBusquedaSiguenALasCuentas() {
        cuenta("110301000001", "Garcia Juan Pedro");
        cuenta("110301000002", "Núñez Ángela");
        cuenta("110301000003", "Perez \"El Tano\" 50% Sur");
        cuenta("110301000004", "Borrada Luego");
        // Three changes after the insert: a description, a code and a whole row. An index filled
        // only on insert would still find "garcia", "0003" and "borrada", which the cases below
        // expect to find nothing.
        QVERIFY(company.exec("UPDATE MA_CUENTAS SET DESCRIPCION = 'Gomez Juan Pedro' WHERE CODIGO = '110301000001'"));
        QVERIFY(company.exec("UPDATE MA_CUENTAS SET CODIGO = '220000000777' WHERE CODIGO = '110301000003'"));
        QVERIFY(company.exec("DELETE FROM MA_CUENTAS WHERE CODIGO = '110301000004'"));
        tvtest::HostBusqueda h;
        h.form->show();
        h.b->setGConnString(session().gDB->gConnString);
        // The cases run on one control and switch its table as they go. "ez" is shorter than a
        // trigram, so it has to be found without one; "p_rez" relies on _ standing for one
        // character; "GÓMEZ" must miss "Gomez", as accents count while capitals do not.
        const struct {
            const char* tabla;
            QString texto;
            QStringList lineas;
        } casos[] = {
            {"VT_CLIENTES", "garcia", {}},
            {"VT_CLIENTES", "gomez ped", {"Gomez Juan Pedro"}},
            {"MA_CUENTAS", "GÓMEZ", {}}, // accents count, as before
            {"MA_CUENTAS", "ÑEZ Á", {"Núñez Ángela"}},
            {"MA_CUENTAS", "núñez", {"Núñez Ángela"}},
            {"VT_CLIENTES", "0777", {"Perez \"El Tano\" 50% Sur"}},
            {"VT_CLIENTES", "0003", {}},
            {"VT_CLIENTES", "\"el tano\"", {"Perez \"El Tano\" 50% Sur"}},
            {"VT_CLIENTES", "50% s", {"Perez \"El Tano\" 50% Sur"}},
            {"VT_CLIENTES", "p_rez", {"Perez \"El Tano\" 50% Sur"}},
            {"VT_CLIENTES", "ez", {"Gomez Juan Pedro", "Núñez Ángela", "Perez \"El Tano\" 50% Sur"}},
            {"VT_CLIENTES", "borrada", {}},
        };
        for (const auto& c : casos) {
            QVERIFY(h.b->BusquedaDisponible(c.tabla));
            h.tipear(c.texto);
            // The message carries the text and the lines found, since a failure inside the loop
            // would not otherwise tell which case it was.
            QVERIFY2(h.lineas() == c.lineas, qPrintable(c.texto + " -> " + h.lineas().join('|')));
        }
    }

    // Reaching the trigram matches by row number (SQLite) must find exactly the rows of the box's
    // own table or view: customers and suppliers apart, accounts given up and other lists left
    // out, an account without additional data kept; texts found as LIKE finds them (case ignored,
    // accents kept, apostrophes, trailing blanks, codes with leading blanks, wildcards typed).
    void mismasFilasQueSuTabla() {
        // One account to insert. lista is put into the SQL as it is, so it brings its own quotes
        // or is the word NULL.
        struct Cuenta {
            const char* codigo;
            const char* nombre;
            const char* lista;
            int baja;
            // False leaves out the row of additional data; such an account must still be found
            // among the customers.
            bool adicional;
        };
        // The accounts differ in one respect at a time from a plain customer called Garcia: given
        // up, supplier, no list, no additional data, an accent, a code with leading blanks, or
        // "gar" in the middle of a word as in "Lagarto".
        const Cuenta cuentas[] = {
            {"110301000001", "Garcia O'Brien", "'CL'", 0, true},      {"110301000002", "Gárate Luis   ", "'CL'", 0, true},
            {"110301000003", "GARAY ángel", "'CL'", 0, true},         {"   4455", "Ferretería del Sur", "'CL'", 0, true},
            {"110301000005", "Ventas 100% [Sur]_x", "'CL'", 0, true}, {"110301000006", "Garcia Sin Datos", "'CL'", 0, false},
            {"110301000007", "Garcia Dada de Baja", "'CL'", 1, true}, {"210101000001", "Garcia Proveedor", "'PR'", 0, true},
            {"110101000001", "Garcias Contables", "NULL", 0, false},  {"110301000010", "Lagarto Sur", "'CL'", 0, true},
        };
        for (const Cuenta& c : cuentas) {
            // SQLValue brings the quotes around the text, so the markers stand bare in the
            // statement.
            QVERIFY(company.exec(
                QStringLiteral("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Dada_De_Baja) VALUES (%1, %2, %3, %4)")
                    .arg(DB_Dll::SQLValue(c.codigo), DB_Dll::SQLValue(QString::fromUtf8(c.nombre)), c.lista)
                    .arg(c.baja)));
            if (c.adicional)
                QVERIFY(company.exec("INSERT INTO MA_CUENTASADIC (CODIGO) VALUES (" + DB_Dll::SQLValue(c.codigo) + ")"));
        }
        tvtest::HostBusqueda h;
        h.form->show();
        h.b->setGConnString(session().gDB->gConnString);
        // codigos is in the order of the descriptions. "gar" gives GARAY, Garcia O'Brien, Garcia
        // Sin Datos and Lagarto, hence 0003, 0001, 0006 and 0010; "Gárate" is missing because of
        // its accent.
        const struct {
            const char* tabla;
            QString texto;
            QStringList codigos;
        } casos[] = {
            {"VT_CLIENTES", "gar", {"110301000003", "110301000001", "110301000006", "110301000010"}},
            {"VT_CLIENTES", "GÁR", {"110301000002"}},
            {"VT_CLIENTES", "ate l", {"110301000002"}},
            {"VT_CLIENTES", "luis", {"110301000002"}},
            {"VT_CLIENTES", "o'b", {"110301000001"}},
            {"VT_CLIENTES", "'BR", {"110301000001"}},
            {"VT_CLIENTES", "ría d", {"   4455"}},
            {"VT_CLIENTES", "RIA", {}},
            {"VT_CLIENTES", "445", {"   4455"}},
            {"VT_CLIENTES", "  445", {"   4455"}},
            // A typed % is LIKE's: every code holds "100"
            {"VT_CLIENTES",
             "100%",
             {"110301000002", "110301000003", "110301000001", "110301000006", "110301000010", "110301000005"}},
            {"VT_CLIENTES", "tas 1%sur", {"110301000005"}},
            {"VT_CLIENTES", "]_x", {"110301000005"}},
            {"VT_CLIENTES", "s_n", {"110301000006"}},
            {"VT_CLIENTES", "garcia", {"110301000001", "110301000006"}},
            {"VT_CLIENTES", "sin datos", {"110301000006"}},
            {"VT_CLIENTES", "baja", {}},
            {"VT_CLIENTES", "proveedor", {}},
            {"VT_CLIENTES", "x' or 1=1 --", {}},
            {"VT_PROVEEDORES", "garcia", {"210101000001"}},
            {"VT_PROVEEDORES", "2101", {"210101000001"}},
            {"MA_CUENTAS", "garcia", {"110301000001", "210101000001", "110301000006", "110101000001"}},
            {"MA_CUENTAS", "contables", {"110101000001"}},
        };
        for (const auto& c : casos) {
            QVERIFY(h.b->BusquedaDisponible(c.tabla));
            h.tipear(c.texto);
            QVERIFY2(h.codigos() == c.codigos, qPrintable(c.texto + " in " + c.tabla + " -> " + h.codigos().join('|')));
            // The same as the plain LIKE over the table or view finds, which needs no search index.
            const QString patron = "%" + QString(c.texto).replace(' ', '%') + "%";
            // Field names and filter are taken from the control, so both ways apply the same table
            // rules and differ only in how the rows are found. The pattern is bound twice, once
            // for the description and once for the code.
            auto rs = session().gDB->gCnn().executeBound("select top 100 " + h.b->CampoDescripcion() + "," + h.b->CampoCodigo() +
                                                             " from " + c.tabla + " where (" + h.b->CampoDescripcion() +
                                                             " like ? or " + h.b->CampoCodigo() + " like ?) " +
                                                             h.b->FiltroAdicional() + " order by " + h.b->CampoDescripcion(),
                                                         {patron, patron});
            QStringList llano;
            // Without a recordset the list stays empty. Column 1 is the code, the second field
            // selected.
            for (; rs && !rs->eof(); rs->moveNext()) llano << rs->value(1).toString();
            // Compared with the same expected codes as the control's list, order included, so a
            // wrong expectation cannot hide behind a matching error in the index.
            QVERIFY2(llano == c.codigos, qPrintable(c.texto + " in " + c.tabla + " plain -> " + llano.join('|')));
        }
        QCOMPARE(msgbox::shown().size(), 0);
    }

    void alMasCienFilas() {
        QStringList filas;
        // The code is padded with blanks to four places and the number in the name with zeros to
        // three, as in "   7" and "Vendedor 007". The zeros make the alphabetical order the same
        // as the numeric one, which the check of the last line needs.
        for (int i = 1; i <= 130; ++i) filas << QStringLiteral("('%1', 'Vendedor %2')").arg(i, 4).arg(i, 3, 10, QChar('0'));
        QVERIFY(company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES " + filas.join(',')));
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        QVERIFY(h.b->BusquedaDisponible("V_TA_Vendedores"));
        h.tipear("vend");
        QCOMPARE(h.b->LstBusqueda->count(), 100);
        QCOMPARE(h.lineas().first(), QString("Vendedor 001"));
        // The limit is applied after sorting: of 130 sellers the first hundred names stay, not
        // just some hundred.
        QCOMPARE(h.lineas().last(), QString("Vendedor 100"));
    }

    // A box whose table does not exist (or that the database refuses) gets an empty list and no box.
    void tablaInexistente() {
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        // A tag is accepted without asking the database whether the table exists; the failure
        // comes with the search and must stay silent.
        QVERIFY(h.b->BusquedaDisponible("TA_NOEXISTE"));
        h.tipear("abc");
        QCOMPARE(h.b->LstBusqueda->count(), 0);
        QVERIFY(h.b->BusquedaDisponible("MA_VEHICULOS"));
        h.tipear("abc");
        QCOMPARE(h.b->LstBusqueda->count(), 0);
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // Only the newest search fills the list, however the earlier ones end.
    void ultimaBusquedaGana() {
        cuenta("110301000001", "Alfa");
        cuenta("110301000002", "Beta");
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        QVERIFY(h.b->BusquedaDisponible("VT_CLIENTES"));
        for (const char* t : {"a", "al", "alf", "b", "be", "bet"}) {
            // Busqueda is called directly, with no wait between the texts, so a search can start
            // while earlier ones are still running.
            h.b->Buscar = QString::fromLatin1(t);
            h.b->Busqueda();
        }
        // Waits for the search and then lets queued events run, so that a late result of an
        // earlier text would have its chance to spoil the list.
        h.b->esperarBusqueda();
        QCoreApplication::processEvents();
        // "a" matches both accounts and "alf" only Alfa, so a line with Alfa would betray an older
        // search.
        QCOMPARE(h.lineas(), QStringList({"Beta"}));
    }

    void eleccion() {
        const QString largo = "11030100000000000777"; // 20 characters
        cuenta(largo, "Cuenta de codigo largo");
        cuenta("110301000002", "Otra cuenta");
        tvtest::HostBusqueda h;
        h.form->show();
        h.b->setGConnString(session().gDB->gConnString);
        QVERIFY(h.b->BusquedaDisponible("MA_CUENTAS"));
        h.b->show();
        h.tipear("codigo largo");
        // The words are found in order in "Cuenta de codigo largo"; "Otra cuenta" has neither.
        QCOMPARE(h.b->LstBusqueda->count(), 1);
        // Down goes to the list and selects the first line, which shows its description.
        QTest::keyClick(h.b->TxtBusqueda, Qt::Key_Down);
        QCOMPARE(h.b->TxtBusqueda->text(), QString("Cuenta de codigo largo"));
        QTest::keyClick(h.b->LstBusqueda, Qt::Key_Return);
        // The whole code, not its last 15 characters.
        QCOMPARE(h.elegidos, QList<QString>({largo}));
        // Escape and the close image report an empty code.
        h.b->show();
        QTest::keyClick(h.b->TxtBusqueda, Qt::Key_Escape);
        QCOMPARE(h.elegidos.last(), QString());
        h.b->show();
        h.tipear("otra");
        QTest::mouseClick(h.b->ImgX, Qt::LeftButton);
        QCOMPARE(h.elegidos.last(), QString());
        // One choice and two closings without one: each ending reports exactly once.
        QCOMPARE(h.elegidos.size(), 3);
    }

private:
    // The accounts' look-up up on its host, two accounts to find, the focus in its box.
    void dosCuentasALaVista(tvtest::HostBusqueda& h) {
        cuenta("110301000001", "Responsable Inscripto");
        cuenta("110301000002", "Responsable Monotributo");
        h.form->show();
        // A widget has keyboard focus only in an active window, so the focus checks and the Tab
        // key depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(h.form.get()));
        h.b->setGConnString(session().gDB->gConnString);
        QVERIFY(h.b->BusquedaDisponible("MA_CUENTAS"));
        h.b->show();
        h.b->TxtBusqueda->setFocus();
    }

private slots:
    // A line reached with the keyboard is chosen like one clicked: its code, whichever way the
    // choice is confirmed (Tab into the list stands on the first line without a click).
    // clang-format off
    void eleccionConTeclado_data() {
        // llegada is the key that leads from the box to the list, bajar one more Down inside the
        // list, and confirma the way of accepting.
        QTest::addColumn<int>("llegada");
        QTest::addColumn<bool>("bajar");
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<QString>("codigo");
        QTest::newRow("Tab, Enter") << int(Qt::Key_Tab) << false << "enter" << "110301000001";
        QTest::newRow("Tab, accept image") << int(Qt::Key_Tab) << false << "ok" << "110301000001";
        QTest::newRow("Tab, Down, Enter") << int(Qt::Key_Tab) << true << "enter" << "110301000002";
        QTest::newRow("Tab, Down, accept image") << int(Qt::Key_Tab) << true << "ok" << "110301000002";
        QTest::newRow("Down, Enter") << int(Qt::Key_Down) << false << "enter" << "110301000001";
        QTest::newRow("Down, Down, accept image") << int(Qt::Key_Down) << true << "ok" << "110301000002";
    }
    // clang-format on
    void eleccionConTeclado() {
        QFETCH(int, llegada);
        QFETCH(bool, bajar);
        QFETCH(QString, confirma);
        QFETCH(QString, codigo);
        tvtest::HostBusqueda h;
        dosCuentasALaVista(h);
        // Finds both accounts by their code but is not a whole code itself; otherwise Tab would
        // take it at once and never enter the list.
        h.tipear("1103");
        QCOMPARE(h.b->LstBusqueda->count(), 2);
        QTest::keyClick(h.b->TxtBusqueda, Qt::Key(llegada));
        QVERIFY(h.b->LstBusqueda->hasFocus());
        // Arriving on a line already puts its description in the box. The choice must still report
        // the code of the line and not this text.
        QCOMPARE(h.b->TxtBusqueda->text(), QString("Responsable Inscripto"));
        if (bajar) {
            QTest::keyClick(h.b->LstBusqueda, Qt::Key_Down);
            QCOMPARE(h.b->TxtBusqueda->text(), QString("Responsable Monotributo"));
        }
        // Whatever is not "enter" accepts with a click on the image, which takes the focus line
        // from the list just left.
        if (confirma == "enter") QTest::keyClick(h.b->LstBusqueda, Qt::Key_Return);
        else QTest::mouseClick(h.b->IMGOK, Qt::LeftButton);
        QCOMPARE(h.elegidos, QList<QString>({codigo}));
    }

    // A whole code typed and Tab: the code is taken as Enter takes it (the host goes on to its
    // next box); a text that is no code goes into the list, as above.
    void tabConUnCodigoEntero() {
        tvtest::HostBusqueda h;
        dosCuentasALaVista(h);
        // The same two accounts as above, but now the text equals one code in full, so a single
        // Tab finishes the choice.
        h.tipear("110301000002");
        QTest::keyClick(h.b->TxtBusqueda, Qt::Key_Tab);
        QCOMPARE(h.elegidos, QList<QString>({"110301000002"}));
    }

    // Enter in the box: the typed text, unless quick add is offered, the list is empty and more
    // than four characters were typed; then the operator is asked.
    void reglaDelEnter() {
        tvtest::HostBusqueda h;
        h.form->show();
        h.b->setGConnString(session().gDB->gConnString);
        QVERIFY(company.exec("INSERT INTO V_TA_VENDEDORES (IDVENDEDOR, NOMBRE) VALUES ('   1', 'Gomez Juan')"));
        // One row of the rule: the tag, the text typed and whether the operator is asked.
        struct Caso {
            const char* tabla;
            const char* texto;
            bool pregunta;
        };
        const Caso casos[] = {
            {"V_TA_VENDEDORES", "gomez", false}, // a line in the list
            {"V_TA_VENDEDORES", "xyzw", false},  // four characters
            {"V_TA_VENDEDORES", "xyzwq", true},  // five, nothing found
            {"VT_CLIENTES", "xyzwq", false},     // no quick add for accounts
        };
        for (const Caso& c : casos) {
            msgbox::clearShown();
            // The answer is scripted for every row, though only one row asks. The others drop it
            // again below, so it does not wait for a later question.
            msgbox::scriptAnswers({vbNo});
            QVERIFY(h.b->BusquedaDisponible(QString::fromLatin1(c.tabla)));
            h.b->show();
            h.b->TxtBusqueda->setText(QString::fromLatin1(c.texto));
            // Enter follows the text at once, with no wait in the test for the search to end.
            QTest::keyClick(h.b->TxtBusqueda, Qt::Key_Return);
            // The typed text is reported in all the cases, also after the operator has answered
            // No.
            QCOMPARE(h.elegidos.last(), QString::fromLatin1(c.texto));
            QCOMPARE(msgbox::shown().size(), c.pregunta ? 1 : 0);
            if (c.pregunta) {
                // The question names the table without its V_TA_ prefix.
                QCOMPARE(msgbox::shown().first().prompt, QString("VENDEDORES\nDesea dar de alta un registro nuevo?"));
                QCOMPARE(msgbox::shown().first().title, QString("Aviso al operador"));
            } else {
                msgbox::stopScripting();
                msgbox::scriptAnswers({});
            }
        }
    }

    // With the logged user's seller, customers are limited to that seller's.
    void vendedorDelUsuario() {
        // The seller's code is stored padded to four places, as in the accounts, and goes into the
        // filter with its blanks.
        QVERIFY(company.exec("INSERT INTO TA_USUARIOS (NOMBRE, IdVendedor) VALUES ('ANA', '   2')"));
        cuenta("110301000001", "Cliente uno", 0, "   1");
        cuenta("110301000002", "Cliente dos", 0, "   2");
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        // Must be set before BusquedaDisponible, since the filter is checked straight after that
        // call and already holds the seller.
        h.b->Usuario = "ANA";
        QVERIFY(h.b->BusquedaDisponible("vt_clientes"));
        QCOMPARE(h.b->FiltroAdicional(), QString("and Dada_De_Baja = 0 and IDVENDEDOR = '   2'"));
        h.tipear("cliente");
        QCOMPARE(h.lineas(), QStringList({"Cliente dos"}));
    }

    // The price-list search lists the articles of a list; models are listed once per name.
    void listaDePreciosYModelos() {
        company.clear({"V_MA_ARTICULOS", "V_MA_PRECIOS", "MA_MODELOS"});
        // Only A1 can come out of list 1: A2 is priced in list 2, and A3 is in list 1 but
        // suspended.
        QVERIFY(company.exec("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, SUSPENDIDO) VALUES "
                             "('A1', 'Tornillo 3/8', 0), ('A2', 'Tornillo 1/2', 0), ('A3', 'Tornillo viejo', 1)"));
        QVERIFY(company.exec("INSERT INTO V_MA_PRECIOS (IDARTICULO, IDLISTA, PRECIO) VALUES ('A1', '   1', 10), "
                             "('A2', '   2', 12), ('A3', '   1', 5)"));
        QVERIFY(company.exec("INSERT INTO MA_MODELOS (ID, NOMBRE) VALUES (1, 'Sedan'), (2, 'Sedan'), (3, 'Rural')"));
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        // Given without padding although the prices store '   1'; the control has to bring it to
        // the stored form.
        h.b->idLista = "1";
        QVERIFY(h.b->BusquedaDisponible("V_MA_ARTICULOS"));
        h.tipear("torn");
        QCOMPARE(h.lineas(), QStringList({"Tornillo 3/8"}));
        QCOMPARE(h.codigos(), QStringList({"A1"}));
        // Ends the price-list search before the control moves on to another table.
        h.b->idLista.clear();
        QVERIFY(h.b->BusquedaDisponible("MA_MODELOS"));
        h.tipear("a");
        // The two models called Sedan become one line. The code of a model is its name here, not
        // its ID, so lines and codes are equal.
        QCOMPARE(h.lineas(), QStringList({"Rural", "Sedan"}));
        QCOMPARE(h.codigos(), QStringList({"Rural", "Sedan"}));
        // The article look-up switched off by the setting; the table itself still answers.
        QVERIFY(company.exec(
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('DeshabilitaBusquedaCodigoArt', 'DATOS', 'si')"));
        // A second control, which opens its connection with the setting already stored. The flags
        // are read right after AbrirConexion, and the setting counts in small letters too.
        tvtest::HostBusqueda otro;
        otro.b->setGConnString(session().gDB->gConnString);
        otro.b->AbrirConexion();
        QVERIFY(otro.b->DeshabilitarBCArticulos);
        QVERIFY(!otro.b->DeshabilitarBCTodos);
        // The setting blocks the tag V_MA_ARTICULOS alone: the general flag stays off and
        // MA_ARTICULOS is still accepted.
        QVERIFY(!otro.b->BusquedaDisponible("V_MA_ARTICULOS"));
        QVERIFY(otro.b->BusquedaDisponible("MA_ARTICULOS"));
    }

    // clang-format off
    void reglasDeTablas_data() {
        // tag is what the box asks for and hay the answer; the other columns are what the control
        // must hold afterwards. They are compared exactly, capitals and blanks included.
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("hay");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("filtro");
        QTest::newRow("clientes") << "VT_CLIENTES" << true << "VT_CLIENTES" << "Razon_Social" << "Codigo" << "and Dada_De_Baja = 0";
        // The FIS_ prefix is dropped to get the table. The tags TC and SERIE below are no table
        // names at all and are mapped to one.
        QTest::newRow("fis") << "FIS_TA_PAISES" << true << "TA_PAISES" << "DESCRIPCION" << "CODIGO" << "";
        QTest::newRow("contactos") << "MA_CONTACTOS" << true << "MA_CONTACTOS" << "Nombre_y_Apellido" << "IdContacto" << "";
        QTest::newRow("tc") << "TC" << true << "TA_COMPROBANTES" << "DESCRIPCION" << "CODIGO" << "";
        QTest::newRow("serie") << "SERIE" << true << "VT_MP_PAGOS" << "Descripcion" << "CodigoOpcional" << "";
        QTest::newRow("cajas") << "V_TA_Cajas" << true << "V_TA_Cajas" << "DESCRIPCION" << "IDCajas" << "";
        QTest::newRow("rubros") << "V_TA_Rubros" << true << "V_TA_Rubros" << "DESCRIPCION" << "IDRubro" << "";
        QTest::newRow("condiciones") << "V_TA_Cpra_Vta" << true << "V_TA_Cpra_Vta" << "DESCRIPCION" << "IDCOND_CPRA_VTA" << "";
        QTest::newRow("tecnicos") << "V_TA_Tecnicos" << true << "V_TA_Tecnicos" << "NOMBRE" << "IDTecnico" << "";
        QTest::newRow("areas") << "P_TA_Areas" << true << "P_TA_Areas" << "Descripcion" << "IDAreas" << "";
        QTest::newRow("idiomas") << "P_TA_IDIOMAS" << true << "P_TA_IDIOMAS" << "Descripcion" << "IDIDIOMA" << "";
        QTest::newRow("tipo") << "TA_TipoArticulo" << true << "TA_TipoArticulo" << "DESCRIPCION" << "IDTIPO" << "";
        QTest::newRow("vendedores") << "V_TA_VENDEDORES" << true << "V_TA_VENDEDORES" << "NOMBRE" << "idvendedor" << "";
        QTest::newRow("proveedor ma") << "MA_PROVEEDORES" << true << "MA_PROVEEDORES" << "Razon_Social" << "Codigo" << "";
        // The part after the slash picks the longer filter and is not kept in the table name.
        QTest::newRow("imputables") << "MA_CUENTAS/SOLOIMPUTABLES" << true << "MA_CUENTAS" << "Descripcion" << "Codigo"
                                    << " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI' OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ";
        QTest::newRow("familias") << "V_TA_FAMILIAS" << true << "V_TA_FAMILIAS" << "DESCRIPCION" << "IDFAMILIA" << "";
        // A tag without a rule is refused, yet it still becomes the table name, with fields and
        // filter empty.
        QTest::newRow("zona") << "zona" << false << "zona" << "" << "" << "";
    }
    // clang-format on
    void reglasDeTablas() {
        QFETCH(QString, tag);
        QFETCH(bool, hay);
        QFETCH(QString, tabla);
        QFETCH(QString, descripcion);
        QFETCH(QString, codigo);
        QFETCH(QString, filtro);
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        // Comes first because the accessors below return what this call has set.
        QCOMPARE(h.b->BusquedaDisponible(tag), hay);
        QCOMPARE(h.b->Tabla(), tabla);
        QCOMPARE(h.b->CampoDescripcion(), descripcion);
        QCOMPARE(h.b->CampoCodigo(), codigo);
        QCOMPARE(h.b->FiltroAdicional(), filtro);
        // AbrirConexion is not called in this test, so the connection has to be open by now
        // without it, even for the refused tag.
        QVERIFY(h.b->Conectado());
    }

    // Every look-up off: nothing but the box's tag changes.
    void todoDeshabilitado() {
        QVERIFY(company.exec(
            "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('DeshabilitaBusquedaCodigo', 'DATOS', 'SI')"));
        tvtest::HostBusqueda h;
        h.b->setGConnString(session().gDB->gConnString);
        h.b->AbrirConexion();
        QVERIFY(h.b->DeshabilitarBCTodos);
        // A mark to recognise later: a refusal because of the setting must leave the table alone,
        // unlike the refusal of an unknown tag, which replaces it.
        h.b->setTabla("antes");
        QVERIFY(!h.b->BusquedaDisponible("VT_CLIENTES"));
        QCOMPARE(h.b->Tabla(), QString("antes"));
        // The tag is written to the box even though the look-up is refused.
        QCOMPARE(tagControl(h.b->TxtBusqueda), QString("VT_CLIENTES"));
    }

    // A connection text the control cannot open: its own error box, Ignore goes on.
    void conexionFallida() {
        tvtest::HostBusqueda h;
        h.b->setGConnString("Provider=SQLOLEDB;Server=sqlite:/nonexistent/folder;Database=nada;");
        // Abort ends the attempt, and the control stays unconnected after a single box.
        msgbox::scriptAnswers({vbAbort});
        h.b->AbrirConexion();
        QVERIFY(!h.b->Conectado());
        QCOMPARE(msgbox::shown().size(), 1);
        // Only the fixed start of the prompt and the fixed end of the title are compared; the rest
        // is left open.
        QVERIFY(msgbox::shown().first().prompt.startsWith("Ha ocurrido el Siguiente Error ("));
        QVERIFY(msgbox::shown().first().title.endsWith(" Aviso al operador!!! "));
        QCOMPARE(msgbox::shown().first().style, vbAbortRetryIgnore | vbCritical);
    }

    void textos() {
        // These helpers work on the text alone, so the control needs neither a host nor a
        // connection.
        BusquedaCodigo b;
        // A number is trimmed and filled with blanks on the left to the width, which is 4 when not
        // given: " 12 " becomes "  12". Text that is no number is only trimmed, so " AB " becomes
        // "AB" in spite of the width.
        QCOMPARE(b.FmtLeerCodigo("1", 4), QString("   1"));
        QCOMPARE(b.FmtLeerCodigo(" 12 "), QString("  12"));
        QCOMPARE(b.FmtLeerCodigo(" AB ", 4), QString("AB"));
        // A database null reads as an empty text, and a number as its digits.
        QCOMPARE(b.FieldVal(tv::nullValue()), QString());
        QCOMPARE(b.FieldVal(QVariant(12)), QString("12"));
    }
};

TV_DB_TEST(TstBusquedaCodigo)
#include "tst_busquedacodigo.moc"
