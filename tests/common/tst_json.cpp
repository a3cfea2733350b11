/*
 * Pins down a lenient JSON reader by comparing both the value it returns and the error text it
 * collects. leer parses a text and volcar turns the result into a short string, so most cases are
 * one table row. JsonErrores reports on the latest parse, so it must be read before the next one.
 * Other tests cover regional settings, nesting depth, broken input that must still terminate, and
 * the dictionary class by itself.
 */
#include "support/tvtest.h"
#include "common/text/json.h"
#include "common/text/runerr.h"
#include "platform/variant.h"
#include <QLocale>
#include <clocale>

namespace {

// A compact picture of what the reader gave: {k:v,...} [v,...] "text" number true/false null,
// <vacio> for the empty value and <nada> for no result.
QString volcar(const QVariant& v) {
    // Containers are tried first and walked by recursion, with keys in the order Keys() gives, so
    // rows can check that order. Nothing is escaped: the key "a:b" holding 1 prints as a:b:1.
    if (auto d = JSON::comoDiccionario(v)) {
        QStringList partes;
        for (const QString& k : d->Keys()) partes << k + ':' + volcar(d->value(k));
        return '{' + partes.join(',') + '}';
    }
    if (auto c = JSON::comoColeccion(v)) {
        QStringList partes;
        for (const QVariant& x : c->items()) partes << volcar(x);
        return '[' + partes.join(',') + ']';
    }
    if (tv::isEmptyValue(v)) return QStringLiteral("<vacio>");
    if (tv::isNullValue(v)) return QStringLiteral("null");
    if (v.metaType() == QMetaType::fromType<tv::Decimal>()) return v.value<tv::Decimal>().toString();
    if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? "true" : "false";
    if (v.metaType().id() == QMetaType::QString) return '"' + v.toString() + '"';
    // An unexpected type prints its name, so the row fails with a readable difference.
    return QStringLiteral("<tipo %1>").arg(v.metaType().name());
}

QString leer(const QString& texto) {
    const QVariant r = JSON::JsonParse(texto);
    // Tested before volcar, so that a parse without any result prints differently from an empty
    // value inside a container.
    if (!r.isValid()) return QStringLiteral("<nada>");
    return volcar(r);
}

// Taken from the runtime error table, so the rows follow its wording.
const QString kTipos = tv::runerr::text(tv::runerr::TypeMismatch);

} // namespace

