/*
 * Reads the selection formulas of reports into a tree of nodes and uses that tree in two ways: sql
 * writes it as a condition with bound values, evaluar works it out in memory on the values of a
 * row. Lector cuts the text into tokens and builds the tree as it goes; a text it cannot read ends
 * in the report error. The two uses have to agree on what a comparison means, so a change to
 * comparar or to the writing of comparisons concerns both. The readers of field names, sort fields
 * and assignments at the end share the same notation and errors.
 */
#include "printing/reports/formula.h"
#include "printing/reports/errorreporte.h"
#include "common/text/decimal.h"
#include "platform/variant.h"
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace tv::reportes {

// A leaf (Campo, Asignado, Texto, Numero) has neither a nor b, No has only a, and Comparacion, Y
// and O have both. Nodes are handed on as pointers to const, so a tree is not changed once built
// and may be shared.
struct Formula::Nodo {
    enum Tipo { Campo, Asignado, Texto, Numero, Comparacion, Y, O, No };
    Tipo tipo = Texto;
    CampoRef campo;
    QString texto; // Texto: the value; Asignado: the name (upper case); Comparacion: the operator
    QVariant numero;
    std::shared_ptr<const Nodo> a, b;
    int altura = 1; // the levels of the tree under it, itself included
};

namespace {

using NodoPtr = std::shared_ptr<const Formula::Nodo>;

// Numbers for the formula's arithmetic: the number kinds, booleans and the money type.
bool esNumerico(const QVariant& v) {
    // A boolean takes part as 0 or 1, the way QVariant converts it to double.
    return tv::esTipoNumerico(v) || v.typeId() == QMetaType::Bool || v.userType() == qMetaTypeId<tv::Decimal>();
}
bool esFecha(const QVariant& v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }
// Leading blanks stay and count in a comparison: "FC  " becomes "FC", but "   1" remains different
// from "1".
QString sinBlancosFinales(QString s) {
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    s.truncate(n);
    return s;
}

// ---- reading ----

// Reading, writing and evaluating a formula go down its tree one call per level: a tree deeper
// than this (NOT NOT NOT ..., a long chain of AND, parentheses in parentheses) is refused before
// it can use up the stack. No formula a person writes comes near it.
constexpr int kMaxNiveles = 500;

// The unit avanzar hands to the grammar. A fresh Token is of type Fin, which is how the end of the
// text is reported.
struct Token {
    enum Tipo { Fin, Campo, Asignado, Texto, Numero, Operador, Abre, Cierra, Palabra };
    Tipo tipo = Fin;
    QString texto; // as written (for messages)
    QString valor; // Texto: content; Operador: the operator; Palabra: upper case; Asignado: the name
    CampoRef campo;
};

// Recursive descent with one token of look-ahead: formula calls o, o calls y, y calls no, and no
// calls valor or starts again at o inside parentheses. The deeper a method in that chain, the
// tighter its operator binds. m_tok holds the next token not yet used, and each grammar method
// returns with m_tok just past what it read.
class Lector {
public:
    explicit Lector(const QString& t) : m_t(t) { avanzar(); }

    // The whole text must be used up: in "{A.B} = 1 {A.C}" the condition ends at 1, and what
    // follows is refused instead of ignored.
    NodoPtr formula() {
        NodoPtr n = o();
        if (m_tok.tipo != Token::Fin) noEntiendo();
        return n;
    }

private:
    [[noreturn]] void demasiadosNiveles() {
        fallo(QStringLiteral("La formula %1 anida mas de %2 niveles de condiciones")
                  .arg(citar(m_t.trimmed().left(40) + QStringLiteral("...")), QString::number(kMaxNiveles)));
    }

    [[noreturn]] void noEntiendo() {
        // Quotes the text from the start of the current token. Nothing left there means that the
        // formula broke off, as in "{A.B} =", and gets its own message.
        const QString resto = m_t.mid(m_inicioTok).trimmed();
        if (resto.isEmpty()) fallo(QStringLiteral("La formula %1 esta incompleta").arg(citar(m_t)));
        fallo(QStringLiteral("La formula %1 no se entiende a partir de %2").arg(citar(m_t), citar(resto.left(40))));
    }

    void avanzar() {
        int i = m_pos;
        while (i < m_t.size() && m_t.at(i).isSpace()) ++i;
        // Set before the token is examined, because noEntiendo, called from many branches below,
        // quotes the text from here.
        m_inicioTok = i;
        m_tok = Token();
        if (i >= m_t.size()) {
            m_pos = i;
            return;
        }
        const QChar c = m_t.at(i);
        if (c == QLatin1Char('{')) {
            const int fin = m_t.indexOf(QLatin1Char('}'), i);
            if (fin < 0) {
                m_pos = i;
                noEntiendo();
            }
            const QString dentro = m_t.mid(i + 1, fin - i - 1).trimmed();
            m_tok.texto = m_t.mid(i, fin - i + 1);
            if (dentro.startsWith(QLatin1Char('@'))) {
                m_tok.tipo = Token::Asignado;
                // Upper case, because leerAsignaciones stores its names that way and the look-up
                // is exact.
                m_tok.valor = dentro.mid(1).trimmed().toUpper();
                if (m_tok.valor.isEmpty()) {
                    m_pos = i;
                    noEntiendo();
                }
            } else {
                m_tok.tipo = Token::Campo;
                m_tok.campo = leerCampo(m_tok.texto);
            }
            m_pos = fin + 1;
        } else if (c == QLatin1Char('\'')) {
            QString v;
            int j = i + 1;
            for (;;) {
                if (j >= m_t.size()) {
                    m_pos = i;
                    noEntiendo();
                }
                // Two quotes in a row stand for one inside the text, a single one closes it:
                // 'D''A' gives D'A. Reaching the end of the formula without a closing quote is an
                // error.
                if (m_t.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < m_t.size() && m_t.at(j + 1) == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                v += m_t.at(j++);
            }
            m_tok.tipo = Token::Texto;
            m_tok.valor = v;
            m_tok.texto = m_t.mid(i, j - i + 1);
            m_pos = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < m_t.size() && m_t.at(i + 1).isDigit())) {
            int j = i;
            while (j < m_t.size() && (m_t.at(j).isDigit() || m_t.at(j) == QLatin1Char('.'))) ++j;
            m_tok.tipo = Token::Numero;
            m_tok.texto = m_tok.valor = m_t.mid(i, j - i);
            // The loop takes digits and points alike, so "1.2.3" arrives here as one piece and is
            // refused whole.
            if (m_tok.valor.count(QLatin1Char('.')) > 1) {
                m_pos = i;
                noEntiendo();
            }
            m_pos = j;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.tipo = c == QLatin1Char('(') ? Token::Abre : Token::Cierra;
            m_tok.texto = c;
            m_pos = i + 1;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            QString op(c);
            if (i + 1 < m_t.size()) {
                const QChar d = m_t.at(i + 1);
                // The longer operators are tried before the single character is accepted,
                // otherwise "<=" would become "<" followed by a stray "=". The reversed "=<" is
                // read as "=" and then refused, since "<" cannot start a value.
                if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
                    (c == QLatin1Char('>') && d == QLatin1Char('=')))
                    op += d;
            }
            m_tok.tipo = Token::Operador;
            m_tok.texto = m_tok.valor = op;
            m_pos = i + int(op.size());
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // The word is taken to its end, so a name such as ORDEN is not mistaken for OR. Words
            // other than AND, OR and NOT also become tokens; it is the grammar that refuses them.
            int j = i;
            while (j < m_t.size() && (m_t.at(j).isLetterOrNumber() || m_t.at(j) == QLatin1Char('_'))) ++j;
            m_tok.tipo = Token::Palabra;
            m_tok.texto = m_t.mid(i, j - i);
            m_tok.valor = m_tok.texto.toUpper();
            m_pos = j;
        } else if (c == QLatin1Char('-') && i + 1 < m_t.size() &&
                   (m_t.at(i + 1).isDigit() || m_t.at(i + 1) == QLatin1Char('.'))) {
            int j = i + 1;
            while (j < m_t.size() && (m_t.at(j).isDigit() || m_t.at(j) == QLatin1Char('.'))) ++j;
            m_tok.tipo = Token::Numero;
            m_tok.texto = m_tok.valor = m_t.mid(i, j - i);
            m_pos = j;
        } else {
            m_tok.texto = c;
            m_pos = i;
            noEntiendo();
        }
    }

    // The word passed in must be upper case, as the token's valor is.
    bool palabra(const char* p) const { return m_tok.tipo == Token::Palabra && m_tok.valor == QLatin1String(p); }

    NodoPtr binario(Formula::Nodo::Tipo t, NodoPtr a, NodoPtr b) {
        auto n = std::make_shared<Formula::Nodo>();
        n->tipo = t;
        n->a = std::move(a);
        n->b = std::move(b);
        // The call counter in no does not see a long chain of AND or OR, which is read in a loop
        // but leans to the left and grows one level per operator. A comparison has height 2, so
        // 498 ANDs in a row reach 500 and pass, and one more is refused.
        n->altura = 1 + std::max(n->a ? n->a->altura : 0, n->b ? n->b->altura : 0);
        if (n->altura > kMaxNiveles) demasiadosNiveles();
        return n;
    }

    // OR binds loosest and groups from the left: "x OR y AND z" becomes x OR (y AND z), because
    // y() has already gathered the AND when it returns.
    NodoPtr o() {
        NodoPtr n = y();
        while (palabra("OR")) {
            avanzar();
            n = binario(Formula::Nodo::O, n, y());
        }
        return n;
    }
    NodoPtr y() {
        NodoPtr n = no();
        while (palabra("AND")) {
            avanzar();
            n = binario(Formula::Nodo::Y, n, no());
        }
        return n;
    }
    NodoPtr no() {
        // Each NOT and each parenthesis is a call deeper: counted before going down.
        struct Nivel {
            // Holds a reference to the reader's counter and gives the level back on every way out,
            // an exception included. The counter therefore measures present depth, not a total:
            // parentheses side by side do not add up.
            int& n;
            explicit Nivel(int& x) : n(x) { ++n; }
            ~Nivel() { --n; }
        } nivel(m_niveles);
        if (m_niveles > kMaxNiveles) demasiadosNiveles();
        if (palabra("NOT")) {
            avanzar();
            // NOT covers one condition only: "NOT {A.B} = 1 AND {A.C} = 2" denies the first
            // comparison and leaves the second alone.
            return binario(Formula::Nodo::No, no(), nullptr);
        }
        // Parentheses group conditions, not values: "({A.B}) = 1" is refused, because the inner
        // reading expects an operator where the ")" stands.
        if (m_tok.tipo == Token::Abre) {
            avanzar();
            NodoPtr n = o();
            if (m_tok.tipo != Token::Cierra) noEntiendo();
            avanzar();
            return n;
        }
        NodoPtr izq = valor();
        // A value alone is not a condition; an operator and a second value have to follow.
        if (m_tok.tipo != Token::Operador) noEntiendo();
        auto n = std::make_shared<Formula::Nodo>();
        n->tipo = Formula::Nodo::Comparacion;
        n->texto = m_tok.valor;
        avanzar();
        n->a = izq;
        n->b = valor();
        // Set by hand because this node is not made by binario: both sides are leaves of height 1.
        n->altura = 2;
        return n;
    }
    NodoPtr valor() {
        auto n = std::make_shared<Formula::Nodo>();
        switch (m_tok.tipo) {
        case Token::Campo:
            n->tipo = Formula::Nodo::Campo;
            n->campo = m_tok.campo;
            break;
        case Token::Asignado:
            n->tipo = Formula::Nodo::Asignado;
            n->texto = m_tok.valor;
            break;
        case Token::Texto:
            n->tipo = Formula::Nodo::Texto;
            n->texto = m_tok.valor;
            break;
        case Token::Numero: {
            n->tipo = Formula::Nodo::Numero;
            bool ok = false;
            // Whole numbers stay integers, so "15" is bound as 15 and not as 15.0. "1.5", or a
            // number too large for 64 bits, fails this conversion and becomes a double.
            const qlonglong entero = m_tok.valor.toLongLong(&ok);
            n->numero = ok ? QVariant(entero) : QVariant(m_tok.valor.toDouble());
            break;
        }
        default: noEntiendo();
        }
        avanzar();
        return n;
    }

    QString m_t;
    int m_pos = 0, m_inicioTok = 0, m_niveles = 0;
    Token m_tok;
};

// Collects from left to right, each field and name once, in order of first appearance. The null
// check ends the descent and also covers an empty formula.
void juntarCampos(const NodoPtr& n, QList<CampoRef>& campos, QStringList& asignados) {
    if (!n) return;
    if (n->tipo == Formula::Nodo::Campo && !campos.contains(n->campo)) campos << n->campo;
    if (n->tipo == Formula::Nodo::Asignado && !asignados.contains(n->texto)) asignados << n->texto;
    juntarCampos(n->a, campos, asignados);
    juntarCampos(n->b, campos, asignados);
}

// nombre must be in upper case, like the keys. A name without a value raises the error rather than
// reading as an empty text, which would silently change the rows selected.
QString asignacion(const QHash<QString, QString>& asignaciones, const QString& nombre) {
    const auto it = asignaciones.constFind(nombre);
    if (it == asignaciones.constEnd()) fallo(QStringLiteral("La formula {@%1} no tiene valor asignado").arg(nombre));
    return *it;
}

// Only a literal counts, blanks alone included: '' and '  ' are both empty here.
bool textoVacio(const NodoPtr& n) { return n->tipo == Formula::Nodo::Texto && n->texto.trimmed().isEmpty(); }

} // namespace

