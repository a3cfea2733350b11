/*
 * Shows the login dialog, which gathers server, database, user and password, registers connections
 * and makes a desktop launcher. The constructor places the controls, fills the list from the
 * connections file and selects its first entry, which copies that record into the boxes. cargar
 * splits a server text over platform, host and port, and servidor joins them again.
 * instalarEnDB_Dll hands the dialog to DB_Dll as a callback: user and password go back through the
 * session, the rest through the result. The lookup methods pass what they find in
 * m_servidorHallado, m_baseHallada and m_puerto.
 */
#include "startup/frmacceso.h"
#include "startup/bases.h"
#include "data/db_dll.h"
#include "data/programa.h"
#include "data/session.h"
#include "startup/sessiontext.h"
#include "common/text/helpers.h"
#include "common/store/mostrarerror.h"
#include "platform/msgbox.h"
#include "ui/registro/controles.h"
#include "ui/theme/aplicarestilo.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QUrl>
#include <QThread>
#include <QTimer>

namespace tv {

namespace {

// The layout is written in twips, fifteen to a pixel: px(8685) is 579 and px(285) is 19.
constexpr double kTwip = 15.0;
int px(int twips) { return qRound(twips / kTwip); }

// The maker's site, shown under the program's name: the installation names it (key "SitioWeb" of
// section [Fabricante] of the suite INI), since the program knows no address of its own. Only a
// web address makes a link (https is taken when none is written); anything else shows none.
QUrl sitioFabricante() {
    QString v = session().gIni->readValue(QStringLiteral("ZK412qm.INI"), QStringLiteral("Fabricante"), QStringLiteral("SitioWeb"))
                    .trimmed();
    if (v.isEmpty()) return {};
    // The scheme must be added before parsing: a bare host name would be parsed as a relative
    // path, leave host() empty and be refused below.
    if (!v.contains(QLatin1String("://"))) v = QStringLiteral("https://") + v;
    const QUrl u(v, QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    // The address is later handed to AbrirArchivoAsociado, so a scheme that names something other
    // than a web page, such as file, is turned down here.
    if (!u.isValid() || u.host().isEmpty() || (esquema != QLatin1String("https") && esquema != QLatin1String("http")))
        return {};
    return u;
}
// The suite's data-source registration program, started after a registration when it is
// installed in the program's folder.
const char* const kProgramaRegistro = "registrardsn";
const char* const kPuertoPostgreSQL = "5432";

QString& escritorioFijado() {
    static QString c;
    return c;
}
std::function<void(frmAcceso&)>& alMostrar() {
    static std::function<void(frmAcceso&)> f;
    return f;
}

const QRegularExpression& rePuerto() {
    // Anchored at the end, so in "pg:caja:5433" it finds ":5433" and captures 5433, while the
    // colon of the prefix does not match.
    static const QRegularExpression re(QStringLiteral(":(\\d+)$"));
    return re;
}

bool esSqlite(const QString& s) { return s.trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive); }
bool esPg(const QString& s) { return s.trimmed().startsWith(QLatin1String("pg:"), Qt::CaseInsensitive); }

// The server without its port: for our notation the trailing ":<port>" of a PostgreSQL server
// (a SQLite folder has none); for a plain server name, the part before the first ":".
QString sinPuerto(const QString& servidor) {
    QString s = servidor.trimmed();
    // A folder goes back whole, even when its path holds a colon.
    if (esSqlite(s)) return s;
    if (esPg(s)) {
        const auto m = rePuerto().match(s);
        if (m.hasMatch()) s.chop(m.capturedLength());
        return s;
    }
    // "CAJA:1433" gives "CAJA".
    const int p = s.indexOf(QLatin1Char(':'));
    return p >= 0 ? s.left(p) : s;
}

// A value of a .desktop file's Exec key: each argument between double quotes with the quote, the
// back-quote, the dollar and the backslash escaped, "%" doubled, then the file's own escaping of
// the backslash.
QString argumentoExec(const QString& arg) {
    // Two layers of escaping are applied in turn, first the quoting of the argument, then the
    // doubling of every backslash in the result. A dollar sign thus ends up behind two
    // backslashes, and a single backslash becomes four.
    QString a;
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            a += QLatin1Char('\\');
        if (c == QLatin1Char('%')) a += QLatin1Char('%');
        a += c;
    }
    a = QLatin1Char('"') + a + QLatin1Char('"');
    return a.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

QString valorDesktop(const QString& v) {
    QString r = v;
    // The backslash goes first; done later, it would double the ones that the line break
    // replacements put in.
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    r.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return r;
}

// The registered connections are long ("SERVER / DATABASE"): an entry wider than the list runs on
// over as many lines as it needs instead of being cut at the list's edge.
class EntradaCompleta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kMargen = 3;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString texto = o.text;
        // With its text removed, the style draws just the background, the selection and the focus
        // mark. The text is then drawn on top with wrapping at any character, so a long name
        // without spaces still breaks.
        o.text.clear();
        const QWidget* w = o.widget;
        QStyle* st = w ? w->style() : QApplication::style();
        st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(o.rect.adjusted(kMargen, 1, -kMargen, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, texto);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const auto* vista = qobject_cast<const QAbstractItemView*>(o.widget);
        // The height depends on the width the text may take, so the viewport is measured rather
        // than the option's rectangle, which serves only when there is no view. The margins taken
        // off here are the ones paint leaves free, so both wrap at the same places.
        const int ancho = (vista ? vista->viewport()->width() : o.rect.width()) - 2 * kMargen;
        // The rectangle is made far taller than any entry so that only its width limits the text.
        // The floor of 10 pixels keeps the measurement valid while the view has hardly any width.
        const QRect r = QFontMetrics(o.font).boundingRect(QRect(0, 0, qMax(ancho, 10), 100000),
                                                          Qt::AlignLeft | Qt::TextWrapAnywhere, o.text);
        // Of the 4 extra pixels, paint uses one above and one below the text.
        return QSize(qMax(ancho, 10), r.height() + 4);
    }
};

// The dialog's rows measured again in the fonts the look gave them: each caption as wide as its
// text, a gap before its box, buttons wide enough for their captions.
void ajustarAlEstilo(frmAcceso& f) {
    const int gap = 8;
    // The first four captions pair with the boxes by index in the loop below. Label6 has no line
    // edit of its own; it belongs to the platform row and is placed separately, but it counts for
    // the common caption width.
    QLabel* etiquetas[] = {f.Label2, f.Label3, f.Label4, f.Label5, f.Label6};
    QLineEdit* cajas[] = {f.TxtUserId, f.TxtUserPassword, f.TxtDbName, f.TxtServidor};
    int anchoEtiqueta = 0;
    for (QLabel* l : etiquetas) anchoEtiqueta = qMax(anchoEtiqueta, l->fontMetrics().horizontalAdvance(l->text()) + 2);
    const int izquierda = px(240);
    const int derecha = f.framAcceso->width() - px(120);
    const int xCaja = izquierda + anchoEtiqueta + gap;
    // Between 21 and 23 pixels. The rows are 360 twips apart, which is 24 pixels, so a taller box
    // would touch the one below it.
    const int alto = qBound(px(285) + 2, f.TxtUserId->sizeHint().height(), 23);
    for (int i = 0; i < 4; ++i) {
        // The old vertical centre is kept: a box at 16 with height 21 has its centre at 26, and at
        // height 23 it starts at 15.
        const int y = cajas[i]->y() + cajas[i]->height() / 2 - alto / 2;
        cajas[i]->setGeometry(xCaja, y, derecha - xCaja, alto);
        etiquetas[i]->setGeometry(izquierda, y, anchoEtiqueta, alto);
        etiquetas[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Room for the largest port number there is, plus 12 pixels of padding, and at least the 49
    // pixels it was built with.
    const int anchoPuerto = qMax(px(735), f.TxtPuerto->fontMetrics().horizontalAdvance(QStringLiteral("65535")) + 12);
    const int altoCombo = qMax(f.CboPlataformaDB->height(), f.CboPlataformaDB->sizeHint().height());
    const int yCombo = f.CboPlataformaDB->y() + f.CboPlataformaDB->height() / 2 - altoCombo / 2;
    // The platform list takes what the port box leaves of the row, so the pair ends at the same
    // right edge as the boxes above.
    f.CboPlataformaDB->setGeometry(xCaja, yCombo, derecha - xCaja - anchoPuerto - gap, altoCombo);
    f.TxtPuerto->setGeometry(derecha - anchoPuerto, yCombo + (altoCombo - alto) / 2, anchoPuerto, alto);
    f.Label6->setGeometry(izquierda, yCombo, anchoEtiqueta, altoCombo);
    f.Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Under the list: "Registrar" at its left edge, "Crear Acceso Directo" at its right one; when
    // both captions need more room than the list is wide, the row reaches to the window's margin.
    auto necesario = [](QPushButton* b) { return b->fontMetrics().horizontalAdvance(b->text()) + 20; };
    const int xLista = f.lstBases->x();
    const int r = qMax(f.CmdRegistrar->width(), necesario(f.CmdRegistrar));
    const int c = qMax(f.CmdLineaComando->width(), necesario(f.CmdLineaComando));
    // At the built sizes the row needs 73 + 8 + 130 = 211 pixels and the list has 225, so falta is
    // -14 and nothing grows. Captions that need 240 pixels in all would widen the window by 15.
    const int falta = r + gap + c - f.lstBases->width();
    if (falta > 0) {
        // A large font: the window grows to the right so the column of registered connections
        // takes both buttons; the bands across the top and the line follow, the main buttons stay
        // centred.
        f.setFixedSize(f.width() + falta, f.height());
        for (QWidget* w : {static_cast<QWidget*>(f.Label1[2]), static_cast<QWidget*>(f.Label7), static_cast<QWidget*>(f.Label8),
                           static_cast<QWidget*>(f.Label1[1]), static_cast<QWidget*>(f.lstBases),
                           static_cast<QWidget*>(f.findChild<QFrame*>(QStringLiteral("Line1")))})
            if (w) w->resize(w->width() + falta, w->height());
        // Half the growth keeps the pair centred in the wider window.
        for (QPushButton* b : {f.bcAceptar, f.bcCancelar}) b->move(b->x() + falta / 2, b->y());
    }
    // QRect::right() is the last pixel inside the rectangle, hence the one added. The value is
    // read after the list may have grown, so the launcher button ends at its new edge.
    const int finFila = f.lstBases->geometry().right() + 1;
    const int altoBoton = qMax(f.CmdRegistrar->height(), f.CmdRegistrar->sizeHint().height());
    f.CmdRegistrar->setGeometry(xLista, f.CmdRegistrar->y(), r, altoBoton);
    f.CmdLineaComando->setGeometry(finFila - c, f.CmdLineaComando->y(), c, altoBoton);
    ajustarBotonesAlTexto(f);
}

} // namespace

// The window has no frame, so the black band across the top carries the title, and nothing here
// lets the user move or resize the dialog.
frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    setFixedSize(px(8685), px(4695));
    setModal(true);

    // The label is passed as a reference to the pointer, so the member itself is set. Without
    // autoFillBackground a QLabel would not paint the background colour given in its palette.
    auto banda = [this](QLabel*& l, const QString& texto, int x, int y, int w, int h, const QColor& fondo) {
        l = new QLabel(texto, this);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, fondo);
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setGeometry(px(x), px(y), px(w), px(h));
    };
    banda(Label1[2], QStringLiteral("Control de Acceso"), 0, 0, 8775, 375, Qt::black);
    Label1[2]->setObjectName(QStringLiteral("Label1_2"));

