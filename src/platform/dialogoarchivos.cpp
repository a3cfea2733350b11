#include "platform/dialogoarchivos.h"
#include "platform/guion_p.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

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

QStringList filtrosDialogo(const QString& filtro) {
    QStringList out;
    QString descripcion;
    QStringList patrones;
    auto cerrar = [&] {
        if (descripcion.isEmpty() && patrones.isEmpty()) return;
        if (patrones.isEmpty()) patrones << QStringLiteral("*");
        out << (descripcion.isEmpty() ? patrones.join(QLatin1Char(' ')) : descripcion) + QStringLiteral(" (") +
                   patrones.join(QLatin1Char(' ')) + QLatin1Char(')');
        descripcion.clear();
        patrones.clear();
    };
    for (const QString& parte : filtro.split(QLatin1Char('|'))) {
        const QString p = parte.trimmed();
        if (p.isEmpty()) continue;
        if (!p.contains(QLatin1Char('*'))) {
            cerrar();
            descripcion = p;
            continue;
        }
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

EleccionArchivos mostrar(dialogoarchivos::Pedido p) {
    using namespace dialogoarchivos;
    // A miss answers as a cancel.
    if (scripting()) return guion().responder(std::move(p), &Pedido::respuesta, EleccionArchivos::cancelado());
    QString inicio = p.carpeta.isEmpty() ? ultimaCarpeta() : p.carpeta;
    if (p.tipo == Tipo::Guardar && !p.sugerido.isEmpty())
        inicio = QFileInfo(p.sugerido).isAbsolute() ? p.sugerido : QDir(inicio).filePath(p.sugerido);
    QFileDialog d(QApplication::activeWindow(), p.titulo, inicio);
    d.setNameFilters(filtrosDialogo(p.filtro));
    if (p.tipo == Tipo::Guardar) {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
    } else {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(p.tipo == Tipo::AbrirVarios ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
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
