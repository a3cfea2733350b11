// The toolbar's properties, the per-item pairs and the saved values a host keeps for it.
#include "controls/toolbar/utillum.h"
#include "controls/toolbar/modutillumbar.h"
#include "data/programa.h"

using tv::PropertyBag;
namespace Bar = tv::ModUtilLumBar;

namespace {
// The words of the per-item pairs in the saved values and the item each one switches.
struct Palabra {
    // Key prefix used when loading; LeerEstadoItem appends "Enabled" or "Visible" to it, so
    // "Nuevo" gives the entries "NuevoEnabled" and "NuevoVisible".
    const char* leida;   // as read
    // Key prefix used when saving. It differs from the read spelling in the CONSULTAR row alone,
    // which is why the two columns exist.
    const char* escrita; // as written
    // Tag of the item inside the bar, in capitals. It must match the tag that the Enabled and
    // Visible accessors of the same item pass.
    const char* tag;
};
// Both LeerEstadosItems and GrabarEstadosItems walk this table, so an item without a row here
// keeps its accessors but is neither saved nor loaded. Adding an item with saved state takes a row
// here as well as its four accessors.
const Palabra kPalabras[] = {
    {"Nuevo", "Nuevo", "NUEVO"},
    {"Borrar", "Borrar", "BORRAR"},
    {"Reporte", "Reporte", "REPORTE"},
    {"Consultar", "consultar", "CONSULTAR"},
    {"Planilla", "Planilla", "PLANILLA"},
    {"Cancelar", "Cancelar", "CANCELAR"},
    {"Grabar", "Grabar", "GRABAR"},
    {"Cerrar", "Cerrar", "CERRAR"},
    {"Cliente", "Cliente", "CLIENTE"},
    {"Pedido", "Pedido", "PEDIDO"},
    {"Remito", "Remito", "REMITO"},
    {"Cajero", "Cajero", "CAJERO"},
    {"Caja", "Caja", "CAJA"},
    {"UnidadNegocio", "UnidadNegocio", "UNIDADNEGOCIO"},
    {"Importar", "Importar", "IMPORTAR"},
    {"ProcesarIA", "ProcesarIA", "PROCESARIA"},
    {"Pantalla", "Pantalla", "PANTALLA"},
    {"Impresora", "Impresora", "IMPRESORA"},
    {"Compartir", "Compartir", "COMPARTIR"},
    {"Ajustes", "Ajustes", "AJUSTES"},
    {"Cambiar", "Cambiar", "CAMBIAR"},
    {"Change", "Change", "CHANGE"},
    {"Caus", "Caus", "CAUS"},
};
// The table holds plain ASCII literals, so it needs no QString construction at start-up; the
// conversion happens at each use.
QString Lprop(const char* s) { return QString::fromLatin1(s); }
} // namespace

// --- Life events ---------------------------------------------------------------------------------

void UtilLum::InitProperties() {
    AsegurarCapacidad(18);
    m_ItemHeight = 520;
    m_TopOffset = 10;
    m_ItemGap = 0;
    m_HorizontalStartPad = 120;
    m_HorizontalGap = 120;
    m_GroupGap = 0;
    m_GroupBreakAfterTag.clear();
    m_IconPx = 42;
    // The icon size is held twice, in pixels and in twips. Code that changes one has to derive the
    // other, as ReadProperties, setIconPx and setIconSize do.
    m_IconSize = PixelesATwips(42);
    m_ShowCaptions = true;
    m_SoloTitulo = false;
    m_Horizontal = false;
    m_AutoOrientacion = true;
    // An index of -1 means that no item is active or under the pointer; ExitFocus returns to this
    // same state.
    mActiveIndex = -1;
    mHoverIndex = -1;
    ApplyColorStyle(NormalizarEstilo(EstiloDesdeIni()));
    m_ImageFolder.clear();
    m_DebugMode = false;
    mEstiloVSCode = false;
    mBarEnabled = true;
    m_ImpresoraCheckable = true;
    m_ImpresoraChecked = false;
    m_CompartirCheckable = false;
    m_CompartirChecked = false;
    LoadDefaultItems();
}