// ---- fields ----

bool esIdentificador(const QString& nombre) {
    // Blanks may stand inside a name, not at its end. Quotes, brackets and points do not fit the
    // pattern. Static, so the expression is built once.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*$"));
    return re.match(nombre).hasMatch() && !nombre.endsWith(QLatin1Char(' '));
}

CampoRef leerCampo(const QString& texto) {
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}'))) t = t.mid(1, t.size() - 2);
    // Splits at the first point. Without one, both names stay empty and fail the check below; with
    // two, as in A.B.C, the field would be "B.C", which is no identifier either.
    const int punto = int(t.indexOf(QLatin1Char('.')));
    CampoRef r;
    if (punto > 0) {
        r.tabla = t.left(punto).trimmed();
        r.campo = t.mid(punto + 1).trimmed();
    }
    if (!esIdentificador(r.tabla) || !esIdentificador(r.campo))
        fallo(QStringLiteral("El campo %1 no es TABLA.CAMPO").arg(citar(texto.trimmed())));
    return r;
}

// ---- Formula ----

Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(const Formula&) = default;
Formula& Formula::operator=(const Formula&) = default;

Formula Formula::leer(const QString& texto) {
    Formula f;
    // A blank text leaves the root null, which means no restriction: sql then returns "" and
    // evaluar answers true.
    if (!texto.trimmed().isEmpty()) f.m_raiz = Lector(texto).formula();
    return f;
}

