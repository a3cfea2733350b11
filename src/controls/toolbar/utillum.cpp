// The item store of the toolbar, its default item sets and its public operations on items.
#include "controls/toolbar/utillum.h"
#include <algorithm>
#include <QKeyEvent>

namespace {

// L() reads these texts as Latin-1, so they must stay plain ASCII: an accented letter typed in a
// UTF-8 source would show as two characters.
struct FilaDefecto {
    const char* tag;
    const char* caption;
    const char* tooltip;
};

// The standard set: the index of each row is also its base-icon number.
const FilaDefecto kEstandar[] = {
    {"NUEVO", "Nuevo", "Crear nuevo"},
    {"BORRAR", "Borrar", "Borrar actual"},
    {"REPORTE", "Reporte", "Abrir reportes / impresiones"},
    {"CONSULTAR", "Consultar", "Consultar"},
    {"PLANILLA", "Planilla", "Abrir planilla"},
    {"CANCELAR", "Cancelar", "Cancelar edicion en curso"},
    {"GRABAR", "Grabar", "Grabar cambios"},
    {"CERRAR", "Cerrar", "Cerrar formulario"},
    {"CLIENTE", "Cliente", "Seleccionar cliente"},
    {"PEDIDO", "Pedido", "Facturar desde pedido"},
    {"REMITO", "Remito", "Facturar desde remito"},
    {"CAJERO", "Caja", "Opciones de caja"},
    {"UNIDADNEGOCIO", "Unidad de Negocio", "Unidad de negocio"},
    {"IMPORTAR", "Importar", "Importar datos"},
    {"PROCESARIA", "Procesar con I.A.", "Procesar con inteligencia artificial"},
    {"PANTALLA", "Pantalla", "Enviar a pantalla"},
    {"IMPRESORA", "Impresora", "Imprimir"},
    {"COMPARTIR", "Compartir", "Compartir"},
    {"AJUSTES", "Ajustes", "Ajustes"},
};

struct FilaReporte {
    const char* tag;
    const char* caption;
    const char* tooltip;
    int icono;
};

// LoadDefaultItemsReportes takes exactly five rows from here, with the 4 and the 5 written out in
// its code, so a row added or removed must be matched there. `icono` is an index into
// mBasePictures.
const FilaReporte kReportes[] = {
    {"PANTALLA", "Pantalla", "Enviar a pantalla", 15}, {"IMPRESORA", "Impresora", "Imprimir", 16},
    {"CONSULTAR", "Consultar", "Consultar", 3},        {"COMPARTIR", "Compartir", "Compartir", 17},
    {"CERRAR", "Cerrar", "Cerrar formulario", 7},
};

// Every name a command is known by, for its base icon.
struct Alias {
    int numero;
    const char* tag;
};
// IndiceIconoBase compares an upper-cased tag with these, so each tag must be written in capitals.
// The numbers index mBasePictures and must stay within 0 to 18.
const Alias kAliases[] = {
    {0, "NUEVO"},
    {1, "BORRAR"},
    {2, "REPORTE"},
    {3, "CONSULTAR"},
    {4, "PLANILLA"},
    {5, "CANCELAR"},
    {6, "GRABAR"},
    {7, "CERRAR"},
    {8, "CLIENTE"},
    {9, "PEDIDO"},
    {10, "REMITO"},
    {11, "CAJERO"},
    {11, "CAJA"},
    {12, "UNIDADNEGOCIO"},
    {12, "UNIDAD DE NEGOCIO"},
    {12, "CAMBIAR"},
    {12, "CHANGE"},
    {13, "IMPORTAR"},
    {14, "PROCESARIA"},
    {14, "PROCESAR IA"},
    {14, "PROCESAR CON IA"},
    {14, "PROCESAR CON I.A."},
    {15, "PANTALLA"},
    {16, "IMPRESORA"},
    {17, "COMPARTIR"},
    {18, "AJUSTES"},
};

// Red is in the lowest byte and blue in the highest: 220 + 16384 + 4194304 = 4210908, or 0x4040DC.
const int kAttentionColor = 220 + 256 * 64 + 65536 * 64; // RGB(220, 64, 64)

QString L(const char* s) { return QString::fromLatin1(s); }

} // namespace

