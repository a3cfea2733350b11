// Quick add of a code row from the look-up: next code, companion rows, rights and failures.
#include "lookup/busqueda_fixture.h"
#include <QLabel>

using namespace tv;

class TstBusquedaAlta : public QObject {
    Q_OBJECT
    tvtest::CompanyDb company;

    void preparar(tvtest::HostBusqueda& h, const QString& tabla) {
        h.b->setGConnString(session().gDB->gConnString);
        h.b->BusquedaDisponible(tabla);
    }
    QString alta(tvtest::HostBusqueda& h, const QString& texto) {
        h.b->TxtBusqueda->setText(texto);
        const qsizetype antes = h.elegidos.size();
        h.b->imgMas_Click();
        return h.elegidos.size() > antes ? h.elegidos.last() : QStringLiteral("<nada>");
    }
    QString plantilla(const QString& columna) { return "cta " + columna.left(12); }

private slots:
    void init() {
        QVERIFY(company.open());
        company.clear({"TA_PAISES", "TA_TAREAS", "V_TA_MOTIVOVTA", "V_TA_Input_Ventas", "V_TA_MOTIVOCPRA", "V_TA_Input_Compras",
                       "V_TA_CPRA_VTA"});
        session().gUsuarioLogeado.clear();
        msgbox::stopScripting();
        msgbox::scriptAnswers({});
        msgbox::clearShown();
    }
    void cleanup() { msgbox::stopScripting(); }

