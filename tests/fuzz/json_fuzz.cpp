// Fuzz target: the JSON reader. Every value it gives can be walked as a caller walks it, no
// deeper than its nesting limit.
#include "common/text/json.h"
#include <QString>
#include <cstddef>
#include <cstdint>

namespace {
// Walks everything the reader gave, as a caller would read it.
int recorrer(const QVariant& v, int nivel) {
    if (nivel > JSON::kMaxAnidamiento + 1) __builtin_trap();
    int n = 1;
    if (auto d = JSON::comoDiccionario(v)) {
        for (const QString& k : d->Keys()) n += recorrer(d->value(k), nivel + 1);
    } else if (auto c = JSON::comoColeccion(v)) {
        for (int i = 1; i <= c->Count(); ++i) n += recorrer(c->Item(i), nivel + 1);
    } else {
        (void)v.toString();
    }
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both readings of the bytes: as UTF-8 text and as UTF-16 code units (lone surrogates too).
    const QString utf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString utf16(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    for (const QString& texto : {utf8, utf16}) {
        const QVariant r = JSON::JsonParse(texto);
        const QString errores = JSON::JsonErrores();
        if (!r.isValid() && errores != QLatin1String("Invalid JSON")) __builtin_trap();
        recorrer(r, 0);
    }
    return 0;
}