// Rebuilds the bar from saved values, using the given fallback for an entry that is absent. The
// fields are written directly, so the limits of the setters count only where they are repeated
// here and no property is announced one by one. IniciarActualizacion and TerminarActualizacion
// enclose the whole load; an early return added between them would skip the closing call.
void UtilLum::ReadProperties(const PropertyBag& PropBag) {
    IniciarActualizacion();
    mBarEnabled = PropBag.readBool(QStringLiteral("Enabled"), true);
    m_ShowCaptions = PropBag.readBool(QStringLiteral("ShowCaptions"), true);
    m_SoloTitulo = PropBag.readBool(QStringLiteral("SoloTitulo"), false);
    // ShowCaptions, MostrarTitulo and ConTitulo are three names for one field. Each read takes the
    // previous result as its fallback, so the last name present wins: with ShowCaptions true,
    // MostrarTitulo false and ConTitulo absent, the result is false. Changing the order changes
    // which name prevails.
    m_ShowCaptions = PropBag.readBool(QStringLiteral("MostrarTitulo"), m_ShowCaptions);
    m_ShowCaptions = PropBag.readBool(QStringLiteral("ConTitulo"), m_ShowCaptions);
    m_Horizontal = PropBag.readBool(QStringLiteral("Horizontal"), false);
    // ModoHorizontal prevails over Horizontal when both are present. Unlike the setters, loading
    // an orientation does not switch off automatic orientation, which has its own entry.
    m_Horizontal = PropBag.readBool(QStringLiteral("ModoHorizontal"), m_Horizontal);
    m_AutoOrientacion = PropBag.readBool(QStringLiteral("AutoOrientacion"), true);
    m_ItemHeight = PropBag.readSingle(QStringLiteral("ItemHeight"), 600);

    // Here 32767 stands for "entry absent". The gap is looked up as ButtonGap, then as
    // SeparacionBotones, and ItemGap is asked only when neither gives a value. With ButtonGap
    // absent and SeparacionBotones at 45, the gap is 45 and ItemGap is ignored.
    double g = PropBag.readSingle(QStringLiteral("ButtonGap"), 32767);
    if (g == 32767) g = PropBag.readSingle(QStringLiteral("SeparacionBotones"), 32767);
    if (g != 32767) {
        m_ItemGap = g;
    } else {
        const double v = PropBag.readSingle(QStringLiteral("ItemGap"), 30);
        // An ItemGap of 30 counts as no gap, whether it was stored or is the fallback. This
        // applies to the ItemGap entry alone: a ButtonGap of 30 is taken as 30.
        m_ItemGap = v == 30 ? 0 : v;
    }
    // Negative gaps are allowed down to -300, the same floor as setItemGap and setButtonGap, so
    // -450 becomes -300.
    if (m_ItemGap < -300) m_ItemGap = -300;

    m_TopOffset = PropBag.readSingle(QStringLiteral("TopBotones"), 10);
    // TopOffset prevails over TopBotones, which is read first only to serve as its fallback.
    m_TopOffset = PropBag.readSingle(QStringLiteral("TopOffset"), m_TopOffset);
    // The same floor of -300 as in setHorizontalStartPad and setHorizontalGap, so loading and
    // setting accept the same range.
    m_HorizontalStartPad = qMax(-300.0, PropBag.readSingle(QStringLiteral("HorizontalStartPad"), 120));
    m_HorizontalGap = qMax(-300.0, PropBag.readSingle(QStringLiteral("HorizontalGap"), 120));
    m_GroupGap = PropBag.readSingle(QStringLiteral("GroupGap"), 0);
    m_GroupBreakAfterTag = PropBag.readText(QStringLiteral("GroupBreakTag"), QString());
    // GroupBreakAfterTag prevails over GroupBreakTag. The winner is trimmed and put in capitals,
    // the form the item tags have, so " grabar " becomes "GRABAR".
    m_GroupBreakAfterTag = PropBag.readText(QStringLiteral("GroupBreakAfterTag"), m_GroupBreakAfterTag).trimmed().toUpper();

    // The size is settled in pixels. IconSize, in twips, only supplies the fallback for IconPx,
    // which in turn is the fallback for TamanoIcono. With IconPx at 32 and TamanoIcono at 24, the
    // icon is 24 pixels.
    m_IconSize = PropBag.readSingle(QStringLiteral("IconSize"), 480);
    const int p = TwipsAPixeles(m_IconSize);
    m_IconPx = PropBag.readInteger(QStringLiteral("IconPx"), p);
    m_IconPx = PropBag.readInteger(QStringLiteral("TamanoIcono"), m_IconPx);
    // Zero or negative sizes fall back to 42 pixels, the size InitProperties uses.
    if (m_IconPx < 1) m_IconPx = 42;
    // The twips value is recomputed from the final pixel count, so the two agree even when
    // TamanoIcono or the fallback replaced what IconSize said.
    m_IconSize = PixelesATwips(m_IconPx);

    // The style comes from the INI setting, not from the saved Estilo or Theme entries, which are
    // not read here. The background is worked out after the style has been applied.
    ApplyColorStyle(NormalizarEstilo(EstiloDesdeIni()));
    mBackColor = ColorFondoEfectivo();

    // Every bar of the suite shares the icons of the suite's system folder.
    const QString sistema = Bar::LeerIni(QString::fromLatin1(Bar::kArchivoIni), QStringLiteral("OrvoGestion"),
                                         QStringLiteral("PathSistema"), tv::carpetaPrograma())
                                .trimmed();
    // A PathSistema that is blank after trimming falls back to the program's folder. The subfolder
    // name is appended directly on the next line, so the base has to end with a separator.
    const QString base = Bar::ConBarraFinal(sistema.isEmpty() ? tv::carpetaPrograma() : sistema);
    // The folder is always rebuilt from the system path during a load; the saved ImageFolder entry
    // is not read. A host that wants another folder has to call setImageFolder after loading.
    m_ImageFolder = base + QStringLiteral("img_menu/");

    m_ContextUserName = PropBag.readText(QStringLiteral("ContextUserName"), QString());
    m_ContextDbName = PropBag.readText(QStringLiteral("ContextDbName"), QString());
    m_DebugMode = PropBag.readBool(QStringLiteral("DebugMode"), false);
    mEstiloVSCode = PropBag.readBool(QStringLiteral("EstiloVSCode"), false);
    m_ImpresoraCheckable = PropBag.readBool(QStringLiteral("ImpresoraCheckable"), true);
    m_ImpresoraChecked = PropBag.readBool(QStringLiteral("ImpresoraChecked"), false);
    m_CompartirCheckable = PropBag.readBool(QStringLiteral("CompartirCheckable"), false);
    m_CompartirChecked = PropBag.readBool(QStringLiteral("CompartirChecked"), false);
    // This has to come after the caption and icon entries have been resolved, because their final
    // values are passed in as arguments.
    if (mEstiloVSCode) AplicarEstiloVSCode(m_ShowCaptions, m_IconPx);

    // Item states are loaded before the layout, so that Redisponer already works with the loaded
    // visibility and enabled flags.
    LeerEstadosItems(PropBag);
    Redisponer();
    TerminarActualizacion();
    // Icons are reloaded last, once the folder, the icon size and the items are all settled.
    RefreshIcons();
}

