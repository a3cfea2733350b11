/*
 * Loads the program's settings from the configuration store into the session, where they are kept
 * as ready-made flags, texts, numbers and colours. CfgMasUsadas drives it: the start keys are read
 * together into an Ajustes object, whose small tests turn each stored text into the type its
 * session field needs. The logged-in user's row in ta_usuarios then adds to or narrows some of
 * those values. The session must already hold its utility object, its database object and the
 * user's name, since all three are used while loading. Order matters inside the load, because the
 * fiscal data is asked for with the business unit settled earlier.
 */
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

// Hands back the text as CfgMasUsadas stored it, untrimmed, so a key without a row gives one blank
// and not an empty string.
QString cantidadDecimalesConfigurada() { return session().gCantidadDecimales; }

namespace {

// Blanks count here: "no" matches but "NO " does not, so a caller that wants them ignored trims
// first.
bool esNo(const QString& v) { return v.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0; }

// The keys read at every start, asked for in one statement instead of one statement each. Each
// answers as Cfg alone would (a missing key reads one blank); a key not in the list is read alone.
const QStringList& clavesDeInicio() {
    // Ajustes pairs keys and values by position in this one list, which is built once and never
    // changed. Spelling and letter case must be the same as in the calls in CfgMasUsadas; a key
    // that differs is still answered, but costs a read of its own.
    static const QStringList claves{QStringLiteral("MostrarStockenConsultas"),
                                    QStringLiteral("TituloClientes"),
                                    QStringLiteral("TituloProveedores"),
                                    QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS"),
                                    QStringLiteral("UsaConsultaLike"),
                                    QStringLiteral("CantidadDecimales"),
                                    QStringLiteral("SS_CONFIDENCIALIDAD"),
                                    QStringLiteral("UsaMultilesMonedas"),
                                    QStringLiteral("UsaFacturaProforma"),
                                    QStringLiteral("USACCOSTO"),
                                    QStringLiteral("USA_STK_STOCK_UDKG"),
                                    QStringLiteral("UNIDADDEMEDIDA_M3"),
                                    QStringLiteral("UNIDADDEMEDIDA_BL"),
                                    QStringLiteral("UNIDADDEMEDIDA_KG"),
                                    QStringLiteral("PERIODO"),
                                    QStringLiteral("RazonSocialPorUneg"),
                                    QStringLiteral("VALIDACODIGOBARRA"),
                                    QStringLiteral("CFondo"),
                                    QStringLiteral("CLetra"),
                                    QStringLiteral("ModuloOrdenDeTrabajo"),
                                    QStringLiteral("V_ModificaCPrecio"),
                                    QStringLiteral("C_ModificaCPrecio"),
                                    QStringLiteral("MADERERA"),
                                    QStringLiteral("MAD_TIRAS"),
                                    QStringLiteral("MAD_P2"),
                                    QStringLiteral("MAD_ML"),
                                    QStringLiteral("MAD_M2"),
                                    QStringLiteral("MAD_HOJAS"),
                                    QStringLiteral("MAD_ML_P2"),
                                    QStringLiteral("MAD_M2_P2"),
                                    QStringLiteral("MAD_ML_M2"),
                                    QStringLiteral("CuentaCtroDist"),
                                    QStringLiteral("MaxDto"),
                                    QStringLiteral("MaxDtoProforma"),
                                    QStringLiteral("PideClave_StockNeg"),
                                    QStringLiteral("PideClave_MarkUpBase"),
                                    QStringLiteral("PideClave_LimiteCredito"),
                                    QStringLiteral("SS_BloqueoActivo"),
                                    QStringLiteral("UTILIZARFECHADIA"),
                                    QStringLiteral("AsignacionAutomaticaDeLoteING"),
                                    QStringLiteral("AsignacionAutomaticaDeLoteINGOP"),
                                    QStringLiteral("CONDIVAEMPRESA"),
                                    QStringLiteral("Top_Default")};
    return claves;
}

// A snapshot of the start keys: values are taken at construction, so a key written later with
// GrabaDfg still reads as its old value here.
class Ajustes {
public:
    Ajustes() : m_valores(CfgVarias(clavesDeInicio())) {}
    // The fallback to Cfg depends on the key's position, not on its value: a listed key that was
    // read as blank or "" is returned like that and not read again.
    QString operator()(const QString& clave) const {
        const qsizetype i = clavesDeInicio().indexOf(clave);
        return i >= 0 && i < m_valores.size() ? m_valores.at(i) : Cfg(clave);
    }