    Label7 = new QLabel(QStringLiteral("ORVO LUM"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setAlignment(Qt::AlignCenter);
    {
        QFont f(QStringLiteral("Tahoma"), 24);
        f.setBold(true);
        Label7->setFont(f);
        QPalette p = Label7->palette();
        p.setColor(QPalette::WindowText, QColor(35, 35, 35));
        Label7->setPalette(p);
    }
    Label7->setGeometry(0, px(360), px(8775), px(540));

    // Dropping the scheme leaves a text that starts with two slashes, which mid(2) cuts off. With
    // no address the caption is empty, and the label is hidden further down.
    m_sitioFabricante = sitioFabricante();
    // the address as people write it: no scheme, no closing slash
    QString sitio = m_sitioFabricante.toDisplayString(QUrl::RemoveScheme).mid(2);
    while (sitio.endsWith(u'/')) sitio.chop(1);
    Label8 = new QLabel(sitio, this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setAlignment(Qt::AlignCenter);
    {
        QFont f = Label8->font();
        f.setUnderline(true);
        Label8->setFont(f);
        QPalette p = Label8->palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        Label8->setPalette(p);
    }
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->setGeometry(0, px(900), px(8775), px(255));
    // QLabel has no click signal, so eventFilter catches the mouse release.
    Label8->installEventFilter(this);
    Label8->setVisible(!m_sitioFabricante.isEmpty());

    banda(Label1[0], QStringLiteral("AUTENTICACION"), 240, 1200, 4575, 255, QColor(35, 95, 185));
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    banda(Label1[1], QStringLiteral("Conexiones registradas"), 5040, 1200, 3375, 255, QColor(35, 95, 185));
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));

    framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::NoFrame);
    framAcceso->setGeometry(px(120), px(1440), px(4695), px(2340));