// Q_INIT_RESOURCE must be used outside any namespace, hence a free function. Calling it makes the
// icon resources available even when this code is linked from a static library, where the linker
// could otherwise leave them out.
static void iniciarIconosPropios() { Q_INIT_RESOURCE(utillum); }

UtilLum::UtilLum(QWidget* parent) : QWidget(parent) {
    iniciarIconosPropios();
    setProperty("tvKind", QStringLiteral("UtilLum"));
    // Without tracking, Qt sends move events only while a button is held down, and the bar could
    // not follow a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the background before a paint, so painting must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Element 0 of each array as the bar was designed; later elements start as copies of it.
    Caja pic;
    pic.BackColor = 0x343434;
    pic.Left = 2040;
    pic.Top = 120;
    pic.Width = 840;
    pic.Height = 720;
    Caja img;
    img.BackColor = 0x343434;
    img.Left = 840;
    img.Top = 120;
    img.Width = 345;
    img.Height = 555;
    Etiqueta bar;
    bar.BackColor = 0xF2A23A;
    bar.Width = 45;
    bar.Height = 720;
    bar.Opaca = true;
    Etiqueta txt;
    txt.Caption = QStringLiteral("Nuevo");
    txt.ForeColor = 0xDADADA;
    txt.Left = 480;
    txt.Top = 600;
    txt.Width = 780;
    txt.Height = 210;
    txt.Alignment = 2;
    txt.Opaca = false;
    Etiqueta badge;
    badge.Caption = QStringLiteral("1");
    badge.BackColor = 0xD77800;
    badge.ForeColor = 0xFFFFFF;
    badge.Left = 360;
    badge.Width = 210;
    badge.Height = 210;
    badge.Alignment = 2;
    badge.Opaca = true;
    badge.FontName = QStringLiteral("MS Sans Serif");
    badge.FontSize = 8.25;
    PicItem = {pic};
    ImgIcon = {img};
    LblBar = {bar};
    LblText = {txt};
    LblBadge = {badge};
    PicItem[0].z = ++mZ;
    ImgIcon[0].z = ++mZ;
    LblBar[0].z = ++mZ;
    LblText[0].z = ++mZ;
    LblBadge[0].z = ++mZ;
    mBackColor = 0x343434;
    // CapturarIconosBase writes to indices 0 to 18 directly, so the 19 places must exist before it
    // runs.
    mBasePictures.resize(19);

    // Creation: arrays and elements for 19 items, the base icons, the caption font, a layout.
    AsegurarCapacidad(18);
    CapturarIconosBase();
    AplicarFuente();
    Redisponer();
}

UtilLum::~UtilLum() { LiberarRecursosIconos(); }

// At 15 twips to a pixel, 9585 / 15 = 639 and 4830 / 15 = 322.
QSize UtilLum::sizeHint() const { return QSize(639, 322); } // the designed 9585 x 4830 twips

// --- Item store --------------------------------------------------------------------------------

int UtilLum::BuscarIndiceItem(const QString& tag) const {
    const QString t = tag.trimmed().toUpper();
    // A blank tag is never found, so the setters that look an item up by it do nothing.
    if (t.isEmpty()) return -1;
    // Every setter of an item looks it up: a plain-letter tag is compared letter by letter, no
    // upper-case copy of each item's tag made (any other is compared as its upper case).
    const auto simple = [](const QString& s) {
        for (const QChar c : s)
            if (c.unicode() >= 0x80) return false;
        return true;
    };
    // Upper-casing can change the length of a text with letters beyond ASCII, as the German sharp
    // s becomes "SS". The quick test on size is therefore used only when both tags are plain.
    const bool tSimple = simple(t);
    for (int i = 0; i < mCount; ++i) {
        const QString& m = mTag.at(i);
        if (tSimple && simple(m) ? m.size() == t.size() && m.compare(t, Qt::CaseInsensitive) == 0 : m.toUpper() == t) return i;
    }
    return -1;
}

