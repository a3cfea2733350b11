/*
 * Returns the arguments joined by blanks, unless a line was fixed beforehand; the optional lets an
 * empty fixed line still win over the program's own arguments.
 */
#include "controls/lineacomando.h"
#include <QCoreApplication>
#include <QStringList>
#include <optional>

namespace tv {

namespace {
std::optional<QString>& lineaFijada() {
    static std::optional<QString> l;
    return l;
}
} // namespace

QString lineaComando() {
    if (lineaFijada()) return *lineaFijada();
    if (!QCoreApplication::instance()) return QString();
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

void fijarLineaComando(const QString* linea) {
    if (linea) lineaFijada() = *linea;
    else lineaFijada().reset();
}

} // namespace tv
