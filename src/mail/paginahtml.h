#pragma once
// A small reader of an HTML page's text for the mail that sends it: the BODY's background and the
// pictures' sources, each changeable in place, the rest of the text kept byte for byte. It is no
// HTML parser: tags are found by their names, attribute values quoted or bare, comments skipped.
#include <QList>
#include <QString>

namespace tv {

class PaginaHtml {
public:
    explicit PaginaHtml(QString html);

    const QString& html() const { return m_html; }
    // The BODY's background attribute (empty when there is none).
    QString fondo() const;
    void setFondo(const QString& valor);
    // The IMG tags, in the page's order.
    int imagenes() const { return int(m_imagenes.size()); }
    QString src(int i) const;
    void setSrc(int i, const QString& valor);

private:
    // Where an attribute's value sits in the text (without its quotes); inicio -1: no attribute.
    struct Valor {
        qsizetype inicio = -1, largo = 0;
        qsizetype finEtiqueta = -1; // where a missing attribute would be inserted
    };
    void leer();
    QString valor(const Valor& v) const;
    void reemplazar(Valor& v, const QString& nuevo, const QString& atributo);

    QString m_html;
    Valor m_fondo;
    QList<Valor> m_imagenes;
};

} // namespace tv