bool UtilLum::ItemDisponible(const QString& tag) const {
    const int i = BuscarIndiceItem(tag);
    return i >= 0 && mVisible.at(i) && mEnabled.at(i);
}

// `n` is the highest index needed, not a count: the arrays are sized one larger than mCapacity,
// and a caller about to append passes mCount itself.
void UtilLum::AsegurarCapacidad(int n) {
    if (n < 0) return;
    auto redimensionar = [this](int c) {
        for (auto* v : {&mTag, &mCaption, &mToolTip, &mIconFile, &mIconOverFile, &mIconDisFile}) v->resize(c + 1);
        for (auto* v : {&mVisible, &mEnabled, &mAttention, &mCheckable, &mChecked, &mHasOwnIcon}) v->resize(c + 1);
        for (auto* v : {&mBadge, &mAttentionColor}) v->resize(c + 1);
        mIconPicture.resize(c + 1);
    };
    if (mCapacity <= 0) {
        const int c = qMax(n, 18);
        for (auto* v : {&mTag, &mCaption, &mToolTip, &mIconFile, &mIconOverFile, &mIconDisFile}) v->clear();
        redimensionar(c);
        // Set before the clearing loop, because LimpiarItem ignores indices above mCapacity.
        mCapacity = c;
        CargarElementosItem(n);
        for (int i = 0; i <= c; ++i) LimpiarItem(i);
    } else if (n > mCapacity) {
        const int anterior = mCapacity;
        // Growth roughly doubles the room, from 18 to 37 to 75 as highest index, so adding items
        // one by one seldom resizes the arrays.
        int c = mCapacity;
        while (c < n) c = 2 * c + 1;
        redimensionar(c);
        mCapacity = c;
        CargarElementosItem(n);
        // Only the new slots are cleared; the items already held keep their state.
        for (int i = anterior + 1; i <= c; ++i) LimpiarItem(i);
    }
}

void UtilLum::LimpiarItem(int i) {
    if (i < 0 || i > mCapacity) return;
    // An icon still waiting for the end of an update is forgotten with the item, so it is not
    // loaded for whatever takes this slot next.
    mIconosPendientes.remove(i);
    mTag[i].clear();
    mCaption[i].clear();
    mToolTip[i].clear();
    mIconFile[i].clear();
    mIconOverFile[i].clear();
    mIconDisFile[i].clear();
    // An empty slot is hidden but enabled, so an item placed in it has only to be made visible to
    // be usable.
    mVisible[i] = false;
    mEnabled[i] = true;
    mBadge[i] = 0;
    mAttention[i] = false;
    mAttentionColor[i] = kAttentionColor;
    mCheckable[i] = false;
    mChecked[i] = false;
    mHasOwnIcon[i] = false;
    mIconPicture[i] = QPixmap();
}

void UtilLum::IniciarActualizacion() { ++mUpdateDepth; }

// Updates nest, and only the outermost end does the postponed work. Icons are loaded before the
// layout, so the layout runs with them in place. A call without a matching start leaves the depth
// at zero.
void UtilLum::TerminarActualizacion() {
    if (mUpdateDepth > 0) --mUpdateDepth;
    if (mUpdateDepth == 0 && !mIconosPendientes.isEmpty()) {
        QList<int> pendientes = mIconosPendientes.values();
        // The set has no order of its own; sorting makes the icons load in item order.
        std::sort(pendientes.begin(), pendientes.end());
        mIconosPendientes.clear();
        // Items may have gone or been hidden since they were queued, so both are checked again. A
        // hidden one gets its icon from SetItemVisible when it is shown.
        for (int i : pendientes)
            if (i < mCount && mVisible.at(i)) CargarIconoItem(i);
    }
    if (mUpdateDepth == 0 && mLayoutPending) {
        mLayoutPending = false;
        Redisponer();
    }
}