// Saves the current state, passing the usual value of each property next to its present one. A
// property with several names is written under every one of them with the same value, since
// ReadProperties lets one name override another. A new alias must be added to both methods, or the
// two sides will disagree.
void UtilLum::WriteProperties(PropertyBag& PropBag) {
    PropBag.WriteProperty(QStringLiteral("Enabled"), mBarEnabled, true);
    PropBag.WriteProperty(QStringLiteral("ShowCaptions"), m_ShowCaptions, true);
    PropBag.WriteProperty(QStringLiteral("SoloTitulo"), m_SoloTitulo, false);
    PropBag.WriteProperty(QStringLiteral("MostrarTitulo"), m_ShowCaptions, true);
    PropBag.WriteProperty(QStringLiteral("ConTitulo"), m_ShowCaptions, true);
    PropBag.WriteProperty(QStringLiteral("Horizontal"), m_Horizontal, false);
    PropBag.WriteProperty(QStringLiteral("ModoHorizontal"), m_Horizontal, false);
    PropBag.WriteProperty(QStringLiteral("AutoOrientacion"), m_AutoOrientacion, true);
    // Measures are doubles in memory but are written as single precision, to match the readSingle
    // calls that load them.
    PropBag.WriteProperty(QStringLiteral("ItemHeight"), float(m_ItemHeight), 520.0f);
    // The same gap goes out under three names. On loading, ButtonGap is tried first, so a gap of
    // 30 returns as 30 and does not meet the rule that turns an ItemGap of 30 into 0. A gap of 0
    // returns as 0 whether ButtonGap is present or not, because an absent ItemGap also ends up as
    // 0.
    PropBag.WriteProperty(QStringLiteral("ItemGap"), float(m_ItemGap), 0.0f);
    PropBag.WriteProperty(QStringLiteral("ButtonGap"), float(m_ItemGap), 0.0f);
    PropBag.WriteProperty(QStringLiteral("SeparacionBotones"), float(m_ItemGap), 0.0f);
    PropBag.WriteProperty(QStringLiteral("TopOffset"), float(m_TopOffset), 10.0f);
    PropBag.WriteProperty(QStringLiteral("TopBotones"), float(m_TopOffset), 10.0f);
    PropBag.WriteProperty(QStringLiteral("HorizontalStartPad"), float(m_HorizontalStartPad), 120.0f);
    PropBag.WriteProperty(QStringLiteral("HorizontalGap"), float(m_HorizontalGap), 120.0f);
    PropBag.WriteProperty(QStringLiteral("GroupGap"), float(m_GroupGap), 0.0f);
    PropBag.WriteProperty(QStringLiteral("GroupBreakAfterTag"), m_GroupBreakAfterTag, QString());
    PropBag.WriteProperty(QStringLiteral("GroupBreakTag"), m_GroupBreakAfterTag, QString());
    PropBag.WriteProperty(QStringLiteral("IconSize"), float(m_IconSize), 480.0f);
    PropBag.WriteProperty(QStringLiteral("IconPx"), short(m_IconPx), short(32));
    PropBag.WriteProperty(QStringLiteral("TamanoIcono"), short(m_IconPx), short(32));
    // Estilo and Theme both carry the one style number. ReadProperties takes the style from the
    // INI setting instead of these entries.
    PropBag.WriteProperty(QStringLiteral("Estilo"), short(mStyle), short(2));
    PropBag.WriteProperty(QStringLiteral("Theme"), short(mStyle), short(2));
    PropBag.WriteProperty(QStringLiteral("NormalBackColor"), qint32(m_NormalBackColor), qint32(0x343434));
    PropBag.WriteProperty(QStringLiteral("ActiveBackColor"), qint32(m_ActiveBackColor), qint32(0x404040));
    PropBag.WriteProperty(QStringLiteral("ActiveBarColor"), qint32(m_ActiveBarColor), qint32(0xFFFFFF));
    PropBag.WriteProperty(QStringLiteral("ImageFolder"), m_ImageFolder, QString());
    PropBag.WriteProperty(QStringLiteral("ContextUserName"), m_ContextUserName, QString());
    PropBag.WriteProperty(QStringLiteral("ContextDbName"), m_ContextDbName, QString());
    PropBag.WriteProperty(QStringLiteral("DebugMode"), m_DebugMode, false);
    PropBag.WriteProperty(QStringLiteral("EstiloVSCode"), mEstiloVSCode, false);
    PropBag.WriteProperty(QStringLiteral("ImpresoraCheckable"), m_ImpresoraCheckable, true);
    PropBag.WriteProperty(QStringLiteral("ImpresoraChecked"), m_ImpresoraChecked, false);
    PropBag.WriteProperty(QStringLiteral("CompartirCheckable"), m_CompartirCheckable, false);
    PropBag.WriteProperty(QStringLiteral("CompartirChecked"), m_CompartirChecked, false);
    GrabarEstadosItems(PropBag);
}