    // The tests the settings are read with.
    bool siTest(const QString& clave) const { return CfgEsSi((*this)(clave)); }
    bool siTestRecortado(const QString& clave) const { return CfgEsSiRecortado((*this)(clave)); }
    // On unless refused: a missing key reads as a blank, which is not "NO", and so gives true.
    // "no" and " NO " give false.
    bool noEsNo(const QString& clave) const { return !esNo((*this)(clave).trimmed()); }
    // Off unless filled in: a missing or blank key gives false, as does "NO" in any case; any
    // other text, not just "SI", gives true.
    bool definidoYNoEsNo(const QString& clave) const {
        const QString v = (*this)(clave);
        return !v.trimmed().isEmpty() && !esNo(v);
    }
    QString recortado(const QString& clave) const { return (*this)(clave).trimmed(); }
    // Goes through the session's gUtil, which therefore has to exist before a colour is asked for.
    long color(const QString& clave) const { return long(session().gUtil->numberOf((*this)(clave))); }

private:
    QStringList m_valores;
};

// Red sits in the lowest byte, then green, then blue: rgb(230, 243, 255) is 230 + 62208 + 16711680
// = 16774118.
constexpr long rgb(int r, int g, int b) { return r + 256L * g + 65536L * b; }

} // namespace

void CfgMasUsadas(const QString& carpetaPrograma) {
    Session& s = session();
    const Util& u = *s.gUtil;
    std::srand(unsigned(QDateTime::currentMSecsSinceEpoch()));
    s.gTablaConfiguracion = QStringLiteral("ta_configuracion");
    // Comes before the Ajustes object is built, so that where the cache is active the values are
    // taken after it has been reloaded.
    CfgCachePrecargarConfiguracion(true);

    const Ajustes cfg;

    s.gMostrarStockEnConsultas = cfg.siTest(QStringLiteral("MostrarStockenConsultas"));
    s.gTituloClientes = cfg.recortado(QStringLiteral("TituloClientes"));
    s.gTituloProveedores = cfg.recortado(QStringLiteral("TituloProveedores"));
    // The folder is joined as it comes, so carpetaPrograma must already end in a separator.
    s.gArchivoDocTareas = carpetaPrograma + QStringLiteral("TVDOCTareas.tvn");
    s.gExigeClaveConsultaLike = cfg.siTest(QStringLiteral("EXIGECLAVECONSULTALIKEARTICULOS"));
    s.gUsaConsultaLike = cfg.siTest(QStringLiteral("UsaConsultaLike"));
    s.gCantidadDecimales = cfg(QStringLiteral("CantidadDecimales"));
    s.gConfidencialidad = cfg.siTest(QStringLiteral("SS_CONFIDENCIALIDAD"));
    s.gUsaMultiplesMonedas = cfg.siTest(QStringLiteral("UsaMultilesMonedas"));
    s.gUsaFacturaProforma = cfg.siTest(QStringLiteral("UsaFacturaProforma"));
    s.gUsaCCosto = cfg.siTest(QStringLiteral("USACCOSTO"));
    s.gUsaStockUDKG = cfg.siTest(QStringLiteral("USA_STK_STOCK_UDKG"));

    // The user's own row: business unit, proforma invoices, price classes.
    {
        DB_Dll& db = *s.gDB;
        db::Recordset rs;
        QString sql = QStringLiteral("Select * from ta_usuarios  with(nolock)  where Nombre = ") + db.SQLValue(s.gUsuarioLogeado);
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        // Without a row for the user, the business unit and price classes stay as the session had
        // them, and proforma invoices follow the general setting alone.
        if (rs.isOpen() && !rs.eof()) {
            s.gUnidadNegocio = u.textOf(rs.value(QStringLiteral("UNegocio")));
            // The user's column can only withdraw the permission: with the setting off it is not
            // looked at, and with the setting on an empty column leaves it on.
            if (s.gUsaFacturaProforma) {
                const QVariant ver = rs.value(QStringLiteral("verproforma"));
                if (hasValue(ver)) s.gUsaFacturaProforma = ver.toBool();
            }
            s.gClasesPrecioUsuario = u.removeChars(u.textOf(rs.value(QStringLiteral("CLASEPUSA"))).trimmed(),
                                                   QStringLiteral(","));
        }
        db.CierraRecordset(rs);
    }
    // The default is four characters wide, padded on the left. Only a wholly empty text is
    // replaced; one made of blanks stays.
    if (s.gUnidadNegocio.isEmpty()) s.gUnidadNegocio = QStringLiteral("   1");

    s.gUnidadMedidaM3 = cfg.recortado(QStringLiteral("UNIDADDEMEDIDA_M3"));
    s.gUnidadMedidaBL = cfg.recortado(QStringLiteral("UNIDADDEMEDIDA_BL"));
    s.gUnidadMedidaKG = cfg.recortado(QStringLiteral("UNIDADDEMEDIDA_KG"));
    s.gPeriodo = int(texto::ValEntero(cfg(QStringLiteral("PERIODO"))));
    s.gRazonSocialPorUneg = cfg.siTestRecortado(QStringLiteral("RazonSocialPorUneg"));
    s.gValidaCodigoBarra = cfg.siTestRecortado(QStringLiteral("VALIDACODIGOBARRA"));

    s.gColorFondo = cfg.color(QStringLiteral("CFondo"));
    s.gColorLetra = cfg.color(QStringLiteral("CLetra"));
    const long fondoClaro = rgb(230, 243, 255);
    if (s.gColorFondo == s.gColorLetra) {
        // Text and background alike would hide what is typed: store readable colours.
        GrabaDfg(QStringLiteral("CFondo"), QString::number(fondoClaro), QString(), false, QStringLiteral("DATOS"), true, false);
        GrabaDfg(QStringLiteral("CLetra"), QStringLiteral("0"), QString(), false, QStringLiteral("DATOS"), true, false);
        // Set by hand because cfg still holds the colour read before the two writes.
        s.gColorFondo = fondoClaro;
    }
    // Pure cyan (16776960) is replaced for this session only; the stored setting is left alone.
    if (s.gColorFondo == rgb(0, 255, 255)) s.gColorFondo = fondoClaro;
    // A background of 0, which is black, becomes 15072511, a pale cream, again without being
    // stored.
    if (s.gColorFondo == 0) s.gColorFondo = rgb(255, 252, 229);

    // This module is on when its key is missing, unlike the settings just below, which need a
    // value to be on.
    s.gModuloOrdenTrabajo = cfg.noEsNo(QStringLiteral("ModuloOrdenDeTrabajo"));
    s.gVModificaCPrecio = cfg.definidoYNoEsNo(QStringLiteral("V_ModificaCPrecio"));
    s.gCModificaCPrecio = cfg.definidoYNoEsNo(QStringLiteral("C_ModificaCPrecio"));
    s.gMaderera = cfg.definidoYNoEsNo(QStringLiteral("MADERERA"));
    s.gMadTiras = cfg.recortado(QStringLiteral("MAD_TIRAS"));
    s.gMadP2 = cfg.recortado(QStringLiteral("MAD_P2"));
    s.gMadML = cfg.recortado(QStringLiteral("MAD_ML"));
    s.gMadM2 = cfg.recortado(QStringLiteral("MAD_M2"));
    s.gMadHojas = cfg.recortado(QStringLiteral("MAD_HOJAS"));
    s.gMadMLP2 = cfg.recortado(QStringLiteral("MAD_ML_P2"));
    s.gMadM2P2 = cfg.recortado(QStringLiteral("MAD_M2_P2"));
    s.gMadMLM2 = cfg.recortado(QStringLiteral("MAD_ML_M2"));
    s.gCuentaCtroDist = cfg.recortado(QStringLiteral("CuentaCtroDist"));
    s.gMaxDto = u.numberOf(cfg.recortado(QStringLiteral("MaxDto")));
    s.gMaxDtoProforma = u.numberOf(cfg.recortado(QStringLiteral("MaxDtoProforma")));
    s.gPideClaveStockNeg = cfg.definidoYNoEsNo(QStringLiteral("PideClave_StockNeg"));
    s.gPideClaveMarkUpBase = cfg.definidoYNoEsNo(QStringLiteral("PideClave_MarkUpBase"));
    s.gPideClaveLimiteCredito = cfg.definidoYNoEsNo(QStringLiteral("PideClave_LimiteCredito"));
    s.gBloqueoActivo = cfg.siTest(QStringLiteral("SS_BloqueoActivo"));
    s.gUtilizarFechaDia = cfg.siTest(QStringLiteral("UTILIZARFECHADIA"));
    s.gAsignaLoteIng = cfg.siTest(QStringLiteral("AsignacionAutomaticaDeLoteING"));
    s.gAsignaLoteIngOP = cfg.siTest(QStringLiteral("AsignacionAutomaticaDeLoteINGOP"));

    // The company's VAT condition: the setting, then the business unit's fiscal identity.
    s.gCondIvaEmpresa = short(texto::ValEntero(cfg(QStringLiteral("CONDIVAEMPRESA"))));
    {
        QString razon, cuit, inicio, ingresos, condicion, pdv, domicilio;
        // Needs the business unit, so it runs after the user's row and the default unit. The seven
        // texts are local and are not used afterwards.
        DatosEmpresaUnidad(s.gUnidadNegocio, razon, cuit, inicio, ingresos, condicion, pdv, domicilio);
    }
    // Tested after the call above, so 1 is applied only if the session's condition is still 0 by
    // then.
    if (s.gCondIvaEmpresa == 0) s.gCondIvaEmpresa = 1;

    s.gTopDefault = cfg(QStringLiteral("Top_Default"));
    // A missing key reads as one blank, hence the trim before the test. A filled value is kept as
    // text, with its own blanks.
    if (s.gTopDefault.trimmed().isEmpty()) s.gTopDefault = QStringLiteral("1000");
}

} // namespace tv
