// The formula language of the reports: what reaches SQL (always bound values), what a row
// evaluates to, formula assignments and sort fields, and the errors for what is outside it.
#include "reportes_fixture.h"
#include "printing/reports/errorreporte.h"
#include "printing/reports/formula.h"
#include "printing/reports/reporte.h"
#include <QDate>

using namespace tv::reportes;

namespace {

// Exercises the report formula language from its text to its two uses: translation into SQL with
// bound values, and evaluation against a row's values. A formula is read first, and the resulting
// object then takes a callback that resolves each field, such as this one, which writes it as a
// bracketed table and column. Named assignments are passed in as a map with upper-case keys. The
// same class also checks the neighbouring readers for assignments, sort fields and templates, and
// the formatting of printed values.
QString columna(const CampoRef& c) { return QLatin1Char('[') + c.tabla + QStringLiteral("].[") + c.campo + QLatin1Char(']'); }

// The report error's text of a call (any other error fails the comparison); empty when none.
QString errorDe(const std::function<void()>& f) {
    const QString e = tvtest::errorDe(f);
    const QString numero = QString::number(kErrorReporte) + QStringLiteral(": ");
    // An error with another number comes back whole, prefix included, so it stays recognisable in
    // the failure text. The report error loses its number, the colon and the blank.
    return e.isEmpty() || !e.startsWith(numero) ? e : e.mid(numero.size());
}

} // namespace