bool Formula::vacia() const { return !m_raiz; }

QList<CampoRef> Formula::campos() const {
    QList<CampoRef> c;
    QStringList a;
    juntarCampos(m_raiz, c, a);
    return c;
}

QStringList Formula::nombresAsignados() const {
    QList<CampoRef> c;
    QStringList a;
    juntarCampos(m_raiz, c, a);
    return a;
}

QString Formula::sql(const std::function<QString(const CampoRef&)>& columna, QVariantList& parametros,
                     const QHash<QString, QString>& asignaciones) const {
    // A std::function rather than a plain lambda, because it has to call itself for the branches.
    // Each "?" it returns goes with one value appended to parametros at that moment.
    std::function<QString(const NodoPtr&)> escribir = [&](const NodoPtr& n) -> QString {
        switch (n->tipo) {
        case Nodo::Campo: return columna(n->campo);
        case Nodo::Asignado: parametros << asignacion(asignaciones, n->texto); return QStringLiteral("?");
        case Nodo::Texto: parametros << n->texto; return QStringLiteral("?");
        case Nodo::Numero: parametros << n->numero; return QStringLiteral("?");
        case Nodo::Y: {
            // The left side is written in a statement of its own so that its values are appended
            // before those of the right side. Inside one expression the order of the two calls
            // would not be guaranteed, and values could end up under the wrong marks.
            const QString a = escribir(n->a);
            return QLatin1Char('(') + a + QStringLiteral(" AND ") + escribir(n->b) + QLatin1Char(')');
        }
        case Nodo::O: {
            const QString a = escribir(n->a);
            return QLatin1Char('(') + a + QStringLiteral(" OR ") + escribir(n->b) + QLatin1Char(')');
        }
        case Nodo::No: return QStringLiteral("(NOT ") + escribir(n->a) + QLatin1Char(')');
        case Nodo::Comparacion: {
            const QString a = escribir(n->a);
            const QString b = escribir(n->b);
            QString s = a + QLatin1Char(' ') + n->texto + QLatin1Char(' ') + b;
            // A missing text reads as the empty one, as on the rows the reports evaluate.
            const bool vacioA = textoVacio(n->a) && n->b->tipo == Nodo::Campo;
            const bool vacioB = textoVacio(n->b) && n->a->tipo == Nodo::Campo;
            if (vacioA || vacioB) {
                // col is the text of a field and holds no mark, so repeating it needs no further
                // value. For {C.NOTA} = '' the result is (NOTA = ? OR NOTA IS NULL), and for <> it
                // is (NOTA <> ? AND NOTA IS NOT NULL), with the column written as columna gives
                // it. The parentheses added on return keep that OR from joining with a
                // neighbouring AND.
                const QString col = vacioA ? b : a;
                if (n->texto == QLatin1String("=")) s += QStringLiteral(" OR ") + col + QStringLiteral(" IS NULL");
                else if (n->texto == QLatin1String("<>")) s += QStringLiteral(" AND ") + col + QStringLiteral(" IS NOT NULL");
            }
            return QLatin1Char('(') + s + QLatin1Char(')');
        }
        }
        return QString();
    };
    return m_raiz ? escribir(m_raiz) : QString();
}

