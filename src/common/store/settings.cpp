#include "common/store/settings.h"
#include "common/store/config.h"
#include "common/business/fiscal.h"
#include "common/text/texto.h"
#include "platform/db/recordset.h"
#include "platform/variant.h"
#include "data/session.h"
#include <QDateTime>
#include <cstdlib>

namespace tv {

QString cantidadDecimalesConfigurada() { return session().gCantidadDecimales; }

namespace {

bool esSi(const QString& v) { return v.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
bool esNo(const QString& v) { return v.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0; }

// The tests the settings are read with.
bool siTest(const QString& clave) { return esSi(Cfg(clave)); }
bool siTestRecortado(const QString& clave) { return esSi(Cfg(clave).trimmed()); }
bool noEsNo(const QString& clave) { return !esNo(Cfg(clave).trimmed()); }
bool definidoYNoEsNo(const QString& clave) {
    const QString v = Cfg(clave);
    return !v.trimmed().isEmpty() && !esNo(v);
}
QString recortado(const QString& clave) { return Cfg(clave).trimmed(); }
long color(const QString& clave) { return long(session().gUtil->numberOf(Cfg(clave))); }

constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }

} // namespace

void CfgMasUsadas(const QString& carpetaPrograma) {
    Session& s = session();
    const Util& u = *s.gUtil;
    std::srand(unsigned(QDateTime::currentMSecsSinceEpoch()));
    s.gTablaConfiguracion = QStringLiteral("ta_configuracion");
    CfgCachePrecargarConfiguracion(true);

    s.gMostrarStockEnConsultas = siTest(QStringLiteral("MostrarStockenConsultas"));
    s.gTituloClientes = recortado(QStringLiteral("TituloClientes"));
    s.gTituloProveedores = recortado(QStringLiteral("TituloProveedores"));
    s.gArchivoDocTareas = carpetaPrograma + QStringLiteral("TVDOCTareas.tvn");
    s.gExigeClaveConsultaLike = siTest(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS"));
    s.gUsaConsultaLike = siTest(QStringLiteral("UsaConsultaLike"));
    s.gCantidadDecimales = Cfg(QStringLiteral("CantidadDecimales"));
    s.gConfidencialidad = siTest(QStringLiteral("SS_CONFIDENCIALIDAD"));
    s.gUsaMultiplesMonedas = siTest(QStringLiteral("UsaMultilesMonedas"));
    s.gUsaFacturaProforma = siTest(QStringLiteral("UsaFacturaProforma"));
    s.gUsaCCosto = siTest(QStringLiteral("USACCOSTO"));
    s.gUsaStockUDKG = siTest(QStringLiteral("USA_STK_STOCK_UDKG"));

    // The user's own row: business unit, proforma invoices, price classes.
    {
        DB_Dll& db = *s.gDB;
        db::Recordset rs;
        QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ")
            + db.SQLValue(s.gUsuarioLogeado);
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        if (rs.isOpen() && !rs.eof()) {
            s.gUnidadNegocio = u.textOf(rs.value(QStringLiteral("UNegocio")));
            if (s.gUsaFacturaProforma) {
                const QVariant ver = rs.value(QStringLiteral("verproforma"));
                if (hasValue(ver)) s.gUsaFacturaProforma = ver.toBool();
            }
            s.gClasesPrecioUsuario = u.removeChars(u.textOf(rs.value(QStringLiteral("CLASEPUSA"))).trimmed(),
                                                   QStringLiteral(","));
        }
        db.CierraRecordset(rs);
    }
    if (s.gUnidadNegocio.isEmpty()) s.gUnidadNegocio = QStringLiteral("   1");

    s.gUnidadMedidaM3 = recortado(QStringLiteral("UNIDADDEMEDIDA_M3"));
    s.gUnidadMedidaBL = recortado(QStringLiteral("UNIDADDEMEDIDA_BL"));
    s.gUnidadMedidaKG = recortado(QStringLiteral("UNIDADDEMEDIDA_KG"));
    s.gPeriodo = int(texto::ValEntero(Cfg(QStringLiteral("PERIODO"))));
    s.gRazonSocialPorUneg = siTestRecortado(QStringLiteral("RazonSocialPorUneg"));
    s.gValidaCodigoBarra = siTestRecortado(QStringLiteral("VALIDACODIGOBARRA"));

    s.gColorFondo = color(QStringLiteral("CFondo"));
    s.gColorLetra = color(QStringLiteral("CLetra"));
    const long fondoClaro = rgb(230, 243, 255);
    if (s.gColorFondo == s.gColorLetra) {
        // Text and background alike would hide what is typed: store readable colours.
        GrabaDfg(QStringLiteral("CFondo"), QString::number(fondoClaro), QString(), false, QStringLiteral("DATOS"), true,
                 false);
        GrabaDfg(QStringLiteral("CLetra"), QStringLiteral("0"), QString(), false, QStringLiteral("DATOS"), true, false);
        s.gColorFondo = fondoClaro;
    }
    if (s.gColorFondo == rgb(0, 255, 255)) s.gColorFondo = fondoClaro;
    if (s.gColorFondo == 0) s.gColorFondo = rgb(255, 252, 229);

    s.gModuloOrdenTrabajo = noEsNo(QStringLiteral("ModuloOrdenDeTrabajo"));
    s.gVModificaCPrecio = definidoYNoEsNo(QStringLiteral("V_ModificaCPrecio"));
    s.gCModificaCPrecio = definidoYNoEsNo(QStringLiteral("C_ModificaCPrecio"));
    s.gMaderera = definidoYNoEsNo(QStringLiteral("MADERERA"));
    s.gMadTiras = recortado(QStringLiteral("MAD_TIRAS"));
    s.gMadP2 = recortado(QStringLiteral("MAD_P2"));
    s.gMadML = recortado(QStringLiteral("MAD_ML"));
    s.gMadM2 = recortado(QStringLiteral("MAD_M2"));
    s.gMadHojas = recortado(QStringLiteral("MAD_HOJAS"));
    s.gMadMLP2 = recortado(QStringLiteral("MAD_ML_P2"));
    s.gMadM2P2 = recortado(QStringLiteral("MAD_M2_P2"));
    s.gMadMLM2 = recortado(QStringLiteral("MAD_ML_M2"));
    s.gCuentaCtroDist = recortado(QStringLiteral("CuentaCtroDist"));
    s.gMaxDto = u.numberOf(recortado(QStringLiteral("MaxDto")));
    s.gMaxDtoProforma = u.numberOf(recortado(QStringLiteral("MaxDtoProforma")));
    s.gPideClaveStockNeg = definidoYNoEsNo(QStringLiteral("PideClave_StockNeg"));
    s.gPideClaveMarkUpBase = definidoYNoEsNo(QStringLiteral("PideClave_MarkUpBase"));
    s.gPideClaveLimiteCredito = definidoYNoEsNo(QStringLiteral("PideClave_LimiteCredito"));
    s.gBloqueoActivo = siTest(QStringLiteral("SS_BloqueoActivo"));
    s.gUtilizarFechaDia = siTest(QStringLiteral("UTILIZARFECHADIA"));
    s.gAsignaLoteIng = siTest(QStringLiteral("AsignacionAutomaticaDeLoteING"));
    s.gAsignaLoteIngOP = siTest(QStringLiteral("AsignacionAutomaticaDeLoteINGOP"));

    // The company's VAT condition: the setting, then the business unit's fiscal identity.
    s.gCondIvaEmpresa = short(texto::ValEntero(Cfg(QStringLiteral("CONDIVAEMPRESA"))));
    {
        QString razon, cuit, inicio, ingresos, condicion, pdv, domicilio;
        DatosEmpresaUnidad(s.gUnidadNegocio, razon, cuit, inicio, ingresos, condicion, pdv, domicilio);
    }
    if (s.gCondIvaEmpresa == 0) s.gCondIvaEmpresa = 1;

    s.gTopDefault = Cfg(QStringLiteral("Top_Default"));
    if (s.gTopDefault.trimmed().isEmpty()) s.gTopDefault = QStringLiteral("1000");
}

} // namespace tv
