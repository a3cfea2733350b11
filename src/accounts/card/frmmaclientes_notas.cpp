// The notes of the account: the toolbar above the rich-text box and its spelling check.
#include "accounts/card/frmmaclientes.h"
#include "common/text/comparar.h"
#include "ui/ortografia/ortografia.h"
#include "platform/msgbox.h"
#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace tv {

namespace {

// Builds the command bar above the account's rich-text note, applies each command to the note, and
// runs a spelling check that writes the accepted corrections back into it. construirNotas makes
// one action per named entry of kBotones, and a click carries that entry's clave to
// Toolbar1_ButtonClick, which picks the command by comparing the text. The clave is thus the only
// link between table and handler: one that the handler does not name falls into its last branch,
// the font dialog.
struct Boton {
    const char* clave;
    const char* ayuda;
    const char* texto;
};

// The order here is the order on the bar, and an entry with a null clave becomes a separator. The
// captions and hints hold accented letters and are read as UTF-8; the keys are read as Latin-1 and
// so must stay plain ASCII.
const Boton kBotones[] = {
    {"Cut", "Cortar", "Cortar"},
    {"Copy", "Copiar", "Copiar"},
    {"Paste", "Pegar", "Pegar"},
    {nullptr, nullptr, nullptr},
    {"Spell Check", "Corrector ortografico", "ABC"},
    {"Bold", "Bold", "N"},
    {"Italic", "Italic", "K"},
    {"Underline", "Underline", "S"},
    {nullptr, nullptr, nullptr},
    {"Align Left", "Alinear Izquierda", "Izq"},
    {"Center", "Centrar", "Centro"},
    {"Align Right", "Alinear Derecha", "Der"},
    {nullptr, nullptr, nullptr},
    {"Font", "Fuente", "Fuente"},
    {"Font Color", "Color", "Color"},
    {"Bullets", "Insertar Viñetas", "Viñetas"},
};

// Whether every character of the selection (or the one at the caret) has the property.
bool todaLaSeleccion(const QTextCursor& c, const std::function<bool(const QTextCharFormat&)>& tiene) {
    if (!c.hasSelection()) return tiene(c.charFormat());
    // A cursor's charFormat is that of the character before it, so character p is read from
    // position p + 1. For a selection from 4 to 7, k stops at 5, 6 and 7 and reads characters 4, 5
    // and 6. Moving a separate cursor leaves the clerk's selection alone.
    QTextCursor k(c.document());
    for (int p = c.selectionStart(); p < c.selectionEnd(); ++p) {
        k.setPosition(p + 1);
        if (!tiene(k.charFormat())) return false;
    }
    return true;
}

} // namespace

void FrmMaClientes::construirNotas() {
    Toolbar1 = new QToolBar(frmObs);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->setIconSize(QSize(16, 16));
    // An action group is exclusive by default, so checking one alignment unchecks the other two.
    auto* alineacion = new QActionGroup(Toolbar1);
    for (const Boton& b : kBotones) {
        if (!b.clave) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.texto));
        a->setObjectName(QString::fromLatin1(b.clave));
        a->setData(QString::fromLatin1(b.clave));
        a->setToolTip(QString::fromUtf8(b.ayuda));
        const QString clave = QString::fromLatin1(b.clave);
        if (clave.startsWith(QLatin1String("Align")) || clave == QLatin1String("Center")) {
            a->setCheckable(true);
            alineacion->addAction(a);
        }
        if (clave == QLatin1String("Bold") || clave == QLatin1String("Italic") || clave == QLatin1String("Underline")) {
            QFont f = a->font();
            f.setBold(clave == QLatin1String("Bold"));
            f.setItalic(clave == QLatin1String("Italic"));
            f.setUnderline(clave == QLatin1String("Underline"));
            a->setFont(f);
        }
        // The key is captured by value, since the loop's string is gone by the time the action is
        // triggered.
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar1_ButtonClick(clave); });
    }
    if (auto* v = qobject_cast<QVBoxLayout*>(frmObs->layout())) v->insertWidget(0, Toolbar1);
}

