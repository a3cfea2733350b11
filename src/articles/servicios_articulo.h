#pragma once
// What the article window hands to work that lives outside it: the save of the article, the two
// web look-ups of a barcode and the picture download. Each one is reached through this one
// installed object; the one installed by default does the window's own work (a test may install
// one that records the calls instead).
#include <QString>
#include <memory>

namespace tv {

class FrmArtAlta;

class ServiciosArticulo {
public:
    virtual ~ServiciosArticulo() = default;

    // The save of the article shown (a new one or the loaded one). It leaves the window's HayError
    // False when the article was written and CodArtNuevo holding the code to show.
    virtual void AltaArticulos(FrmArtAlta& f);
    // The master-article service: the description it has for the barcode, empty when none.
    virtual QString ObtenerDescMaestra(FrmArtAlta& f, const QString& codigo, bool& pError, QString& mensaje);
    // The product-information service: fills the window (or, with llenarlist, only the list of
    // reference prices) from what it knows of the barcode.
    virtual QString ObtenerDescMaestra2025(FrmArtAlta& f, const QString& codigo, bool& pError, QString& mensaje, bool llenarlist);
    // The picture of the barcode, downloaded into the window.
    virtual void DescargarImagen(FrmArtAlta& f);
};

// The installed object (the window's own work until something else is installed).
ServiciosArticulo& serviciosArticulo();
// Installs another one (nullptr: back to the window's own work); returns the previous one.
std::unique_ptr<ServiciosArticulo> instalarServiciosArticulo(std::unique_ptr<ServiciosArticulo> s);

} // namespace tv
