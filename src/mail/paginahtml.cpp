#include "mail/paginahtml.h"
#include <QRegularExpression>

namespace tv {

namespace {

// The pattern of one attribute inside a tag's text, compiled once for the program's life.
QRegularExpression patronAtributo(const QString& nombre) {
    return QRegularExpression(QStringLiteral("[\\s\"']") + QRegularExpression::escape(nombre) +
                                  QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))"),
                              QRegularExpression::CaseInsensitiveOption);
}

// An attribute inside one tag's text: its value's place relative to the tag's start.
bool buscarAtributo(const QString& etiqueta, bool cuerpo, qsizetype& inicio, qsizetype& largo) {
    static const QRegularExpression fondo = patronAtributo(QStringLiteral("background"));
    static const QRegularExpression fuente = patronAtributo(QStringLiteral("src"));
    const QRegularExpressionMatch m = (cuerpo ? fondo : fuente).match(etiqueta);
    if (!m.hasMatch()) return false;
    for (int g = 1; g <= 3; ++g)
        if (m.capturedStart(g) >= 0) {
            inicio = m.capturedStart(g);
            largo = m.capturedLength(g);
            return true;
        }
    return false;
}

} // namespace

PaginaHtml::PaginaHtml(QString html) : m_html(std::move(html)) { leer(); }

void PaginaHtml::leer() {
    m_fondo = Valor{};
    m_imagenes.clear();
    static const QRegularExpression etiquetas(QStringLiteral("<!--.*?-->|<(body|img)\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
    bool conCuerpo = false;
    for (auto it = etiquetas.globalMatch(m_html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(1) < 0) continue; // a comment
        const QString etiqueta = m.captured(0);
        Valor v;
        v.finEtiqueta = m.capturedEnd(0) - (etiqueta.endsWith(QLatin1String("/>")) ? 2 : 1);
        const bool cuerpo = m.captured(1).compare(QLatin1String("body"), Qt::CaseInsensitive) == 0;
        qsizetype ini = 0, largo = 0;
        if (buscarAtributo(etiqueta, cuerpo, ini, largo)) {
            v.inicio = m.capturedStart(0) + ini;
            v.largo = largo;
        }
        if (cuerpo) {
            // The first BODY is the page's.
            if (!conCuerpo) m_fondo = v;
            conCuerpo = true;
        } else {
            m_imagenes << v;
        }
    }
}

QString PaginaHtml::valor(const Valor& v) const { return v.inicio < 0 ? QString() : m_html.mid(v.inicio, v.largo); }

void PaginaHtml::reemplazar(Valor& v, const QString& nuevo, const QString& atributo) {
    const QString valorEscrito = QString(nuevo).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    QString escrito = valorEscrito;
    qsizetype donde = 0, quitado = 0, valorEn = 0;
    if (v.inicio >= 0) {
        // A bare value gains quotes only when it needs them; a quoted one keeps its own.
        const QChar antes = v.inicio > 0 ? m_html.at(v.inicio - 1) : QChar();
        const bool comillas = antes != QLatin1Char('"') && antes != QLatin1Char('\'');
        donde = v.inicio;
        quitado = v.largo;
        valorEn = donde + (comillas ? 1 : 0);
        if (comillas) escrito = QLatin1Char('"') + escrito + QLatin1Char('"');
    } else if (v.finEtiqueta >= 0) {
        donde = v.finEtiqueta;
        valorEn = donde + atributo.size() + 3;
        escrito = QLatin1Char(' ') + atributo + QStringLiteral("=\"") + escrito + QLatin1Char('"');
    } else {
        return;
    }
    m_html.replace(donde, quitado, escrito);
    // The text after the change moves by the difference; the page is not read again, which made a
    // page with many pictures cost the square of their number.
    const qsizetype delta = escrito.size() - quitado;
    const auto mover = [&](Valor& w) {
        if (w.inicio > donde) w.inicio += delta;
        if (w.finEtiqueta >= donde) w.finEtiqueta += delta;
    };
    mover(m_fondo);
    for (Valor& w : m_imagenes) mover(w);
    v.inicio = valorEn;
    v.largo = valorEscrito.size();
}

QString PaginaHtml::fondo() const { return valor(m_fondo); }
void PaginaHtml::setFondo(const QString& v) { reemplazar(m_fondo, v, QStringLiteral("background")); }
QString PaginaHtml::src(int i) const { return i >= 0 && i < m_imagenes.size() ? valor(m_imagenes[i]) : QString(); }
void PaginaHtml::setSrc(int i, const QString& v) {
    if (i >= 0 && i < m_imagenes.size()) reemplazar(m_imagenes[i], v, QStringLiteral("src"));
}

} // namespace tv
