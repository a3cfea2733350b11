#include "platform/dialogoarchivos.h"
#include "platform/guion_p.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QTreeView>

namespace tv {
namespace dialogoarchivos {
namespace {
Guion<Pedido, EleccionArchivos>& guion() {
    static Guion<Pedido, EleccionArchivos> g;
    return g;
}
// Where the next dialog starts when its caller names no folder.
QString& ultimaCarpeta() {
    static QString c;
    return c;
}
} // namespace

void scriptAnswers(const QList<EleccionArchivos>& respuestas) { guion().encolar(respuestas); }
void setHandler(std::function<EleccionArchivos(const Pedido&)> handler) { guion().setHandler(std::move(handler)); }
void stopScripting() {
    guion().detener();
    ultimaCarpeta().clear();
}
bool scripting() { return guion().activo(); }
const QList<Pedido>& shown() { return guion().mostrados(); }
int unexpected() { return guion().inesperados(); }
void clearShown() { guion().olvidar(); }
} // namespace dialogoarchivos

namespace {

// A part that is nothing but patterns ("*.docx", "*.jpg;*.png", "*.*"): no blank, no bracket. A
// description may carry its patterns in brackets ("Imagenes (*.bmp;*.jpg)"), and it is still a
// description.
bool sonPatrones(const QString& parte) {
    for (const QString& uno : parte.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString u = uno.trimmed();
        if (u.isEmpty() || u.contains(QLatin1Char(' ')) || u.contains(QLatin1Char('(')) || u.contains(QLatin1Char(')')))
            return false;
    }
    return parte.contains(QLatin1Char('*'));
}

// The description without the patterns it shows in its own closing brackets: the dialog shows
// the patterns it filters by there, once.
QString sinPatronesPropios(const QString& descripcion) {
    static const QRegularExpression propios(QStringLiteral("\\s*\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = propios.match(descripcion);
    if (!m.hasMatch() || !m.captured(1).contains(QLatin1Char('*'))) return descripcion;
    const QString resto = descripcion.left(m.capturedStart(0)).trimmed();
    return resto.isEmpty() ? descripcion : resto;
}

} // namespace

QStringList filtrosDialogo(const QString& filtro) {
    QStringList out;
    QString descripcion;
    QStringList patrones;
    bool tienePatrones = false; // the description has had its patterns part
    auto cerrar = [&] {
        if (descripcion.isEmpty() && patrones.isEmpty()) return;
        if (patrones.isEmpty()) patrones << QStringLiteral("*");
        out << (descripcion.isEmpty() ? patrones.join(QLatin1Char(' ')) : sinPatronesPropios(descripcion)) +
                   QStringLiteral(" (") + patrones.join(QLatin1Char(' ')) + QLatin1Char(')');
        descripcion.clear();
        patrones.clear();
        tienePatrones = false;
    };
    for (const QString& parte : filtro.split(QLatin1Char('|'))) {
        const QString p = parte.trimmed();
        if (p.isEmpty()) continue;
        // The suite writes description and patterns in pairs, so the part right after a
        // description is its patterns whatever it looks like; further parts that are only
        // patterns add to them.
        const bool dePar = !descripcion.isEmpty() && !tienePatrones;
        if (!dePar && !sonPatrones(p)) {
            cerrar();
            descripcion = p;
            continue;
        }
        tienePatrones = true;
        for (const QString& uno : p.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString u = uno.trimmed();
            // Names on this system are case-sensitive: "*.PDF" also finds "contrato.pdf".
            for (const QString& v : {u.toLower(), u.toUpper()})
                if (!patrones.contains(v)) patrones << v;
        }
    }
    cerrar();
    return out;
}

namespace {

// The file list writes sizes and dates in the machine's own regional form ("16 Dec" on a machine
// set to none); the program's dates are Argentine ones.
class FechasDelPrograma : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& i, int role) const override {
        const QVariant v = QIdentityProxyModel::data(i, role);
        auto* archivos = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !archivos || v.toString().isEmpty()) return v;
        const QModelIndex origen = mapToSource(i);
        switch (i.column()) {
        case 1: return QLocale().formattedDataSize(archivos->size(origen));
        case 3: return QLocale().toString(archivos->lastModified(origen), QLocale::ShortFormat);
        default: return v;
        }
    }
};

// The dialog within the screen and its list of files with every column whole (name, size, type,
// date): on a 1024 x 768 screen the default widths cut the size and the type.
void ajustarAPantalla(QFileDialog& d) {
    if (auto* lista = d.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* h = lista->header();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < h->count(); ++c) h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    const QScreen* pantalla = d.screen() ? d.screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    const QRect libre = pantalla->availableGeometry();
    d.resize(qMin(qMax(d.width(), 800), libre.width() * 9 / 10), qMin(qMax(d.height(), 480), libre.height() * 8 / 10));
}

EleccionArchivos mostrar(dialogoarchivos::Pedido p) {
    using namespace dialogoarchivos;
    // A miss answers as a cancel.
    if (scripting()) return guion().responder(std::move(p), &Pedido::respuesta, EleccionArchivos::cancelado());
    QString inicio = p.carpeta.isEmpty() ? ultimaCarpeta() : p.carpeta;
    if (p.tipo == Tipo::Guardar && !p.sugerido.isEmpty())
        inicio = QFileInfo(p.sugerido).isAbsolute() ? p.sugerido : QDir(inicio).filePath(p.sugerido);
    QFileDialog d(QApplication::activeWindow(), p.titulo, inicio);
    d.setProxyModel(new FechasDelPrograma(&d));
    d.setNameFilters(filtrosDialogo(p.filtro));
    if (p.tipo == Tipo::Guardar) {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
    } else {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(p.tipo == Tipo::AbrirVarios ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    ajustarAPantalla(d);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return EleccionArchivos::cancelado();
    const QStringList elegidos = d.selectedFiles();
    ultimaCarpeta() = QFileInfo(elegidos.first()).absolutePath();
    return EleccionArchivos::de(elegidos);
}

} // namespace

EleccionArchivos AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta) {
    return mostrar({dialogoarchivos::Tipo::Abrir, titulo, filtro, carpeta, QString(), {}});
}

EleccionArchivos AbrirArchivos(const QString& titulo, const QString& filtro, const QString& carpeta) {
    return mostrar({dialogoarchivos::Tipo::AbrirVarios, titulo, filtro, carpeta, QString(), {}});
}

EleccionArchivos GuardarArchivo(const QString& titulo, const QString& filtro, const QString& carpeta, const QString& sugerido) {
    return mostrar({dialogoarchivos::Tipo::Guardar, titulo, filtro, carpeta, sugerido, {}});
}

} // namespace tv
