#include "articles/servicios_articulo.h"
#include "articles/frmartalta.h"
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace tv {

void ServiciosArticulo::AltaArticulos(FrmArtAlta& f) { f.grabarAlta(); }

QString ServiciosArticulo::ObtenerDescMaestra(FrmArtAlta& f, const QString& codigo, bool& pError, QString& mensaje) {
    return f.consultarBaseMaestra(codigo, pError, mensaje);
}

QString ServiciosArticulo::ObtenerDescMaestra2025(FrmArtAlta& f, const QString& codigo, bool&, QString&, bool llenarlist) {
    return f.consultarProductInfo(codigo, llenarlist);
}

void ServiciosArticulo::DescargarImagen(FrmArtAlta& f) { f.descargarDelServidor(); }

namespace {

std::unique_ptr<ServiciosArticulo>& instalado() {
    static std::unique_ptr<ServiciosArticulo> s;
    return s;
}

DibujoAjustado& dibujo() {
    static DibujoAjustado d;
    return d;
}

} // namespace

ServiciosArticulo& serviciosArticulo() {
    if (!instalado()) instalado() = std::make_unique<ServiciosArticulo>();
    return *instalado();
}

std::unique_ptr<ServiciosArticulo> instalarServiciosArticulo(std::unique_ptr<ServiciosArticulo> s) {
    std::unique_ptr<ServiciosArticulo> antes = std::move(instalado());
    instalado() = std::move(s);
    return antes;
}

void dibujarAjustada(const QImage& imagen, QLabel* destino) {
    if (!destino) return;
    if (dibujo()) {
        dibujo()(imagen, destino);
        return;
    }
    if (imagen.isNull()) {
        destino->clear();
        return;
    }
    destino->setAlignment(Qt::AlignCenter);
    destino->setPixmap(QPixmap::fromImage(
        imagen.scaled(destino->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void instalarDibujoAjustado(DibujoAjustado f) { dibujo() = std::move(f); }

} // namespace tv
