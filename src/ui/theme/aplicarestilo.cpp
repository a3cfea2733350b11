/*
 * Gives a window and its controls the font and colours of a theme. The INI supplies face, size and
 * theme number, which a caller may override; the number selects a nine-colour palette and a
 * toolbar style and stays in a global for later queries. Each control then passes through a font
 * step and a colour step that decide by its Visual Basic type name, and toolbars are styled last.
 * A separate step widens buttons to fit their captions and has to follow the font change. The
 * installer function ties both to the hook for windows.
 */
#include "ui/theme/aplicarestilo.h"
#include "common/windows/formlook.h"
#include "data/session.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QMetaObject>
#include <QRegularExpression>
#include <QWidget>
#include <cfenv>
#include <cmath>

namespace tv {

namespace {

// One row per theme, with row 5 for numbers outside 0 to 4. The order within a row is fixed by
// pasoColor, which counts from 1: window and frame background, fixed grid cells, input background,
// text, frame caption, button face, button text when not flat, grid lines, fixed grid lines.
const std::array<PaletaTema, 6> kPaletas = {{
    {vbRGB(239, 245, 250), vbRGB(214, 228, 240), vbRGB(255, 255, 255), vbRGB(34, 48, 62), vbRGB(78, 94, 110),
     vbRGB(216, 229, 242), vbRGB(28, 44, 60), vbRGB(210, 222, 234), vbRGB(184, 202, 218)},
    {vbRGB(205, 208, 211), vbRGB(184, 188, 192), vbRGB(242, 243, 244), vbRGB(0, 0, 0), vbRGB(20, 20, 20), vbRGB(218, 220, 222),
     vbRGB(0, 0, 0), vbRGB(198, 202, 206), vbRGB(170, 176, 182)},
    {vbRGB(242, 241, 225), vbRGB(220, 218, 200), vbRGB(255, 255, 244), vbRGB(58, 56, 46), vbRGB(95, 92, 76), vbRGB(224, 221, 205),
     vbRGB(54, 52, 42), vbRGB(212, 208, 188), vbRGB(188, 184, 164)},
    {vbRGB(238, 238, 244), vbRGB(222, 222, 232), vbRGB(255, 255, 255), vbRGB(48, 48, 62), vbRGB(86, 86, 104),
     vbRGB(220, 220, 232), vbRGB(42, 42, 56), vbRGB(210, 210, 222), vbRGB(188, 188, 206)},
    {vbRGB(235, 236, 238), vbRGB(218, 220, 222), vbRGB(255, 255, 255), vbRGB(42, 44, 46), vbRGB(88, 90, 92), vbRGB(218, 221, 224),
     vbRGB(36, 38, 40), vbRGB(210, 212, 214), vbRGB(188, 192, 196)},
    {vbRGB(244, 245, 247), vbRGB(232, 235, 239), vbRGB(255, 255, 255), vbRGB(38, 42, 46), vbRGB(86, 90, 96), vbRGB(224, 229, 234),
     vbRGB(34, 38, 42), vbRGB(214, 219, 224), vbRGB(190, 198, 206)},
}};

// The theme last applied, shared by the whole program; it stays 0 until AplicarEstilo sets it.
qint16 g_tema = 0;

// Rounds to the nearest integer, an exact half to the even one.
double redondearPar(double v) {
    // nearbyint follows the thread's current rounding mode, so the mode is set for the call and
    // put back for the caller. 2.5 gives 2 and 3.5 gives 4.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(modo);
    return r;
}

// The three INI values, read again only when the file or the section changes: a window loads
// often, the file seldom changes.
struct ValoresIni {
    QString cara, tamano, tema;
};

ValoresIni leerIni() {
    struct Cache {
        QString ruta, seccion;
        QDateTime modificado;
        qint64 bytes = -1;
        ValoresIni valores;
        bool valido = false;
    };
    static Cache cache;
    Session& s = session();
    // User op1 on database demo gives OP1_DEMO, and the value's name is added to form the section,
    // as in OP1_DEMOFont. The session's computer, database and INI objects must exist by now,
    // since they are used here directly.
    const QString seccion = s.gEquipo->userName().toUpper() + QLatin1Char('_') + s.gDB->gDBName.toUpper();
    const QString archivo = QStringLiteral("zk412qm.ini");
    const QString ruta = IniReader::locate(archivo);
    const QFileInfo fi(ruta);
    // An empty path gets a null date and size -1, so that result is cached as well until a path is
    // found.
    const QDateTime modificado = ruta.isEmpty() ? QDateTime() : fi.lastModified();
    const qint64 bytes = ruta.isEmpty() ? -1 : fi.size();
    // Date and size are both compared, so an edit that keeps one of them is still noticed. A
    // change of user or database alters the section and also forces a new read.
    if (cache.valido && cache.ruta == ruta && cache.seccion == seccion && cache.modificado == modificado && cache.bytes == bytes)
        return cache.valores;
    ValoresIni v;
    const IniReader& ini = *s.gIni;
    v.cara =
        ini.readValue(archivo, seccion + QStringLiteral("Font"), QStringLiteral("Font"), QStringLiteral("Segoe UI")).trimmed();
    v.tamano =
        ini.readValue(archivo, seccion + QStringLiteral("FontSize"), QStringLiteral("FontSize"), QStringLiteral("9")).trimmed();
    v.tema = ini.readValue(archivo, seccion + QStringLiteral("Styles"), QStringLiteral("Styles"), QStringLiteral("4"));
    cache = {ruta, seccion, modificado, bytes, v, true};
    return v;
}

// Looks for the words anywhere in the text, so a longer caption such as "Guardar cambios" matches
// GUARDAR.
bool contieneAlguna(const QString& texto, std::initializer_list<const char*> palabras) {
    for (const char* p : palabras)
        if (texto.contains(QLatin1String(p), Qt::CaseInsensitive)) return true;
    return false;
}

bool nombreEs(const QWidget* w, std::initializer_list<const char*> nombres) {
    const QString n = nombreControl(w);
    for (const char* x : nombres)
        if (n.compare(QLatin1String(x), Qt::CaseInsensitive) == 0) return true;
    return false;
}

const QStringList& tiposConFuente() {
    static const QStringList t = {tipo::CommandButton, tipo::Label,      tipo::TextBox, tipo::CheckBox,
                                  tipo::OptionButton,  tipo::ComboBox,   tipo::ListBox, tipo::SSTab,
                                  tipo::ListView,      tipo::MSFlexGrid, tipo::Frame};
    return t;
}

void pasoFuente(QWidget* w, const QString& t, const ValoresIni& ini) {
    if (!tiposConFuente().contains(t, Qt::CaseInsensitive)) return;
    QFont f = w->font();
    // Marlett draws symbols from ordinary letters; another face would show the letters. family()
    // gives the requested name, so the substitution made in instalarEstilo does not hide it.
    if (f.family().compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0) return;
    // Larger text, such as a 14-point heading, keeps its own font. A font sized in pixels reports
    // -1 here, so it passes and receives the INI's point size.
    if (f.pointSizeF() > 12) return;
    if (!ini.cara.isEmpty()) f.setFamily(ini.cara);
    // A size that does not start with a number gives 0, and the control keeps the size it had.
    const double tam = numeroInicial(ini.tamano);
    if (tam > 0) f.setPointSizeF(tam);
    w->setFont(f);
}

void pasoColor(QWidget* w, const QString& t, const PaletaTema& p, bool plano) {
    // Palette positions count from 1 here: slot(4) is p[3].
    auto slot = [&p](int n) { return p[size_t(n - 1)]; };
    if (t.compare(tipo::Label, Qt::CaseInsensitive) == 0) {
        // These labels keep the colours they were given.
        if (nombreEs(w, {"LblDescAux", "LblTotal", "LblVuelto"})) return;
        // White marks a label meant for a dark background. Other labels take the theme's text
        // colour and become transparent. A white one with an opaque background turns black if that
        // background is light; a transparent one gets an opaque black background, so its text
        // stays readable on a pale window. Applying the style again leaves that last case as it
        // is, black counting as dark.
        if (colorControl(w, "ForeColor") != vbWhite) {
            fijarColor(w, "ForeColor", slot(4));
            setBackStyle(w, 0);
        } else if (backStyle(w) == 1) {
            fijarColor(w, "ForeColor", EsColorOscuro(colorControl(w, "BackColor")) ? vbWhite : 0);
        } else {
            fijarColor(w, "BackColor", 0);
            setBackStyle(w, 1);
            fijarColor(w, "ForeColor", vbWhite);
        }
    } else if (t.compare(tipo::Frame, Qt::CaseInsensitive) == 0) {
        // Inside a tab control the frame takes the button face colour, the same one the tab
        // control receives below, so no patch of window colour shows.
        fijarColor(w, "BackColor", EstaEnSSTab(w) ? vbButtonFace : slot(1));
        fijarColor(w, "ForeColor", slot(5));
    } else if (t.compare(tipo::TextBox, Qt::CaseInsensitive) == 0) {
        // Text boxes with a white background keep both of their colours; the rest take the
        // theme's.
        if (colorControl(w, "BackColor") != vbWhite) {
            fijarColor(w, "BackColor", slot(3));
            fijarColor(w, "ForeColor", slot(4));
        }
        if (plano) {
            fijarPropiedadEntera(w, "BorderStyle", 1);
            fijarPropiedadEntera(w, "Appearance", 0);
        }
    } else if (t.compare(tipo::ComboBox, Qt::CaseInsensitive) == 0) {
        fijarColor(w, "BackColor", slot(3));
        fijarColor(w, "ForeColor", slot(4));
        if (plano) fijarPropiedadEntera(w, "Appearance", 0);
    } else if (t.compare(tipo::ListBox, Qt::CaseInsensitive) == 0 || t.compare(tipo::ListView, Qt::CaseInsensitive) == 0) {
        fijarColor(w, "BackColor", slot(3));
        fijarColor(w, "ForeColor", slot(4));
    } else if (t.compare(tipo::CheckBox, Qt::CaseInsensitive) == 0 || t.compare(tipo::OptionButton, Qt::CaseInsensitive) == 0) {
        fijarColor(w, "BackColor", EstaEnSSTab(w) ? vbButtonFace : slot(1));
        fijarColor(w, "ForeColor", slot(4));
    } else if (t.compare(tipo::CommandButton, Qt::CaseInsensitive) == 0) {
        if (plano) {
            // Style 1 is Visual Basic's graphical button, the kind that shows a BackColor.
            fijarPropiedadEntera(w, "Style", 1);
            fijarPropiedadEntera(w, "Appearance", 0);
            const int clase = TipoBoton(w);
            // The tint starts from the theme's button face, so accept and cancel buttons differ
            // while still following the theme. The text colour is chosen from the mixed result,
            // not from the plain face.
            const std::uint32_t cara = clase == 1   ? MezclarColor(slot(6), kTinteAceptar, kFactorTinte)
                                       : clase == 2 ? MezclarColor(slot(6), kTinteCancelar, kFactorTinte)
                                                    : slot(6);
            fijarColor(w, "BackColor", cara);
            fijarColor(w, "ForeColor", EsColorOscuro(cara) ? vbWhite : 0);
        } else {
            fijarColor(w, "ForeColor", slot(7));
        }
    } else if (t.compare(tipo::SSTab, Qt::CaseInsensitive) == 0) {
        fijarColor(w, "BackColor", vbButtonFace);
        fijarColor(w, "ForeColor", slot(4));
    } else if (t.compare(tipo::MSFlexGrid, Qt::CaseInsensitive) == 0) {
        fijarColor(w, "BackColor", slot(3));
        fijarColor(w, "BackColorFixed", slot(2));
        fijarColor(w, "ForeColor", slot(4));
        fijarColor(w, "ForeColorFixed", slot(4));
        fijarColor(w, "GridColor", slot(8));
        fijarColor(w, "GridColorFixed", slot(9));
    }
}

// The toolbar takes its style by name: first the property, then the method.
void darEstiloBarra(QWidget* barra, qint16 estilo) {
    barra->setProperty("Theme", int(estilo));
    // The call by name succeeds only when the argument types match the method's signature. If
    // there is no version taking an int, the one taking a short is tried.
    if (!QMetaObject::invokeMethod(barra, "ApplyColorStyle", Qt::DirectConnection, Q_ARG(int, int(estilo))))
        QMetaObject::invokeMethod(barra, "ApplyColorStyle", Qt::DirectConnection, Q_ARG(short, estilo));
}

} // namespace

// Negative numbers also get the last row, so the index stays within the table.
const PaletaTema& paletaTema(int tema) { return tema >= 0 && tema <= 4 ? kPaletas[size_t(tema)] : kPaletas[5]; }

// Styles count from 1. An unknown theme gets style 2, paired with the palette of row 5.
qint16 TemaBarra(int tema) {
    switch (tema) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 2;
    }
}