// "IMPRESORA" and "COMPARTIR" keep their check state in members of their own, not in the arrays.
// LimpiarItem resets only the arrays, so the state of these two outlives ClearItems and returns
// when the item is added again.
bool UtilLum::CheckableDeIndice(int i) const {
    if (i < 0 || i >= mCount) return false;
    const QString t = mTag.at(i).toUpper();
    if (t == QLatin1String("IMPRESORA")) return m_ImpresoraCheckable;
    if (t == QLatin1String("COMPARTIR")) return m_CompartirCheckable;
    return mCheckable.at(i);
}

bool UtilLum::CheckedDeIndice(int i) const {
    if (i < 0 || i >= mCount) return false;
    const QString t = mTag.at(i).toUpper();
    if (t == QLatin1String("IMPRESORA")) return m_ImpresoraChecked;
    if (t == QLatin1String("COMPARTIR")) return m_CompartirChecked;
    return mChecked.at(i);
}

// Must split the tags exactly as CheckedDeIndice does, or a state written here would be read back
// from another place.
void UtilLum::FijarCheckedDeIndice(int i, bool value) {
    if (i < 0 || i >= mCount) return;
    const QString t = mTag.at(i).toUpper();
    if (t == QLatin1String("IMPRESORA")) m_ImpresoraChecked = value;
    else if (t == QLatin1String("COMPARTIR")) m_CompartirChecked = value;
    else mChecked[i] = value;
}

// --- Default sets and aliases ------------------------------------------------------------------

bool UtilLum::EsItemEstandar(const QString& tag) {
    // These seven are the items LoadDefaultItems shows; it adds the others, such as "PLANILLA",
    // hidden until SetItemVisible shows them.
    static const QStringList estandar = {"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "CANCELAR", "GRABAR", "CERRAR"};
    return estandar.contains(tag.trimmed().toUpper());
}

int UtilLum::IndiceIconoBase(const QString& tag) {
    const QString t = tag.trimmed().toUpper();
    for (const Alias& a : kAliases)
        if (t == QLatin1String(a.tag)) return a.numero;
    return -1;
}

void UtilLum::CapturarIconosBase() {
    // Captured once only: AsignarIconoBase later changes the pictures in the boxes, and a second
    // capture would take those as base icons.
    if (mBaseCaptured) return;
    // The item boxes carry no picture of their own: every base icon stays empty and an item
    // without an icon file shows its caption alone.
    for (int k = 0; k <= 18; ++k) mBasePictures[k] = k <= mLoadedMax ? PicItem.at(k).Picture : QPixmap();
    mBaseCaptured = true;
}

void UtilLum::AsignarIconoBase(int i, const QString& tag) {
    if (i < 0 || i > mCapacity) return;
    CapturarIconosBase();
    const int k = IndiceIconoBase(tag);
    if (k < 0) return;
    if (i <= mLoadedMax) PicItem[i].Picture = mBasePictures.at(k);
}

void UtilLum::AgregarItemDefecto(const QString& tag, const QString& caption, const QString& tooltip) {
    AsegurarCapacidad(mCount);
    const int i = mCount;
    ++mCount;
    CargarElementosItem(i);
    // The item box remembers the caption a default set last gave it.
    const QString recordado = i <= mLoadedMax ? PicItem.at(i).Tag.trimmed() : QString();
    mTag[i] = tag;
    mCaption[i] = recordado.isEmpty() ? caption : recordado;
    mToolTip[i] = tooltip;
    mVisible[i] = EsItemEstandar(tag);
    mEnabled[i] = true;
    mBadge[i] = 0;
    if (i <= mLoadedMax) PicItem[i].Tag = caption;
}

void UtilLum::LoadDefaultItems() {
    ClearItems();
    for (const FilaDefecto& f : kEstandar) AgregarItemDefecto(L(f.tag), L(f.caption), L(f.tooltip));
    mActiveIndex = -1;
    ResolverIconosSet();
    Redisponer();
}

void UtilLum::LoadDefaultItemsReportes() {
    // The base pictures must be taken before the loop below overwrites the pictures in the boxes.
    CapturarIconosBase();
    // The loop runs over the whole capacity, not just the five rows, so that nothing of a longer
    // earlier set stays behind.
    for (int i = 0; i <= mCapacity; ++i) {
        LimpiarItem(i);
        if (i > 4) continue;
        const FilaReporte& f = kReportes[i];
        CargarElementosItem(i);
        mTag[i] = L(f.tag);
        mCaption[i] = L(f.caption);
        mToolTip[i] = L(f.tooltip);
        mVisible[i] = true;
        mEnabled[i] = true;
        mBadge[i] = 0;
        PicItem[i].Picture = mBasePictures.at(f.icono);
        PicItem[i].Tag = L(f.caption);
    }
    mCount = 5;
    mActiveIndex = -1;
    // The indices of the former set mean nothing in the new one, so both the active and the
    // hovered item are forgotten.
    mHoverIndex = -1;
    ResolverIconosSet();
    Redisponer();
}

// --- Public operations on items -----------------------------------------------------------------

void UtilLum::ClearItems() {
    // Slots are emptied but the capacity is kept, so filling the bar again needs no new room.
    for (int i = 0; i <= mCapacity; ++i) LimpiarItem(i);
    mCount = 0;
    mActiveIndex = -1;
    mHoverIndex = -1;
    Redisponer();
}

// A tag already present is updated in place: its texts and icon are replaced and it is shown
// again, but its enabled state, badge and attention mark stay as they were. A new item goes to the
// end. Only a blank tag makes it fail.
bool UtilLum::AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip, bool bCheckable) {
    if (BTag.trimmed().isEmpty()) return false;
    int i = BuscarIndiceItem(BTag);
    bool nuevo = false;
    if (i == -1) {
        AsegurarCapacidad(mCount);
        i = mCount;
        ++mCount;
        // The elements for the slot are requested before AsignarIconoBase, which skips a slot
        // beyond mLoadedMax.
        CargarElementosItem(i);
        nuevo = true;
    }
    mTag[i] = BTag.trimmed();
    AsignarIconoBase(i, mTag.at(i));
    mCaption[i] = BCaption;
    mToolTip[i] = BToolTip.trimmed().isEmpty() ? BCaption : BToolTip;
    mVisible[i] = true;
    if (nuevo) mEnabled[i] = true;
    ResolverArchivosItem(i, CarpetaImagenesEfectiva());
    CargarIconoItem(i);
    Redisponer();
    // Comes after the tag is stored, since it looks the item up by it. Adding an item again with
    // bCheckable false also unchecks it.
    SetItemCheckable(mTag.at(i), bCheckable);
    return true;
}

