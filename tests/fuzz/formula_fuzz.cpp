// Fuzz target: the report formula reader. A text is read or refused with the report error; what
// is read can be written as a condition and evaluated on a row.
#include "platform/runtimeerror.h"
#include "printing/reports/errorreporte.h"
#include "printing/reports/formula.h"
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv::reportes;
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const Formula f = Formula::leer(texto);
        QVariantList parametros;
        const QHash<QString, QString> asignaciones;
        f.sql([](const CampoRef& c) { return c.clave(); }, parametros, asignaciones);
        f.evaluar([](const CampoRef& c) { return QVariant(c.campo); }, asignaciones);
        (void)f.campos();
    } catch (const tv::RuntimeError& e) {
        if (e.number != kErrorReporte) __builtin_trap();
    }
    return 0;
}