// Drops both the hovered and the active item when the bar loses focus, then lays out again so that
// the display follows the cleared indexes.
void UtilLum::ExitFocus() {
    mHoverIndex = -1;
    mActiveIndex = -1;
    Redisponer();
}

// The style depends on the user and database names held at the moment of the call, which is why
// setContextUserName and setContextDbName apply the style again after changing them. The result is
// already within 1 to 5, so callers that normalize it again do not alter it.
short UtilLum::EstiloDesdeIni() const { return NormalizarEstilo(Bar::ObtenerEstiloBarra(m_ContextUserName, m_ContextDbName)); }

// Styles run from 1 to 5 and anything else becomes 2: 4 stays 4, while 0 and 6 give 2. The range
// is checked on the int before narrowing, so a large value such as 65537 gives 2 instead of
// wrapping round to 1.
short UtilLum::NormalizarEstilo(int n) { return (n >= 1 && n <= 5) ? short(n) : short(2); }

// --- Per-item pairs ------------------------------------------------------------------------------

void UtilLum::AsegurarItemsPorDefecto() {
    if (mCount <= 0) LoadDefaultItems();
}

QVariant UtilLum::LeerEnabledItem(const QString& tag) {
    AsegurarItemsPorDefecto();
    return ItemEnabled(tag);
}

// Shared body of the Enabled setters. The property name is passed apart from the tag because one
// item can answer to two properties, as CONSULTAR does. The value goes through QVariant's toBool,
// so an invalid variant counts as false, and so do the texts "false" and "0".
void UtilLum::FijarEnabledItem(const QString& tag, const QVariant& v, const QString& propiedad) {
    AsegurarItemsPorDefecto();
    SetItemEnabled(tag, v.toBool());
    Notificar(propiedad);
}

QVariant UtilLum::LeerVisibleItem(const QString& tag) {
    AsegurarItemsPorDefecto();
    return ItemVisible(tag);
}

// Counterpart of FijarEnabledItem for visibility, with the same conversion and the same order: the
// change is made before it is announced, so a listener that reads the property back gets the new
// value.
void UtilLum::FijarVisibleItem(const QString& tag, const QVariant& v, const QString& propiedad) {
    AsegurarItemsPorDefecto();
    SetItemVisible(tag, v.toBool());
    Notificar(propiedad);
}

// The item's current state is the fallback, so an absent entry leaves the item as it was. It sets
// the state without calling Notificar, which keeps a load from announcing each pair.
void UtilLum::LeerEstadoItem(const PropertyBag& PropBag, const QString& word, const QString& tag) {
    SetItemEnabled(tag, PropBag.readBool(word + QStringLiteral("Enabled"), ItemEnabled(tag)));
    SetItemVisible(tag, PropBag.readBool(word + QStringLiteral("Visible"), ItemVisible(tag)));
}

// Writes both flags without giving a usual value, unlike the properties in WriteProperties,
// because the starting state belongs to the item list and not to this code.
void UtilLum::GrabarEstadoItem(PropertyBag& PropBag, const QString& word, const QString& tag) {
    PropBag.WriteProperty(word + QStringLiteral("Enabled"), ItemEnabled(tag));
    PropBag.WriteProperty(word + QStringLiteral("Visible"), ItemVisible(tag));
}

void UtilLum::LeerEstadosItems(const PropertyBag& PropBag) {
    // The items must exist before the loop, since LeerEstadoItem asks each one for its current
    // state to use as the fallback.
    AsegurarItemsPorDefecto();
    for (const Palabra& p : kPalabras) LeerEstadoItem(PropBag, Lprop(p.leida), Lprop(p.tag));
}

void UtilLum::GrabarEstadosItems(PropertyBag& PropBag) {
    for (const Palabra& p : kPalabras) GrabarEstadoItem(PropBag, Lprop(p.escrita), Lprop(p.tag));
}