void FrmMaClientes::Toolbar1_ButtonClick(const QString& Key) {
    QTextEdit* nota = RtxtObsNota;
    // This is a copy of the box's cursor: edits made through it reach the document, but moving it
    // would not move the visible caret.
    QTextCursor c = nota->textCursor();
    auto es = [&](const char* k) { return igualTexto(Key, k); };
    if (es("Cut")) {
        nota->cut();
    } else if (es("Copy")) {
        nota->copy();
    } else if (es("Paste")) {
        nota->paste();
    } else if (es("Bold") || es("Italic") || es("Underline")) {
        // Only the property being switched is set in f, so the merge leaves colour, size and the
        // other styles of a mixed selection as they were. The switch turns the style off only if
        // the whole selection has it: with "one" bold and "two" normal, the first click makes both
        // bold and the second makes both normal.
        QTextCharFormat f;
        if (es("Bold"))
            f.setFontWeight(todaLaSeleccion(c, [](const QTextCharFormat& x) { return x.fontWeight() >= QFont::Bold; })
                                ? QFont::Normal
                                : QFont::Bold);
        else if (es("Italic")) f.setFontItalic(!todaLaSeleccion(c, [](const QTextCharFormat& x) { return x.fontItalic(); }));
        else f.setFontUnderline(!todaLaSeleccion(c, [](const QTextCharFormat& x) { return x.fontUnderline(); }));
        nota->mergeCurrentCharFormat(f);
    } else if (es("Align Left")) {
        nota->setAlignment(Qt::AlignLeft);
    } else if (es("Center")) {
        nota->setAlignment(Qt::AlignHCenter);
    } else if (es("Align Right")) {
        nota->setAlignment(Qt::AlignRight);
    } else if (es("Spell Check")) {
        CorregirOrtografiaNota();
    } else if (es("Font Color")) {
        const QColor color = QColorDialog::getColor(nota->textColor(), this, QStringLiteral("Color"));
        // A cancelled colour dialog returns an invalid colour, and the text keeps the one it had.
        if (color.isValid()) nota->setTextColor(color);
    } else if (es("Bullets")) {
        if (QTextList* l = c.currentList()) {
            l->remove(c.block());
            // The format is read after the block has left the list, because removal moves the
            // list's indentation into the block; setting it to 0 brings the paragraph back to the
            // margin.
            QTextBlockFormat bf = c.blockFormat();
            bf.setIndent(0);
            c.setBlockFormat(bf);
        } else {
            c.createList(QTextListFormat::ListDisc);
        }
    } else {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, nota->currentFont(), this, QStringLiteral("Fuente"));
        if (ok) {
            // Only family and size are taken from the chosen font; bold, italic and underline stay
            // as each character has them.
            QTextCharFormat cf;
            cf.setFontFamilies({f.family()});
            cf.setFontPointSize(f.pointSizeF());
            nota->mergeCurrentCharFormat(cf);
        }
    }
}

void FrmMaClientes::CorregirOrtografiaNota() {
    Corrector* corrector = Corrector::espanol();
    if (!corrector) {
        MsgBox(QStringLiteral("No se encontro el diccionario de español para revisar la ortografia."), vbInformation,
               QStringLiteral("Aviso"));
        return;
    }
    QTextDocument* doc = RtxtObsNota->document();
    // The dialog works on the plain text as it is now, and its corrections are places in that
    // text. The note must not change between here and the loop below, or they would point at other
    // words.
    FrmOrtografia d(doc->toPlainText(), *corrector, this);
    if (!d.huboErrores()) {
        MsgBox(QStringLiteral("La revision ortografica ha finalizado."), vbInformation, QStringLiteral("Aviso"));
        return;
    }
    d.revisar();
    // The changes accepted (also those before a cancel), last first so that earlier places
    // stay where they were; each keeps the look of the word it replaces.
    QList<Correccion> cambios = d.Correcciones();
    std::sort(cambios.begin(), cambios.end(), [](const Correccion& a, const Correccion& b) { return a.posicion > b.posicion; });
    QTextCursor c(doc);
    // The edit block joins all the replacements into one undo step.
    c.beginEditBlock();
    for (const Correccion& k : std::as_const(cambios)) {
        // One place into the word, the cursor gives the format of the word's first character; at
        // k.posicion it would give that of the character before it, often a space with another
        // look.
        c.setPosition(k.posicion + 1);
        const QTextCharFormat f = c.charFormat();
        c.setPosition(k.posicion);
        c.setPosition(k.posicion + k.largo, QTextCursor::KeepAnchor);
        c.insertText(k.reemplazo, f);
    }
    c.endEditBlock();
}

} // namespace tv
