// The card's save beside changes made elsewhere while it holds an account: the list raising an
// invoicing line and adding one, the invoicing recording its last movement, another workstation
// changing a discount, the voucher setting, the release or a document, another program removing
// the account. What the clerk did not change is written as it was read (that is, left alone); a
// change of what the clerk changed is reported by the card's captions, never undone.
#include "accounts/card/celdas_p.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/propagacion.h"
#include "common/business/cuit.h"
#include "common/config_fixture.h"
#include "filas_bd.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "support/ficha_fixture.h"
#include "support/tvtest.h"
#include "ui/fields/dll_texto.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <functional>

using namespace tv;

class TstCambiosAjenos : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;
    tvtest::FichaPrueba ficha;
    std::unique_ptr<db::Connection> otra; // the other workstation, or the list, or another program
    QList<msgbox::Shown> avisos;
    std::function<void(const msgbox::Shown&)> alAvisar; // what happens elsewhere while a box waits

    QStringList filas(const QString& sql) { return ::filas(session().gDB->gCnn(), sql); }
    QString uno(const QString& sql) { return filas(sql).value(0); }
    bool fuera(const QString& sql) {
        const bool ok = otra->exec(sql);
        if (!ok && !otra->errors().isEmpty()) qWarning("%s: %s", qPrintable(sql), qPrintable(otra->errors().first().description));
        return ok;
    }
    QString ultimoAviso() const { return avisos.isEmpty() ? QString("sin avisos") : avisos.last().prompt; }
    bool avisado(const QString& t) const {
        for (const msgbox::Shown& s : avisos)
            if (s.prompt.contains(t)) return true;
        return false;
    }
    void grabar() {
        avisos.clear();
        ficha->UtilLum1_click("GRABAR");
    }