// From here on, each item has four thin accessors over the shared helpers. The tag must be the one
// in kPalabras, and the text given to the setter must be the property's own name, as that is what
// Notificar announces.
QVariant UtilLum::NuevoEnabled() { return LeerEnabledItem(QStringLiteral("NUEVO")); }
void UtilLum::setNuevoEnabled(const QVariant& v) { FijarEnabledItem(QStringLiteral("NUEVO"), v, QStringLiteral("NuevoEnabled")); }
QVariant UtilLum::NuevoVisible() { return LeerVisibleItem(QStringLiteral("NUEVO")); }
void UtilLum::setNuevoVisible(const QVariant& v) { FijarVisibleItem(QStringLiteral("NUEVO"), v, QStringLiteral("NuevoVisible")); }
QVariant UtilLum::BorrarEnabled() { return LeerEnabledItem(QStringLiteral("BORRAR")); }
void UtilLum::setBorrarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("BORRAR"), v, QStringLiteral("BorrarEnabled"));
}
QVariant UtilLum::BorrarVisible() { return LeerVisibleItem(QStringLiteral("BORRAR")); }
void UtilLum::setBorrarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("BORRAR"), v, QStringLiteral("BorrarVisible"));
}
QVariant UtilLum::ReporteEnabled() { return LeerEnabledItem(QStringLiteral("REPORTE")); }
void UtilLum::setReporteEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("REPORTE"), v, QStringLiteral("ReporteEnabled"));
}
QVariant UtilLum::ReporteVisible() { return LeerVisibleItem(QStringLiteral("REPORTE")); }
void UtilLum::setReporteVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("REPORTE"), v, QStringLiteral("ReporteVisible"));
}
// ConsultaEnabled and consultarEnabled, further down, are two names for the same CONSULTAR item,
// and likewise for Visible. Setting through one name changes what the other returns, but only the
// name used is announced.
QVariant UtilLum::ConsultaEnabled() { return LeerEnabledItem(QStringLiteral("CONSULTAR")); }
void UtilLum::setConsultaEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CONSULTAR"), v, QStringLiteral("ConsultaEnabled"));
}
QVariant UtilLum::ConsultaVisible() { return LeerVisibleItem(QStringLiteral("CONSULTAR")); }
void UtilLum::setConsultaVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CONSULTAR"), v, QStringLiteral("ConsultaVisible"));
}
QVariant UtilLum::consultarEnabled() { return LeerEnabledItem(QStringLiteral("CONSULTAR")); }
void UtilLum::setConsultarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CONSULTAR"), v, QStringLiteral("consultarEnabled"));
}
QVariant UtilLum::consultarVisible() { return LeerVisibleItem(QStringLiteral("CONSULTAR")); }
void UtilLum::setConsultarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CONSULTAR"), v, QStringLiteral("consultarVisible"));
}
QVariant UtilLum::PlanillaEnabled() { return LeerEnabledItem(QStringLiteral("PLANILLA")); }
void UtilLum::setPlanillaEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("PLANILLA"), v, QStringLiteral("PlanillaEnabled"));
}
QVariant UtilLum::PlanillaVisible() { return LeerVisibleItem(QStringLiteral("PLANILLA")); }
void UtilLum::setPlanillaVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("PLANILLA"), v, QStringLiteral("PlanillaVisible"));
}
QVariant UtilLum::CancelarEnabled() { return LeerEnabledItem(QStringLiteral("CANCELAR")); }
void UtilLum::setCancelarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CANCELAR"), v, QStringLiteral("CancelarEnabled"));
}
QVariant UtilLum::CancelarVisible() { return LeerVisibleItem(QStringLiteral("CANCELAR")); }
void UtilLum::setCancelarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CANCELAR"), v, QStringLiteral("CancelarVisible"));
}
// This is the state of the item tagged GRABAR. It has nothing to do with GrabarEstadosItems, which
// writes the saved values.
QVariant UtilLum::GrabarEnabled() { return LeerEnabledItem(QStringLiteral("GRABAR")); }
void UtilLum::setGrabarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("GRABAR"), v, QStringLiteral("GrabarEnabled"));
}
QVariant UtilLum::GrabarVisible() { return LeerVisibleItem(QStringLiteral("GRABAR")); }
void UtilLum::setGrabarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("GRABAR"), v, QStringLiteral("GrabarVisible"));
}
QVariant UtilLum::CerrarEnabled() { return LeerEnabledItem(QStringLiteral("CERRAR")); }
void UtilLum::setCerrarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CERRAR"), v, QStringLiteral("CerrarEnabled"));
}
QVariant UtilLum::CerrarVisible() { return LeerVisibleItem(QStringLiteral("CERRAR")); }
void UtilLum::setCerrarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CERRAR"), v, QStringLiteral("CerrarVisible"));
}
QVariant UtilLum::ClienteEnabled() { return LeerEnabledItem(QStringLiteral("CLIENTE")); }
void UtilLum::setClienteEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CLIENTE"), v, QStringLiteral("ClienteEnabled"));
}
QVariant UtilLum::ClienteVisible() { return LeerVisibleItem(QStringLiteral("CLIENTE")); }
void UtilLum::setClienteVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CLIENTE"), v, QStringLiteral("ClienteVisible"));
}
QVariant UtilLum::PedidoEnabled() { return LeerEnabledItem(QStringLiteral("PEDIDO")); }
void UtilLum::setPedidoEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("PEDIDO"), v, QStringLiteral("PedidoEnabled"));
}
QVariant UtilLum::PedidoVisible() { return LeerVisibleItem(QStringLiteral("PEDIDO")); }
void UtilLum::setPedidoVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("PEDIDO"), v, QStringLiteral("PedidoVisible"));
}
QVariant UtilLum::RemitoEnabled() { return LeerEnabledItem(QStringLiteral("REMITO")); }
void UtilLum::setRemitoEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("REMITO"), v, QStringLiteral("RemitoEnabled"));
}
QVariant UtilLum::RemitoVisible() { return LeerVisibleItem(QStringLiteral("REMITO")); }
void UtilLum::setRemitoVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("REMITO"), v, QStringLiteral("RemitoVisible"));
}
// CAJERO and CAJA are separate items with their own states, in spite of the similar names.
QVariant UtilLum::CajeroEnabled() { return LeerEnabledItem(QStringLiteral("CAJERO")); }
void UtilLum::setCajeroEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CAJERO"), v, QStringLiteral("CajeroEnabled"));
}
QVariant UtilLum::CajeroVisible() { return LeerVisibleItem(QStringLiteral("CAJERO")); }
void UtilLum::setCajeroVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CAJERO"), v, QStringLiteral("CajeroVisible"));
}
QVariant UtilLum::CajaEnabled() { return LeerEnabledItem(QStringLiteral("CAJA")); }
void UtilLum::setCajaEnabled(const QVariant& v) { FijarEnabledItem(QStringLiteral("CAJA"), v, QStringLiteral("CajaEnabled")); }
QVariant UtilLum::CajaVisible() { return LeerVisibleItem(QStringLiteral("CAJA")); }
void UtilLum::setCajaVisible(const QVariant& v) { FijarVisibleItem(QStringLiteral("CAJA"), v, QStringLiteral("CajaVisible")); }
QVariant UtilLum::UnidadNegocioEnabled() { return LeerEnabledItem(QStringLiteral("UNIDADNEGOCIO")); }
void UtilLum::setUnidadNegocioEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("UNIDADNEGOCIO"), v, QStringLiteral("UnidadNegocioEnabled"));
}
QVariant UtilLum::UnidadNegocioVisible() { return LeerVisibleItem(QStringLiteral("UNIDADNEGOCIO")); }
void UtilLum::setUnidadNegocioVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("UNIDADNEGOCIO"), v, QStringLiteral("UnidadNegocioVisible"));
}
QVariant UtilLum::ImportarEnabled() { return LeerEnabledItem(QStringLiteral("IMPORTAR")); }
void UtilLum::setImportarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("IMPORTAR"), v, QStringLiteral("ImportarEnabled"));
}
QVariant UtilLum::ImportarVisible() { return LeerVisibleItem(QStringLiteral("IMPORTAR")); }
void UtilLum::setImportarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("IMPORTAR"), v, QStringLiteral("ImportarVisible"));
}
QVariant UtilLum::ProcesarIAEnabled() { return LeerEnabledItem(QStringLiteral("PROCESARIA")); }
void UtilLum::setProcesarIAEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("PROCESARIA"), v, QStringLiteral("ProcesarIAEnabled"));
}
QVariant UtilLum::ProcesarIAVisible() { return LeerVisibleItem(QStringLiteral("PROCESARIA")); }
void UtilLum::setProcesarIAVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("PROCESARIA"), v, QStringLiteral("ProcesarIAVisible"));
}
QVariant UtilLum::PantallaEnabled() { return LeerEnabledItem(QStringLiteral("PANTALLA")); }
void UtilLum::setPantallaEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("PANTALLA"), v, QStringLiteral("PantallaEnabled"));
}
QVariant UtilLum::PantallaVisible() { return LeerVisibleItem(QStringLiteral("PANTALLA")); }
void UtilLum::setPantallaVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("PANTALLA"), v, QStringLiteral("PantallaVisible"));
}
// Whether the item can be used is independent of ImpresoraCheckable and ImpresoraChecked, which
// are fields of the bar and have their own setters below.
QVariant UtilLum::ImpresoraEnabled() { return LeerEnabledItem(QStringLiteral("IMPRESORA")); }
void UtilLum::setImpresoraEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("IMPRESORA"), v, QStringLiteral("ImpresoraEnabled"));
}
QVariant UtilLum::ImpresoraVisible() { return LeerVisibleItem(QStringLiteral("IMPRESORA")); }
void UtilLum::setImpresoraVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("IMPRESORA"), v, QStringLiteral("ImpresoraVisible"));
}
QVariant UtilLum::CompartirEnabled() { return LeerEnabledItem(QStringLiteral("COMPARTIR")); }
void UtilLum::setCompartirEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("COMPARTIR"), v, QStringLiteral("CompartirEnabled"));
}
QVariant UtilLum::CompartirVisible() { return LeerVisibleItem(QStringLiteral("COMPARTIR")); }
void UtilLum::setCompartirVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("COMPARTIR"), v, QStringLiteral("CompartirVisible"));
}
QVariant UtilLum::AjustesEnabled() { return LeerEnabledItem(QStringLiteral("AJUSTES")); }
void UtilLum::setAjustesEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("AJUSTES"), v, QStringLiteral("AjustesEnabled"));
}
QVariant UtilLum::AjustesVisible() { return LeerVisibleItem(QStringLiteral("AJUSTES")); }
void UtilLum::setAjustesVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("AJUSTES"), v, QStringLiteral("AjustesVisible"));
}
QVariant UtilLum::CambiarEnabled() { return LeerEnabledItem(QStringLiteral("CAMBIAR")); }
void UtilLum::setCambiarEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CAMBIAR"), v, QStringLiteral("CambiarEnabled"));
}
QVariant UtilLum::CambiarVisible() { return LeerVisibleItem(QStringLiteral("CAMBIAR")); }
void UtilLum::setCambiarVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CAMBIAR"), v, QStringLiteral("CambiarVisible"));
}
// CHANGE is an item of its own, not another name for CAMBIAR; each has its own row in the table
// and its own saved pair.
QVariant UtilLum::ChangeEnabled() { return LeerEnabledItem(QStringLiteral("CHANGE")); }
void UtilLum::setChangeEnabled(const QVariant& v) {
    FijarEnabledItem(QStringLiteral("CHANGE"), v, QStringLiteral("ChangeEnabled"));
}
QVariant UtilLum::ChangeVisible() { return LeerVisibleItem(QStringLiteral("CHANGE")); }
void UtilLum::setChangeVisible(const QVariant& v) {
    FijarVisibleItem(QStringLiteral("CHANGE"), v, QStringLiteral("ChangeVisible"));
}
QVariant UtilLum::CausEnabled() { return LeerEnabledItem(QStringLiteral("CAUS")); }
void UtilLum::setCausEnabled(const QVariant& v) { FijarEnabledItem(QStringLiteral("CAUS"), v, QStringLiteral("CausEnabled")); }
QVariant UtilLum::CausVisible() { return LeerVisibleItem(QStringLiteral("CAUS")); }
void UtilLum::setCausVisible(const QVariant& v) { FijarVisibleItem(QStringLiteral("CAUS"), v, QStringLiteral("CausVisible")); }

