/*
 * Finds the words of a text that a Spanish dictionary does not know and collects the replacements
 * the user accepts. Corrector wraps a Hunspell handle, shared by the whole program, and converts
 * words to and from the dictionary's encoding. FrmOrtografia starts searching in its constructor;
 * siguiente stops at an unknown word, mostrar displays it, and each button's action records a
 * decision and resumes the search after that word. The text itself is not altered: the result is a
 * list of corrections. A separate function strips accents from RTF escapes.
 */
#include "ui/ortografia/ortografia.h"
#include <hunspell/hunspell.h>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

// Through Hunspell's C interface: the library is loaded on the first check, not at start-up
// (platform/diferidas/), and only plain functions can be found in it by name.
struct Corrector::Datos {
    // Owned by this object and released with it.
    Hunhandle* h = nullptr;
    bool utf8 = true;
    ~Datos() {
        if (h) Hunspell_destroy(h);
    }
    std::string codificar(const QString& s) const { return utf8 ? s.toStdString() : s.toLatin1().toStdString(); }
    QString decodificar(const std::string& s) const {
        return utf8 ? QString::fromStdString(s) : QString::fromLatin1(s.data(), qsizetype(s.size()));
    }
};

Corrector::Corrector(std::unique_ptr<Datos> datos) : d(std::move(datos)) {}
// Defined here because unique_ptr needs the complete Datos to destroy it, and the header only
// declares that type.
Corrector::~Corrector() = default;

Corrector* Corrector::espanol() {
    // The search runs once and its outcome is kept, even a null one, so a dictionary installed
    // later is found only after a restart. The caller does not own the pointer and has to test it
    // for null.
    static std::unique_ptr<Corrector> unico = []() -> std::unique_ptr<Corrector> {
        const QString carpeta = QStringLiteral("/usr/share/hunspell/");
        QStringList nombres = {QStringLiteral("es_AR"), QStringLiteral("es_ES"), QStringLiteral("es")};
        // The preferred names may turn up again in this listing, which does no harm since the
        // first usable one ends the search. Plain "es" does not match the pattern and is therefore
        // named above.
        for (const QFileInfo& f : QDir(carpeta).entryInfoList({QStringLiteral("es_*.dic")}, QDir::Files, QDir::Name))
            nombres << f.completeBaseName();
        for (const QString& n : std::as_const(nombres)) {
            const QString aff = carpeta + n + QStringLiteral(".aff"), dic = carpeta + n + QStringLiteral(".dic");
            // Hunspell needs both the affix rules and the word list, so a name with only one of
            // them is passed over.
            if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic)) continue;
            auto d = std::make_unique<Datos>();
            d->h = Hunspell_create(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            d->utf8 = QString::fromLatin1(Hunspell_get_dic_encoding(d->h)).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) ==
                      0;
            return std::unique_ptr<Corrector>(new Corrector(std::move(d)));
        }
        return nullptr;
    }();
    return unico.get();
}

// The encoded temporary lives until the end of the full expression, so the pointer stays valid
// during the call.
bool Corrector::correcta(const QString& palabra) const { return Hunspell_spell(d->h, d->codificar(palabra).c_str()) != 0; }

QStringList Corrector::sugerencias(const QString& palabra) const {
    QStringList r;
    char** lista = nullptr;
    const int n = Hunspell_suggest(d->h, &lista, d->codificar(palabra).c_str());
    // Each entry is copied into a QString before the list, which Hunspell allocated, is given back
    // to it.
    for (int i = 0; i < n; ++i) r << d->decodificar(lista[i]);
    Hunspell_free_list(d->h, &lista, n);
    return r;
}

namespace {
bool letraDePalabra(QChar c) { return c.isLetter(); }
} // namespace

FrmOrtografia::FrmOrtografia(const QString& texto, Corrector& corrector, QWidget* parent)
    : QDialog(parent), m_texto(texto), m_corrector(corrector) {
    setObjectName(QStringLiteral("FrmOrtografia"));
    setWindowTitle(QStringLiteral("Corrector ortografico"));
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("No está en el diccionario:"), this), 0, 0);
    m_palabra = new QLineEdit(this);
    m_palabra->setObjectName(QStringLiteral("txtPalabra"));
    m_palabra->setReadOnly(true);
    g->addWidget(m_palabra, 0, 1);
    m_contexto = new QLabel(this);
    m_contexto->setObjectName(QStringLiteral("lblContexto"));
    m_contexto->setWordWrap(true);
    m_contexto->setMinimumWidth(320);
    g->addWidget(m_contexto, 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cambiar a:"), this), 2, 0);
    m_cambiarA = new QLineEdit(this);
    m_cambiarA->setObjectName(QStringLiteral("txtCambiarA"));
    g->addWidget(m_cambiarA, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Sugerencias:"), this), 3, 0, Qt::AlignTop);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(QStringLiteral("lstSugerencias"));
    g->addWidget(m_lista, 3, 1);
    // Picking a suggestion only copies it to the edit field, where it can still be altered; a
    // double click applies it at once.
    connect(m_lista, &QListWidget::currentTextChanged, m_cambiarA, &QLineEdit::setText);
    connect(m_lista, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { Cambiar(it->text()); });
    auto* botones = new QVBoxLayout;
    auto boton = [&](const char* nombre, const char* texto, auto accion) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nombre));
        // Push buttons in a dialog are auto-default, so a focused one would take over the Enter
        // key; this leaves Enter in the edit field to "Cambiar".
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, accion);
        botones->addWidget(b);
        return b;
    };
    boton("cmdOmitir", "Omitir", [this] { Omitir(); });
    boton("cmdOmitirTodas", "Omitir todas", [this] { OmitirTodas(); });
    boton("cmdCambiar", "Cambiar", [this] { Cambiar(m_cambiarA->text()); })->setDefault(true);
    boton("cmdCambiarTodas", "Cambiar todas", [this] { CambiarTodas(m_cambiarA->text()); });
    botones->addStretch(1);
    boton("cmdCancelar", "Cancelar", [this] { reject(); });
    g->addLayout(botones, 0, 2, 4, 1);
    // This comes last because mostrar writes to the widgets created above. With no unknown word
    // the check ends here, and m_huboErrores keeps that first outcome, whatever the user does
    // later.
    siguiente(0);
    m_huboErrores = !terminado();
}

