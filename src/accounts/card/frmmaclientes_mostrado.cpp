// What the card showed of the account it read: the state of each box that feeds a column the save
// writes, taken when the account is shown and again once it is saved. A box whose state is the
// same at the save was not touched by the clerk: its column is written as it was read (that is,
// not written at all), so a value nobody changed never turns into what an empty list or a blank
// box would give. And the captions by which the clerk knows the fields the save names.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/celdas_p.h"
#include "common/text/comparar.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QHash>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

namespace tv {

namespace {

// The HTML of a rich-text box's document, made again only once the document changed: a pass takes
// the box's state when the account is shown, at the save and once saved, and the HTML of a
// document is not cheap to make. It lives as a child of its document, so it goes with it.
class HtmlDocumento : public QObject {
public:
    explicit HtmlDocumento(QTextDocument* doc) : QObject(doc), m_doc(doc) {
        connect(doc, &QTextDocument::contentsChange, this, [this] { m_vigente = false; });
    }
    QString html() {
        if (!m_vigente) {
            m_html = m_doc->toHtml();
            m_vigente = true;
        }
        return m_html;
    }

private:
    QTextDocument* m_doc;
    QString m_html;
    bool m_vigente = false;
};

QString htmlMostrado(const QTextEdit* t) {
    static QHash<const QTextDocument*, QPointer<HtmlDocumento>> guardados;
    QTextDocument* doc = t->document();
    QPointer<HtmlDocumento>& g = guardados[doc];
    if (!g) {
        // A document at the address of one gone has its own.
        if (guardados.size() > 64) guardados.removeIf([](const auto& e) { return e.value().isNull(); });
        g = new HtmlDocumento(doc);
    }
    return g->html();
}

// A box's state as the clerk sees it.
QString estadoMostrado(const QWidget* w) {
    // Most of the card's boxes are line boxes: theirs is their text (as textoControl reads it).
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (const auto* c = qobject_cast<const QCheckBox*>(w)) return QString::number(int(c->checkState()));
    if (const auto* r = qobject_cast<const QRadioButton*>(w)) return r->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return QString::number(c->currentIndex()) + QLatin1Char('|') + c->currentText();
    if (const auto* g = qobject_cast<const QTableWidget*>(w)) {
        QStringList filas;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList f;
            for (int c = 0; c < g->columnCount(); ++c) f << celda(g, r, c);
            const QTableWidgetItem* it = g->item(r, 0);
            f << (it ? it->data(Qt::UserRole).toString() : QString());
            filas << f.join(QLatin1Char('\t'));
        }
        return filas.join(QLatin1Char('\n'));
    }
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return htmlMostrado(t);
    return textoControl(w);
}

// A caption as a name: without its accelerator mark, its closing colon or full stop.
QString sinAdornos(QString t) {
    t.remove(QLatin1Char('&'));
    t = t.trimmed();
    while (t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('.'))) t = t.chopped(1).trimmed();
    return t;
}

} // namespace

QList<QWidget*> FrmMaClientes::cajasMostradas() const {
    QList<QWidget*> l = txtFields().elementos();
    l += ChkFields().elementos();
    for (QWidget* w : std::initializer_list<QWidget*>{CmbMoneda,   txtImputacion, ChkVerEnCpte, MSFlexGrid5,     MSFlexGrid1,
                                                      CmbConcepto, Opt00,         Opt01,        Opt02,           OptSi,
                                                      OptNo,       RtxtObsNota,   txtConcepto,  cboPeriodicidad, cboTC,
                                                      chkActivo,   TxtUltimoMov,  cboUnegocio,  ChkEfc,          ChkLiberar})
        if (w) l << w;
    return l;
}

void FrmMaClientes::tomarLoMostrado() {
    const QList<QWidget*> cajas = cajasMostradas();
    // Made whole at once: a hash grown box by box is laid out again several times on every open.
    QHash<const QWidget*, QString> mostrado;
    mostrado.reserve(cajas.size());
    for (QWidget* w : cajas) mostrado.insert(w, estadoMostrado(w));
    m_mostrado = std::move(mostrado);
}

bool FrmMaClientes::sinTocar(std::initializer_list<const QWidget*> cajas) const {
    for (const QWidget* w : cajas) {
        const auto it = m_mostrado.constFind(w);
        if (!w || it == m_mostrado.cend() || *it != estadoMostrado(w)) return false;
    }
    return true;
}

QString FrmMaClientes::tituloDeColumna(const QString& tabla, const QString& columna) const {
    // The columns whose box carries no caption of its own, by the caption of the place it sits in.
    static const char* const kTitulos[][3] = {{"MA_CUENTAS_AUTOCPTES", "TC", "Tipo de Comprobante"},
                                              {"MA_CUENTAS_AUTOCPTES", "CONCEPTO", "Concepto"},
                                              {"MA_CUENTAS_AUTOCPTES", "PERIODICIDAD", "Periodicidad"},
                                              {"MA_CUENTAS_AUTOCPTES", "FechaUltMov", "Ultimo Movimiento"},
                                              {"MA_CUENTAS_AUTOCPTES", "ACTIVO", "Activo"},
                                              {"MA_CUENTAS_AUTOCPTES", "UNEGOCIO", "Unid. Negocio"},
                                              {"TA_CONFIGURACION", "VALOR", "Comprobante para facturación automática: EFC"},
                                              {"MA_CUENTASOBS", "concepto", "Situacion IIBB"},
                                              {"MA_CUENTASOBS", "situacionib", "Situacion IIBB"},
                                              {"MA_CUENTASOBS", "nroconstancia", "Situacion IIBB"},
                                              {"MA_CUENTASOBS", "convenio", "Insc. en Convenio"},
                                              {"MA_CUENTASOBS", "NOTA", "Observaciones"},
                                              {"", "DESCRIPCION", "Razon Social"},
                                              {"", "Razon_Social", "Razon Social"},
                                              {"", "MANUAL", "Notas"},
                                              {"", "Moneda", "Moneda predeterminada"},
                                              {"", "CodigoImputacion", "Imputación"},
                                              {"", "Dada_De_Baja", "Dada de baja"},
                                              {"", "TipoVista", "Tipo de cuenta"},
                                              {"", "IDLista", "Lista de Precios"},
                                              {"", "Clase", "Clase Precio"},
                                              {"", "CuentaPrincipal", "Transportista"}};
    for (const auto& t : kTitulos)
        if ((!*t[0] || igualTextoRecortado(tabla, t[0])) && igualTextoRecortado(columna, t[1])) return QString::fromUtf8(t[2]);
    if (columna.trimmed().startsWith(QLatin1String("P_"), Qt::CaseInsensitive)) return columna.trimmed().mid(2);
    for (QWidget* w : txtFields().elementos()) {
        if (!igualTexto(dataField(w).trimmed(), columna.trimmed())) continue;
        if (const auto* l = qobject_cast<const QLabel*>(w->property("tvEtiqueta").value<QObject*>());
            l && !sinAdornos(l->text()).isEmpty())
            return sinAdornos(l->text());
        if (!w->toolTip().trimmed().isEmpty()) return w->toolTip().trimmed();
    }
    for (QWidget* w : ChkFields().elementos())
        if (igualTexto(dataField(w).trimmed(), columna.trimmed()))
            if (const auto* c = qobject_cast<const QCheckBox*>(w)) return sinAdornos(c->text());
    // A column no box shows by name (a custom one written by the card): its name in words.
    return QString(columna).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
}

} // namespace tv