    // After " 999" the next code is 1000, and then 1001: never the same code twice.
    void codigosSiguientes() {
        QVERIFY(company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('  12', 'Doce'), (' 999', 'Novecientos')"));
        tvtest::HostBusqueda h;
        preparar(h, "TA_PAISES");
        QVERIFY(!h.b->imgMas->isHidden());
        QCOMPARE(alta(h, "Pais nuevo"), QString("1000"));
        QCOMPARE(alta(h, "Otro pais"), QString("1001"));
        QCOMPARE(company.scalar("SELECT DESCRIPCION FROM TA_PAISES WHERE CODIGO = '1001'").toString(), QString("Otro pais"));
        QCOMPARE(msgbox::shown().size(), 0);
        // The box shows the code as stored.
        company.clear({"TA_PAISES"});
        QVERIFY(company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('1000', 'Mil')"));
        QCOMPARE(alta(h, "Primero"), QString("1"));
        QCOMPARE(h.b->TxtBusqueda->text(), QString("   1"));
    }

    // The description written: at most 50 characters, no commas or apostrophes; a description
    // that then matches an existing one is refused.
    void descripcionLimpia() {
        QVERIFY(company.exec("INSERT INTO TA_PAISES (CODIGO, DESCRIPCION) VALUES ('   1', 'Rojo y Azul')"));
        tvtest::HostBusqueda h;
        preparar(h, "TA_PAISES");
        msgbox::scriptAnswers({vbOK});
        QCOMPARE(alta(h, "  Rojo, y Azul "), QString("<nada>"));
        QCOMPARE(msgbox::shown().last().prompt, QString("El detalle ingresado ya existe, seleccionelo de la lista"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM TA_PAISES").toInt(), 1);
        const QString largo = "O'Higgins, " + QString(60, 'x');
        QCOMPARE(alta(h, largo), QString("2"));
        QCOMPARE(company.scalar("SELECT DESCRIPCION FROM TA_PAISES WHERE CODIGO = '   2'").toString(),
                 QString("OHiggins " + QString(39, 'x')));
        QCOMPARE(alta(h, "   "), QString("<nada>"));
    }

    void condicionDeVenta() {
        tvtest::HostBusqueda h;
        preparar(h, "V_TA_Cpra_Vta");
        QCOMPARE(alta(h, "Contado"), QString("1"));
        const auto fila = company.rows("SELECT CantidadDias, HabilitadoPara, DtoMaximo, FechaHora_Grabacion FROM V_TA_CPRA_VTA");
        QCOMPARE(fila.size(), 1);
        QCOMPARE(fila[0][0].toInt(), 1);
        QCOMPARE(fila[0][1].toString(), QString("VC"));
        QCOMPARE(fila[0][2].toDouble(), 100.0);
        QCOMPARE(fila[0][3].toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    // The session keeps small code tables once read (the card checks its codes there): a code
    // added here is there at once, not after the next start of the program.
    void codigoNuevoEnLaCacheDeTablas() {
        const QString sql = "SELECT * FROM V_TA_CPRA_VTA";
        session().gCache->olvidar();
        QCOMPARE(session().gCache->tabla(sql).size(), 0);
        tvtest::HostBusqueda h;
        preparar(h, "V_TA_Cpra_Vta");
        QCOMPARE(alta(h, "Contado"), QString("1"));
        const auto& filas = session().gCache->tabla(sql);
        QCOMPARE(filas.size(), 1);
        QCOMPARE(filas[0].value("DESCRIPCION").toString().trimmed(), QString("Contado"));
    }

    // A new reason gets its eight accounting rows, copied from the lowest reason's first row.
    void motivoConSusFilas() {
        QVERIFY(company.exec("INSERT INTO V_TA_MOTIVOCPRA (IDMOTIVOCPRA, DESCRIPCION) VALUES ('   1', 'Mercaderia')"));
        QVERIFY(company.exec("INSERT INTO V_TA_Input_Compras (IdMotivoCpra, CondIva, Repuestos, CFI_IVARI, CFI_IVARI2) "
                             "VALUES ('   1', '   1', '4.1.1', '1.1.5', NULL), ('   1', '   2', 'otra', 'otra', 'otra')"));
        tvtest::HostBusqueda h;
        preparar(h, "V_TA_MotivoCpra");
        QCOMPARE(alta(h, "Servicios"), QString("2"));
        const auto filas = company.rows("SELECT CondIva, Repuestos, CFI_IVARI, CFI_IVARI2 FROM V_TA_Input_Compras "
                                        "WHERE IdMotivoCpra = '   2' ORDER BY CondIva");
        QCOMPARE(filas.size(), 8);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(filas[i][0].toString(), QString("   %1").arg(i + 1));
            QCOMPARE(filas[i][1].toString(), QString("4.1.1"));
            QCOMPARE(filas[i][2].toString(), QString("1.1.5"));
            QCOMPARE(filas[i][3].toString(), QString());
        }
        // Without a template the reason stands alone.
        tvtest::HostBusqueda v;
        preparar(v, "V_TA_MotivoVta");
        QCOMPARE(alta(v, "Mostrador"), QString("1"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_TA_Input_Ventas").toInt(), 0);
        QCOMPARE(msgbox::shown().size(), 0);
    }

    // A companion row that cannot be written undoes the reason too, and nothing is reported
    // to the host.
    void falloEnLasFilasNoDejaNada() {
        QVERIFY(company.exec("INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES ('   1', 'Mostrador')"));
        QVERIFY(company.exec("INSERT INTO V_TA_Input_Ventas (IdMotivoVta, CondIva, Repuestos) VALUES ('   1', '   1', '4.1'), "
                             "('   2', '   5', 'huerfana')"));
        tvtest::HostBusqueda h;
        preparar(h, "V_TA_MotivoVta");
        msgbox::scriptAnswers({vbOK});
        QCOMPARE(alta(h, "Reparto"), QString("<nada>"));
        QCOMPARE(msgbox::shown().size(), 1);
        QVERIFY(msgbox::shown().first().prompt.startsWith(
            QString("ERROR EN EL ALTA DIRECTA, UTILICE LA OPCION DEL MENÚ CORRESPONDIENTE.\nV_TA_MotivoVta\n")));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_TA_MOTIVOVTA").toInt(), 1);
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_TA_Input_Ventas WHERE IdMotivoVta = '   2'").toInt(), 1);
        QCOMPARE(h.b->TxtBusqueda->text(), QString("Reparto"));
        // The connection is usable afterwards.
        company.exec("DELETE FROM V_TA_Input_Ventas WHERE IdMotivoVta = '   2'");
        QCOMPARE(alta(h, "Reparto"), QString("2"));
        QCOMPARE(company.scalar("SELECT COUNT(*) FROM V_TA_Input_Ventas WHERE IdMotivoVta = '   2'").toInt(), 8);
    }

    // The "+" shows when the logged user holds the table's task; a rights question that fails
    // hides it.
    void derechos() {
        QVERIFY(company.exec("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('ANA', 'D010301'), ('LUIS', 'D010160')"));
        struct Caso {
            const char* usuario;
            const char* tabla;
            bool ofrece;
            int largo;
        };
        const Caso casos[] = {
            {"", "TA_PAISES", true, 4},
            {"ANA", "TA_PAISES", true, 4},
            {"LUIS", "TA_PAISES", false, 4},
            {"LUIS", "V_TA_VENDEDORES", true, 4},
            {"", "V_MA_MANTENIMIENTOS", true, 25},
            {"ANA", "V_MA_MANTENIMIENTOS", false, 25},
            {"", "VT_CLIENTES", false, 4},
        };
        for (const Caso& c : casos) {
            session().gUsuarioLogeado = QString::fromLatin1(c.usuario);
            tvtest::HostBusqueda h;
            preparar(h, QString::fromLatin1(c.tabla));
            QVERIFY2(h.b->imgMas->isHidden() != c.ofrece, c.tabla);
            QCOMPARE(int(h.b->LargoCodigo()), c.largo);
        }
        // The host's user, when it names one, is the one checked.
        session().gUsuarioLogeado = "LUIS";
        tvtest::HostBusqueda h;
        h.b->Usuario = "ANA";
        preparar(h, "TA_PAISES");
        QVERIFY(!h.b->imgMas->isHidden());
        // No connection: no rights answer, no "+".
        session().gUsuarioLogeado = "ANA";
        tvtest::HostBusqueda sin;
        sin.b->BusquedaDisponible("TA_PAISES");
        QVERIFY(sin.b->imgMas->isHidden());
    }

    // Enter with a new description and Yes: the row is added and its code reported.
    void enterConAlta() {
        tvtest::HostBusqueda h;
        h.form->show();
        preparar(h, "TA_PAISES");
        h.b->show();
        msgbox::scriptAnswers({vbYes});
        h.b->TxtBusqueda->setText("Islandia");
        QTest::keyClick(h.b->TxtBusqueda, Qt::Key_Return);
        QCOMPARE(h.elegidos, QList<QString>({"1"}));
        QCOMPARE(company.scalar("SELECT DESCRIPCION FROM TA_PAISES WHERE CODIGO = '   1'").toString(), QString("Islandia"));
    }
};

TV_DB_TEST(TstBusquedaAlta)
#include "tst_busquedaalta.moc"