    auto etiqueta = [this](QLabel*& l, const char* nombre, const QString& texto, int x, int y) {
        l = new QLabel(texto, framAcceso);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setGeometry(px(x), px(y), px(1200), px(285) + 2);
    };
    // The filter gives each box made here its handling of the Enter key in eventFilter, which
    // tells the boxes apart by pointer. The object names matter as well: placeholderDe finds the
    // prompt by them.
    auto caja = [this](QLineEdit*& t, const char* nombre, const QString& tip, int x, int y, int w) {
        t = new QLineEdit(framAcceso);
        t->setObjectName(QString::fromLatin1(nombre));
        t->setToolTip(tip);
        t->setFrame(false);
        t->setGeometry(px(x), px(y), px(w), px(285) + 2);
        t->installEventFilter(this);
    };
    etiqueta(Label2, "Label2", QStringLiteral("Usuario"), 240, 240);
    caja(TxtUserId, "TxtUserId", QStringLiteral("Ingrese el nombre de usuario"), 1440, 240, 3135);
    TxtUserId->setText(QStringLiteral(" "));
    etiqueta(Label3, "Label3", QStringLiteral("Contraseña"), 240, 600);
    caja(TxtUserPassword, "TxtUserPassword", QStringLiteral("Ingrese la contraseña"), 1440, 600, 3135);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    etiqueta(Label4, "Label4", QStringLiteral("Base de datos"), 240, 960);
    caja(TxtDbName, "TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"), 1440, 960, 3135);
    etiqueta(Label5, "Label5", QStringLiteral("Servidor"), 240, 1320);
    caja(TxtServidor, "TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"), 1440, 1320, 3135);
    etiqueta(Label6, "Label6", QStringLiteral("Plataforma"), 240, 1920);

    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // The positions are used as PlataformaSQLite and PlataformaPostgreSQL when the index is set or
    // compared, so reordering the entries would swap the platforms.
    CboPlataformaDB->addItems({QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")});
    CboPlataformaDB->setEditable(false);
    CboPlataformaDB->setGeometry(px(1425), px(1890), px(2190), px(315) + 2);
    caja(TxtPuerto, "TxtPuerto", QStringLiteral("Ingrese el Puerto "), 3840, 1920, 735);
    TxtPuerto->setFrame(false);

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    lstBases->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    lstBases->setGeometry(px(5040), px(1440), px(3375), px(1830));
    lstBases->installEventFilter(this);
    // A view does not take ownership of its delegate; the list as parent deletes it.
    lstBases->setItemDelegate(new EntradaCompleta(lstBases));
    // Entries wrap to the width of the viewport, so there is nothing to scroll sideways.
    lstBases->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstBases->setWordWrap(true);

    auto boton = [this](QPushButton*& b, const char* nombre, const QString& texto, int x, int y, int w, int h) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        // At least 24 pixels high: 255 twips would be 17 and become 24, while 375 twips are 25 and
        // stay so.
        b->setGeometry(px(x), px(y), px(w), qMax(px(h), 24));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a box
        // would then press one of them.
        b->setAutoDefault(false);
        b->setFlat(false);
    };
    boton(CmdRegistrar, "CmdRegistrar", QStringLiteral("Registrar"), 5040, 3420, 1095, 255);
    boton(CmdLineaComando, "CmdLineaComando", QStringLiteral("Crear Acceso Directo"), 6360, 3420, 1950, 255);
    auto* linea = new QFrame(this);
    linea->setObjectName(QStringLiteral("Line1"));
    linea->setFrameShape(QFrame::HLine);
    linea->setGeometry(px(240), px(3960), px(8400) - px(240), 2);
    boton(bcAceptar, "bcAceptar", QStringLiteral("Conectar"), 2527, 4140, 1590, 375);
    boton(bcCancelar, "bcCancelar", QStringLiteral("Cancelar"), 4567, 4140, 1590, 375);
    for (QPushButton* b : {bcAceptar, bcCancelar}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }

    connect(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    connect(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    // The list got its entries before this connection, so the starting platform raises no call;
    // the constructor makes that call itself below.
    connect(CboPlataformaDB, &QComboBox::currentIndexChanged, this, [this](int i) { plataformaCambiada(i); });
    // A box emptied by the user or by code gets its prompt back at once. TxtUserId is left out and
    // gets its prompt on focus, through eventFilter.
    for (QLineEdit* t : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(t, &QLineEdit::textChanged, this, [this, t] { MensajeInicial(t); });
    // Emptying the list reports row -1, which must not count as a choice.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0) AsignarDatosBase();
    });
    // A click on the row that is already current changes no row, so this copies the record again,
    // over whatever was typed since.
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        bcAceptar_Click();
    });

    // Load: the registered connections, then the placeholders, then the look.
    plataformaCambiada(CboPlataformaDB->currentIndex());
    // Selecting the first entry writes into the boxes, so the prompts come after it and go to
    // those still blank.
    llenarlist();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) MensajeInicial(t);
    setCancelControl(bcCancelar, true);
    // The look sets the fonts, and ajustarAlEstilo measures captions in them, so the two cannot
    // change places.
    AplicarEstilo(*this, true, -1);
    ajustarAlEstilo(*this);
}