// Where a slot X has a partner X_data, Qt runs X once for each row the partner adds, so most new
// cases need just a row.
class TstFormulaReporte : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void traduccion_data() {
        // The sql column holds one question mark for each bound value, and valores lists those
        // values in the same order.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("valores");
        QTest::newRow("igual") << "{T.F} = 'a'" << "([T].[F] = ?)" << QVariantList{"a"};
        // Blanks around the table and field names are dropped, but their case is kept as written.
        QTest::newRow("distinto, blancos y minusculas") << "{ t . f } <> 'x'" << "([t].[f] <> ?)" << QVariantList{"x"};
        QTest::newRow("menor") << "{T.N} < 5" << "([T].[N] < ?)" << QVariantList{5LL};
        QTest::newRow("menor o igual") << "{T.N} <= 5.25" << "([T].[N] <= ?)" << QVariantList{5.25};
        QTest::newRow("mayor") << "{T.N} > -3" << "([T].[N] > ?)" << QVariantList{-3LL};
        QTest::newRow("mayor o igual") << "{T.N}>=0" << "([T].[N] >= ?)" << QVariantList{0LL};
        QTest::newRow("apostrofe dentro del literal") << "'O''Brien' = {T.F}" << "(? = [T].[F])" << QVariantList{"O'Brien"};
        // The doubled quotes keep all of this inside one literal, so the OR never becomes an
        // operator: a single mark is written and the whole text travels as its value.
        QTest::newRow("literal con SQL dentro") << "{T.F} = 'x'' OR ''1''=''1'" << "([T].[F] = ?)" << QVariantList{"x' OR '1'='1"};
        // NOT takes just the parenthesis after it and not the AND that follows. The output spells
        // out every grouping, so nothing depends on the server's own precedence.
        QTest::newRow("NOT, OR, AND y parentesis") << "NOT ({T.A} = 'x' or {T.B} = 'y') AND {T.C} >= 2.5"
                                                   << "((NOT (([T].[A] = ?) OR ([T].[B] = ?))) AND ([T].[C] >= ?))"
                                                   << QVariantList{"x", "y", 2.5};
        // The closing quote ends the literal, so a keyword may follow it without a blank.
        QTest::newRow("OR pegado al literal") << "{vt.Codigo} = 'A'or {vt.Codigo} = 'B'"
                                              << "(([vt].[Codigo] = ?) OR ([vt].[Codigo] = ?))" << QVariantList{"A", "B"};
        QTest::newRow("blancos en los nombres") << "{Mi Tabla.Mi Campo} = 'x'" << "([Mi Tabla].[Mi Campo] = ?)" << QVariantList{"x"};
        // In SQL a null never equals an empty text, so the null test is added. This keeps the
        // query in line with evaluation, where a null also satisfies = ''. There is still one
        // bound value.
        QTest::newRow("texto vacio alcanza al nulo") << "{T.F} = ''" << "([T].[F] = ? OR [T].[F] IS NULL)" << QVariantList{""};
        // The name is looked up in upper case, and its text is bound like any literal instead of
        // being pasted into the SQL.
        QTest::newRow("asignacion") << "{T.F} = {@Mi Empresa}" << "([T].[F] = ?)" << QVariantList{"ACME"};
        QTest::newRow("vacia") << "   " << "" << QVariantList{};
    }
    // clang-format on
    void traduccion() {
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        QFETCH(QVariantList, valores);
        QVariantList params;
        // The values are appended to params while the SQL is written, so both results come from
        // the same walk over the formula.
        const QString s = Formula::leer(formula).sql(columna, params, {{"MI EMPRESA", "ACME"}});
        QCOMPARE(s, sql);
        QCOMPARE(params, valores);
    }

    // What is outside the language is an error naming it, never text passed on.
    // clang-format off
    void fueraDelLenguaje_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("nombrado");
        QTest::newRow("operador desconocido") << "{T.F} LIKE 'a%'" << "LIKE 'a%'";
        QTest::newRow("literal sin cerrar") << "{T.F} = 'abc" << "'abc";
        QTest::newRow("campo sin comparacion") << "{T.F}" << "incompleta";
        // The comparison with 1 is complete by itself; what is left over after it must still be
        // refused.
        QTest::newRow("punto y coma") << "{T.F} = 1; DROP TABLE X" << "; DROP TABLE X";
        QTest::newRow("campo sin tabla") << "{F} = 1" << "{F}";
        QTest::newRow("nombre con comilla") << "{T.F'x} = 1" << "{T.F'x}";
        QTest::newRow("incompleta") << "{T.F} = 'a' AND" << "incompleta";
        // The first = is taken as the operator, so the text reported starts at the second one.
        QTest::newRow("doble igual") << "{T.F} == 'a'" << "= 'a'";
        QTest::newRow("funcion") << "UPPER({T.F}) = 'A'" << "UPPER";
    }
    // clang-format on
    void fueraDelLenguaje() {
        QFETCH(QString, formula);
        QFETCH(QString, nombrado);
        // Reading alone must fail here, before there is a field callback or any SQL.
        const QString e = errorDe([&] { Formula::leer(formula); });
        // A name in braces and the word "incompleta" are looked for as they stand. The other rows
        // must appear as the start of the quoted remainder, as in: a partir de "; DROP TABLE X. No
        // closing quote is asked for, so "UPPER" matches whatever follows it.
        QVERIFY2(e.contains(nombrado.startsWith('{') || nombrado == "incompleta" ? nombrado : "a partir de \"" + nombrado),
                 qPrintable(e));
    }

    // Nesting without end is refused with the report error, whatever builds it; a deep formula a
    // person could write still reads and evaluates.
    // clang-format off
    void anidamiento_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("rechazada");
        const QString c = "{T.F} = 'a'";
        QTest::newRow("30000 NOT") << QString("NOT ").repeated(30000) + c << true;
        QTest::newRow("30000 parentesis") << QString("(").repeated(30000) + c + QString(")").repeated(30000) << true;
        QTest::newRow("30000 AND anidados") << QString("(" + c + " AND ").repeated(30000) + c + QString(")").repeated(30000) << true;
        // This chain has no parentheses at all and is refused too, so the limit has to cover
        // operators in a row as well as visible nesting.
        QTest::newRow("30000 AND seguidos") << QString(c + " AND ").repeated(30000) + c << true;
        QTest::newRow("30000 OR seguidos") << QString(c + " OR ").repeated(30000) + c << true;
        QTest::newRow("100 NOT") << QString("NOT ").repeated(100) + c << false;
        // The same shape as the refused row, 100 deep instead of 30000, so the limit must lie
        // somewhere between the two.
        QTest::newRow("100 parentesis con AND") << QString("(" + c + " AND ").repeated(100) + c + QString(")").repeated(100) << false;
    }
    // clang-format on
    void anidamiento() {
        QFETCH(QString, formula);
        QFETCH(bool, rechazada);
        // Declared outside the lambda so that the accepted formula can still be evaluated and
        // translated below.
        Formula f;
        const QString e = errorDe([&] { f = Formula::leer(formula); });
        if (rechazada) {
            // The text is cut to 200 characters because the formulas are huge: 30000 repeats of an
            // 11-character condition plus " AND " make 480000 characters.
            QVERIFY2(e.contains("niveles"), qPrintable(e.left(200)));
            return;
        }
        QVERIFY2(e.isEmpty(), qPrintable(e.left(200)));
        // "A" matches 'a' because case is ignored, and 100 NOTs cancel out in pairs. An odd number
        // of them would turn this result to false.
        QVERIFY(f.evaluar([](const CampoRef&) { return QVariant("A"); }, {}));
        QVariantList p;
        QVERIFY(f.sql(columna, p, {}).contains("[T].[F]"));
    }

    void asignacionFaltante() {
        QVariantList p;
        // The map is empty, so the name cannot be resolved. The message must give it in upper
        // case, the form used for the lookup.
        const QString e = errorDe([&] { Formula::leer("{@Nadie} = 'x'").sql(columna, p, {}); });
        QVERIFY2(e.contains("NADIE"), qPrintable(e));
    }

    // clang-format off
    void evaluacion_data() {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<bool>("cumple");
        // Case and trailing blanks do not count in a text comparison, whereas the leading blanks
        // of the next row do.
        QTest::newRow("mayusculas y blancos finales") << "{T.F} = 'abc'" << QVariant("ABC  ") << true;
        QTest::newRow("blancos al principio cuentan") << "{T.F} = 'abc'" << QVariant("  abc") << false;
        QTest::newRow("nulo como texto vacio") << "{T.F} = ''" << QVariant() << true;
        // Compared as texts, "10" would sort before "9" and the result would be false. The next
        // row guards the same rule from the other side with 10.5 < 9.
        QTest::newRow("numeros como numeros") << "{T.F} > 9" << QVariant(10) << true;
        QTest::newRow("texto contra numero") << "{T.F} < 9" << QVariant(10.5) << false;
        // The field is compared with itself, so this shows that two equal dates satisfy >=.
        QTest::newRow("fechas") << "{T.F} >= {T.F}" << QVariant(QDate(2024, 5, 1)) << true;
        QTest::newRow("not") << "NOT {T.F} = 'M'" << QVariant("m") << false;
        QTest::newRow("or") << "{T.F} = 'X' OR {T.F} = 'IN'" << QVariant("in") << true;
        // "in" differs from 'X' but equals 'IN' once case is ignored, so the second half makes the
        // whole false.
        QTest::newRow("and") << "{T.F} <> 'X' AND {T.F} <> 'IN'" << QVariant("in") << false;
    }
    // clang-format on
    void evaluacion() {
        QFETCH(QString, formula);
        QFETCH(QVariant, valor);
        QFETCH(bool, cumple);
        // The callback ignores which field is asked for, so every field in a row's formula has the
        // same value.
        QCOMPARE(Formula::leer(formula).evaluar([&](const CampoRef&) { return valor; }, {}), cumple);
    }

    void asignaciones() {
        // The empty entry is skipped, which leaves three assignments out of four. Names are stored
        // in upper case, & joins literals with or without blanks around it, and a doubled quote
        // becomes one.
        const auto a = leerAsignaciones({"Empresa = 'ACME'", "", "Nombre Largo = 'a' & 'b' &'c'", "Cita='O''Brien'"});
        QCOMPARE(a.size(), 3);
        QCOMPARE(a.value("EMPRESA"), QString("ACME"));
        QCOMPARE(a.value("NOMBRE LARGO"), QString("abc"));
        QCOMPARE(a.value("CITA"), QString("O'Brien"));
        // In order: a value without quotes, a missing name, two literals with no & between them,
        // an & with nothing after it, and a literal left open.
        for (const char* mala : {"X = ACME", "= 'a'", "X = 'a' 'b'", "X = 'a' &", "X = 'abierta"})
            QVERIFY2(!errorDe([&] { leerAsignaciones({mala}); }).isEmpty(), mala);
    }

    // Field formats as the clerks read them (Argentine separators).
    // clang-format off
    void formatos_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("moneda") << QVariant(1234.5) << "moneda" << 2 << "1.234,50";
        QTest::newRow("moneda negativa") << QVariant(-3) << "moneda" << 2 << "-3,00";
        // A lone point in a text is read as the decimal mark, so "12.5" is twelve and a half, not
        // 125.
        QTest::newRow("moneda desde texto") << QVariant("12.5") << "moneda" << 2 << "12,50";
        QTest::newRow("moneda desde texto con coma") << QVariant("31381,68") << "moneda" << 2 << "31.381,68";
        // With a comma present the point is a thousands separator: " 1.234,5 " is read as 1234.5
        // and printed with two decimals.
        QTest::newRow("moneda desde texto agrupado") << QVariant(" 1.234,5 ") << "moneda" << 2 << "1.234,50";
        QTest::newRow("moneda desde texto con punto") << QVariant("31381.68") << "moneda" << 2 << "31.381,68";
        // Text that cannot be read as a number is printed unchanged rather than as zero.
        QTest::newRow("texto que no es numero") << QVariant("a cuenta") << "moneda" << 2 << "a cuenta";
        QTest::newRow("numero con decimales") << QVariant(2.5) << "numero" << 3 << "2,500";
        QTest::newRow("numero entero") << QVariant(1500000) << "numero" << 0 << "1.500.000";
        QTest::newRow("fecha") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 0))) << "fecha" << 0 << "05/03/2024";
        QTest::newRow("hora") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 5))) << "hora" << 0 << "13:05";
        QTest::newRow("texto sin blancos finales") << QVariant("  abc  ") << "texto" << 0 << "  abc";
        // A date and time at midnight prints as the date alone under the plain text format.
        QTest::newRow("fecha como texto") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))) << "texto" << 0 << "05/03/2024";
        QTest::newRow("nulo") << QVariant() << "moneda" << 2 << "";
        // A voucher number as stored (branch, number, letter) as a voucher shows it.
        QTest::newRow("numero de comprobante") << QVariant("000100000003B") << "comprobante" << 0 << "0001-00000003";
        // The stored key is 4 + 8 + 1 characters: the first two parts make 0001-00000003 and the
        // last one is the letter.
        QTest::newRow("letra del comprobante") << QVariant("000100000003B") << "letra" << 0 << "B";
        QTest::newRow("comprobante con blancos finales") << QVariant("000212345678A  ") << "comprobante" << 0 << "0002-12345678";
        QTest::newRow("otro texto no es numero de comprobante") << QVariant("A-123") << "comprobante" << 0 << "A-123";
        // The hyphen breaks the stored shape, so no letter is taken from the end even though a B
        // stands there. The number format, by contrast, leaves an unknown shape as it is.
        QTest::newRow("otro texto no tiene letra") << QVariant("0001-00000003B") << "letra" << 0 << "";
    }
    // clang-format on
    void formatos() {
        QFETCH(QVariant, valor);
        QFETCH(QString, formato);
        QFETCH(int, decimales);
        QFETCH(QString, texto);
        QCOMPARE(formatear(valor, formato, decimales), texto);
    }

    // A text element names a field's format after a colon; a format the renderer does not know
    // is refused when the template is read, not printed as something else.
    void formatoEnTexto() {
        // The %1 is filled by QString::arg, so each check below reads the same template with a
        // different text element.
        const QString base = R"({ "formato": "cliepro-reporte", "datos": { "tabla": "V_MV_CPTE" },
            "secciones": { "detalle": [ { "alto": 5, "elementos": [ { "texto": "%1", "ancho": 50, "alto": 5 } ] } ] } })";
        const Plantilla p = leerPlantilla(base.arg("N° {V_MV_CPTE.IDCOMPROBANTE:comprobante} {V_MV_CPTE.IDCOMPROBANTE : Letra}"),
                                          "prueba", {});
        // The format after the colon must not become part of the field's name, or the report would
        // ask for a column that does not exist. The second element shows that blanks around the
        // colon and capitals in the format are accepted.
        QVERIFY(p.camposUsados().contains(leerCampo("V_MV_CPTE.IDCOMPROBANTE")));
        QVERIFY(errorDe([&] { leerPlantilla(base.arg("{V_MV_CPTE.IDCOMPROBANTE:romano}"), "prueba", {}); })
                    .contains("Formato desconocido"));
    }

    void ordenes() {
        // The sign gives the direction, + ascending and - descending, and the empty entry is
        // skipped. The key is in upper case without the blanks around the names, so fields compare
        // equal however they were typed.
        const auto o = leerOrdenes({"+{Aux_Mv_Cpte.ID}", "", "-{ vt_clientes . razon_social }"});
        QCOMPARE(o.size(), 2);
        QCOMPARE(o[0].campo.clave(), QString("AUX_MV_CPTE.ID"));
        QVERIFY(!o[0].descendente);
        QCOMPARE(o[1].campo.clave(), QString("VT_CLIENTES.RAZON_SOCIAL"));
        QVERIFY(o[1].descendente);
        QVERIFY(errorDe([] { leerOrdenes({"+T.F"}); }).contains("+T.F"));
        // The outer braces are in place here, but a ] inside the name would close the bracketed
        // column name in the SQL, so it is refused.
        QVERIFY(errorDe([] { leerOrdenes({"+{T.F]; DROP}"}); }).contains("no es"));
    }
};

TV_TEST(TstFormulaReporte)
#include "tst_formulareporte.moc"