// --- Properties ----------------------------------------------------------------------------------

void UtilLum::setImpresoraCheckable(bool v) {
    m_ImpresoraCheckable = v;
    if (!v) m_ImpresoraChecked = false;
    Redisponer();
    Notificar(QStringLiteral("ImpresoraCheckable"));
}

void UtilLum::setImpresoraChecked(bool v) {
    // While the item is not checkable the call is ignored, with no layout and no notification. A
    // host that sets both properties must therefore set ImpresoraCheckable first.
    if (!m_ImpresoraCheckable) return;
    m_ImpresoraChecked = v;
    Redisponer();
    Notificar(QStringLiteral("ImpresoraChecked"));
}

// Follows the same rule as the IMPRESORA pair, but this mode starts switched off, so a host has to
// enable it before setCompartirChecked has any effect.
void UtilLum::setCompartirCheckable(bool v) {
    m_CompartirCheckable = v;
    if (!v) m_CompartirChecked = false;
    Redisponer();
    Notificar(QStringLiteral("CompartirCheckable"));
}

void UtilLum::setCompartirChecked(bool v) {
    if (!m_CompartirCheckable) return;
    m_CompartirChecked = v;
    Redisponer();
    Notificar(QStringLiteral("CompartirChecked"));
}

void UtilLum::setGroupGap(double v) {
    // This gap cannot be negative, unlike the item and horizontal gaps, which go down to -300: -50
    // becomes 0.
    m_GroupGap = v < 0 ? 0 : v;
    Redisponer();
    Notificar(QStringLiteral("GroupGap"));
}

