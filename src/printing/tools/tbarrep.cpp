/*
 * Builds a five-button command bar and turns clicks and function keys into one signal carrying the
 * command's name. The table kBotones ties each command id to the tag that the bar uses as key and
 * to its caption; lookups by id or tag go through it. The setters store a switch, and Actualizar
 * combines the switches and pushes the result to the bar, which is afterwards asked whether a
 * button is enabled or shown. Pointer clicks and PulsarBoton meet in Pulsado, while keys take
 * their own path through KeyAnalisis; both stop at a disabled button. The bar's direction follows
 * the shape of the widget.
 */
#include "printing/tools/tbarrep.h"
#include "controls/toolbar/utillum.h"
#include "platform/ini.h"
#include "platform/machineinfo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QVBoxLayout>

// Q_INIT_RESOURCE has to be used outside any namespace, which is why this function stands before
// tv opens.
static void iniciarTiras() { Q_INIT_RESOURCE(tbarrep); }

namespace tv {

namespace {

// The tag is the item's key on the bar and also the file name of its cut picture; the caption is
// what the user reads and, in capitals, what `click` carries.
struct Boton {
    int id;
    const char* tag;
    const char* caption;
};
// In the order the buttons stand on the bar, which is also the order of the strip's images.
constexpr Boton kBotones[] = {{TBarRep::kPantalla, "PANTALLA", "Pantalla"},
                              {TBarRep::kImpresora, "IMPRESORA", "Impresora"},
                              {TBarRep::kConsultar, "CONSULTAR", "Consultar"},
                              {TBarRep::kMensaje, "MENSAJE", "Mensaje"},
                              {TBarRep::kCerrar, "CERRAR", "Cerrar"}};

// Gives nullptr for an id that is not in the table, so callers that take an id from outside must
// test the result. Actualizar does not test it because it passes only the five ids listed above.
const Boton* botonDe(int id) {
    for (const Boton& b : kBotones)
        if (b.id == id) return &b;
    return nullptr;
}

// The saved names, in the order they are read and written.
constexpr const char* kNombres[] = {"MensajeEnabled",   "PantallaEnabled",  "ImpresoraEnabled", "ConsultaEnabled",
                                    "CerrarEnabled",    "Enabled",          "MensajesVisible",  "PantallaVisible",
                                    "ImpresoraVisible", "ConsultarVisible", "CerrarVisible"};

} // namespace

// The order matters here: the resources are registered before CargarIconos may look for the
// built-in strip, and the items are added before Actualizar addresses them by tag.
TBarRep::TBarRep(QWidget* parent) : QWidget(parent) {
    iniciarTiras();
    setObjectName(QStringLiteral("TBarRep"));
    setProperty("tvKind", QStringLiteral("TBarRep"));
    m_barra = new UtilLum(this);
    m_barra->setObjectName(QStringLiteral("Standard"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_barra);
    m_barra->ClearItems();
    m_barra->setSoloTitulo(false);
    m_barra->setShowCaptions(true);
    m_barra->setHorizontal(true);
    m_barra->setTamanoIcono(24);
    // Wide enough for the longest caption in the window's font.
    m_barra->setAnchoItem(15.0 * (fontMetrics().horizontalAdvance(QStringLiteral("Impresora")) + 24));
    for (const Boton& b : kBotones) m_barra->AddItem(QString::fromLatin1(b.tag), QString::fromLatin1(b.caption));
    CargarIconos();
    Actualizar();
    connect(m_barra, &UtilLum::click, this, &TBarRep::Pulsado);
}

TBarRep::~TBarRep() = default;

QString TBarRep::ArchivoDeEstilo(const QString& estilo) {
    if (estilo == QLatin1String("1")) return QStringLiteral("REPORTEB.bmp");
    if (estilo == QLatin1String("2")) return QStringLiteral("REPORTEM.bmp");
    if (estilo == QLatin1String("3")) return QStringLiteral("REPORTEV.bmp");
    if (estilo == QLatin1String("4")) return QStringLiteral("REPORTEi.bmp");
    return QStringLiteral("REPORTE.bmp");
}

void TBarRep::CargarIconos() {
    const QString seccion = MachineInfo().userName().toUpper() + QStringLiteral("Styles");
    const QString estilo = IniReader().readValue(QStringLiteral("zk412qm.ini"), seccion, QStringLiteral("Styles"),
                                                 QStringLiteral("1"));
    m_archivoIconos = ArchivoDeEstilo(estilo);
    // The program's folder first (a site may draw its own strips), then the strip built in.
    m_origenIconos = QCoreApplication::applicationDirPath() + QLatin1Char('/') + m_archivoIconos;
    QImage tira(m_origenIconos);
    if (tira.isNull()) {
        m_origenIconos = QStringLiteral(":/tbarrep/") + m_archivoIconos;
        tira.load(m_origenIconos);
    }
    // With neither strip readable the bar gets no picture folder, and the buttons keep just their
    // captions.
    if (tira.isNull()) return;
    // The command bar takes one picture per item from a folder; the strip is cut there once. The
    // colour of the strip's corner is its background, as with the classic bitmap strips.
    const QFileInfo origen(m_origenIconos);
    // The folder name carries the strip's base name, size and modification time, so a replaced
    // strip is cut into a new folder instead of reusing the pictures of the old one.
    const QString carpeta = MachineInfo().tempFolder() + QStringLiteral("/tiras/") + origen.completeBaseName() +
                            QLatin1Char('-') + QString::number(origen.size()) + QLatin1Char('-') +
                            QString::number(origen.lastModified().toSecsSinceEpoch());
    QDir().mkpath(carpeta);
    // One format for all strips: on a palette image setPixel would take a colour index, and an
    // image without alpha could not hold the transparent pixels written below.
    tira = tira.convertToFormat(QImage::Format_ARGB32);
    const QRgb fondo = tira.pixel(0, 0);
    // Integer division: a strip 122 pixels wide gives five pictures of 24, and the last 2 columns
    // are left out. Picture k belongs to kBotones[k], so reordering the table without redrawing
    // the strips would swap the icons.
    const int ancho = tira.width() / 5;
    for (int k = 0; k < 5; ++k) {
        const QString archivo = carpeta + QLatin1Char('/') + QString::fromLatin1(kBotones[k].tag) + QStringLiteral(".png");
        // A picture cut by an earlier run is kept; the folder name already vouches for the strip
        // it came from.
        if (QFileInfo::exists(archivo)) continue;
        QImage img = tira.copy(k * ancho, 0, ancho, tira.height());
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == fondo) img.setPixel(x, y, qRgba(0, 0, 0, 0));
        img.save(archivo, "PNG");
    }
    m_barra->setImageFolder(carpeta);
}

// A theme outside 0 to 2 is stored as 0. The signal goes out even when the value stays the same.
void TBarRep::setTheme(int New_Theme) {
    m_theme = (New_Theme >= 0 && New_Theme <= 2) ? New_Theme : 0;
    emit PropertyChanged(QStringLiteral("Theme"));
}

// The common path of the eleven switch setters. The bar is updated before the signal goes out, so
// a listener that asks BotonHabilitado or BotonVisible gets the new state.
void TBarRep::fijar(bool& campo, const QVariant& v, const char* nombre) {
    campo = v.toBool();
    Actualizar();
    emit PropertyChanged(QString::fromLatin1(nombre));
}

void TBarRep::setMensajeEnabled(const QVariant& v) { fijar(m_mensajeEnabled, v, "MensajeEnabled"); }
void TBarRep::setPantallaEnabled(const QVariant& v) { fijar(m_pantallaEnabled, v, "PantallaEnabled"); }
void TBarRep::setImpresoraEnabled(const QVariant& v) { fijar(m_impresoraEnabled, v, "ImpresoraEnabled"); }
void TBarRep::setConsultaEnabled(const QVariant& v) { fijar(m_consultaEnabled, v, "ConsultaEnabled"); }
void TBarRep::setCerrarEnabled(const QVariant& v) { fijar(m_cerrarEnabled, v, "CerrarEnabled"); }
void TBarRep::setEnabled(const QVariant& v) { fijar(m_enabled, v, "Enabled"); }
void TBarRep::setMensajesVisible(const QVariant& v) { fijar(m_mensajesVisible, v, "MensajesVisible"); }
void TBarRep::setPantallaVisible(const QVariant& v) { fijar(m_pantallaVisible, v, "PantallaVisible"); }
void TBarRep::setImpresoraVisible(const QVariant& v) { fijar(m_impresoraVisible, v, "ImpresoraVisible"); }
void TBarRep::setconsultarVisible(const QVariant& v) { fijar(m_consultarVisible, v, "consultarVisible"); }
void TBarRep::setCerrarVisible(const QVariant& v) { fijar(m_cerrarVisible, v, "CerrarVisible"); }

// The enabled and visible state of each button from its switches.
void TBarRep::Actualizar() {
    // The master switch enters only the enabled column: with m_enabled false all five buttons are
    // greyed, yet each stays shown or hidden as its own switch says.
    const struct {
        int id;
        bool habilitado, visible;
    } estados[] = {{kMensaje, m_enabled && m_mensajeEnabled, m_mensajesVisible},
                   {kPantalla, m_enabled && m_pantallaEnabled, m_pantallaVisible},
                   {kImpresora, m_enabled && m_impresoraEnabled, m_impresoraVisible},
                   {kConsultar, m_enabled && m_consultaEnabled, m_consultarVisible},
                   {kCerrar, m_enabled && m_cerrarEnabled, m_cerrarVisible}};
    for (const auto& e : estados) {
        const QString tag = QString::fromLatin1(botonDe(e.id)->tag);
        m_barra->SetItemEnabled(tag, e.habilitado);
        m_barra->SetItemVisible(tag, e.visible);
    }
}

// The answer comes from the bar, not from the switches, so it already includes the master switch.
// An unknown id answers false.
bool TBarRep::BotonHabilitado(int comando) const {
    const Boton* b = botonDe(comando);
    return b && m_barra->ItemEnabled(QString::fromLatin1(b->tag));
}

bool TBarRep::BotonVisible(int comando) const {
    const Boton* b = botonDe(comando);
    return b && m_barra->ItemVisible(QString::fromLatin1(b->tag));
}

// Goes through Pulsado like a real click, so a disabled button emits nothing, and an unknown id is
// ignored.
void TBarRep::PulsarBoton(int comando) {
    if (const Boton* b = botonDe(comando)) Pulsado(QString::fromLatin1(b->tag));
}

// A button chosen on the bar: its caption, upper-cased and trimmed.
void TBarRep::Pulsado(const QString& tag) {
    for (const Boton& b : kBotones) {
        if (tag.compare(QLatin1String(b.tag), Qt::CaseInsensitive) != 0) continue;
        if (!BotonHabilitado(b.id)) return;
        // The signal takes a non-const reference, so it gets a local copy that a slot may change
        // without touching the table.
        QString BTag = QString::fromLatin1(b.caption).toUpper().trimmed();
        emit click(BTag);
        return;
    }
}

// The texts are set here rather than taken from kBotones: F3 emits "MENSAJES" where the button
// emits "MENSAJE". KeyCode is only read, and other keys leave without a signal.
void TBarRep::KeyAnalisis(int& KeyCode) {
    int comando = 0;
    QString texto;
    switch (KeyCode) {
    case 27:
        comando = kCerrar;
        texto = QStringLiteral("CERRAR");
        break;
    // F3 is known by the plural: hosts that act on the key tell it from the button this way.
    case 114:
        comando = kMensaje;
        texto = QStringLiteral("Mensajes");
        break;
    case 115:
        comando = kImpresora;
        texto = QStringLiteral("Impresora");
        break;
    case 116:
        comando = kConsultar;
        texto = QStringLiteral("CONSULTAR");
        break;
    case 121:
        comando = kPantalla;
        texto = QStringLiteral("Pantalla");
        break;
    default: return;
    }
    if (!BotonHabilitado(comando)) return;
    QString BTag = texto.toUpper();
    emit click(BTag);
}

// The pointers must stand in the order of kNombres, since only the index links a name to its
// field. The fields are written directly, so loading emits no PropertyChanged and updates the bar
// once, at the end.
void TBarRep::ReadProperties(const PropertyBag& PropBag) {
    bool* campos[] = {&m_mensajeEnabled,   &m_pantallaEnabled,  &m_impresoraEnabled, &m_consultaEnabled,
                      &m_cerrarEnabled,    &m_enabled,          &m_mensajesVisible,  &m_pantallaVisible,
                      &m_impresoraVisible, &m_consultarVisible, &m_cerrarVisible};
    for (int i = 0; i < 11; ++i) *campos[i] = PropBag.readBool(QString::fromLatin1(kNombres[i]), true);
    Actualizar();
}

void TBarRep::WriteProperties(PropertyBag& PropBag) const {
    // Same order as kNombres and as the list in ReadProperties; a switch added to one must be
    // added to all three, and the count 11 raised.
    const bool campos[] = {m_mensajeEnabled,   m_pantallaEnabled,  m_impresoraEnabled, m_consultaEnabled,
                           m_cerrarEnabled,    m_enabled,          m_mensajesVisible,  m_pantallaVisible,
                           m_impresoraVisible, m_consultarVisible, m_cerrarVisible};
    for (int i = 0; i < 11; ++i) PropBag.WriteProperty(QString::fromLatin1(kNombres[i]), campos[i], true);
}

bool TBarRep::BarraArriba() const { return m_barra->Horizontal(); }

// Wider than tall: along the top edge; otherwise, a square included, along the left edge.
void TBarRep::Orientar() {
    const bool arriba = width() > height();
    // The bar is touched only when the direction really changes, so an ordinary resize does not
    // set it again.
    if (m_barra->Horizontal() != arriba) m_barra->setHorizontal(arriba);
}

void TBarRep::showEvent(QShowEvent* e) {
    Orientar();
    QWidget::showEvent(e);
}

void TBarRep::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Sizes given while the widget is hidden are ignored; showEvent sets the direction from the
    // final size.
    if (isVisible()) Orientar();
}

} // namespace tv
