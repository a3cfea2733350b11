#include "common/text/runerr.h"

namespace tv::runerr {

QString text(int number) {
    switch (number) {
    case Overflow: return QStringLiteral("Desbordamiento");
    case SubscriptOutOfRange: return QStringLiteral("El subíndice está fuera del intervalo");
    case TypeMismatch: return QStringLiteral("No coinciden los tipos");
    case FileNotFound: return QStringLiteral("No se ha encontrado el archivo");
    case PathNotFound: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case ObjectNotSet: return QStringLiteral("Variable de tipo Object o la variable de bloque With no está establecida");
    case ObjectRequired: return QStringLiteral("Se requiere un objeto");
    case KeyExists: return QStringLiteral("Esta clave ya está asociada con un elemento de esta colección");
    case InvalidPicture: return QStringLiteral("La imagen no es válida");
    default: return QStringLiteral("Error %1").arg(number);
    }
}

void raise(int number) { throw RuntimeError(number, text(number)); }

} // namespace tv::runerr