// Normalizes as ReadProperties does, so callers may pass the tag in any case and with surrounding
// spaces. setGroupBreakTag stores into the same field and differs only in the name it announces.
void UtilLum::setGroupBreakAfterTag(const QString& v) {
    m_GroupBreakAfterTag = v.trimmed().toUpper();
    Redisponer();
    Notificar(QStringLiteral("GroupBreakAfterTag"));
}

void UtilLum::setGroupBreakTag(const QString& v) {
    m_GroupBreakAfterTag = v.trimmed().toUpper();
    Redisponer();
    Notificar(QStringLiteral("GroupBreakTag"));
}

// Kept in a field separate from the captions flag; changing one does not alter the other here.
void UtilLum::setSoloTitulo(bool v) {
    m_SoloTitulo = v;
    Redisponer();
    Notificar(QStringLiteral("SoloTitulo"));
}

void UtilLum::setShowCaptions(bool v) {
    m_ShowCaptions = v;
    Redisponer();
    Notificar(QStringLiteral("ShowCaptions"));
}

// Another name for ShowCaptions, as is ConTitulo. All three setters write the same field, and each
// announces just its own name.
void UtilLum::setMostrarTitulo(bool v) {
    m_ShowCaptions = v;
    Redisponer();
    Notificar(QStringLiteral("MostrarTitulo"));
}

void UtilLum::setConTitulo(const QVariant& v) {
    m_ShowCaptions = v.toBool();
    Redisponer();
    Notificar(QStringLiteral("ConTitulo"));
}

void UtilLum::setHorizontal(bool v) {
    m_Horizontal = v;
    // Choosing an orientation by hand ends the automatic one, whichever way v goes. The flag is
    // cleared before Redisponer so that the layout already sees the explicit choice;
    // setAutoOrientacion(true) turns automatic mode back on.
    m_AutoOrientacion = false;
    Redisponer();
    Notificar(QStringLiteral("Horizontal"));
}

void UtilLum::setModoHorizontal(bool v) {
    m_Horizontal = v;
    m_AutoOrientacion = false;
    Redisponer();
    Notificar(QStringLiteral("ModoHorizontal"));
}

void UtilLum::setAutoOrientacion(bool v) {
    m_AutoOrientacion = v;
    Redisponer();
    Notificar(QStringLiteral("AutoOrientacion"));
}

void UtilLum::setEnabled(const QVariant& v) {
    mBarEnabled = v.toBool();
    // A disabled bar keeps no hovered item. The active index is left as it is, so it is still
    // there when the bar is enabled again.
    if (!mBarEnabled) mHoverIndex = -1;
    Redisponer();
    Notificar(QStringLiteral("Enabled"));
}

void UtilLum::setItemHeight(double v) {
    // Items are never set lower than 480 here: 300 becomes 480, while 520 is kept.
    m_ItemHeight = v < 480 ? 480 : v;
    Redisponer();
    Notificar(QStringLiteral("ItemHeight"));
}

void UtilLum::setItemGap(double v) {
    m_ItemGap = v < -300 ? -300 : v;
    Redisponer();
    Notificar(QStringLiteral("ItemGap"));
}

