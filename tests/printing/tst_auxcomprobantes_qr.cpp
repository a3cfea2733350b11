// The electronic-invoice block of a prepared voucher: the QR picture read back with a real QR
// reader (zbarimg) and its data compared, the agency's logo of the voucher's date, the company
// logo and the station's one row per voucher; and the path rule of the company pictures.
#include "support/tvtest.h"
#include "common/config_fixture.h"
#include "printing/filas_aux.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "printing/vouchers/auxcomprobantes.h"
#include "printing/vouchers/qrfactura.h"
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tv;

namespace {

const QString kClave = "000100000123B";
// The station key: machine and user in upper case.
QString puesto() { return (session().gEquipo->machineName() + "|" + session().gEquipo->userName()).toUpper(); }

// The voucher of a case.
struct Cpte {
    QDate fecha{2024, 11, 30};
    QVariant moneda = "1";
    QVariant cae = "71234567890123"; // Null: the voucher has no electronic row
    QVariant documentoTipo = "   1";   // the company's CUIT
    QVariant documentoNumero = "20-12345678-3";
};

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribir(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TstAuxQR : public QObject {
    Q_OBJECT
    tvtest::CompanyDb m_db;
    tvtest::EntornoGuardado m_entorno;
    QTemporaryDir m_programa, m_imagenes, m_temporal;
    QByteArray m_tmpdir;

    db::Connection& cnn() { return session().gDB->gCnn(); }
    static bool exec(const QString& sql, const QVariantList& v = {}) { return tvtest::ejecutar(sql, v); }
    static void cfg(const QString& clave, const QString& valor) { tvtest::ajuste(clave, valor); }
    void cpte(const Cpte& c) {
        exec("INSERT INTO V_MV_CPTE (TC, IdComprobante, IdComplemento, Fecha, CodCpteAfip, Moneda, Importe, documentotipo,"
             " documentonumero) VALUES ('FC', ?, 0, ?, 6, ?, 1234.5, ?, ?)",
             {kClave, QDateTime(c.fecha, QTime(0, 0)), c.moneda, c.documentoTipo, c.documentoNumero});
        if (hasValue(c.cae)) exec("INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, CAE) VALUES ('FC', ?, ?)", {kClave, c.cae});
    }
    bool preparar() {
        QString tc = "FC";
        return ModGlobal::GeneraAuxiliarComprobantes(tc, "0001", "00000123", "B", "0", 3, {}, {}, {}, {}, {}, {}, {}, false);
    }
    // The station's rows of the voucher: muestra_logo and the three pictures.
    QList<QVariantList> filasQR(const QString& usuario = puesto()) {
        QList<QVariantList> out;
        auto rs = cnn().executeBound("SELECT muestra_logo, QR_AFIP, IMG_AFIP, LOGO_EMPRESA FROM AUX_MV_CPTEQR"
                                     " WHERE Usuario = ? AND TC = 'FC' AND IdComprobante = ?",
                                     {usuario, kClave});
        for (; rs && !rs->eof(); rs->moveNext()) out << QVariantList{rs->value(0), rs->value(1), rs->value(2), rs->value(3)};
        return out;
    }
    // What a QR reader finds in the picture: the data behind the agency's address, decoded.
    QString leerQR(const QByteArray& png) {
        const QString ruta = m_temporal.filePath("leido.png");
        if (!escribir(ruta, png)) return "not written";
        QProcess p;
        p.start("zbarimg", {"--raw", "-q", ruta});
        if (!p.waitForFinished(30000)) return "zbarimg did not finish";
        QFile::remove(ruta);
        const QString texto = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        const QString direccion = "https://www.afip.gob.ar/fe/qr/?p=";
        if (!texto.startsWith(direccion)) return "not the agency's address: " + texto;
        return QString::fromUtf8(QByteArray::fromBase64(texto.mid(direccion.size()).toLatin1()));
    }
    QStringList temporalesQR() { return QDir(m_temporal.path()).entryList({"cliepro_qr_*"}, QDir::Files); }

private slots:
    void initTestCase() {
        QVERIFY(!QStandardPaths::findExecutable("zbarimg").isEmpty());
        m_tmpdir = qgetenv("TMPDIR");
        QVERIFY(m_db.open());
        QVERIFY(escribir(m_programa.filePath("AFIP.PNG"), QByteArray("afip-logo").repeated(300)));
        QVERIFY(escribir(m_programa.filePath("ARCA.PNG"), QByteArray("arca-logo").repeated(5)));
        QVERIFY(escribir(m_imagenes.filePath("logo.jpg"), QByteArray("logo-empresa").repeated(100)));
    }
    void cleanupTestCase() {
        setCarpetaPrograma(QString());
        if (m_tmpdir.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", m_tmpdir);
    }
    void init() {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        QVERIFY(m_db.open());
        session().gClavePuesto = puesto();
        setCarpetaPrograma(m_programa.path() + "/");
        qputenv("TMPDIR", m_temporal.path().toLocal8Bit());
        m_db.clear({"V_MV_CPTE", "V_MV_CPTE_ELECTRONICOS", "AUX_MV_CPTE", "AUX_MV_CPTEQR", "AUX_ERR", "TA_CONFIGURACION",
                    "TA_COTIZACION", "TA_TIPODOCUMENTO"});
        // The company's own names of its document types.
        for (const auto& [codigo, nombre] : {std::pair{"   1", "C.U.I.T."}, {"   2", "Cuil"}, {"   3", "D.N.I."},
                                             {"   4", "Pasaporte"}, {"   5", "Libreta civica"}})
            exec("INSERT INTO TA_TIPODOCUMENTO (Codigo, Descripcion) VALUES (?, ?)", {codigo, nombre});
        cfg("CUIT", "30-71234567-9 /");
        // Two rates of the voucher's day (the last one counts) and one of the next day.
        exec("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 1000.5, 7)",
             {QDateTime(QDate(2024, 12, 1), QTime(10, 30))});
        exec("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 1010.25, 8)",
             {QDateTime(QDate(2024, 12, 1), QTime(18, 45, 10))});
        exec("INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA2, MONEDA3) VALUES (?, 1020, 9)",
             {QDateTime(QDate(2024, 12, 2), QTime(0, 0))});
    }

    // ---- the QR data, as a reader finds them in the stored picture ----

    // clang-format off
    void datosQR_data() {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QVariant>("moneda");
        QTest::addColumn<QString>("monedaYCotizacion");
        QTest::newRow("pesos") << QDate(2024, 12, 1) << QVariant("1") << "\"moneda\":\"PES\",\"ctz\":1";
        QTest::newRow("code 0 is pesos") << QDate(2024, 12, 1) << QVariant("0") << "\"moneda\":\"PES\",\"ctz\":1";
        QTest::newRow("no code is pesos") << QDate(2024, 12, 1) << nullValue() << "\"moneda\":\"PES\",\"ctz\":1";
        QTest::newRow("code 2: the day's last rate") << QDate(2024, 12, 1) << QVariant("   2")
                                                     << "\"moneda\":\"DOL\",\"ctz\":1010.25";
        QTest::newRow("code 3 is also DOL") << QDate(2024, 12, 2) << QVariant("3") << "\"moneda\":\"DOL\",\"ctz\":9";
        QTest::newRow("no rate of the day") << QDate(2024, 11, 30) << QVariant("2") << "\"moneda\":\"DOL\",\"ctz\":1";
    }
    // clang-format on
    void datosQR() {
        QFETCH(QDate, fecha);
        QFETCH(QVariant, moneda);
        QFETCH(QString, monedaYCotizacion);
        cpte({fecha, moneda});
        QVERIFY(preparar());
        const auto filas = filasQR();
        QCOMPARE(filas.size(), 1);
        // The voucher type's code is the voucher's own; the receiver's document as the agency codes it.
        QCOMPARE(leerQR(filas[0][1].toByteArray()),
                 "{\"ver\":1,\"fecha\":\"" + fecha.toString("yyyy-MM-dd") +
                     "\",\"cuit\":30712345679,\"ptoVta\":1,"
                     "\"tipoCmp\":6,\"nroCmp\":123,\"importe\":1234.5," +
                     monedaYCotizacion +
                     ",\"tipoDocRec\":80,"
                     "\"nroDocRec\":20123456783,\"tipoCodAut\":\"A\",\"codAut\":71234567890123}");
        // The picture's file goes once it is in the row.
        QCOMPARE(temporalesQR(), QStringList{});
    }

    // The receiver's document as the agency codes it, told by the name the company gave its type;
    // a receiver it cannot identify goes as 99 without a number.
    // clang-format off
    void documentoReceptor_data() {
        QTest::addColumn<QVariant>("tipo");
        QTest::addColumn<QVariant>("numero");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("CUIT") << QVariant("   1") << QVariant("30-71234567-9") << "\"tipoDocRec\":80,\"nroDocRec\":30712345679";
        QTest::newRow("CUIL, name in lower case") << QVariant("   2") << QVariant("20123456783")
                                                  << "\"tipoDocRec\":86,\"nroDocRec\":20123456783";
        QTest::newRow("DNI") << QVariant("   3") << QVariant("28.456.789") << "\"tipoDocRec\":96,\"nroDocRec\":28456789";
        QTest::newRow("passport") << QVariant("   4") << QVariant("12345678") << "\"tipoDocRec\":94,\"nroDocRec\":12345678";
        QTest::newRow("a type the agency does not know") << QVariant("   5") << QVariant("1234567")
                                                         << "\"tipoDocRec\":99,\"nroDocRec\":0";
        QTest::newRow("a type not in the table") << QVariant("  80") << QVariant("20123456783")
                                                 << "\"tipoDocRec\":99,\"nroDocRec\":0";
        QTest::newRow("no document") << nullValue() << nullValue() << "\"tipoDocRec\":99,\"nroDocRec\":0";
        QTest::newRow("DNI without its number") << QVariant("   3") << QVariant("") << "\"tipoDocRec\":99,\"nroDocRec\":0";
    }
    // clang-format on
    void documentoReceptor() {
        QFETCH(QVariant, tipo);
        QFETCH(QVariant, numero);
        QFETCH(QString, esperado);
        Cpte c;
        c.documentoTipo = tipo;
        c.documentoNumero = numero;
        cpte(c);
        QVERIFY(preparar());
        const auto filas = filasQR();
        QCOMPARE(filas.size(), 1);
        const QString datos = leerQR(filas[0][1].toByteArray());
        QVERIFY2(datos.contains(esperado), qPrintable(datos));
    }

    // ---- the agency's logo by the voucher's date ----

    // clang-format off
    void logoAgencia_data() {
        QTest::addColumn<QString>("inicio");   // the setting; empty: not set
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("logo");
        QTest::newRow("30 November 2024, setting absent") << "" << QDate(2024, 11, 30) << "AFIP.PNG";
        QTest::newRow("1 December 2024, setting absent") << "" << QDate(2024, 12, 1) << "ARCA.PNG";
        QTest::newRow("a later start") << "15/01/2025" << QDate(2024, 12, 1) << "AFIP.PNG";
        QTest::newRow("on the start day") << " 15/01/2025 " << QDate(2025, 1, 15) << "ARCA.PNG";
    }
    // clang-format on
    void logoAgencia() {
        QFETCH(QString, inicio);
        QFETCH(QDate, fecha);
        QFETCH(QString, logo);
        if (!inicio.isEmpty()) cfg("cfgFechaInicioeFacARCA", inicio);
        cpte({fecha, "1"});
        QVERIFY(preparar());
        const auto filas = filasQR();
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][2].toByteArray(), leer(m_programa.filePath(logo)));
        // The start date is written down the first time it is missing.
        QCOMPARE(m_db.scalar("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'CFGFECHAINICIOEFACARCA'"
                             " OR CLAVE = 'cfgFechaInicioeFacARCA'")
                     .toString()
                     .trimmed(),
                 inicio.isEmpty() ? QString("01/12/2024") : inicio.trimmed());
    }

    // ---- the company logo ----

    // clang-format off
    void logoEmpresa_data() {
        QTest::addColumn<QString>("rutaImagenes");   // "<imagenes>" stands for the fixture's folder
        QTest::addColumn<bool>("imprimeLogo");
        QTest::addColumn<QString>("muestra");
        QTest::addColumn<bool>("conLogo");
        QTest::newRow("absolute folder, centred") << "<imagenes>/" << true << "CE" << true;
        QTest::newRow("logo not printed") << "<imagenes>/" << false << "NO" << false;
        QTest::newRow("folder without the logo") << "/no/existe/" << true << "NO" << false;
        QTest::newRow("setting absent") << "" << true << "NO" << false;
        QTest::newRow("relative to the program folder") << "imagenes/" << true << "CE" << true;
    }
    // clang-format on
    void logoEmpresa() {
        QFETCH(QString, rutaImagenes);
        QFETCH(bool, imprimeLogo);
        QFETCH(QString, muestra);
        QFETCH(bool, conLogo);
        QDir(m_programa.path()).mkpath("imagenes");
        QVERIFY(QFile::copy(m_imagenes.filePath("logo.jpg"), m_programa.filePath("imagenes/logo.jpg")) ||
                QFile::exists(m_programa.filePath("imagenes/logo.jpg")));
        if (!rutaImagenes.isEmpty()) cfg("RutaImagenes", QString(rutaImagenes).replace("<imagenes>", m_imagenes.path()));
        if (imprimeLogo) cfg("PrintLogo_FC_NC_ND", "SI");
        cpte({});
        QVERIFY(preparar());
        const auto filas = filasQR();
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), muestra);
        QCOMPARE(hasValue(filas[0][3]), conLogo);
        if (conLogo) QCOMPARE(filas[0][3].toByteArray(), leer(m_imagenes.filePath("logo.jpg")));
    }

    // No picture made (data no QR code can hold): empty pictures, the logo as usual.
    void sinImagen() {
        cfg("CUIT", QString(4000, '7'));
        cfg("RutaImagenes", m_imagenes.path() + "/");
        cfg("PrintLogo_FC_NC_ND", "SI");
        cpte({});
        QVERIFY(preparar());
        const auto filas = filasQR();
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0][0].toString(), QString("CE"));
        QVERIFY(hasValue(filas[0][1]) && filas[0][1].toByteArray().isEmpty());
        QVERIFY(hasValue(filas[0][2]) && filas[0][2].toByteArray().isEmpty());
        QCOMPARE(filas[0][3].toByteArray(), leer(m_imagenes.filePath("logo.jpg")));
        QCOMPARE(temporalesQR(), QStringList{});
    }

    // The agency's QR belongs to vouchers it authorised: without a CAE there is no code to print,
    // so neither the QR nor the agency's logo are, whatever the voucher.
    // clang-format off
    void sinCae_data() {
        QTest::addColumn<QVariant>("cae");
        QTest::newRow("no electronic row") << nullValue();
        QTest::newRow("empty CAE") << QVariant("");
        QTest::newRow("blank CAE") << QVariant("   ");
        QTest::newRow("CAE 0") << QVariant("0");
    }
    // clang-format on
    void sinCae() {
        QFETCH(QVariant, cae);
        Cpte c;
        c.cae = cae;
        cpte(c);
        QVERIFY(preparar());
        const auto filas = filasQR();
        QCOMPARE(filas.size(), 1);
        QVERIFY(hasValue(filas[0][1]) && filas[0][1].toByteArray().isEmpty());
        QVERIFY(hasValue(filas[0][2]) && filas[0][2].toByteArray().isEmpty());
        QCOMPARE(temporalesQR(), QStringList{});
    }

    // Preparing a voucher again replaces the station's row only: another station printing the same
    // voucher keeps its own.
    void unaFilaPorPuesto() {
        cpte({});
        exec("INSERT INTO AUX_MV_CPTEQR (Usuario, TC, IdComprobante, muestra_logo) VALUES ('OTRO|PUESTO', 'FC', ?, 'IZ')",
             {kClave});
        QVERIFY(preparar());
        QVERIFY(preparar());
        QCOMPARE(filasQR().size(), 1);
        QCOMPARE(filasQR("OTRO|PUESTO").size(), 1);
        // The station key selects the voucher's rows of both tables.
        QVERIFY(m_db.scalar("SELECT COUNT(*) FROM AUX_MV_CPTE A JOIN AUX_MV_CPTEQR Q ON Q.Usuario = A.Usuario"
                            " AND Q.TC = A.TC AND Q.IdComprobante = A.IdComprobante")
                    .toInt() > 0);
    }

    // ---- the path of the company pictures ----

    // clang-format off
    void rutaAbsoluta_data() {
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("esperada");   // "<p>" stands for the program folder
        QTest::newRow("two characters") << "ab" << "";
        QTest::newRow("relative folder") << "imagenes" << "<p>imagenes/";
        QTest::newRow("absolute folder") << "/srv/imagenes" << "/srv/imagenes/";
        QTest::newRow("absolute folder with its separator") << "/srv/imagenes/" << "/srv/imagenes/";
        QTest::newRow("network folder") << "\\\\servidor\\imagenes" << "\\\\servidor\\imagenes\\";
        QTest::newRow("relative file") << "imagenes/logo.jpg" << "<p>imagenes/logo.jpg";
        QTest::newRow("file with a drive letter") << "C:\\imagenes\\logo.jpg" << "C:\\imagenes\\logo.jpg";
        QTest::newRow("network file") << "\\\\servidor\\logo.jpg" << "\\\\servidor\\logo.jpg";
        QTest::newRow("absolute file") << "/srv/logo.jpg" << "/srv/logo.jpg";
        QTest::newRow("begins with a dot: a folder") << "./imagenes.v2" << "<p>./imagenes.v2/";
        QTest::newRow("folder name with a dot: a file") << "imagenes.v2" << "<p>imagenes.v2";
    }
    // clang-format on
    void rutaAbsoluta() {
        QFETCH(QString, ruta);
        QFETCH(QString, esperada);
        QCOMPARE(ModGlobal::RutaAbsoluta(ruta), QString(esperada).replace("<p>", carpetaPrograma()));
    }
};

TV_DB_TEST(TstAuxQR)
#include "tst_auxcomprobantes_qr.moc"
