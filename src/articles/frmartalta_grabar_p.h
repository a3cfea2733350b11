#pragma once
// What the article save's files share (frmartalta_grabar.cpp, frmartalta_tablas.cpp) and no other
// room needs.
#include "articles/frmartalta.h"
#include "data/filaleida.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace tv {

// What the window holds, read once per save.
struct ValoresArticulo {
    QString barra, descripcion, rubro, tipo, unidad, familia, proveedor, codProveedor, ruta, tasa;
    QString descRubro, descTipo, descUnidad;
    double costo = 0, precio = 0, utilidad = 0;
    int exento = 0, pesable = 0;
    bool pesableMarcado = false;  // fully ticked: a scale article without barcode gets one
    QString n, m;                 // sale class; retail cost class (empty outside retail)
    QString lista;                // the configured sale list, as stored
    bool barraAutomatica = false; // "CodigoBarraAutomatico"
};

namespace grabarticulo {

// A refusal: nothing is written, and the clerk is told why once the save's transaction is undone
// (a message shown inside it would hold its locks while the clerk reads it).
struct Rechazo {
    QString texto, titulo;
    int estilo = 0;
};

// What a write that waited to go does with the rows it wrote.
using Despues = std::function<void(long afectadas)>;
// A write whose answer the save does not wait for (see the save's writes that go together).
void diferir(const QString& sql, const QVariantList& valores, Despues despues = {});
// The stored row, read after what the save wrote before it.
std::optional<FilaLeida> leerFilaAlDia(db::Connection& cn, const QString& tabla, const QStringList& claves,
                                       const QVariantList& valores, bool bloquear);
// A blank code is stored as Null.
QVariant textoONulo(const QString& s);
// Trimmed and fitted to n; blank stays empty.
QString fit(const QString& s, int n);
// Another workstation changed what the save would write back: the clerk is told, and the save
// stops (Rechazo).
[[noreturn]] void rechazarCambioAjeno(const QString& que);
// Whether the clerk changed a box since the load showed the article.
bool cajaCambiada(FrmArtAlta& f, const ArticuloLeido* leido, const QString& campo);

// Rubro, brand and unit written to their tables (frmartalta_tablas.cpp).
void codigosDeTablas(FrmArtAlta& f, ValoresArticulo& v, const ArticuloLeido* leido,
                     const QHash<QString, DescripcionLeida>& descLeidas, QHash<QString, DescripcionLeida>* escritas = nullptr);

} // namespace grabarticulo

} // namespace tv