frmAcceso::~frmAcceso() = default;

// ---- boxes -------------------------------------------------------------------------------------

QString frmAcceso::placeholderDe(const QString& nombreCaja) {
    // The prompts are ordinary text in the box, not the placeholder property of QLineEdit. A box
    // without an entry here, such as the password, has an empty prompt.
    if (nombreCaja == QLatin1String("TxtUserId")) return QStringLiteral("Ingrese el usuario");
    if (nombreCaja == QLatin1String("TxtDbName")) return QStringLiteral("ingrese el nombre de la base de datos");
    if (nombreCaja == QLatin1String("TxtServidor")) return QStringLiteral("ingrese el nombre del servidor e instancia");
    return {};
}

void frmAcceso::MensajeInicial(QLineEdit* ObjTxt) {
    // setText below raises textChanged, which is connected to this method; the flag stops it from
    // calling itself.
    if (!ObjTxt || m_aplicandoPlaceholder) return;
    const QString ph = placeholderDe(ObjTxt->objectName());
    const QString t = ObjTxt->text();
    // Text of the user's own is left alone. A blank box and one that already shows its prompt go
    // on, the latter to have the prompt selected again.
    if (t != ph && !t.trimmed().isEmpty()) return;
    m_aplicandoPlaceholder = true;
    if (t != ph) ObjTxt->setText(ph);
    // Selected in full, so the first key typed replaces the prompt.
    ObjTxt->setSelection(0, ph.trimmed().size());
    ObjTxt->update();
    m_aplicandoPlaceholder = false;
}