bool UtilLum::SetItemIcon(const QString&, const QString&) { return false; }

void UtilLum::SetItemBadge(const QString& BTag, int nCount) {
    const int i = BuscarIndiceItem(BTag);
    if (i < 0) return;
    // A negative count is kept as 0.
    mBadge[i] = nCount < 0 ? 0 : nCount;
    DibujarItem(i);
}

void UtilLum::SetItemAttention(const QString& BTag, bool bAttention, int nColor) {
    const int i = BuscarIndiceItem(BTag);
    if (i < 0) return;
    mAttention[i] = bAttention;
    // -1 means no colour given: the item keeps the one it had, which is kAttentionColor until
    // another is set.
    if (nColor != -1) mAttentionColor[i] = nColor;
    DibujarItem(i);
}

bool UtilLum::ItemAttention(const QString& BTag) {
    const int i = BuscarIndiceItem(BTag);
    return i >= 0 && mAttention.at(i);
}

void UtilLum::SetItemAviso(const QString& BTag, bool bAviso, int nColor) { SetItemAttention(BTag, bAviso, nColor); }

bool UtilLum::ItemAviso(const QString& BTag) { return ItemAttention(BTag); }

void UtilLum::SetItemVisible(const QString& BTag, bool bVisible) {
    const int i = BuscarIndiceItem(BTag);
    if (i < 0 || mVisible.at(i) == bVisible) return;
    mVisible[i] = bVisible;
    // Default sets load no icon for a hidden item, so it is loaded now. Hiding the active item
    // leaves none active, and showing it again does not make it active.
    if (bVisible) ResolverIconosItem(i);
    else if (i == mActiveIndex) mActiveIndex = -1;
    Redisponer();
}

