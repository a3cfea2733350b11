// The registered connections file: reading its records and appending to it.
#include "support/tvtest.h"
#include "startup/bases.h"
#include "data/programa.h"
#include "data/session.h"
#include <QFileInfo>
#include <QTemporaryDir>

using tv::RegistroBase;

// Checks the connections file from both sides: raw bytes parsed into records, and records appended
// through RegistrarConexion. A table drives the parsing; the appending tests write a real file and
// read it back both as bytes and as records. The slots share one temporary folder and one key
// file, while the connections file is removed before each slot, so none sees another's records. A
// slot that moves the data folder or the key puts it back at its end, since the others count on
// the usual ones.
class TstBases : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void lectura_data();
    void lectura();
    void registroNuevo();
    void ultimaLineaSinSalto();
    void busquedaPorNombre();
    void enLaCarpetaDeDatos();
    void sinClaveNoSeCreaOtra();
private:
    QByteArray contenido() const;
    QTemporaryDir m_dir;
};

void TstBases::initTestCase() {
    qputenv("TV_KEY_FILE", QFile::encodeName(m_dir.filePath("clave")));
    tv::setCarpetaPrograma(m_dir.filePath("programa"));
}

void TstBases::cleanupTestCase() {
    tv::setCarpetaPrograma(QString());
    tv::setCarpetaDatos(QString());
}

void TstBases::init() { QFile::remove(tv::rutaBases()); }