void frmAcceso::plataformaCambiada(int indice) {
    const bool pg = indice == PlataformaPostgreSQL;
    TxtPuerto->setEnabled(pg);
    // SQLite has no port, so the box is emptied as well as disabled. PostgreSQL gets 5432 when the
    // box is blank, and a port already there stays.
    if (!pg) TxtPuerto->clear();
    else if (TxtPuerto->text().trimmed().isEmpty()) TxtPuerto->setText(QString::fromLatin1(kPuertoPostgreSQL));
}

void frmAcceso::cargar(const QString& dbName, const QString& servidor, const QString& usuario, const QString& password) {
    const QString s = servidor.trimmed();
    // The platform is switched before the texts are set, and plataformaCambiada runs within that
    // switch. When the server names no port, the port box keeps what the switch left in it.
    if (esSqlite(s)) {
        CboPlataformaDB->setCurrentIndex(PlataformaSQLite);
        // Seven characters are the length of "sqlite:", three below that of "pg:".
        TxtServidor->setText(s.mid(7));
    } else if (esPg(s)) {
        CboPlataformaDB->setCurrentIndex(PlataformaPostgreSQL);
        QString resto = s.mid(3);
        const auto m = rePuerto().match(resto);
        // "pg:caja:5433" puts 5433 in the port box and leaves "caja" for the server. The prefix is
        // cut off first, so its colon cannot be taken for that of a port.
        if (m.hasMatch()) {
            TxtPuerto->setText(m.captured(1));
            resto.chop(m.capturedLength());
        }
        TxtServidor->setText(resto);
    } else {
        // A plain server name is a host; an empty one leaves the first platform.
        CboPlataformaDB->setCurrentIndex(s.isEmpty() ? PlataformaSQLite : PlataformaPostgreSQL);
        TxtServidor->setText(s);
    }
    TxtDbName->setText(dbName);
    TxtUserId->setText(usuario);
    TxtUserPassword->setText(password);
}

QString frmAcceso::componerServidor(const QString& texto, int plataforma, const QString& puerto) {
    const QString t = texto.trimmed();
    // A text that already carries a prefix is the user's own full notation and passes through;
    // platform and port are then ignored.
    if (t.isEmpty() || esSqlite(t) || esPg(t)) return t;
    if (plataforma == PlataformaSQLite) return QStringLiteral("sqlite:") + t;
    QString s = QStringLiteral("pg:") + t;
    // A port typed behind the server wins over the port box: "caja" with 5433 gives
    // "pg:caja:5433", while "caja:6000" stays at 6000.
    if (!puerto.trimmed().isEmpty() && !rePuerto().match(t).hasMatch()) s += QLatin1Char(':') + puerto.trimmed();
    return s;
}

QString frmAcceso::servidor() const {
    return componerServidor(TxtServidor->text(), CboPlataformaDB->currentIndex(), TxtPuerto->text());
}

// ---- registered connections ---------------------------------------------------------------------

void frmAcceso::llenarlist() {
    m_rutaBases = rutaBases();
    QList<RegistroBase> registros;
    ErrorInfo err;
    lstBases->clear();
    // A failed read is tried again for as long as the operator answers Retry; any other answer
    // leaves the list empty.
    while (!leerArchivoBases(m_rutaBases, &registros, &err)) {
        if (MostrarError(err, QVariant(), QStringLiteral("FormLoad")) != vbRetry) return;
    }
    {
        // No selection signal may reach the boxes while the list is being filled. The blocker ends
        // with this scope, before the first row is selected, since that signal is what copies the
        // record.
        const QSignalBlocker b(lstBases);
        for (const RegistroBase& r : registros)
            if (!r.nombre.trimmed().isEmpty()) lstBases->addItem(r.nombre);
    }
    // Selecting the first entry copies it into the boxes, as a click would.
    if (lstBases->count() > 0) lstBases->setCurrentRow(0);
}