bool UtilLum::ItemVisible(const QString& BTag) {
    const int i = BuscarIndiceItem(BTag);
    return i >= 0 && mVisible.at(i);
}

void UtilLum::SetItemEnabled(const QString& BTag, bool bEnabled) {
    const int i = BuscarIndiceItem(BTag);
    if (i < 0 || mEnabled.at(i) == bEnabled) return;
    mEnabled[i] = bEnabled;
    // A disabled item can be neither active nor hovered. Enabling it again restores neither.
    if (!bEnabled) {
        if (mActiveIndex == i) mActiveIndex = -1;
        if (mHoverIndex == i) mHoverIndex = -1;
    }
    RefrescarItem(i);
}

bool UtilLum::ItemEnabled(const QString& BTag) {
    const int i = BuscarIndiceItem(BTag);
    return i >= 0 && mEnabled.at(i);
}

// Ignored unless the item exists, is visible and is enabled. It emits no click, so a host can mark
// an item without running its command.
void UtilLum::SetActive(const QString& BTag) {
    if (!ItemDisponible(BTag)) return;
    mActiveIndex = BuscarIndiceItem(BTag);
    Redisponer();
}

void UtilLum::KeyAnalisis(int KeyCode) {
    QString tag;
    // Each command answers to two codes, the Windows virtual-key number and Qt's own key value:
    // 113 and Qt::Key_F2 both mean "GRABAR". Other keys are ignored.
    switch (KeyCode) {
    case 27:
    case Qt::Key_Escape: tag = QStringLiteral("CANCELAR"); break;
    case 113:
    case Qt::Key_F2: tag = QStringLiteral("GRABAR"); break;
    case 114:
    case Qt::Key_F3: tag = QStringLiteral("NUEVO"); break;
    case 115:
    case Qt::Key_F4: tag = QStringLiteral("REPORTE"); break;
    case 116:
    case Qt::Key_F5: tag = QStringLiteral("CONSULTAR"); break;
    case 117:
    case Qt::Key_F6: tag = QStringLiteral("PLANILLA"); break;
    case 121:
    case Qt::Key_F10: tag = QStringLiteral("BORRAR"); break;
    default: return;
    }
    // Escape cancels while "CANCELAR" can be used and otherwise closes; "CERRAR" must then pass
    // the same test below.
    if (tag == QLatin1String("CANCELAR") && !ItemDisponible(tag)) tag = QStringLiteral("CERRAR");
    if (!ItemDisponible(tag)) return;
    // A key emits click alone: unlike PulsarItem, it neither changes the active item nor toggles a
    // check.
    try {
        emit click(tag);
    } catch (...) {
        // the host's handler failing leaves the bar usable
    }
}

void UtilLum::LoadVSCodeSample() {
    ClearItems();
    AddItem(QStringLiteral("FILES"), QStringLiteral("Files"), QStringLiteral("Explorador"));
    AddItem(QStringLiteral("SEARCH"), QStringLiteral("Search"), QStringLiteral("Busqueda"));
    AddItem(QStringLiteral("GIT"), QStringLiteral("Source"), QStringLiteral("Control de codigo"));
    AddItem(QStringLiteral("RUN"), QStringLiteral("Run"), QStringLiteral("Run y debug"));
    AddItem(QStringLiteral("EXT"), QStringLiteral("Ext"), QStringLiteral("Extensiones"));
    AddItem(QStringLiteral("AI"), QStringLiteral("AI"), QStringLiteral("Asistente"));
}

void UtilLum::LoadIconsFromFolder(const QString& zFolder) {
    m_ImageFolder = NormalizarCarpeta(zFolder);
    RefreshIcons();
}