// A file that cannot be opened gives empty bytes, the same as an empty one.
QByteArray TstBases::contenido() const {
    QFile f(tv::rutaBases());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// clang-format off
void TstBases::lectura_data() {
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QStringList>("nombres");
    QTest::addColumn<QStringList>("servidores");
    QTest::newRow("two lines") << QByteArray("SRV01 / VENTAS,Ventas,Ventas,TV1:x,srv01:1433\r\nPG:DB / EMP,emp,emp,TV1:y,pg:db:5432\r\n")
                               << QStringList{"SRV01 / VENTAS", "PG:DB / EMP"} << QStringList{"srv01:1433", "pg:db:5432"};
    // A lone CR ends a record just as CR LF does; ultimaLineaSinSalto shows where such a CR comes
    // from.
    QTest::newRow("lone CR between records") << QByteArray("A / B,b,b,p,a\rC / D,d,d,q,c\r\n")
                                             << QStringList{"A / B", "C / D"} << QStringList{"a", "c"};
    QTest::newRow("leading blanks dropped, quoted item keeps its comma")
        << QByteArray("  \"X, Y / Z\",  z,z,p,  \"s,1\"\r\n") << QStringList{"X, Y / Z"} << QStringList{"s,1"};
    // Items are taken five at a time, whatever line they stand on. The first record takes "A / B",
    // b, c, b and p, so p becomes its server; the second starts at the left-over a and ends at q;
    // the third has only c, and its server stays empty.
    QTest::newRow("a comma in the database shifts the next items")
        << QByteArray("A / B,b,c,b,p,a\r\nC / D,d,d,q,c\r\n") << QStringList{"A / B", "a", "c"}
        << QStringList{"p", "q", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{} << QStringList{};
    // The byte D1 is Ñ in Latin-1 but is not valid UTF-8 before an O, so this row fails if the
    // file is decoded as UTF-8.
    QTest::newRow("Latin-1 text") << QByteArray("SRV / A\xd1O,A\xd1O,a,p,srv\r\n") << QStringList{QString::fromUtf8("SRV / AÑO")}
                                  << QStringList{"srv"};
}
// clang-format on

void TstBases::lectura() {
    QFETCH(QByteArray, archivo);
    QFETCH(QStringList, nombres);
    QFETCH(QStringList, servidores);
    const QList<RegistroBase> r = tv::leerRegistrosBases(archivo);
    QStringList n, s;
    for (const auto& b : r) {
        n << b.nombre;
        s << b.servidor;
    }
    QCOMPARE(n, nombres);
    QCOMPARE(s, servidores);
}

void TstBases::registroNuevo() {
    QVERIFY(!QFile::exists(tv::rutaBases()));
    // The blanks around the name and the server must be trimmed before writing, as the checks on
    // both ends of the line expect.
    QVERIFY(tv::LBM_Common::RegistrarConexion(" SRV01 / VENTAS ", "Ventas", "Ventas", "Ventas", "srv01:1433 "));
    const QByteArray c = contenido();
    QVERIFY(c.startsWith("SRV01 / VENTAS,Ventas,Ventas,TV2:"));
    QVERIFY(c.endsWith(",srv01:1433\r\n"));
    QVERIFY(!c.contains(",Ventas,srv01")); // the password item is not stored in clear
    QList<RegistroBase> r;
    QVERIFY(tv::leerArchivoBases(tv::rutaBases(), &r));
    QCOMPARE(r.size(), 1);
    // The enciphered text itself is not compared; what counts is that it deciphers to the password
    // given.
    QCOMPARE(tv::session().gUtil->decipher(r[0].password, tv::kCampoPasswordBases), QString("Ventas"));
    QVERIFY(tv::LBM_Common::RegistrarConexion("PG:DB / EMP", "emp", "emp", "emp", "pg:db:5432"));
    QVERIFY(tv::leerArchivoBases(tv::rutaBases(), &r));
    // Two and not three: reading replaces what the list held from the earlier call.
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[1].base, QString("emp"));
}

void TstBases::ultimaLineaSinSalto() {
    {
        QFile f(tv::rutaBases());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("A / B,b,b,p,a");
    }
    // The old last line has no ending, so a separator must go in before the new record; without it
    // the old server and the new name would run together as "aC / D".
    QVERIFY(tv::LBM_Common::RegistrarConexion("C / D", "d", "d", "d", "c"));
    const QByteArray c = contenido();
    QVERIFY(c.startsWith("A / B,b,b,p,a\rC / D,d,d,TV2:"));
    QList<RegistroBase> r;
    QVERIFY(tv::leerArchivoBases(tv::rutaBases(), &r));
    QCOMPARE(r.size(), 2);
    QCOMPARE(r[0].servidor, QString("a"));
    QCOMPARE(r[1].nombre, QString("C / D"));
}

void TstBases::busquedaPorNombre() {
    const QList<RegistroBase> r = tv::leerRegistrosBases(
        "SRV / A,a1,a,p,s1\r\nsrv / a,a2,a,p,s2\r\n,x,x,p,s3\r\nSRV / A,a3,a,p,s4\r\n");
    RegistroBase e;
    // The name looked up is trimmed before it is compared.
    QVERIFY(tv::buscarBase(r, "  SRV / A ", &e));
    QCOMPARE(e.servidor, QString("s1")); // the first of two equal names
    QVERIFY(tv::buscarBase(r, "srv / a", &e));
    QCOMPARE(e.servidor, QString("s2")); // letter case counts
    QVERIFY(tv::buscarBase(r, "", &e));
    QCOMPARE(e.servidor, QString("s3")); // a blank name is found by an empty look-up
    QVERIFY(!tv::buscarBase(r, "OTRO / X", &e));
}

void TstBases::enLaCarpetaDeDatos() {
    // Never beside the executable: the user's data folder, made when first needed.
    QCOMPARE(QFileInfo(tv::rutaBases()).path(), QFileInfo(qEnvironmentVariable("XDG_DATA_HOME") + "/cliepro/x").path());
    // Neither "datos" nor "nuevos" exists yet; registering has to make both.
    tv::setCarpetaDatos(m_dir.filePath("datos/nuevos"));
    QVERIFY(tv::LBM_Common::RegistrarConexion("A / B", "b", "b", "b", "a"));
    QVERIFY(QFile::exists(m_dir.filePath("datos/nuevos/BASES.TXT")));
    QVERIFY(!QFile::exists(m_dir.filePath("programa/BASES.TXT")));
    tv::setCarpetaDatos(QString());
}

void TstBases::sinClaveNoSeCreaOtra() {
    // The file holds passwords enciphered with a company key this workstation lacks: registering
    // must not make a new key, which would leave those passwords unreadable.
    QVERIFY(tv::LBM_Common::RegistrarConexion("A / B", "b", "b", "b", "a"));
    const QByteArray antes = contenido();
    const QByteArray clave = qgetenv("TV_KEY_FILE");
    // Neither this key file nor its folder exists, which stands for a workstation without the
    // company key.
    qputenv("TV_KEY_FILE", QFile::encodeName(m_dir.filePath("otra/clave")));
    tv::ErrorInfo err;
    QVERIFY(!tv::LBM_Common::RegistrarConexion("C / D", "d", "d", "d", "c", &err));
    QVERIFY2(err.description.contains("No se encuentra el archivo de clave"), qPrintable(err.description));
    QVERIFY(!QFile::exists(m_dir.filePath("otra/clave")));
    // The refusal must come before anything is appended, so the file stays the same byte for byte.
    QCOMPARE(contenido(), antes);
    qputenv("TV_KEY_FILE", clave);
}

TV_TEST(TstBases)
#include "tst_bases.moc"