void frmAcceso::DatosBase(const QString& Nombre) {
    // The file is read again for each lookup, so a record appended since the list was filled is
    // found.
    m_rutaBases = rutaBases();
    QList<RegistroBase> registros;
    ErrorInfo err;
    if (!leerArchivoBases(m_rutaBases, &registros, &err)) {
        MostrarError(err, QVariant(), QStringLiteral("DatosBase"));
        return;
    }
    RegistroBase r;
    // Without a match both members keep their earlier values. A caller that needs to tell found
    // from not found clears m_servidorHallado first, as CmdRegistrar_Click does.
    if (buscarBase(registros, Nombre, &r)) {
        m_servidorHallado = r.servidor;
        m_baseHallada = r.base;
    }
}

void frmAcceso::AsignarDatosBase() {
    QListWidgetItem* it = lstBases->currentItem();
    DatosBase(it ? it->text().trimmed() : QString());
    const QString s = m_servidorHallado.trimmed();
    const auto m = rePuerto().match(s);
    // Only a PostgreSQL server has a port here; a SQLite path that ends in a colon and digits must
    // not change the one held.
    if (esPg(s) && m.hasMatch()) m_puerto = m.captured(1);
    const QString puertoAntes = m_puerto;
    // The user and password of the record are not shown: both boxes are emptied, including
    // anything the user had typed.
    cargar(m_baseHallada, s, QString(), QString());
    // An entry without a port shows the port last held.
    if (esPg(s) && !m.hasMatch() && !puertoAntes.isEmpty()) TxtPuerto->setText(puertoAntes);
}

// On a workstation without a connections file, the first accepted login tries to register the
// connection it was given.
void frmAcceso::RegistrarBases() {
    m_rutaBases = rutaBases();
    if (!ExisteArchivo(m_rutaBases)) CmdRegistrar_Click();
}

bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario, const QString& Password,
                                  const QString& Proveedor) {
    using db::conntext::item;
    const QString texto = item(QStringLiteral("PROVIDER"), Proveedor) + item(QStringLiteral("Server"), Servidor) +
                          item(QStringLiteral("Database "), Dbname) + item(QStringLiteral("UId"), Usuario) +
                          item(QStringLiteral("Pwd"), Password);
    // A SQLite database that is not there fails to open; it is never made here.
    db::Connection prueba;
    // A short limit, because the operator waits in front of the dialog while this test runs.
    prueba.connectionTimeout = 5;
    const bool ok = prueba.open(texto);
    prueba.close();
    return ok;
}

void frmAcceso::registrarFallo(const ErrorInfo& e) {
    // A number that is not negative gets a blank where the sign would stand: 75 becomes " 75" and
    // -3 stays "-3".
    const QString numero = e.number >= 0 ? QStringLiteral(" ") + QString::number(e.number) : QString::number(e.number);
    MsgBox(QStringLiteral("SQL Server start failed.  ") + QLatin1Char('\r') + QStringLiteral("SQL-DMO error:  ") + numero +
               QStringLiteral(" ") + e.description,
           vbOKOnly, tituloPrograma());
}