bool Formula::evaluar(const std::function<QVariant(const CampoRef&)>& valor, const QHash<QString, QString>& asignaciones) const {
    std::function<QVariant(const NodoPtr&)> ver = [&](const NodoPtr& n) -> QVariant {
        switch (n->tipo) {
        case Nodo::Campo: return valor(n->campo);
        case Nodo::Asignado: return asignacion(asignaciones, n->texto);
        case Nodo::Texto: return n->texto;
        case Nodo::Numero: return n->numero;
        // The right side is not evaluated when the left one decides, here and in the OR below. A
        // name without a value there raises its error only once a row gets that far.
        case Nodo::Y: return ver(n->a).toBool() && ver(n->b).toBool();
        case Nodo::O: return ver(n->a).toBool() || ver(n->b).toBool();
        case Nodo::No: return !ver(n->a).toBool();
        case Nodo::Comparacion: {
            const int c = comparar(ver(n->a), ver(n->b));
            const QString& op = n->texto;
            if (op == QLatin1String("=")) return c == 0;
            if (op == QLatin1String("<>")) return c != 0;
            if (op == QLatin1String("<")) return c < 0;
            if (op == QLatin1String("<=")) return c <= 0;
            if (op == QLatin1String(">")) return c > 0;
            // Lector produces six operators, so the one left here is ">=".
            return c >= 0;
        }
        }
        return false;
    };
    return !m_raiz || ver(m_raiz).toBool();
}

