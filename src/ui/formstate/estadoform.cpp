/*
 * Saves the state of a window's controls as rows of TA_CONFIG_FORM and puts it back later. On
 * saving, filasDe turns each control into rows, Lote packs them into INSERT statements, and these
 * go out behind a DELETE of the rows they replace. On restoring, leerValores reads the whole state
 * with one query into a hash, and Restauracion looks up and applies what belongs to each control;
 * geometria then places the window when no extra parameters were given. Both directions must agree
 * on kind, name, data field and property, because clave builds the lookup key from these four.
 * Rows that share a key are told apart by their order alone.
 */
#include "ui/formstate/estadoform.h"
#include "ui/registro/controles.h"
#include "ui/fields/dll_texto.h"
#include "ui/theme/barraestado.h"
#include "common/store/camposql.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QLocale>
#include <QMetaObject>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QTreeView>
#include <QWidget>
#include <cmath>
#include <optional>

namespace tv {

namespace {

// Character widths for the key texts. Saving and looking up both fit to them, so a change here has
// to go with the table's columns and with the rows already stored.
constexpr int kAnchoFormulario = 100;
constexpr int kAnchoCampo = 50;
// SQL Server takes at most 1000 row constructors in one INSERT ... VALUES, so a larger batch must
// stay within that limit.
constexpr int kFilasPorLote = 500;
// The geometry rows carry this data field, on writing and on reading.
const QString kCampoGeometria;

// The column order here is the order in which Lote::agregar writes its values; change both
// together.
const QString kInsert = QStringLiteral(
    "INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ");

QString ajustar(const QString& texto, int ancho) { return session().gUtil->fitLeft(texto, ancho); }
QString literal(const QString& texto) { return DB_Dll::SQLValue(texto); }

// The two texts that identify a saved state, fitted to their columns.
struct Claves {
    QString formulario, usuario;
};

// An '@' in OtrosParametros leaves the user blank, so that state is shared by all users, while any
// other state belongs to the logged-in one. Window "frmA" with "@X@Y" is kept under "frmA@X@Y" and
// no user. Name and parameters are fitted as one text, so they share the 100 characters.
Claves claves(const QWidget& Form, const QString& OtrosParametros) {
    const QString usuario = OtrosParametros.contains(QLatin1Char('@')) ? QString() : session().gUsuarioLogeado;
    return {ajustar(nombreVentana(Form) + OtrosParametros, kAnchoFormulario), ajustar(usuario, kAnchoCampo)};
}

// Sizes are stored in twips, so they do not depend on the pixel density at the time of saving.
// With a factor of 15, 100 pixels are stored as 1500, and 3500 twips come back as 233 pixels.
double twipsPorPixel(const QWidget& w) { return BarraEstado::twipsPorPixel(&w); }
int aTwips(const QWidget& w, double pixeles) { return int(std::lround(pixeles * twipsPorPixel(w))); }
int aPixeles(const QWidget& w, double twips) { return int(std::lround(twips / twipsPorPixel(w))); }

// These words are data, not display text: verdad reads them back, so they must not be translated.
QString textoVerdad(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

bool enLista(const QString& valor, std::initializer_list<const char*> textos) {
    for (const char* t : textos)
        if (valor.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// ---- the grid, by name ----
std::optional<int> enteroDeGrilla(QObject* g, const char* metodo, std::optional<int> arg = {}) {
    // The grid is called through Qt's meta-object system, so this code needs no grid header, but
    // the method must be invokable and take and return plain int. The direct connection runs it at
    // once, which is why r is filled on return. An unknown method gives nothing instead of a 0
    // that could pass for a real width.
    int r = 0;
    const bool ok = arg ? QMetaObject::invokeMethod(g, metodo, Qt::DirectConnection, Q_RETURN_ARG(int, r), Q_ARG(int, *arg))
                        : QMetaObject::invokeMethod(g, metodo, Qt::DirectConnection, Q_RETURN_ARG(int, r));
    if (!ok) return std::nullopt;
    return r;
}

// True means that the grid has such a method and it was called, not that it accepted the width.
bool fijarAnchoGrilla(QObject* g, int col, int twips) {
    return QMetaObject::invokeMethod(g, "setColWidth", Qt::DirectConnection, Q_ARG(int, col), Q_ARG(int, twips));
}

// A list view's column captions, widths and positions come from its header.
QHeaderView* cabecera(QWidget* w) {
    // Gives null for a list view that is not a QTreeView; both callers then leave the control
    // alone.
    auto* tv = qobject_cast<QTreeView*>(w);
    return tv ? tv->header() : nullptr;
}

QString tituloColumna(QHeaderView* h, int c) {
    return h->model() ? h->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

// ---- saving ----

struct Fila {
    QString tipo, nombre, propiedad, dataField, valor;
};

// The rows of one control, in the order the reader relies on. Kinds the store does not keep give
// none; a value the control cannot give is left out.
QList<Fila> filasDe(QWidget* w, bool Valor) {
    QList<Fila> out;
    const QString tipo = tipoControl(w);
    const QString nombre = nombreControl(w);
    // Check boxes and option buttons that belong to an array put their index in the data field,
    // which tells elements of the same name apart. Restauracion::control makes the same choice
    // when it looks them up.
    const bool arregloIndice = esElementoDeArreglo(w);
    const QString indice = QString::number(indiceControl(w));
    auto fila = [&](const QString& dataField, const char* propiedad, const QString& valor) {
        out << Fila{tipo, nombre, QString::fromLatin1(propiedad), dataField, valor};
    };

    if (tipo.compare(tipo::TextBox, Qt::CaseInsensitive) == 0) {
        // Applies to index 0 of Txtfields when its column is Codigo or Cuenta or begins with ID,
        // letter case ignored. A box on "IdCliente" therefore gives no row.
        const QString campo = dataField(w);
        // The key of a record box is never carried over to the next opening.
        if (indiceControl(w) == 0 && nombre.compare(QLatin1String("Txtfields"), Qt::CaseInsensitive) == 0 &&
            (enLista(campo, {"Codigo", "Cuenta"}) || enLista(campo.left(2), {"ID"})))
            return out;
        fila(campo, "Text", textoControl(w));
    } else if (tipo.compare(tipo::CheckBox, Qt::CaseInsensitive) == 0) {
        auto* c = qobject_cast<QCheckBox*>(w);
        if (!c) return out;
        // Stored as 0 unchecked, 1 checked, 2 partially checked; the restore refuses any other
        // number.
        const int v = c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
        fila(arregloIndice ? indice : dataField(w), "Value", QString::number(v));
    } else if (tipo.compare(tipo::OptionButton, Qt::CaseInsensitive) == 0) {
        auto* o = qobject_cast<QAbstractButton*>(w);
        if (!o) return out;
        fila(arregloIndice ? indice : nombre, "Value", textoVerdad(o->isChecked()));
    } else if (tipo.compare(tipo::ComboBox, Qt::CaseInsensitive) == 0) {
        auto* c = qobject_cast<QComboBox*>(w);
        if (!c) return out;
        fila(dataField(w), "ListIndex", QString::number(c->currentIndex()));
    } else if (tipo.compare(tipo::ListBox, Qt::CaseInsensitive) == 0) {
        // Valor matters to list boxes alone: without it their items are not saved. With it each
        // item gives two rows, its text and then whether it is selected.
        if (!Valor) return out;
        auto* l = qobject_cast<QListView*>(w);
        if (!l || !l->model()) return out;
        const QString campo = dataField(w);
        QAbstractItemModel* m = l->model();
        for (int i = 0; i < m->rowCount(l->rootIndex()); ++i) {
            const QModelIndex ix = m->index(i, l->modelColumn(), l->rootIndex());
            fila(campo, "List", m->data(ix, Qt::DisplayRole).toString());
            fila(campo, "Selected", textoVerdad(l->selectionModel() && l->selectionModel()->isSelected(ix)));
        }
    } else if (tipo.compare(tipo::ListView, Qt::CaseInsensitive) == 0) {
        QHeaderView* h = cabecera(w);
        if (!h || h->count() == 0) return out;
        for (int c = 0; c < h->count(); ++c)
            fila(tituloColumna(h, c), "ColWidth", QString::number(aTwips(*w, h->sectionSize(c))));
        // Positions are stored counting from 1, in a second pass after all the widths.
        for (int c = 0; c < h->count(); ++c) fila(tituloColumna(h, c), "ColPosition", QString::number(h->visualIndex(c) + 1));
    } else if (tipo.compare(tipo::TvDbGrid, Qt::CaseInsensitive) == 0) {
        const QVariant pagina = w->property("PageSize");
        if (pagina.isValid()) fila(QString(), "PageSize", pagina.toString());
        const QVariant campos = w->property("CamposSel");
        if (campos.isValid()) fila(QString(), "CamposSel", campos.toString());
        // The widths carry no column number: they share one key, and their order says which column
        // each belongs to. The last column is written as 0 without asking the grid, so four
        // columns give three real widths and a 0. A width that cannot be read ends the loop, since
        // skipping it would move the later widths one column to the left.
        const std::optional<int> cols = enteroDeGrilla(w, "Cols");
        for (int c = 0; cols && c < *cols; ++c) {
            const std::optional<int> ancho = c == *cols - 1 ? std::optional<int>(0) : enteroDeGrilla(w, "ColWidth", c);
            if (!ancho) break;
            fila(QString(), "ColWidth", QString::number(*ancho));
        }
    }
    return out;
}

// The statements of a save, batched: at most 500 row constructors per INSERT.
class Lote {
public:
    // The two key literals are the same in every row of a save, so they are built once.
    Lote(const Claves& k) : m_formulario(literal(k.formulario)), m_usuario(literal(k.usuario)) {}
    // The value is the one text written at its full length; the other four are fitted to their
    // columns first.
    void agregar(const Fila& f) {
        if (m_filas > 0) m_texto += QLatin1Char(',');
        m_texto += QLatin1Char('(') + m_formulario + QLatin1Char(',') + m_usuario + QLatin1Char(',') +
                   literal(ajustar(f.tipo, kAnchoCampo)) + QLatin1Char(',') + literal(ajustar(f.nombre, kAnchoCampo)) +
                   QLatin1Char(',') + literal(ajustar(f.propiedad, kAnchoCampo)) + QLatin1Char(',') +
                   literal(ajustar(f.dataField, kAnchoCampo)) + QLatin1Char(',') + literal(f.valor) + QLatin1Char(')');
        // A full batch closes itself, and the caller has to call enviar once more for the rest:
        // 1200 rows become statements of 500, 500 and 200.
        if (++m_filas == kFilasPorLote) enviar();
    }
    void enviar() {
        // Keeps an INSERT without rows from being produced when nothing was added or the last
        // batch was just closed.
        if (m_filas == 0) return;
        m_sentencias << kInsert + m_texto;
        m_texto.clear();
        m_filas = 0;
    }
    QStringList& sentencias() { return m_sentencias; }

private:
    QString m_formulario, m_usuario, m_texto;
    int m_filas = 0;
    QStringList m_sentencias;
};

// ---- restoring ----

QString clave(const QString& tipo, const QString& nombre, const QString& campo, const QString& propiedad) {
    // Each part is fitted as it was on saving, so a name longer than the column still meets its
    // stored form. Trimming and upper case make padding and letter case irrelevant.
    auto parte = [](const QString& t) { return session().gUtil->fitLeft(t, kAnchoCampo).trimmed().toUpper(); };
    return parte(tipo) + QLatin1Char('|') + parte(nombre) + QLatin1Char('|') + parte(campo) + QLatin1Char('|') + parte(propiedad);
}

using Valores = QHash<QString, QStringList>;

Valores leerValores(const Claves& k, ResumenRecupera& r) {
    Valores out;
    DB_Dll& db = *session().gDB;
    // The order by ID matters: rows with the same key are appended to one list, and anchosGrilla
    // gives the grid's widths out by their place in it.
    const QString sql = QStringLiteral("SELECT TIPOOBJETO, NOMBRE, DATAFIELD, PROPIEDAD, VALOR FROM TA_CONFIG_FORM "
                                       "with(nolock) WHERE FORMULARIO = ") +
                        literal(k.formulario) + QStringLiteral(" AND USUARIO = ") + literal(k.usuario) +
                        QStringLiteral(" ORDER BY ID");
    db::Recordset rs;
    db.AbrirRecordset(sql, rs);
    // An empty result makes each lookup miss, so the controls keep what they show.
    if (!rs.isOpen()) return out;
    const Util& u = *session().gUtil;
    for (; !rs.eof(); rs.moveNext()) {
        ++r.FilasPrecargadas;
        out[clave(u.textOf(rs.value(0)), u.textOf(rs.value(1)), u.textOf(rs.value(2)), u.textOf(rs.value(3)))]
            << u.textOf(rs.value(4));
    }
    db.CierraRecordset(rs);
    return out;
}

// A stored number as the platform's conversion reads it: the whole trimmed text must be one.
std::optional<double> numero(const QString& texto) {
    bool ok = false;
    const QString t = texto.trimmed();
    // The user's locale goes first and the C locale is tried when that fails. Where the comma is
    // the decimal sign and the point groups thousands, "1.500" is therefore 1500, not one and a
    // half. An empty text is no number.
    double v = QLocale().toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// Accepts the two words in any letter case, or a number where all but 0 is true, so "-1" is true.
// Other texts give nothing, and the caller counts that as a refusal.
std::optional<bool> verdad(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (const auto n = numero(t)) return *n != 0;
    return std::nullopt;
}

// The walk of one restore.
class Restauracion {
public:
    // The stored values and the summary are held by reference and must outlive this object.
    // Pointers returned by the lookups point into that hash, which must not change during the
    // walk.
    Restauracion(const Valores& v, const QString& soloNombre, ResumenRecupera& r) : m_valores(v), m_solo(soloNombre), m_r(r) {}

    // The values stored for the control under the property, or nothing.
    const QStringList* buscar(QWidget* w, const QString& campo, const char* propiedad) {
        // The name filter sits here and not in buscarClave, so a restore limited to one control
        // name still applies the window's geometry.
        if (!m_solo.isEmpty() && nombreControl(w).compare(m_solo, Qt::CaseInsensitive) != 0) return nullptr;
        return buscarClave(tipoControl(w), nombreControl(w), campo, QString::fromLatin1(propiedad));
    }
    const QStringList* buscarClave(const QString& tipo, const QString& nombre, const QString& campo, const QString& propiedad) {
        // Consultas counts the lookups made and Valores those that found something; a control
        // stopped by the name filter adds to neither.
        ++m_r.Consultas;
        const auto it = m_valores.constFind(clave(tipo, nombre, campo, propiedad));
        if (it == m_valores.constEnd() || it->isEmpty()) return nullptr;
        ++m_r.Valores;
        return &*it;
    }

    // Applies what is stored for one control; false when the control refused a value (its
    // remaining steps are dropped).
    bool control(QWidget* w) {
        const QString tipo = tipoControl(w);
        const bool arregloIndice = esElementoDeArreglo(w);
        const QString indice = QString::number(indiceControl(w));
        if (tipo.compare(tipo::TextBox, Qt::CaseInsensitive) == 0) {
            if (const QStringList* v = buscar(w, dataField(w), "Text")) setTextoControl(w, v->first().trimmed());
        } else if (tipo.compare(tipo::CheckBox, Qt::CaseInsensitive) == 0) {
            const QStringList* v = buscar(w, arregloIndice ? indice : dataField(w), "Value");
            if (!v) return true;
            auto* c = qobject_cast<QCheckBox*>(w);
            const double n = val(v->first());
            if (!c || (n != 0 && n != 1 && n != 2)) return false;
            c->setCheckState(n == 1 ? Qt::Checked : n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (tipo.compare(tipo::OptionButton, Qt::CaseInsensitive) == 0) {
            const QStringList* v = buscar(w, arregloIndice ? indice : nombreControl(w), "Value");
            if (!v) return true;
            auto* o = qobject_cast<QAbstractButton*>(w);
            const std::optional<bool> b = verdad(v->first());
            if (!o || !b) return false;
            o->setChecked(*b);
        } else if (tipo.compare(tipo::ComboBox, Qt::CaseInsensitive) == 0) {
            // The template chooser keeps what the user picked.
            if (nombreControl(w).compare(QLatin1String("CboPlantilla"), Qt::CaseInsensitive) == 0) return true;
            const QStringList* v = buscar(w, dataField(w), "ListIndex");
            if (!v) return true;
            auto* c = qobject_cast<QComboBox*>(w);
            const double n = val(v->first());
            if (n <= 0) return true; // a stored 0 or -1 keeps the current selection
            // The combo must already hold its items when the restore runs. With 5 items the
            // indexes 1 to 4 are accepted, while 5 or 2.5 counts as an error and leaves the
            // selection alone.
            if (!c || n >= c->count() || n != std::floor(n)) return false;
            c->setCurrentIndex(int(n));
        } else if (tipo.compare(tipo::ListView, Qt::CaseInsensitive) == 0) {
            // A list with check boxes keeps the widths it has.
            if (w->property("Checkboxes").toBool()) return true;
            QHeaderView* h = cabecera(w);
            if (!h) return true;
            // Each column comes back by its caption; positions are kept but not applied.
            for (int c = 0; c < h->count(); ++c) {
                const QStringList* v = buscar(w, tituloColumna(h, c), "ColWidth");
                // A column whose caption has no stored width, for example one added since the
                // save, is passed over. A width that is no number or is negative ends the control,
                // with the columns before it already resized.
                if (!v) continue;
                const std::optional<double> twips = numero(v->first());
                if (!twips || *twips < 0) return false;
                h->resizeSection(c, aPixeles(*w, *twips));
            }
        } else if (tipo.compare(tipo::TvDbGrid, Qt::CaseInsensitive) == 0) {
            if (const QStringList* v = buscar(w, QString(), "PageSize")) {
                // QObject::setProperty returns false when the class declares no such property or
                // the text cannot be converted. The later steps, the column widths among them, are
                // then dropped.
                if (!w->setProperty("PageSize", v->first().trimmed())) return false;
            }
            if (const QStringList* v = buscar(w, QString(), "CamposSel")) {
                if (!w->setProperty("CamposSel", v->first().trimmed())) return false;
            }
            if (const QStringList* v = buscar(w, QString(), "ColWidth")) return anchosGrilla(w, *v);
        }
        return true;
    }

private:
    // The grid's inner columns from the first one, then the last one written hidden.
    bool anchosGrilla(QWidget* g, const QStringList& anchos) {
        // Stored widths 1500, 900, 1200, 0 on a grid of four columns go to columns 0 to 3, and the
        // last one reached is then set to 0 again.
        const std::optional<int> cols = enteroDeGrilla(g, "Cols");
        if (!cols) return false;
        int ultima = -1;
        for (const QString& a : anchos) {
            const std::optional<double> twips = numero(a);
            // More widths than the grid has columns is a refusal, but the widths set before that
            // point stay.
            if (!twips || ultima + 1 >= *cols) return false;
            if (!fijarAnchoGrilla(g, ++ultima, int(std::lround(*twips)))) return false;
        }
        // With an empty list ultima is still -1, and no column is touched.
        return ultima < 0 || fijarAnchoGrilla(g, ultima, 0);
    }

    const Valores& m_valores;
    QString m_solo;
    ResumenRecupera& m_r;
};

bool bordeFijo(const QWidget& Form) {
    // A BorderStyle of 0 or more decides by itself: 1, 3 and 4 count as fixed. Without that
    // property, a window whose minimum and maximum sizes are equal is fixed. Fixed windows do not
    // take the stored width and height.
    const int estilo = propiedadEntera(&Form, "BorderStyle", -1);
    if (estilo >= 0) return estilo == 1 || estilo == 3 || estilo == 4;
    return Form.minimumSize() == Form.maximumSize();
}

// Position and size as stored, then the limits that keep the window on the screen and usable.
// False when a stored value is no number: what follows it is not applied.
bool geometria(QWidget& Form, Restauracion& walk) {
    const QString nombre = nombreVentana(Form);
    auto leer = [&](const char* propiedad, auto aplicar) {
        // The window's own rows carry its name as both kind and name, just as
        // GrabaUltimosValoresDB writes them. A missing row is no error: that measure stays as it
        // is.
        const QStringList* v = walk.buscarClave(nombre, nombre, kCampoGeometria, QString::fromLatin1(propiedad));
        if (!v) return true;
        const std::optional<double> twips = numero(v->first());
        if (!twips) return false;
        aplicar(aPixeles(Form, *twips));
        return true;
    };
    // Each value changes one measure and takes the other from the window's present state, so any
    // of the four may be absent.
    if (!leer("Top", [&](int y) { Form.move(Form.x(), y); })) return false;
    if (!leer("Left", [&](int x) { Form.move(x, Form.y()); })) return false;
    if (!bordeFijo(Form)) {
        if (!leer("Width", [&](int ancho) { Form.resize(ancho, Form.height()); })) return false;
        if (!leer("Height", [&](int alto) { Form.resize(Form.width(), alto); })) return false;
    }

    // Without any screen a size of 1024 by 768 is assumed. The limits below are also applied when
    // nothing was stored.
    QScreen* pantalla = Form.screen() ? Form.screen() : QGuiApplication::primaryScreen();
    const QSize tamPantalla = pantalla ? pantalla->geometry().size() : QSize(1024, 768);
    const int minimo = aPixeles(Form, 3500);
    int x = Form.x(), y = Form.y(), ancho = Form.width(), alto = Form.height();
    if (x < 0) x = 0;
    // An edge beyond the screen goes back to 0 instead of being moved just inside: on a screen
    // 1920 wide, 2000 becomes 0 while 1920 stays.
    if (x > tamPantalla.width()) x = 0;
    if (y < 0) y = 0;
    if (y > tamPantalla.height()) y = 0;
    if (ancho > tamPantalla.width()) ancho = tamPantalla.width();
    // Runs after the cut to the screen's width, so the minimum wins on a screen narrower than 3500
    // twips.
    if (ancho < minimo) ancho = minimo;
    if (alto < minimo) alto = minimo;
    Form.move(x, y);
    Form.resize(ancho, alto);
    return true;
}

} // namespace

QString nombreVentana(const QWidget& Form) {
    // This name is part of the stored key, so renaming the window's object, or its class when the
    // object has no name, cuts it off from its saved state. Without an object name, tv::FrmA gives
    // "FrmA".
    if (!Form.objectName().isEmpty()) return Form.objectName();
    QString clase = QString::fromLatin1(Form.metaObject()->className());
    const qsizetype p = clase.lastIndexOf(QLatin1String("::"));
    return p >= 0 ? clase.mid(p + 2) : clase;
}

bool GrabaUltimosValoresDB(QWidget& Form, const QString& OtrosParametros, const QString& Nombre, bool Valor) {
    const Claves k = claves(Form, OtrosParametros);
    // The deletion takes exactly the rows this call writes again: every row of the state, or the
    // rows whose name or kind is Nombre.
    QString borrar = QStringLiteral("DELETE FROM TA_CONFIG_FORM WHERE FORMULARIO = ") + literal(k.formulario) +
                     QStringLiteral(" AND USUARIO = ") + literal(k.usuario);
    // Nombre may be a control's name or a kind such as that of all text boxes. The pasa filter
    // below applies the same test to the new rows; if the two differed, rows would be lost or
    // stored twice.
    if (!Nombre.isEmpty()) {
        const QString n = literal(ajustar(Nombre, kAnchoCampo));
        borrar += QStringLiteral(" AND (NOMBRE = ") + n + QStringLiteral(" OR TIPOOBJETO = ") + n + QLatin1Char(')');
    }

    Lote lote(k);
    auto pasa = [&Nombre](const Fila& f) {
        return Nombre.isEmpty() || f.nombre.compare(Nombre, Qt::CaseInsensitive) == 0 ||
               f.tipo.compare(Nombre, Qt::CaseInsensitive) == 0;
    };
    for (QWidget* w : controles(&Form))
        for (const Fila& f : filasDe(w, Valor))
            if (pasa(f)) lote.agregar(f);
    // Geometry belongs to the plain state. The restore tests the same condition, so a state saved
    // with parameters does not move the window.
    if (OtrosParametros.isEmpty()) {
        const QString nombre = nombreVentana(Form);
        const int valores[4] = {aTwips(Form, Form.y()), aTwips(Form, Form.x()), aTwips(Form, Form.width()),
                                aTwips(Form, Form.height())};
        const char* propiedades[4] = {"Top", "Left", "Width", "Height"};
        for (int i = 0; i < 4; ++i) {
            const Fila f{nombre, nombre, QString::fromLatin1(propiedades[i]), kCampoGeometria, QString::number(valores[i])};
            if (pasa(f)) lote.agregar(f);
        }
    }
    lote.enviar();

    // The DELETE has to stay in front, because after the INSERTs it would remove the new rows as
    // well.
    QStringList sentencias{borrar};
    sentencias << lote.sentencias();
    bool fallo = false;
    qint32 nativo = 0;
    GActualizarDatoScript(sentencias, fallo, nativo, false, false, nullptr, nullptr, false);
    return !fallo;
}

void RecuperaColorDB(QWidget&, const QString&) {}

void RecuperaUltimosValoresDB(QWidget& Form, const QString& OtrosParametros, const QString& OnlyObjectName,
                              ResumenRecupera* resumen) {
    ResumenRecupera propio;
    ResumenRecupera& r = resumen ? *resumen : propio;
    // The summary is cleared first, so a caller can pass the same one again without adding up two
    // restores.
    r = ResumenRecupera{};
    RecuperaColorDB(Form, OtrosParametros);

    const Valores valores = leerValores(claves(Form, OtrosParametros), r);
    Restauracion walk(valores, OnlyObjectName, r);
    for (QWidget* w : controles(&Form)) {
        ++r.Controles;
        // A refused value is counted and the walk goes on, so one bad row does not keep the
        // remaining controls from being restored.
        if (!walk.control(w)) ++r.Errores;
    }
    if (OtrosParametros.isEmpty() && !geometria(Form, walk)) r.errorFinal = true;
}

void RecuperaValoresPlantilla(const QString& Clave, QWidget& Form) {
    QComboBox* plantilla = nullptr;
    for (QWidget* w : controles(&Form)) {
        if (nombreControl(w).compare(QLatin1String("CboPlantilla"), Qt::CaseInsensitive) != 0) continue;
        // The first control of that name decides. If it is not a combo box the pointer stays null
        // and nothing is restored.
        plantilla = qobject_cast<QComboBox*>(w);
        break;
    }
    if (!plantilla) return;
    // Clave "X" with "Y" chosen gives "@X@Y". The '@' makes claves leave the user blank, so the
    // template is common to all users, and the text not being empty keeps the window's geometry
    // out of it.
    RecuperaUltimosValoresDB(Form, QLatin1Char('@') + Clave + QLatin1Char('@') + plantilla->currentText(), QString());
}

} // namespace tv