// Runs from its button and, through RegistrarBases, from Conectar. A duplicate name or a database
// that does not open ends it with a message before anything is appended to the file.
void frmAcceso::CmdRegistrar_Click() {
    // 1. The name: server without its port, " / ", database, both in upper case.
    const QString servidorTexto = servidor();
    // This name is the key buscarBase compares, and letter case counts there, so the upper case is
    // needed to recognise a duplicate. "pg:caja:5433" with "ventas" gives "PG:CAJA / VENTAS"; the
    // same server on another port has the same name.
    const QString nombre = sinPuerto(servidorTexto).toUpper() + QStringLiteral(" / ") + TxtDbName->text().toUpper().trimmed();
    // 2. Registered already?
    m_servidorHallado.clear();
    // A server found under this name is the sign of a duplicate, which is why the member is
    // cleared just before.
    DatosBase(nombre);
    if (!m_servidorHallado.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), vbInformation, QStringLiteral("Atencion"));
        return;
    }
    // 3. The port.
    const double puerto = session().gUtil->numberOf(TxtPuerto->text());
    // A port that reads as 0 is held as 5432. The value is kept for AsignarDatosBase, which shows
    // it for a later entry without a port.
    m_puerto = puerto == 0 ? QString::fromLatin1(kPuertoPostgreSQL) : QString::number(qRound64(puerto));
    // 4. Trimmed boxes.
    for (QLineEdit* t : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName}) t->setText(t->text().trimmed());
    const QString base = TxtDbName->text();
    const DbLogin login = DbLogin::forDatabase(base);
    QString baseRegistro = base;
    bool registrar = false;
    // 5-8. The database must open: on a connection of the dialog's own, so the session's
    // connection and its login stay as they are.
    if (ExisteBaseDeDatos(servidorTexto, base, login.usuario, login.password, DB_Dll::pSQLOLEDB())) {
        registrar = true;
    } else if (db::ConnectionTarget::parse(db::conntext::item(QStringLiteral("Server"), servidorTexto) +
                                           db::conntext::item(QStringLiteral("Database"), base))
                   .backend == db::Backend::SQLite) {
        // A SQLite database that is not there is not created by registering its name.
        MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                   QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
               vbInformation, QStringLiteral("AVISO AL OPERADOR"));
        return;
    } else {
        // The second attempt, for servers other than SQLite, goes through a DB_Dll object local to
        // this block, so the one in the session is not touched.
        DB_Dll prueba;
        prueba.gServidor = servidorTexto;
        prueba.gDBName = base;
        prueba.gUsuario = login.usuario;
        prueba.gUserPassWord = login.password;
        prueba.OpenServerADODB(false, 3, QString(), true, true);
        if (prueba.gOpenFlag) {
            baseRegistro = prueba.gDBName;
            registrar = true;
        } else {
            MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text() +
                       QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                   vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            return;
        }
        prueba.gCnn().close();
    }
    // 9. Register: the database name is also the login user and password of a suite database.
    if (registrar) {
        ErrorInfo err;
        // servidorTexto still has its port, which the name does not, so selecting the entry later
        // can restore it. A failure is shown and the method goes on.
        if (!LBM_Common::RegistrarConexion(nombre, base, base, base, servidorTexto, &err)) registrarFallo(err);
    }
    // 10. The registration program of the suite, when it is installed here.
    const QString programa = carpetaPrograma() + QString::fromLatin1(kProgramaRegistro);
    if (QFileInfo(programa).isExecutable()) {
        // The program runs on its own: nobody waits for it, and it may outlive the dialog. Server
        // and database travel as a single argument, since both items are joined into one string.
        QProcess::startDetached(programa, {db::conntext::item(QStringLiteral("Server"), servidorTexto) +
                                           db::conntext::item(QStringLiteral("DB"), baseRegistro)});
    }
    // 12. The list again (its first entry selected).
    llenarlist();
}