// Returns 1 for accept, 2 for cancel and 0 for neither. The Cancel property wins over Default, and
// both win over the caption. Accept words are tried first, so "Guardar y cerrar" gives 1.
int TipoBoton(const QWidget* boton) {
    if (!boton) return 2; // nothing can be read: the first test counts as met
    if (cancelControl(boton)) return 2;
    if (defaultControl(boton)) return 1;
    const QString c = captionControl(boton).toUpper();
    if (contieneAlguna(c, {"ACEPTAR", "CARGAR", "GUARDAR", "GRABAR", "CONFIRMAR", "CONECTAR"})) return 1;
    if (contieneAlguna(c, {"CANCELAR", "BORRAR", "ELIMINAR", "SALIR", "CERRAR"})) return 2;
    return 0;
}

// Moves each colour channel from base towards acento by factor: 216 towards 100 at 0.25 gives 216
// - 29 = 187. The clamp keeps a factor outside 0 to 1 from spilling into the next channel.
std::uint32_t MezclarColor(std::uint32_t base, std::uint32_t acento, float factor) {
    auto canal = [factor](std::uint32_t b, std::uint32_t a, int desplazamiento) {
        const double cb = double((b >> desplazamiento) & 0xFF);
        const double ca = double((a >> desplazamiento) & 0xFF);
        const double v = redondearPar(cb + double(factor) * (ca - cb));
        return std::uint32_t(std::clamp(v, 0.0, 255.0));
    };
    return canal(base, acento, 0) | (canal(base, acento, 8) << 8) | (canal(base, acento, 16) << 16);
}