int comparar(const QVariant& a, const QVariant& b) {
    // A null on either side skips numbers and dates and is compared as the empty text: null equals
    // '' and comes before "0", so it is not equal to zero.
    const bool nulo = a.isNull() || b.isNull();
    // One numeric side is enough: the text "10" against the number 9 compares as 10 > 9, where
    // texts would put "10" first. If the other side does not convert, as "AB" against 5, the
    // comparison falls through to text.
    if (!nulo && (esNumerico(a) || esNumerico(b))) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (!nulo && esFecha(a) && esFecha(b)) {
        // A plain date converts to the start of its day, so it equals a date-time at midnight and
        // is less than one later that day.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString x = sinBlancosFinales(a.isNull() ? QString() : a.toString());
    const QString y = sinBlancosFinales(b.isNull() ? QString() : b.toString());
    // Letter case and trailing blanks do not count, so "fc  " equals "FC". The result of compare
    // may be any signed number and is reduced to -1, 0 or 1.
    const int c = x.compare(y, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- sort fields and assignments ----

QList<Orden> leerOrdenes(const QStringList& textos) {
    QList<Orden> r;
    for (const QString& t0 : textos) {
        const QString t = t0.trimmed();
        if (t.isEmpty()) continue;
        Orden o;
        QString resto = t;
        if (resto.startsWith(QLatin1Char('+')) || resto.startsWith(QLatin1Char('-'))) {
            // "-{A.B}" sorts descending and "+{A.B}" ascending; without a sign the field keeps the
            // default of Orden.
            o.descendente = resto.startsWith(QLatin1Char('-'));
            resto = resto.mid(1).trimmed();
        }
        // Checked here because leerCampo also accepts a field without braces.
        if (!resto.startsWith(QLatin1Char('{')) || !resto.endsWith(QLatin1Char('}')))
            fallo(QStringLiteral("El orden %1 no es +{TABLA.CAMPO} ni -{TABLA.CAMPO}").arg(citar(t)));
        o.campo = leerCampo(resto);
        r << o;
    }
    return r;
}

QHash<QString, QString> leerAsignaciones(const QStringList& textos) {
    // Reads entries of the form Nombre = 'piece' & 'piece'. For example, Titulo = 'Ventas ' &
    // 'D''A' stores the value "Ventas D'A" under TITULO. Blank entries are skipped, and a name
    // given twice keeps its last value.
    QHash<QString, QString> r;
    for (const QString& t0 : textos) {
        const QString t = t0.trimmed();
        if (t.isEmpty()) continue;
        // The first "=" separates name and value, so later ones inside the quoted text belong to
        // the value. With none, or with nothing before it, the name is empty and the entry is
        // refused.
        const int igual = int(t.indexOf(QLatin1Char('=')));
        const QString nombre = igual > 0 ? t.left(igual).trimmed() : QString();
        if (nombre.isEmpty() || nombre.contains(QLatin1Char('\'')) || nombre.contains(QLatin1Char('{')))
            fallo(QStringLiteral("La asignacion %1 no es Nombre = 'valor'").arg(citar(t)));
        QString valor;
        int i = igual + 1;
        bool pieza = true; // a quoted piece is expected next
        for (;;) {
            while (i < t.size() && t.at(i).isSpace()) ++i;
            if (i >= t.size()) break;
            if (pieza && t.at(i) == QLatin1Char('\'')) {
                int j = i + 1;
                for (;;) {
                    if (j >= t.size()) fallo(QStringLiteral("La asignacion %1 no cierra su texto").arg(citar(t)));
                    if (t.at(j) == QLatin1Char('\'')) {
                        if (j + 1 < t.size() && t.at(j + 1) == QLatin1Char('\'')) {
                            valor += QLatin1Char('\'');
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    valor += t.at(j++);
                }
                i = j + 1;
                // After a piece only "&" or the end is accepted, so 'a' 'b' without a joining "&"
                // is an error.
                pieza = false;
            } else if (!pieza && t.at(i) == QLatin1Char('&')) {
                ++i;
                pieza = true;
            } else {
                fallo(QStringLiteral("La asignacion %1 no se entiende a partir de %2").arg(citar(t), citar(t.mid(i))));
            }
        }
        // Still expecting a piece at the end means that there was none, or that the text stops
        // after an "&". An empty value has to be written as '' to be accepted.
        if (pieza) fallo(QStringLiteral("La asignacion %1 no tiene valor").arg(citar(t)));
        r.insert(nombre.toUpper(), valor);
    }
    return r;
}

} // namespace tv::reportes