void UtilLum::setAnchoItem(double twips) {
    // A width of zero or less is ignored, and so is a call made while there are no item pictures,
    // which also protects the access to element 0 below.
    if (twips <= 0 || PicItem.isEmpty()) return;
    // Only the first element is changed here before the layout runs. Unlike the other size
    // setters, this one sends no notification.
    PicItem[0].Width = twips;
    Redisponer();
}

void UtilLum::setButtonGap(double v) {
    m_ItemGap = v < -300 ? -300 : v;
    Redisponer();
    Notificar(QStringLiteral("ButtonGap"));
}

void UtilLum::setSeparacionBotones(double v) {
    // Delegates the limit and the layout to setButtonGap, so a listener receives two
    // notifications: ButtonGap first, then SeparacionBotones.
    setButtonGap(v);
    Notificar(QStringLiteral("SeparacionBotones"));
}

void UtilLum::setTopOffset(double v) {
    // The offset has no limits, so negative values are stored as given.
    m_TopOffset = v;
    Redisponer();
    Notificar(QStringLiteral("TopOffset"));
}

void UtilLum::setTopBotones(double v) {
    setTopOffset(v);
    Notificar(QStringLiteral("TopBotones"));
}

void UtilLum::setHorizontalStartPad(double v) {
    m_HorizontalStartPad = v < -300 ? -300 : v;
    Redisponer();
    Notificar(QStringLiteral("HorizontalStartPad"));
}

void UtilLum::setHorizontalGap(double v) {
    m_HorizontalGap = v < -300 ? -300 : v;
    Redisponer();
    Notificar(QStringLiteral("HorizontalGap"));
}

void UtilLum::setIconSize(double v) {
    // Sizes of zero or less are ignored and the current size stays, whereas setIconPx replaces
    // such values with 42 pixels.
    if (v <= 0) return;
    m_IconSize = v;
    m_IconPx = TwipsAPixeles(v);
    if (m_IconPx <= 0) m_IconPx = 42;
    Redisponer();
    Notificar(QStringLiteral("IconSize"));
}

void UtilLum::setIconPx(int v) {
    m_IconPx = v <= 0 ? 42 : v;
    // Pixels are the source and twips are derived from them, the opposite direction to
    // setIconSize. For 0, the pixel count becomes 42 first and the twips follow from that.
    m_IconSize = PixelesATwips(m_IconPx);
    Redisponer();
    Notificar(QStringLiteral("IconPx"));
}

void UtilLum::setTamanoIcono(int v) {
    setIconPx(v);
    Notificar(QStringLiteral("TamanoIcono"));
}

void UtilLum::setImageFolder(const QString& v) {
    m_ImageFolder = NormalizarCarpeta(v);
    // A new folder changes the pictures and not the measures, so the icons are reloaded and
    // Redisponer is not called directly.
    RefreshIcons();
    Notificar(QStringLiteral("ImageFolder"));
}

void UtilLum::setDebugMode(bool v) {
    m_DebugMode = v;
    Notificar(QStringLiteral("DebugMode"));
}

void UtilLum::setContextUserName(const QString& v) {
    m_ContextUserName = v.trimmed();
    // The name takes part in the style lookup, so the style is looked up again after the trimmed
    // name has been stored. This replaces a style chosen earlier through setEstilo.
    ApplyColorStyle(NormalizarEstilo(EstiloDesdeIni()));
    Notificar(QStringLiteral("ContextUserName"));
}

void UtilLum::setContextDbName(const QString& v) {
    m_ContextDbName = v.trimmed();
    ApplyColorStyle(NormalizarEstilo(EstiloDesdeIni()));
    Notificar(QStringLiteral("ContextDbName"));
}

void UtilLum::setEstiloVSCode(bool v) {
    mEstiloVSCode = v;
    // The look is applied only when switching on, using the captions flag and icon size in force
    // at that moment. Switching off just clears the flag and lays out again.
    if (v) AplicarEstiloVSCode(m_ShowCaptions, m_IconPx);
    Redisponer();
    Notificar(QStringLiteral("EstiloVSCode"));
}

void UtilLum::setEstilo(int v) {
    // Applies the requested style to this bar, with numbers outside 1 to 5 becoming 2. Nothing is
    // written to the INI setting here, so a later context change or load goes back to the
    // configured style.
    ApplyColorStyle(NormalizarEstilo(v));
    Notificar(QStringLiteral("Estilo"));
}

// The argument is deliberately unnamed and ignored: assigning Theme reapplies the style from the
// INI setting. To choose a particular style, use setEstilo.
void UtilLum::setTheme(int) {
    ApplyColorStyle(NormalizarEstilo(EstiloDesdeIni()));
    Notificar(QStringLiteral("Theme"));
}

void UtilLum::setNormalBackColor(int v) {
    m_NormalBackColor = v;
    // The effective background is derived from the colours, so it has to be recomputed after the
    // new one is stored and before the layout uses it.
    mBackColor = ColorFondoEfectivo();
    Redisponer();
    Notificar(QStringLiteral("NormalBackColor"));
}

void UtilLum::setActiveBackColor(int v) {
    m_ActiveBackColor = v;
    Redisponer();
    Notificar(QStringLiteral("ActiveBackColor"));
}

void UtilLum::setActiveBarColor(int v) {
    m_ActiveBarColor = v;
    Redisponer();
    Notificar(QStringLiteral("ActiveBarColor"));
}