void UtilLum::RefreshIcons() {
    const QString folder = CarpetaImagenesEfectiva();
    // Icons are reloaded inside an update, so a layout requested on the way can wait for the
    // single one after the loop.
    IniciarActualizacion();
    for (int i = 0; i < mCount; ++i) {
        // File names are resolved for hidden items as well, but pictures are read only for the
        // visible ones.
        ResolverArchivosItem(i, folder);
        if (mVisible.at(i)) CargarIconoItem(i);
    }
    TerminarActualizacion();
    Redisponer();
}

void UtilLum::ResolverIconosSet() {
    // A default set shows the icons of its shown items at once, as items added one by one do;
    // hidden items get theirs when they are shown.
    // Inside an update they are read at its end, for the items still there.
    const QString folder = CarpetaImagenesEfectiva();
    for (int i = 0; i < mCount; ++i) {
        if (!mVisible.at(i)) continue;
        ResolverArchivosItem(i, folder);
        // Indices are queued in a set, so loading several default sets within one update still
        // reads the icon of each slot once.
        if (mUpdateDepth > 0) mIconosPendientes.insert(i);
        else CargarIconoItem(i);
    }
}

void UtilLum::ResolverIconosItem(int i) {
    if (i < 0 || i >= mCount) return;
    ResolverArchivosItem(i, CarpetaImagenesEfectiva());
    CargarIconoItem(i);
}

// Keeps the rule that an item that is not checkable is not checked: taking the first away clears
// the second. The state is written to the place CheckableDeIndice and CheckedDeIndice read for
// that tag.
void UtilLum::SetItemCheckable(const QString& BTag, bool bCheckable) {
    const int i = BuscarIndiceItem(BTag);
    if (i < 0) return;
    const QString t = BTag.trimmed().toUpper();
    if (t == QLatin1String("IMPRESORA")) {
        m_ImpresoraCheckable = bCheckable;
        if (!bCheckable) m_ImpresoraChecked = false;
    } else if (t == QLatin1String("COMPARTIR")) {
        m_CompartirCheckable = bCheckable;
        if (!bCheckable) m_CompartirChecked = false;
    } else {
        mCheckable[i] = bCheckable;
        if (!bCheckable) mChecked[i] = false;
    }
    RefrescarItem(i);
}

// An unknown tag gives index -1, which CheckableDeIndice answers with false.
bool UtilLum::ItemCheckable(const QString& BTag) { return CheckableDeIndice(BuscarIndiceItem(BTag)); }

void UtilLum::SetItemChecked(const QString& BTag, bool bChecked) {
    const int i = BuscarIndiceItem(BTag);
    if (i < 0 || !CheckableDeIndice(i)) return;
    FijarCheckedDeIndice(i, bChecked);
    RefrescarItem(i);
}

bool UtilLum::ItemChecked(const QString& BTag) { return CheckedDeIndice(BuscarIndiceItem(BTag)); }

// A press first toggles a checkable item and emits CheckClick, then makes the item active, and
// emits click last. It does nothing when the bar or the item is disabled, or the item is hidden.
void UtilLum::PulsarItem(int i) {
    if (!mBarEnabled || i < 0 || i >= mCount || !mVisible.at(i) || !mEnabled.at(i)) return;
    // Copied before any signal goes out, since a CheckClick handler may replace the items; click
    // then still carries the tag that was pressed.
    const QString key = mTag.at(i).toUpper();
    if (CheckableDeIndice(i)) {
        const bool nuevo = !CheckedDeIndice(i);
        // Stored before the signal, so a handler that asks ItemChecked sees the new state.
        FijarCheckedDeIndice(i, nuevo);
        // An exception from the handler is swallowed here, so the press still goes on to activate
        // the item and emit click.
        try {
            emit CheckClick(mCaption.at(i), nuevo);
        } catch (...) {}
    }
    if (i >= mCount) return; // the CheckClick handler replaced the items
    const int previo = mActiveIndex;
    // Set before click is emitted, so the handler finds the pressed item already active. Nothing
    // after that signal uses `i`, so the handler may replace the items.
    mActiveIndex = i;
    if (previo != i) RefrescarItem(previo);
    RefrescarItem(i);
    try {
        emit click(key);
    } catch (...) {
        // the host's handler failing leaves the bar usable
    }
}