namespace {
std::function<void(FrmOrtografia*)>& antes() {
    static std::function<void(FrmOrtografia*)> f;
    return f;
}
} // namespace

// One function serves every dialog, and it replaces the modal loop in revisar; passing an empty
// one brings the loop back.
void FrmOrtografia::setAntesDeMostrar(std::function<void(FrmOrtografia*)> f) { antes() = std::move(f); }

int FrmOrtografia::revisar() {
    if (terminado()) return QDialog::Accepted;
    if (antes()) {
        antes()(this);
        // The function must answer every word through the public methods; if any is left, the
        // outcome is the same as a cancel.
        return terminado() ? QDialog::Accepted : QDialog::Rejected;
    }
    return exec();
}

QString FrmOrtografia::palabraActual() const { return terminado() ? QString() : m_texto.mid(m_actual, m_largo); }

QStringList FrmOrtografia::sugerenciasActuales() const {
    QStringList r;
    for (int i = 0; i < m_lista->count(); ++i) r << m_lista->item(i)->text();
    return r;
}

// Scans runs of letters from `desde`, so digits, hyphens and apostrophes separate words. In "la
// csa", the word at position 3 with length 3 is shown if unknown. Words under a "change all" are
// corrected in passing, without stopping; at the end m_actual becomes -1, which is what
// terminado() tests.
void FrmOrtografia::siguiente(int desde) {
    int i = desde;
    const int n = int(m_texto.size());
    while (i < n) {
        while (i < n && !letraDePalabra(m_texto.at(i))) ++i;
        int fin = i;
        while (fin < n && letraDePalabra(m_texto.at(fin))) ++fin;
        if (fin > i) {
            const QString p = m_texto.mid(i, fin - i);
            if (m_cambiarTodas.contains(p)) {
                // Positions refer to the text as first given. A replacement of another length
                // shifts what follows, so whoever applies the list should go from the last entry
                // to the first or keep track of the shift.
                m_correcciones << Correccion{i, fin - i, m_cambiarTodas.value(p)};
            } else if (!m_omitidas.contains(p) && !m_corrector.correcta(p)) {
                m_actual = i;
                m_largo = fin - i;
                mostrar();
                return;
            }
        }
        i = fin;
    }
    m_actual = -1;
    m_largo = 0;
    accept();
}

void FrmOrtografia::mostrar() {
    const QString p = palabraActual();
    m_palabra->setText(p);
    const int desde = qMax(0, m_actual - 30);
    m_contexto->setText(QStringLiteral("...") + m_texto.mid(desde, m_actual - desde) + QStringLiteral("<b>") + p.toHtmlEscaped() +
                        QStringLiteral("</b>") + m_texto.mid(m_actual + m_largo, 30).toHtmlEscaped() + QStringLiteral("..."));
    m_lista->clear();
    m_lista->addItems(m_corrector.sugerencias(p));
    // Set after the list is cleared and filled, because changes of its current row write into this
    // same field. Without suggestions the word itself is offered for editing.
    m_cambiarA->setText(m_lista->count() ? m_lista->item(0)->text() : p);
    if (m_lista->count()) m_lista->setCurrentRow(0);
}

void FrmOrtografia::Cambiar(const QString& nueva) {
    if (terminado()) return;
    // An empty or unchanged replacement records nothing and simply moves on, so a word cannot be
    // deleted this way.
    if (!nueva.isEmpty() && nueva != palabraActual()) m_correcciones << Correccion{m_actual, m_largo, nueva};
    siguiente(m_actual + m_largo);
}

void FrmOrtografia::CambiarTodas(const QString& nueva) {
    if (terminado()) return;
    // Stored before Cambiar, which moves on to another word and so changes palabraActual(). The
    // match is exact: a rule for "csa" does not touch "Csa".
    if (!nueva.isEmpty() && nueva != palabraActual()) m_cambiarTodas.insert(palabraActual(), nueva);
    Cambiar(nueva);
}

void FrmOrtografia::Omitir() {
    if (!terminado()) siguiente(m_actual + m_largo);
}

void FrmOrtografia::OmitirTodas() {
    if (terminado()) return;
    // Added before the search resumes, so that later occurrences with the same spelling and case
    // are already skipped.
    m_omitidas.insert(palabraActual());
    siguiente(m_actual + m_largo);
}

QString QuitarAcentosRtf(QString& texto) {
    static const char* const pares[][2] = {{"\\'e1", "a"}, {"\\'e9", "e"}, {"\\'ed", "i"}, {"\\'f3", "o"}, {"\\'fa", "u"},
                                           {"\\'c1", "A"}, {"\\'c9", "E"}, {"\\'cd", "I"}, {"\\'d3", "O"}, {"\\'da", "U"}};
    // Ignoring case also catches hexadecimal digits written in capitals: both canci\'f3n and
    // canci\'F3n become cancion. The caller's string is changed in place as well as returned, and
    // escapes outside the table are left alone.
    for (const auto& p : pares) texto.replace(QLatin1String(p[0]), QLatin1String(p[1]), Qt::CaseInsensitive);
    return texto;
}

} // namespace tv