// Weighs the channels by perceived brightness, with red in the low byte. Pure red gives about 76
// and is dark; pure green gives about 150 and is not.
bool EsColorOscuro(std::uint32_t color) {
    const double r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    const float lum = float(0.587 * g + 0.299 * r + 0.114 * b);
    return lum < 140.0f;
}

bool EstaEnSSTab(const QWidget* control) {
    const QWidget* c = contenedor(control);
    // Climbs at most 15 containers and stops at the window; a tab control further out is not
    // found.
    for (int i = 0; i < 15 && c; ++i) {
        if (c->isWindow()) return false;
        if (esTipo(c, tipo::SSTab)) return true;
        c = contenedor(c);
    }
    return false;
}

void MostrarEstadoInicio(const QString& texto, bool yield) {
    Q_UNUSED(texto); // no start-up window in this program shows it
    // Pending events run only on request, and only once an application object exists.
    if (yield && QCoreApplication::instance()) QCoreApplication::processEvents();
}

// Reads the number at the start of a text and ignores the rest: "9.5pt" gives 9.5, "9,5" gives 9
// and "1e3" gives 1. Without any digit the result is 0, so callers cannot tell a blank text from a
// written zero.
double numeroInicial(const QString& texto) {
    int i = 0;
    const int n = int(texto.size());
    while (i < n && (texto.at(i) == QLatin1Char(' ') || texto.at(i) == QLatin1Char('\t'))) ++i;
    const int inicio = i;
    if (i < n && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+'))) ++i;
    const int digitos = i;
    while (i < n && texto.at(i).isDigit() && texto.at(i).unicode() < 128) ++i;
    bool hay = i > digitos;
    if (i < n && texto.at(i) == QLatin1Char('.')) {
        int j = i + 1;
        while (j < n && texto.at(j).isDigit() && texto.at(j).unicode() < 128) ++j;
        // The point is taken if there are digits on either side, so ".5" counts and a lone point
        // does not.
        if (j > i + 1 || hay) {
            hay = hay || j > i + 1;
            i = j;
        }
    }
    if (!hay) return 0;
    bool ok = false;
    const double v = texto.mid(inicio, i - inicio).toDouble(&ok);
    return ok ? v : 0;
}

void AplicarEstilo(QWidget& ventana, bool plano, qint16 tema) {
    // 1. The INI values; a theme that does not fit keeps the previous one.
    const ValoresIni ini = leerIni();
    // A blank or unreadable value becomes theme 0, which is within range and so replaces the
    // previous theme.
    const double t = redondearPar(numeroInicial(ini.tema));
    if (t >= -32768 && t <= 32767) g_tema = qint16(t);
    // 2-4.
    if (tema >= 0) g_tema = tema;
    const qint16 estiloBarra = TemaBarra(g_tema);
    const PaletaTema& paleta = paletaTema(g_tema);
    // 5. Without letting pending events run: the look is applied while a window is being built,
    // and a handler of that half-built window (or a modal loop of another) must not run inside.
    MostrarEstadoInicio(QStringLiteral("Aplicando estilo liviano..."), false);
    // 6.
    fijarColor(&ventana, "BackColor", paleta[0]);
    // 7. Font, then colours, control by control.
    const QList<QWidget*> lista = controles(&ventana);
    for (QWidget* w : lista) {
        const QString k = tipoControl(w);
        pasoFuente(w, k, ini);
        pasoColor(w, k, paleta, plano);
    }
    // 8. Toolbars.
    for (QWidget* w : lista)
        if (esTipo(w, tipo::UtilLum)) darEstiloBarra(w, estiloBarra);
}

// Fits buttons whose caption needs more room than they have. It measures with the button's current
// font, so it must run after the style has set it.
void ajustarBotonesAlTexto(QWidget& ventana, int margen) {
    for (QWidget* w : controles(&ventana)) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || !esTipo(b, tipo::CommandButton) || b->text().isEmpty()) continue;
        QString texto = b->text();
        // Drops the mnemonic marks, which take no width: "&Guardar" measures as "Guardar". Of a
        // doubled ampersand one is kept, as it is drawn.
        texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        int necesario = b->fontMetrics().horizontalAdvance(texto) + 2 * margen;
        if (!b->icon().isNull()) necesario += b->iconSize().width() + 4;
        // Buttons that are wide enough keep their place and size.
        if (b->width() >= necesario) continue;
        const QWidget* padre = b->parentWidget();
        const int limite = padre ? padre->width() : necesario;
        const int ancho = qMin(necesario, limite);
        // Grows the button around its centre, then shifts it back inside the parent. At x 100 with
        // width 60 and 90 needed, the centre is 129 and x becomes 84; in a parent 160 wide the
        // limit is 160 - 90, so x is 70.
        int x = b->geometry().center().x() - ancho / 2;
        x = qBound(0, x, qMax(0, limite - ancho));
        b->setGeometry(x, b->y(), ancho, b->height());
    }
}

qint16 temaActual() { return g_tema; }

void instalarEstilo() {
    // Faces of the suite's windows, mapped to fonts a Debian desktop has (fonts-liberation2 and
    // fonts-dejavu-core): Liberation Sans takes about the room Segoe UI and MS Sans Serif take.
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    // The arrow symbol font has no free counterpart; arrows drawn with it show as plain glyphs.
    QFont::insertSubstitutions(QStringLiteral("Marlett"), {QStringLiteral("DejaVu Sans")});
    // Flat look, theme from the INI. The style goes first because the new font decides how wide
    // the buttons must be.
    setAplicarEstiloHook([](QWidget& w) {
        AplicarEstilo(w, true, -1);
        ajustarBotonesAlTexto(w);
    });
}

} // namespace tv
