#pragma once
// A company with a few articles in their stored forms (codes right-aligned: articles and barcodes
// in 25, code tables and lists in 4), the code tables the window shows, two suppliers, the VAT
// settings, and the window's outside work recorded instead of done.
#include "common/config_fixture.h"
#include "articles/frmartalta.h"
#include "articles/servicios_articulo.h"
#include "data/cachesesion.h"
#include "data/programa.h"
#include "lookup/lib_clscons3.h"
#include "support/consultas_fixture.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QTemporaryDir>

namespace tvtest {

// The save, the web look-ups and the picture download, answered by the test.
struct ServiciosGrabados : tv::ServiciosArticulo {
    QStringList maestra;                     // barcodes sent to the master-article service
    QList<QPair<QString, bool>> maestra2025; // barcode and llenarlist of each product-information call
    QString descMaestra;                     // what the master service answers
    int altas = 0, descargas = 0;
    bool altaFalla = false;
    QString codigoAlta = "NUEVO1";

    void AltaArticulos(tv::FrmArtAlta& f) override {
        ++altas;
        f.HayError = altaFalla;
        if (!altaFalla) f.CodArtNuevo = codigoAlta;
    }
    QString ObtenerDescMaestra(tv::FrmArtAlta&, const QString& codigo, bool&, QString&) override {
        maestra << codigo;
        return descMaestra;
    }
    QString ObtenerDescMaestra2025(tv::FrmArtAlta&, const QString& codigo, bool&, QString&, bool llenarlist) override {
        maestra2025 << qMakePair(codigo, llenarlist);
        return QString();
    }
    void DescargarImagen(tv::FrmArtAlta&) override { ++descargas; }
};

inline QString fit(const QString& s, int n) { return s.rightJustified(n, ' '); }

struct EmpresaArticulos {
    CompanyDb company;
    QTemporaryDir dir; // the settings file's folder, and the test's own files
    ConsultasPrueba consultas;
    ServiciosGrabados* servicios = nullptr;

    bool initTestCase() {
        qputenv("TV_INI_DIR", dir.path().toLocal8Bit());
        return dir.isValid() && consultas.prepararConsultas();
    }
    bool init() {
        if (!company.open()) return false;
        tv::session().gUsuarioLogeado = "ADMIN";
        tv::session().gClavePuesto = "PC1|ANA";
        QFile::remove(dir.path() + "/ZK412qm.INI");
        company.clear({"TA_CONFIGURACION", "TA_CONFIG_FORM", "V_MA_ARTICULOS", "V_MA_Precios", "V_MA_PRECIOSCAB", "V_TA_Unidad",
                       "V_TA_Rubros", "V_TA_TipoArticulo", "MA_CUENTAS"});
        bool ok = true;
        ok &= company.exec("INSERT INTO V_TA_Unidad (IdUnidad, Descripcion) VALUES ('  UN', 'Unidad'), ('  KG', 'Kilogramo')");
        ok &= company.exec("INSERT INTO V_TA_Rubros (IDRubro, DESCRIPCION, pesable) VALUES ('   1', 'Ferreteria', 0), "
                           "('   2', 'Fiambreria', 1)");
        ok &= company.exec("INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('   7', 'Bahco')");
        ok &= company.exec("INSERT INTO V_MA_PRECIOSCAB (IdLista, TIPOLISTA, Nombre) VALUES ('   1', 'V', 'Mostrador')");
        ok &= company.exec("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TipoVista) VALUES "
                           "('210101000005', 'Proveedor Uno', 'PR'), ('110301000001', 'Alfa SA', 'CL'), "
                           "('510101000001', 'Gastos Varios', 'GS')");
        ok &= company.exec(
            QString("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, PRECIO1, Precio, COSTO, TasaIVA, Exento, Pesable, "
                    "CodigoBarra, IdRubro, IdUnidad, idTipo, CUENTAPROVEEDOR, CodigoArtProveedor, RutaImagen) "
                    "VALUES ('%1', 'Martillo carpintero', 8500, 8400, 5000, 21, 0, 0, '%2', '   1', '  UN', '   7', "
                    "'210101000005', '%3', NULL), "
                    "('%4', 'Latex exterior', 1000, 990, 800, 0, 1, 1, '%5', NULL, '  UN', NULL, NULL, NULL, 'x')")
                .arg(fit("MAR001", 25), fit("7790001000017", 25), fit("BH-500", 25), fit("LAT004", 25),
                     fit("7790002000023", 25)));
        // The hammer in the sale list "   1" (and a cost row of the same list that the load must pass by).
        ok &= company.exec(QString("INSERT INTO V_MA_Precios (IdArticulo, idlista, TIPOLISTA, PRECIO, PRECIO1) VALUES "
                                   "('%1', '   1', 'V', 13310, 13310), ('%1', '   1', 'C', 1, 1)")
                               .arg(fit("MAR001", 25)));
        cfgs({{"PIVA", "21"}, {"PIVAREC", "10.5"}, {"PIVADIF", "10.1"}, {"Zirk_ListaPR", "1"}, {"CantidadDecimales", "2"}});
        tv::msgbox::stopScripting();
        tv::msgbox::setHandler([](const tv::msgbox::Shown& s) { return tv::msgbox::defaultAnswer(s.style); });
        tv::msgbox::clearShown();
        auto s = std::make_unique<ServiciosGrabados>();
        servicios = s.get();
        tv::instalarServiciosArticulo(std::move(s));
        return ok;
    }
    void cfgs(const QList<QPair<QString, QString>>& valores) {
        for (const auto& [k, v] : valores) company.cfg(k, v);
        tv::session().gCache->olvidar();
    }
    void cleanup() {
        if (tv::frmArtAltaCargada()) tv::descargarFrmArtAlta();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tv::instalarServiciosArticulo(nullptr);
        servicios = nullptr;
        tv::Lib_ClsCons3::setAntesDeMostrar({});
    }
    // The window loaded, shown and active (focus moves need an active window).
    tv::FrmArtAlta& ventana() {
        tv::FrmArtAlta& f = tv::frmArtAlta();
        f.show();
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        (void)QTest::qWaitForWindowActive(&f);
        return f;
    }
    QStringList mensajes() const {
        QStringList out;
        for (const auto& m : tv::msgbox::shown()) out << m.title + ": " + m.prompt;
        return out;
    }
};

} // namespace tvtest