private slots:
    void init() {
        QVERIFY(company.open());
        session().gUsuarioLogeado = "ADMIN";
        company.clear({"TA_CONFIGURACION", "TA_PAISES", "TA_ESTADOS", "MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASSUC",
                       "MA_CUENTASOBS", "MA_CUENTAS_AUTOCPTES", "MA_CUENTAS_AUTOCPTESDET", "C_PROVEEDORES_CCOMPRA",
                       "V_TA_CPRA_VTA", "VT_TA_CPTE", "MA_CUENTAS_USUARIOS", "MA_CLAVEPIN", "MA_CUENTAS_ARCHIVOS_RELACIONADOS",
                       "V_MV_CPTEACCIONES", "TA_USUARIOS"});
        company.digitosPlan();
        company.cfg("TituloClientes", "110301");
        company.cfg("TituloProveedores", "210101");
        company.cfg("FacturaAutomatica", "SI");
        company.cfg("UsaSucursalCliente", "SI");
        company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Argentina')");
        company.exec("INSERT INTO TA_ESTADOS (CODIGO, DESCRIPCION, IdPais) VALUES ('   1', 'Buenos Aires', '   1')");
        company.exec("INSERT INTO V_TA_CPRA_VTA (IDCOND_CPRA_VTA, Descripcion, CantidadDias, HABILITADOPARA) VALUES "
                     "('   1', 'Contado', 0, ''), ('   2', 'A 30 dias', 30, 'C')");
        company.exec("INSERT INTO VT_TA_CPTE (CODIGO, Descripcion) VALUES ('FC', 'Factura')");
        // A customer invoiced every month, with a branch, and a supplier with a discount per condition.
        company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista, Moneda, MANUAL) VALUES "
                     "('110301000005', 'Gamma SA', 'CL', '   1', NULL), ('210101000005', 'Proveedor Uno', 'PR', '   1', NULL)");
        company.exec("INSERT INTO MA_CUENTASADIC (CODIGO, CALLE, LOCALIDAD, PROVINCIA, PAIS, NUMERO_DOCUMENTO, TELEFONO) VALUES "
                     "('110301000005', 'Mitre', 'Lanus', '   1', '   1', '20301000058', '4444-0000'), "
                     "('210101000005', 'Alsina', 'Lanus', '   1', '   1', '30210100055', NULL)");
        company.exec("INSERT INTO MA_CUENTASSUC (CODIGO, SUCURSAL, Razon_Social, CALLE, LOCALIDAD, PROVINCIA, PAIS, "
                     "NUMERO_DOCUMENTO, TELEFONO) VALUES ('110301000005', 1, 'Gamma Norte', 'Salta', 'Lanus', '   1', '   1', "
                     "'20301000058', '4444-0001')");
        company.exec("INSERT INTO MA_CUENTAS_AUTOCPTES (CUENTA, SUCURSALCUENTA, TC, CONCEPTO, PERIODICIDAD, ACTIVO, FechaUltMov) "
                     "VALUES ('110301000005', 0, 'FC', 'Abono', 'Mensual', 1, '2026-11-01')");
        company.exec("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas) "
                     "VALUES ('110301000005', 0, 'Abono', 1000, 3, 12), ('110301000005', 0, 'Soporte', 200, 0, 0)");
        company.exec("INSERT INTO C_PROVEEDORES_CCOMPRA (IDPROVEEDOR, IDCOND_CPRA_VTA, PORDTO1, PORDTO2) VALUES "
                     "('210101000005', '   1', 5, 0), ('210101000005', '   2', 10, 1)");
        company.exec("INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, OBSERVACIONES, ESCONTRATO) VALUES "
                     "('110301000005', '/docs/a.pdf', 'uno', 0)");
        otra = std::make_unique<db::Connection>();
        QVERIFY(otra->open(company.connectionText()));
        instalarPropagacionFicha(std::make_unique<PropagacionFicha>());
        msgbox::stopScripting();
        avisos.clear();
        alAvisar = nullptr;
        msgbox::setHandler([this](const msgbox::Shown& s) {
            avisos << s;
            if (alAvisar) std::exchange(alAvisar, nullptr)(s);
            return msgbox::defaultAnswer(s.style);
        });
    }
    void cleanup() {
        ficha.cerrar();
        otra.reset();
        instalarPropagacionFicha(nullptr);
        msgbox::stopScripting();
    }

    // The card holds the customer; beside it the list raises an invoicing line (its old amount
    // kept in IMPORTEOLD) and adds one, and the invoicing records its last movement. The card
    // changes only the street and saves: the street is written and every change made beside it
    // stays, without a word.
    void laSubaDeLaListaSigueTrasGrabarLaFicha() {
        ficha.abrirCuenta("110301000005");
        QVERIFY(ficha->ModoModificacion);
        QVERIFY(fuera("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, FECHACAMBIO = '2026-12-17', IMPORTE = 1100 "
                      "WHERE CUENTA = '110301000005' AND DETALLE = 'Abono'"));
        QVERIFY(fuera("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas) "
                      "VALUES ('110301000005', 0, 'Hosting', 50, 0, 0)"));
        QVERIFY(fuera("UPDATE MA_CUENTAS_AUTOCPTES SET FechaUltMov = '2026-12-01' WHERE CUENTA = '110301000005'"));
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
        QVERIFY2(avisos.isEmpty(), qPrintable(ultimoAviso()));
        QCOMPARE(uno("SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000005'"), QString("Belgrano"));
        QCOMPARE(filas("SELECT DETALLE, IMPORTE, IMPORTEOLD, NroUltimaCuota FROM MA_CUENTAS_AUTOCPTESDET ORDER BY DETALLE"),
                 (QStringList{"Abono|1100|1000|3", "Hosting|50|NULL|0", "Soporte|200|NULL|0"}));
        const QVariant fecha = company.scalar("SELECT FechaUltMov FROM MA_CUENTAS_AUTOCPTES WHERE CUENTA = '110301000005'");
        QCOMPARE(fecha.toDate(), QDate(2026, 12, 1));
    }

    // The automatic-invoicing tab shows the rows as stored when the account is opened: what
    // another workstation saved since the card last showed the account, not what it read then;
    // and once the card saves, the rows as its save left them, a line another workstation added
    // meanwhile included.
    void laFacturacionAutomaticaSeMuestraComoEstaGrabada() {
        const auto lineas = [this] {
            QStringList l;
            for (int r = 1; r < ficha->MSFlexGrid3->rowCount(); ++r)
                l << ficha->MSFlexGrid3->item(r, 0)->text() + "|" +
                         QString::number(ficha->MSFlexGrid3->item(r, 1)->text().replace(',', '.').toDouble()) + "|" +
                         ficha->MSFlexGrid3->item(r, 0)->data(Qt::UserRole).toString();
            return l;
        };
        const auto id = [this](const char* detalle) {
            return uno(QString("SELECT Id FROM MA_CUENTAS_AUTOCPTESDET WHERE DETALLE = '%1'").arg(detalle));
        };
        ficha.abrirCuenta("110301000005");
        QCOMPARE(ficha->findChild<QLineEdit*>("txtConcepto")->text(), QString("Abono"));
        ficha->LimpiarFicha(0);
        QVERIFY(fuera("UPDATE MA_CUENTAS_AUTOCPTES SET CONCEPTO = 'Abono anual', ACTIVO = 0 WHERE CUENTA = '110301000005'"));
        QVERIFY(fuera("UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTE = 1100 WHERE DETALLE = 'Abono'"));
        QVERIFY(fuera("DELETE FROM MA_CUENTAS_AUTOCPTESDET WHERE DETALLE = 'Soporte'"));
        ficha.escribir("110301000005");
        QCOMPARE(ficha->findChild<QLineEdit*>("txtConcepto")->text(), QString("Abono anual"));
        QVERIFY(!ficha->chkActivo->isChecked());
        QCOMPARE(lineas(), (QStringList{"Abono|1100|" + id("Abono")}));

        QVERIFY(fuera("INSERT INTO MA_CUENTAS_AUTOCPTESDET (CUENTA, SUCURSALCUENTA, DETALLE, IMPORTE, NroUltimaCuota, Cuotas) "
                      "VALUES ('110301000005', 0, 'Hosting', 50, 0, 0)"));
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        avisos.clear();
        ficha->GrabarCuenta();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
        QCOMPARE(uno("SELECT CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000005'"), QString("Belgrano"));
        QCOMPARE(lineas(), (QStringList{"Abono|1100|" + id("Abono"), "Hosting|50|" + id("Hosting")}));
    }

    // One table at a time: what changed elsewhere, what the clerk changes, and whether the save
    // goes through keeping both or stops naming the field by its caption.
    // clang-format off
    void cadaTablaQueGrabaLaFicha_data() {
        QTest::addColumn<bool>("clientes");
        QTest::addColumn<QString>("alla");  // what changed elsewhere while the card held the account
        QTest::addColumn<std::function<void(FrmMaClientes&)>>("aca");
        QTest::addColumn<QString>("aviso"); // empty: saved without a word
        QTest::addColumn<QString>("consulta");
        QTest::addColumn<QStringList>("esperado");
        using F = std::function<void(FrmMaClientes&)>;
        const F calle = [](FrmMaClientes& f) { setTextoControl(f.caja("CALLE"), "Belgrano"); };
        const QString lineas = "SELECT DETALLE, IMPORTE FROM MA_CUENTAS_AUTOCPTESDET ORDER BY DETALLE";
        QTest::newRow("line raised there, the same line changed here")
            << true << "UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, IMPORTE = 1100 WHERE DETALLE = 'Abono'"
            << F([](FrmMaClientes& f) { ponerCelda(f.MSFlexGrid3, 1, 1, "1500"); })
            << "Cptes-Automaticos: Abono" << lineas << QStringList{"Abono|1100", "Soporte|200"};
        QTest::newRow("line raised there, another line changed here")
            << true << "UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTEOLD = IMPORTE, IMPORTE = 1100 WHERE DETALLE = 'Abono'"
            << F([](FrmMaClientes& f) { ponerCelda(f.MSFlexGrid3, 2, 1, "250"); })
            << "" << lineas << QStringList{"Abono|1100", "Soporte|250"};
        QTest::newRow("line removed there, kept here")
            << true << "DELETE FROM MA_CUENTAS_AUTOCPTESDET WHERE DETALLE = 'Soporte'" << calle
            << "" << lineas << QStringList{"Abono|1000"};
        QTest::newRow("line raised there, removed here")
            << true << "UPDATE MA_CUENTAS_AUTOCPTESDET SET IMPORTE = 1100 WHERE DETALLE = 'Abono'"
            << F([](FrmMaClientes& f) { f.MSFlexGrid3->removeRow(1); })
            << "Cptes-Automaticos: Abono" << lineas << QStringList{"Abono|1100", "Soporte|200"};
        QTest::newRow("header concept there and here")
            << true << "UPDATE MA_CUENTAS_AUTOCPTES SET CONCEPTO = 'Cuota'"
            << F([](FrmMaClientes& f) { f.findChild<QLineEdit*>("txtConcepto")->setText("Servicio"); })
            << "(Concepto)" << "SELECT CONCEPTO FROM MA_CUENTAS_AUTOCPTES" << QStringList{"Cuota"};
        QTest::newRow("header active there, concept here")
            << true << "UPDATE MA_CUENTAS_AUTOCPTES SET ACTIVO = 0"
            << F([](FrmMaClientes& f) { f.findChild<QLineEdit*>("txtConcepto")->setText("Servicio"); })
            << "" << "SELECT CONCEPTO, ACTIVO FROM MA_CUENTAS_AUTOCPTES" << QStringList{"Servicio|0"};
        QTest::newRow("invoicing removed there, street here")
            << true << "DELETE FROM MA_CUENTAS_AUTOCPTES" << calle
            << "" << "SELECT COUNT(*) FROM MA_CUENTAS_AUTOCPTES" << QStringList{"0"};
        QTest::newRow("invoicing removed there, a line changed here")
            << true << "DELETE FROM MA_CUENTAS_AUTOCPTES"
            << F([](FrmMaClientes& f) { ponerCelda(f.MSFlexGrid3, 2, 1, "250"); })
            << "(Cptes-Automaticos)" << "SELECT COUNT(*) FROM MA_CUENTAS_AUTOCPTES" << QStringList{"0"};
        QTest::newRow("voucher setting there, street here")
            << true << "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('AUTOEFC_110301000005', 'DATOS', '1')"
            << calle << "" << "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'AUTOEFC_110301000005'" << QStringList{"1"};
        QTest::newRow("voucher setting there and here")
            << true << "INSERT INTO TA_CONFIGURACION (CLAVE, GRUPO, VALOR) VALUES ('AUTOEFC_110301000005', 'DATOS', '0')"
            << F([](FrmMaClientes& f) { f.ChkEfc->setChecked(true); })
            << "Comprobante para facturación automática" << "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'AUTOEFC_110301000005'"
            << QStringList{"0"};
        QTest::newRow("release given there, street here")
            << true << "INSERT INTO MA_CLAVEPIN (FechaSolicitud, Cuenta, Motivo, Usuario, Mensaje_1) VALUES "
                       "('2026-12-17', '110301000005', '10', 'OTRO', 'Permite')"
            << calle << "" << "SELECT Usuario, Fecha FROM MA_CLAVEPIN" << QStringList{"OTRO|NULL"};
        QTest::newRow("discount there, another condition here")
            << false << "UPDATE C_PROVEEDORES_CCOMPRA SET PORDTO1 = 7 WHERE IDCOND_CPRA_VTA = '   1'"
            << F([](FrmMaClientes& f) { ponerCelda(f.MSFlexGrid1, 2, 3, "12"); })
            << "" << "SELECT IDCOND_CPRA_VTA, PORDTO1, PORDTO2 FROM C_PROVEEDORES_CCOMPRA ORDER BY IDCOND_CPRA_VTA"
            << QStringList{"   1|7|0", "   2|12|1"};
        QTest::newRow("discount there, another discount of the condition here")
            << false << "UPDATE C_PROVEEDORES_CCOMPRA SET PORDTO1 = 11 WHERE IDCOND_CPRA_VTA = '   2'"
            << F([](FrmMaClientes& f) { ponerCelda(f.MSFlexGrid1, 2, 4, "3"); })
            << "" << "SELECT IDCOND_CPRA_VTA, PORDTO1, PORDTO2 FROM C_PROVEEDORES_CCOMPRA ORDER BY IDCOND_CPRA_VTA"
            << QStringList{"   1|5|0", "   2|11|3"};
        QTest::newRow("discount there and here")
            << false << "UPDATE C_PROVEEDORES_CCOMPRA SET PORDTO1 = 11 WHERE IDCOND_CPRA_VTA = '   2'"
            << F([](FrmMaClientes& f) { ponerCelda(f.MSFlexGrid1, 2, 3, "12"); })
            << "Condiciones: A 30 dias" << "SELECT IDCOND_CPRA_VTA, PORDTO1, PORDTO2 FROM C_PROVEEDORES_CCOMPRA ORDER BY IDCOND_CPRA_VTA"
            << QStringList{"   1|5|0", "   2|11|1"};
        QTest::newRow("document added there, documents read here")
            << true << "INSERT INTO MA_CUENTAS_ARCHIVOS_RELACIONADOS (CUENTA, RUTA_ARCHIVO, ESCONTRATO) VALUES ('110301000005', '/docs/b.pdf', 0)"
            << F([](FrmMaClientes& f) { f.ArchivosRelacionados << ArchivoRelacionado{"/docs/c.pdf", "tres", QVariant()}; })
            << "" << "SELECT RUTA_ARCHIVO FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS ORDER BY RUTA_ARCHIVO"
            << QStringList{"/docs/a.pdf", "/docs/b.pdf", "/docs/c.pdf"};
        QTest::newRow("document comment there, removed here")
            << true << "UPDATE MA_CUENTAS_ARCHIVOS_RELACIONADOS SET OBSERVACIONES = 'otro'"
            << F([](FrmMaClientes& f) { f.ArchivosRelacionados[1].Ruta.clear(); })
            << "Documentos: a.pdf" << "SELECT RUTA_ARCHIVO, OBSERVACIONES FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS"
            << QStringList{"/docs/a.pdf|otro"};
        QTest::newRow("phone there, street here: named by its caption")
            << true << "UPDATE MA_CUENTASADIC SET TELEFONO = '4444-1111'" << calle
            << "(Telefonos)" << "SELECT TELEFONO, CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000005'"
            << QStringList{"4444-1111|Mitre"};
    }
    // clang-format on
    void cadaTablaQueGrabaLaFicha() {
        QFETCH(bool, clientes);
        QFETCH(QString, alla);
        QFETCH(std::function<void(FrmMaClientes&)>, aca);
        QFETCH(QString, aviso);
        QFETCH(QString, consulta);
        QFETCH(QStringList, esperado);
        ficha.abrirCuenta(clientes ? "110301000005" : "210101000005", clientes);
        QVERIFY(ficha->ModoModificacion);
        // The documents tab is read as the clerk opens it, before the change made elsewhere.
        ficha->SSTab1->setCurrentIndex(3);
        ficha->SSTab1_Click();
        QVERIFY(fuera(alla));
        aca(*ficha);
        grabar();
        if (aviso.isEmpty()) {
            QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
            QVERIFY2(avisos.isEmpty(), qPrintable(ultimoAviso()));
        } else {
            QVERIFY(ficha->ErrorValidacion);
            QVERIFY2(avisado(QString::fromUtf8("Otra estación de trabajo modificó esta cuenta")), qPrintable(ultimoAviso()));
            QVERIFY2(avisado(aviso), qPrintable(ultimoAviso()));
            // Named by the card's captions, never by a column's name.
            for (const char* columna : {"IMPORTE", "TELEFONO", "PORDTO", "VALOR", "RUTA_ARCHIVO", "CONCEPTO,"})
                QVERIFY2(!ultimoAviso().contains(columna), qPrintable(ultimoAviso()));
        }
        QCOMPARE(filas(consulta), esperado);
    }

    // The copy the save compares with is taken with the read that fills the card: a change that
    // arrives while "La Cuenta Fue dada de Baja..." waits for the clerk is not in the boxes, and
    // the save reports it instead of undoing it. The same for a branch.
    // clang-format off
    void laCopiaSeTomaConLaLectura_data() {
        QTest::addColumn<int>("sucursal");
        QTest::addColumn<QString>("baja");
        QTest::addColumn<QString>("alla");
        QTest::addColumn<QString>("consulta");
        QTest::newRow("account") << 0 << "UPDATE MA_CUENTAS SET Dada_De_Baja = 1"
                                 << "UPDATE MA_CUENTASADIC SET TELEFONO = '4444-1111' WHERE CODIGO = '110301000005'"
                                 << "SELECT TELEFONO, CALLE FROM MA_CUENTASADIC WHERE CODIGO = '110301000005'";
        QTest::newRow("branch") << 1 << "UPDATE MA_CUENTASSUC SET Dada_De_Baja = 1"
                                << "UPDATE MA_CUENTASSUC SET TELEFONO = '4444-1111'"
                                << "SELECT TELEFONO, CALLE FROM MA_CUENTASSUC";
    }
    // clang-format on
    void laCopiaSeTomaConLaLectura() {
        QFETCH(int, sucursal);
        QFETCH(QString, baja);
        QFETCH(QString, alla);
        QFETCH(QString, consulta);
        company.exec(baja);
        const QStringList antes = filas(consulta);
        auto mientrasEspera = [&](const msgbox::Shown& s) {
            QVERIFY2(s.prompt.contains("La Cuenta Fue dada de Baja"), qPrintable(s.prompt));
            QVERIFY(fuera(alla));
        };
        ficha.abrir(true);
        if (sucursal == 0) alAvisar = mientrasEspera;
        ficha.escribir("110301000005");
        if (sucursal > 0) {
            alAvisar = mientrasEspera;
            ficha->TxtSucursal->setText(QString::number(sucursal));
            ficha->CampoValida(ficha->TxtSucursal);
        }
        QVERIFY(!alAvisar); // the box was shown and the change made while it waited
        QVERIFY(ficha->ModoModificacion);
        QCOMPARE(textoControl(ficha->caja("TELEFONO")), antes.value(0).section('|', 0, 0));
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        const QStringList fueraAntes = filas(consulta);
        grabar();
        QVERIFY(ficha->ErrorValidacion);
        QVERIFY2(avisado(QString::fromUtf8("Otra estación de trabajo modificó esta cuenta")), qPrintable(ultimoAviso()));
        QCOMPARE(filas(consulta), fueraAntes);
    }

    // A value the clerk did not change is written exactly as read: the currency list shown empty
    // (the company uses one currency) and a blank notes box read from a Null leave the stored
    // values; what the clerk changed is written.
    void loQueNoSeTocoQuedaComoSeLeyo() {
        ficha.abrirCuenta("110301000005");
        setTextoControl(ficha->caja("TELEFONO"), "4444-2222");
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
        QCOMPARE(filas("SELECT Moneda, MANUAL FROM MA_CUENTAS WHERE CODIGO = '110301000005'"), QStringList{"   1|NULL"});
        QCOMPARE(uno("SELECT TELEFONO FROM MA_CUENTASADIC WHERE CODIGO = '110301000005'"), QString("4444-2222"));
        // The notes changed are written.
        ficha.abrirCuenta("110301000005");
        setTextoControl(ficha->caja("MANUAL"), "Llamar antes");
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
        QCOMPARE(filas("SELECT Moneda, MANUAL FROM MA_CUENTAS WHERE CODIGO = '110301000005'"), QStringList{"   1|Llamar antes"});
    }

    // A column added to the account's tables between two saves (the saves' reads keep their
    // plans, made for the tables as they were): the next save writes what the clerk changed and
    // nothing else, as before the change.
    void unaColumnaNuevaEntreDosGrabaciones() {
        ficha.abrirCuenta("110301000005");
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
        for (const char* tabla : {"MA_CUENTAS", "MA_CUENTASADIC", "MA_CUENTASOBS"})
            QVERIFY(fuera(QString("ALTER TABLE %1 ADD COLUMN TV_PRUEBA_NUEVA INTEGER").arg(tabla)));
        ficha.abrirCuenta("110301000005");
        setTextoControl(ficha->caja("CALLE"), "Pueyrredon");
        grabar();
        QVERIFY2(!ficha->ErrorValidacion, qPrintable(ultimoAviso()));
        QVERIFY2(avisos.isEmpty(), qPrintable(ultimoAviso()));
        QCOMPARE(filas("SELECT CALLE, TELEFONO FROM MA_CUENTASADIC WHERE CODIGO = '110301000005'"),
                 QStringList{"Pueyrredon|4444-0000"});
    }

    // An account another program removed while the card held it is not written back: the save
    // says so and writes nothing, whether it is found by the checks before the save or by the save
    // itself; the card keeps what was typed.
    // clang-format off
    void cuentaBorradaPorOtroPrograma_data() {
        QTest::addColumn<int>("sucursal");
        QTest::addColumn<bool>("soloLaGrabacion"); // the save alone, the checks before it passed earlier
        QTest::addColumn<QString>("borrar");
        QTest::addColumn<QString>("consulta");
        const QString cuenta = "SELECT (SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = '110301000005') + "
                               "(SELECT COUNT(*) FROM MA_CUENTASADIC WHERE CODIGO = '110301000005')";
        const QString borrar = "DELETE FROM MA_CUENTASADIC WHERE CODIGO = '110301000005';"
                               "DELETE FROM MA_CUENTAS WHERE CODIGO = '110301000005'";
        QTest::newRow("account, save command") << 0 << false << borrar << cuenta;
        QTest::newRow("account, the save alone") << 0 << true << borrar << cuenta;
        QTest::newRow("branch, save command") << 1 << false << "DELETE FROM MA_CUENTASSUC" << "SELECT COUNT(*) FROM MA_CUENTASSUC";
        QTest::newRow("branch, the save alone") << 1 << true << "DELETE FROM MA_CUENTASSUC" << "SELECT COUNT(*) FROM MA_CUENTASSUC";
    }
    // clang-format on
    void cuentaBorradaPorOtroPrograma() {
        QFETCH(int, sucursal);
        QFETCH(bool, soloLaGrabacion);
        QFETCH(QString, borrar);
        QFETCH(QString, consulta);
        ficha.abrirCuenta("110301000005");
        if (sucursal > 0) {
            ficha->TxtSucursal->setText(QString::number(sucursal));
            ficha->CampoValida(ficha->TxtSucursal);
        }
        QVERIFY(ficha->ModoModificacion);
        setTextoControl(ficha->caja("CALLE"), "Belgrano");
        if (soloLaGrabacion) QVERIFY(ficha->ValidarCampos());
        for (const QString& sql : borrar.split(';')) QVERIFY(fuera(sql));
        const long long acciones = company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").toLongLong();
        avisos.clear();
        if (soloLaGrabacion) ficha->GrabarCuenta();
        else ficha->UtilLum1_click("GRABAR");
        QVERIFY(ficha->ErrorValidacion);
        QVERIFY2(avisado(QString::fromUtf8("Otro programa borró esta cuenta")), qPrintable(ultimoAviso()));
        QCOMPARE(uno(consulta), QString("0"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").toLongLong(), acciones);
        QCOMPARE(textoControl(ficha->caja("CALLE")), QString("Belgrano"));
        QCOMPARE(ficha->texto(0).trimmed(), QString("110301000005"));
    }
};
TV_DB_TEST(TstCambiosAjenos)

#include "tst_cambiosajenos.moc"