class TestJson : public QObject {
    Q_OBJECT
private slots:
    // clang-format off
    void lectura_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("errores");
        const QString crlf = "\r\n";
        QTest::newRow("vacio") << "" << "<nada>" << "Invalid JSON";
        QTest::newRow("no es json") << "abc" << "<nada>" << "Invalid JSON";
        QTest::newRow("numero suelto") << "12" << "<nada>" << "Invalid JSON";
        QTest::newRow("blanco y lista") << " [1]" << "[1]" << "";
        QTest::newRow("comentario de bloque") << "/* c */ {}" << "{}" << "";
        QTest::newRow("comentario de linea") << "{ // nota\n 'a':1}" << "{a:1}" << "";
        QTest::newRow("parentesis") << "({})" << "{}" << "";
        QTest::newRow("comillas simples y clave suelta") << "{'a':'x', b: 2}" << "{a:\"x\",b:2}" << "";
        QTest::newRow("sin coma") << "{'a':1 'b':2}" << "{a:1,b:2}" << "";
        QTest::newRow("coma inicial") << "{,'a':1}" << "{a:1}" << "";
        QTest::newRow("orden del texto") << "{z:1, a:2, m:3}" << "{z:1,a:2,m:3}" << "";
        QTest::newRow("mayusculas distintas") << "{a:1, A:2}" << "{a:1,A:2}" << "";
        QTest::newRow("blancos en la clave") << "{'first name': 1}" << "{firstname:1}" << "";
        // Positions count from 1: the sixth character is the 1, found where a colon was due. The
        // value is still stored.
        QTest::newRow("clave sin dos puntos") << "{'a' 1}" << "{a:1}" << "Invalid Key at position 6 : a" + crlf;
        QTest::newRow("dos puntos entre comillas") << "{'a:b': 1}" << "{a:b:1}" << "";
        // The first value stays; the second is reported and dropped.
        QTest::newRow("clave repetida") << "{'a':1,'a':2}" << "{a:1}"
            << tv::runerr::text(tv::runerr::KeyExists) + ": a" + crlf;
        // One bad value is reported at each level, innermost first, and the outer object still
        // keeps the inner one as far as it was read.
        QTest::newRow("falla anidada") << "{'a':{'b':x}}" << "{a:{}}"
            << kTipos + ": b" + crlf + kTipos + ": a" + crlf;
        QTest::newRow("falla en lista anidada") << "[[1,x]]" << "[[1]]"
            << kTipos + ": x]]" + crlf + kTipos + ": x]]" + crlf;
        // The broken word gives false but is not consumed. Reading goes on from the same place, so
        // "tru}" becomes a key with an empty value, and the brace it swallowed is reported as
        // missing.
        QTest::newRow("booleano roto") << "{'a': tru}" << "{a:false,tru}:<vacio>}"
            << "Invalid Boolean at position 7 : tru}" + crlf + "Missing '}': {'a': tru}" + crlf;
        // The picture holds two entries, not three: a is empty, and the unread rest up to the next
        // colon forms the key "nul,b" with the value 1.
        QTest::newRow("nulo roto") << "{'a': nul, 'b':1}" << "{a:<vacio>,nul,b:1}"
            << "Invalid null value at position 7 : nul, 'b':1}" + crlf;
        QTest::newRow("booleano roto en lista") << "[tru]" << "[false]"
            << "Invalid Boolean at position 2 : tru]" + crlf + "Valor no válido: tru]" + crlf;
        QTest::newRow("constantes") << "{x: null, y: true, z: false}" << "{x:null,y:true,z:false}" << "";
        QTest::newRow("escapes") << "['\\u00e9\\n']" << "[\"\u00e9\n\"]" << "";
        QTest::newRow("escape desconocido") << "['\\q']" << "[\"q\"]" << "";
        QTest::newRow("escapes de comillas") << "[\"a\\\"b\\'c\\\\d\\/e\", 'x\"y']"
            << "[\"a\"b'c\\d/e\",\"x\"y\"]" << "";
        // The escape takes four characters, "41zz", and uses the leading hex digits: 41 is "A".
        // The last z is ordinary text.
        QTest::newRow("u con pocos digitos") << "['\\u41zzz']" << "[\"Az\"]" << "";
        QTest::newRow("texto vacio") << "['']" << "[\"\"]" << "";
        QTest::newRow("texto sin cerrar") << "['abc" << "[\"abc\"]" << "Missing ']': ['abc" + crlf;
        // A number cut off by the end of the text is lost and leaves an empty value, whereas the
        // closed string in the next row is kept.
        QTest::newRow("objeto sin cerrar") << "{'a':1" << "{a:<vacio>}" << "Missing '}': {'a':1" + crlf;
        // The message quotes only the last 20 characters of the text.
        QTest::newRow("sin cerrar y largo") << "{'a':'0123456789abcdefghij'" << "{a:\"0123456789abcdefghij\"}"
            << "Missing '}': 123456789abcdefghij'" + crlf;
        QTest::newRow("decimal") << "[1.5]" << "[1.5]" << "";
        QTest::newRow("numeros") << "[-0.5e1, 3E+2, .25, 7., 0.000]" << "[-5,300,0.25,7,0]" << "";
        // 29 digits are more than a double can hold, so this row fails if numbers pass through
        // floating point.
        QTest::newRow("exacto") << "[12345678901234567890123456789, 0.1]"
            << "[12345678901234567890123456789,0.1]" << "";
        // "1-2" is consumed as a single number and then rejected, which is why only the bracket is
        // left in the message.
        QTest::newRow("numero invalido") << "[1-2]" << "[]" << kTipos + ": ]" + crlf;
        QTest::newRow("numero enorme") << "[1e400]" << "[]"
            << tv::runerr::text(tv::runerr::Overflow) + ": ]" + crlf;
        // Too small a number becomes 0 without an error, unlike the overflow above.
        QTest::newRow("numero diminuto") << "[1e-400]" << "[0]" << "";
        QTest::newRow("texto despues") << "{} xyz" << "{}" << "";
    }
    // clang-format on
    void lectura() {
        QFETCH(QString, texto);
        QFETCH(QString, valor);
        QFETCH(QString, errores);
        QCOMPARE(leer(texto), valor);
        QCOMPARE(JSON::JsonErrores(), errores);
    }

    void erroresSeVacianEnCadaLectura() {
        JSON::JsonParse("abc");
        QCOMPARE(JSON::JsonErrores(), QString("Invalid JSON"));
        JSON::JsonParse("{}");
        QCOMPARE(JSON::JsonErrores(), QString());
    }

    void numerosSinConfiguracionRegional() {
        const QLocale antes;
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        // Copied into a string because later setlocale calls may overwrite the buffer it returns.
        const std::string previo = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "es_AR.UTF-8"); // when the machine has it
        const QVariant r = JSON::JsonParse("{precio: 1.5, total: 1234.25}");
        // Both locales are restored before the checks, since a failing check returns early.
        std::setlocale(LC_ALL, previo.c_str());
        QLocale::setDefault(antes);
        QCOMPARE(JSON::JsonErrores(), QString());
        auto d = JSON::comoDiccionario(r);
        QVERIFY(d);
        QCOMPARE(d->value("precio").toDouble(), 1.5);
        QCOMPARE(d->value("total").toDouble(), 1234.25);
        QCOMPARE(d->value("total").toString(), QString("1234.25"));
    }

    // clang-format off
    void anidamientoProfundoTerminaEnError_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("listas") << QString(100000, '[');
        QTest::newRow("objetos") << QString("{a:").repeated(100000);
        // Balanced brackets must fail too: the limit is on depth, not on missing ends.
        QTest::newRow("cerradas") << QString(50000, '[') + QString(50000, ']');
    }
    // clang-format on
    void anidamientoProfundoTerminaEnError() {
        QFETCH(QString, texto);
        const QVariant r = JSON::JsonParse(texto);
        // Whatever was read before the limit is still returned, along with the error.
        QVERIFY(r.isValid());
        QVERIFY(JSON::JsonErrores().startsWith("Demasiados niveles de anidamiento"));
    }

    void anidamientoPermitido() {
        const int n = JSON::kMaxAnidamiento;
        const QVariant r = JSON::JsonParse(QString(n, '[') + QString(n, ']'));
        QCOMPARE(JSON::JsonErrores(), QString());
        QVariant v = r;
        int niveles = 0;
        while (auto c = JSON::comoColeccion(v)) {
            ++niveles;
            // Item counts from 1. The innermost list is empty, so an invalid value ends the loop
            // after that list has been counted.
            v = c->Count() ? c->Item(1) : QVariant();
        }
        QCOMPARE(niveles, n);
    }

    // clang-format off
    void textosRotosTerminan_data() {
        QTest::addColumn<QString>("texto");
        // A broken word is not consumed where it fails, so long runs of them check that the reader
        // still moves forward and finishes.
        QTest::newRow("booleanos rotos") << "{" + QString("a:t,").repeated(20000) + "}";
        QTest::newRow("nulos rotos en lista") << "[" + QString("n").repeated(20000) + "]";
        QTest::newRow("comentario sin cerrar") << "[1, /* " + QString(10000, 'x');
        QTest::newRow("barra al final") << "['abc\\";
        QTest::newRow("u al final") << "['\\u";
        QTest::newRow("clave al final") << "{'a";
        QTest::newRow("coma al final") << "{a:1,";
    }
    // clang-format on
    void textosRotosTerminan() {
        QFETCH(QString, texto);
        JSON::JsonParse(texto);
        QVERIFY(!JSON::JsonErrores().isEmpty());
        // The error text may not grow without bound: 1048576 characters plus the input and a small
        // margin. For the first row, with 80002 characters, that is 1128678.
        QVERIFY(JSON::JsonErrores().size() <= (1 << 20) + texto.size() + 100);
    }

    void diccionarioAgregaAlLeerUnaClaveAusente() {
        JSON::Diccionario d;
        d.Add("b", 1);
        QVERIFY(!d.Exists("a"));
        // Reading an absent key adds it with an invalid value, so the check that it does not exist
        // has to come first.
        QVERIFY(!d.Item("a").isValid());
        QVERIFY(d.Exists("a"));
        QCOMPARE(d.Keys(), QStringList({"b", "a"}));
        try {
            d.Add("a", 2);
            QFAIL("a repeated key was accepted");
        } catch (const tv::RuntimeError& e) {
            QCOMPARE(e.number, tv::runerr::KeyExists);
        }
        // Unlike Add, setItem replaces the value of a key that is already there, so the count
        // stays at 2.
        d.setItem("a", 3);
        QCOMPARE(d.value("a").toInt(), 3);
        QCOMPARE(d.Count(), 2);
    }
};

TV_TEST(TestJson)
#include "tst_json.moc"
