/*
 * Looks up this station's record in the order-printer file and leaves it in the global gComandera.
 * One table of members and widths drives the decoding: LeerComanderaPuesto reads blocks of kLargo
 * bytes, deBytes cuts them, and the station key and printer are compared without their padding.
 * The global is overwritten by each block read, matching or not, so a caller clears Encontrado
 * first and checks it before using the record.
 */
#include "printing/tools/comanderas.h"
#include "data/programa.h"
#include "data/session.h"
#include "lookup/archivos.h"
#include <QFile>

namespace tv {

RegComandera gComandera;

namespace {

// The fields in file order, with their widths (they add up to the record's 910 bytes).
struct Campo {
    QString RegComandera::*miembro;
    int ancho;
};
constexpr Campo kCampos[] = {
    {&RegComandera::Puesto, 254},
    {&RegComandera::Impresora, 150},
    {&RegComandera::Puerto, 5},
    {&RegComandera::Campo4, 2},
    {&RegComandera::ImprimeNombre, 1},
    {&RegComandera::NombreEmpresa, 150},
    {&RegComandera::ImprimeDireccion, 1},
    {&RegComandera::DireccionEmpresa, 150},
    {&RegComandera::ImprimeComprobante, 1},
    {&RegComandera::ImprimeCliente, 1},
    {&RegComandera::ImprimePie, 1},
    {&RegComandera::Pie, 150},
    {&RegComandera::Campo13, 1},
    {&RegComandera::Campo14, 20},
    {&RegComandera::Campo15, 20},
    {&RegComandera::DetalleDosLineas, 1},
    {&RegComandera::Campo17, 2},
};
constexpr int sumaAnchos() {
    int n = 0;
    for (const Campo& c : kCampos) n += c.ancho;
    return n;
}
// Stops the build when one width changes alone: deBytes derives each offset from the widths before
// it, so Puerto starts at 254 + 150 = 404.
static_assert(sumaAnchos() == RegComandera::kLargo, "the fields must fill the record");

} // namespace

RegComandera RegComandera::deBytes(const QByteArray& bytes) {
    RegComandera r;
    int desde = 0;
    for (const Campo& c : kCampos) {
        // Cut in bytes before decoding, because the widths count stored bytes; mid() past the end
        // gives an empty array.
        r.*c.miembro = deWindows1252(bytes.mid(desde, c.ancho));
        desde += c.ancho;
    }
    return r;
}

bool RegComandera::opcion(const QString& campo) { return campo.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0; }

QString RutaComanderas() { return carpetaDatos() + QStringLiteral("Comanderas.cfg"); }

void LeerComanderaPuesto(bool& Encontrado, const QString& Impresora) {
    QFile archivo(RutaComanderas());
    if (!archivo.open(QIODevice::ReadOnly)) return;
    Session& s = session();
    const QString clave = s.gEquipo->machineName() + QLatin1Char('|') + s.gEquipo->userName();
    // Integer division drops a trailing piece: 1900 bytes give 2 records and the last 80 are not
    // read.
    const qint64 registros = archivo.size() / RegComandera::kLargo;
    for (qint64 n = 0; n < registros; ++n) {
        const QByteArray bytes = archivo.read(RegComandera::kLargo);
        if (bytes.size() != RegComandera::kLargo) return; // the file shrank under us: no record
        gComandera = RegComandera::deBytes(bytes);
        if (s.gUtil->withoutFill(gComandera.Puesto).trimmed().compare(clave, Qt::CaseInsensitive) != 0) continue;
        const QString impresora = s.gUtil->withoutFill(gComandera.Impresora);
        if (impresora.isEmpty()) continue;
        if (Impresora.isEmpty() || impresora.compare(Impresora, Qt::CaseInsensitive) == 0) {
            Encontrado = true;
            return;
        }
    }
}

} // namespace tv