void frmAcceso::CmdLineaComando_Click() {
    const QString escritorio = carpetaEscritorio();
    const QString titulo = tituloPrograma().trimmed();
    const QString ruta = QDir(escritorio).filePath(titulo + QStringLiteral(".desktop"));
    // The launcher names the running executable; the path put together from the program's folder
    // serves when there is no application object.
    const QString destino = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : carpetaPrograma() + nombreEjecutable();
    // An existing launcher is never replaced: the operator has to remove it before making another
    // with the same title.
    if (QFileInfo::exists(ruta)) {
        MsgBox(QStringLiteral("El acceso directo ya existe."), vbInformation, QStringLiteral("Acceso Directo"));
        return;
    }
    // The session text with the server, database and user filled; password, mode, logged user and
    // cash register left empty.
    const QString argumentos = armarTextoSesion(servidor(), TxtDbName->text(), TxtUserId->text(), QString(), QString(), QString(),
                                                QString());
    // A desktop entry is read line by line, so the title and path pass through valorDesktop, which
    // keeps a line break in them from starting a new key.
    QString contenido;
    contenido += QStringLiteral("[Desktop Entry]\n");
    contenido += QStringLiteral("Type=Application\n");
    contenido += QStringLiteral("Version=1.0\n");
    contenido += QStringLiteral("Name=") + valorDesktop(titulo) + QLatin1Char('\n');
    // The session text holds several items but must arrive as one argument, hence its own pair of
    // quotes.
    contenido += QStringLiteral("Exec=") + argumentoExec(destino) + QLatin1Char(' ') + argumentoExec(argumentos) +
                 QLatin1Char('\n');
    contenido += QStringLiteral("Path=") + valorDesktop(QFileInfo(destino).absolutePath()) + QLatin1Char('\n');
    contenido += QStringLiteral("Terminal=false\n");
    // QFile does not create folders, so a missing desktop folder is made first.
    QDir().mkpath(escritorio);
    QFile f(ruta);
    const QByteArray bytes = contenido.toUtf8();
    // NewOnly makes the open fail if the file has appeared since the check above, so it is not
    // overwritten even then.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size()) {
        MsgBox(QStringLiteral("Se ha producido un error: ") + f.errorString(), vbCritical, QStringLiteral("Error"));
        return;
    }
    f.close();
    // Desktops start a launcher only when it is executable.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    MsgBox(QStringLiteral("Acceso directo creado correctamente en el escritorio."), vbInformation,
           QStringLiteral("Acceso Directo"));
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto) {
    // splitCommand breaks the text at blanks and respects double quotes, so a program path with
    // blanks has to be quoted. The first part is the program, the rest its arguments.
    QStringList partes = QProcess::splitCommand(Archivo);
    if (partes.isEmpty()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    QProcess p;
    const QString programa = partes.takeFirst();
    p.start(programa, partes);
    if (!p.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // Waiting in steps of 50 milliseconds with the events handled in between keeps the windows
    // painted and responsive. The user can therefore still press buttons while the command runs.
    while (p.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        p.waitForFinished(50);
    }
    // True means that the program was started and has ended; its exit code is not looked at.
    return true;
}

// ---- buttons -----------------------------------------------------------------------------------

void frmAcceso::bcAceptar_Click() {
    // User and password are taken before RegistrarBases. A registration made there ends by
    // selecting a list entry, which empties both boxes.
    session().gUsuarioLogeado = TxtUserId->text();
    session().gPasswordUsuario = TxtUserPassword->text();
    Aceptar = true;
    // The dialog closes as accepted whether or not this registration succeeds.
    RegistrarBases();
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click() {
    Aceptar = false;
    // This has to be done() and not reject(), because reject() is overridden to call this method
    // and the two would call each other without end.
    done(QDialog::Rejected);
}

// QDialog calls this for Escape and when the window is closed, so those ways out clear Aceptar as
// well.
void frmAcceso::reject() { bcCancelar_Click(); }

// ---- events ------------------------------------------------------------------------------------

void frmAcceso::showEvent(QShowEvent* e) {
    // Centred here rather than in the constructor, on the screen the dialog is about to use. In an
    // area 1920 wide that starts at 0, a dialog of 579 is placed at 670; the area's own left and
    // top are added because they need not be 0.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    QDialog::showEvent(e);
    if (alMostrar()) {
        // The callback runs from the event loop, once the dialog is on show. Both conditions are
        // tested again then, since the dialog may have been hidden or the callback removed in
        // between.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && alMostrar()) alMostrar()(*this);
        });
    }
}

bool frmAcceso::eventFilter(QObject* o, QEvent* e) {
    if (o == Label8 && e->type() == QEvent::MouseButtonRelease) {
        if (!m_sitioFabricante.isEmpty()) AbrirArchivoAsociado(m_sitioFabricante.toString(QUrl::FullyEncoded), true);
        return true;
    }
    if (o == TxtUserId && e->type() == QEvent::FocusIn) {
        // After the box's own focus handling, which may select or place the cursor.
        QTimer::singleShot(0, this, [this] { MensajeInicial(TxtUserId); });
    }
    // Any key released in the list copies the current record again, not only the arrows.
    if (o == lstBases && e->type() == QEvent::KeyRelease) AsignarDatosBase();
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QWidget* siguiente = nullptr;
            // Enter walks the boxes in this order: user, password, database, server, then the
            // Conectar button. Reaching the button gives it the focus but does not press it.
            if (o == TxtUserId) siguiente = TxtUserPassword;
            else if (o == TxtUserPassword) siguiente = TxtDbName;
            else if (o == TxtDbName) siguiente = TxtServidor;
            else if (o == TxtServidor) siguiente = bcAceptar;
            if (siguiente) {
                siguiente->setFocus(Qt::TabFocusReason);
                // Reported as handled, so the key does not travel on to the dialog.
                return true;
            }
            // Enter in the port box is swallowed, and the focus stays there.
            if (o == TxtPuerto) return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- statics -----------------------------------------------------------------------------------

QString frmAcceso::carpetaEscritorio() {
    if (!escritorioFijado().isEmpty()) return escritorioFijado();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// An empty folder brings back the desktop folder of the system.
void frmAcceso::setCarpetaEscritorio(const QString& carpeta) { escritorioFijado() = carpeta; }

// An empty function switches the callback off.
void frmAcceso::setAlMostrar(std::function<void(frmAcceso&)> respuesta) { alMostrar() = std::move(respuesta); }

void frmAcceso::instalarEnDB_Dll() {
    DB_Dll::setLoginDialog([](const LoginDialogInput& in) {
        // Each login request gets a new dialog, so the connections file is read again and nothing
        // typed in an earlier one remains.
        frmAcceso f;
        // The constructor may already have put the first registered connection in the boxes; the
        // caller's values replace it.
        f.cargar(in.dbName, in.servidor, in.usuarioLogeado, in.passwordUsuario);
        f.exec();
        LoginDialogResult r;
        r.aceptar = f.Aceptar;
        // Database and server are filled in after a cancel too, so the caller has to look at
        // aceptar first. The server is the composed text with its prefix, not what the box shows.
        r.dbName = f.TxtDbName->text();
        r.servidor = f.servidor();
        return r;
    });
}

} // namespace tv
