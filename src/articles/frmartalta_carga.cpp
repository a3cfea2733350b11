// The article window's reset for the next entry, the loading of an existing article (price of
// the sale list, VAT rate, picture) and the price computation that keeps cost, utility, price and
// VAT rate consistent.
#include "articles/frmartalta.h"
#include "articles/frmartalta_p.h"
#include "articles/modarticulos.h"
#include "articles/servicios_articulo.h"
#include "common/business/thumbnails.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "common/text/moneda.h"
#include "common/windows/escalarimagen.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace tv {

namespace {

// Each statement stands alone: a failure is passed over and the next one runs.
template <class F>
void paso(F&& f) {
    try {
        f();
    } catch (...) {}
}

// The settings a load goes by (a scanner loads one article after another): the sale price's
// class and list, the VAT rate, and those of the product-information look-up at the load's end.
const QStringList& clavesDeCarga() {
    static const QStringList claves{QStringLiteral("ClasePrecioVenta"), QStringLiteral("Zirk_ListaPR"), QStringLiteral("PIVA"),
                                    QStringLiteral("WS_PRODUCTINFO_URL"), QStringLiteral("WS_PRODUCTINFO_API_KEY")};
    return claves;
}

QStringList ajustesDeCarga() { return CfgVarias(clavesDeCarga()); }

// The class of sale price the settings give ("1" when none).
QString claseDePrecio(const QStringList& ajustes) {
    const QString clase = ajustes.value(0).trimmed();
    return clase.isEmpty() ? QStringLiteral("1") : clase;
}

// A class whose column every row of a list has.
bool esClaseDeLista(const QString& clase) {
    return clase.size() == 1 && clase.at(0) >= QLatin1Char('1') && clase.at(0) <= QLatin1Char('8');
}

} // namespace

const FrmArtAlta::TextosLectura& FrmArtAlta::textosLectura(bool ajustesAparte, bool conPrecio, const QString& clase) {
    TextosLectura& t = m_textosLectura;
    // The settings' table is the session's (the texts name it).
    const QString tabla = session().gTablaConfiguracion;
    if (t.hechos && t.ajustesAparte == ajustesAparte && t.conPrecio == conPrecio && t.clase == clase && t.tabla == tabla)
        return t;
    t = {};
    t.hechos = true;
    t.ajustesAparte = ajustesAparte;
    t.conPrecio = conPrecio;
    t.clase = clase;
    t.tabla = tabla;
    QString sql = QStringLiteral("SELECT TOP 1 A.*");
    if (conPrecio) {
        sql += QStringLiteral(", (SELECT P.") + db::dialect::detail::quoteName(QStringLiteral("Precio") + clase) +
               QStringLiteral(" FROM v_ma_precios P WHERE P.tipolista = 'V' AND P.idlista = ? AND P.idarticulo = A.IDARTICULO) "
                              "AS tvPrecioLista");
        ++t.agregadas;
    }
    sql += QStringLiteral(", (SELECT COALESCE(C.DESCRIPCION, '') FROM MA_CUENTAS C WHERE C.CODIGO = A.CUENTAPROVEEDOR) "
                          "AS tvNombreProveedor");
    ++t.agregadas;
    if (!ajustesAparte)
        for (qsizetype i = 0; i < clavesDeCarga().size(); ++i) {
            sql += QStringLiteral(", ") + CfgSubconsulta(clavesDeCarga()[i]) + QStringLiteral(" AS tvAjuste") +
                   QString::number(i);
            ++t.agregadas;
        }
    sql += QStringLiteral(" FROM V_MA_ARTICULOS A WHERE ");
    t.porBarra = sql + QStringLiteral("A.CodigoBarra = ?");
    t.porRecortada = sql + QStringLiteral("LTRIM(RTRIM(A.codigobarra)) = ?");
    return t;
}

bool FrmArtAlta::LeerPorCodigoBarra(const QString& barra) {
    m_lecturaCarga = {};
    LecturaCarga leida;
    leida.vigente = true;
    // A scanner sends one barcode after another: bound statements, the same texts every time
    // (made once here, rewritten and planned once by the layer), served by the index of trimmed
    // barcodes. The one read brings along the settings the load goes by (read fresh each time,
    // not in a round trip of their own; the sales programs keep theirs cached), the supplier's
    // name (blank, not null, for a supplier found without one) and the price of the list and
    // class the last load went by, kept only if the settings read with it still name them. The
    // supplier is found by the code as stored (a trimmed code would pass the index by on
    // PostgreSQL); one stored with blanks before it is looked for as always by VerRelacion.
    const QString buscada = utilSesion().fitTo(barra.trimmed(), 25).trimmed();
    const QStringList& claves = clavesDeCarga();
    const bool ajustesAparte = EsProgramaVentas();
    if (ajustesAparte) {
        leida.ajustes = {QString(), QString(), QString()};
        paso([&] { leida.ajustes = ajustesDeCarga(); });
    }
    const QString lista = ajustesAparte ? leida.ajustes.value(1) : m_listaSupuesta;
    const QString clase = ajustesAparte ? claseDePrecio(leida.ajustes) : m_claseSupuesta;
    const bool conPrecio = !lista.isEmpty() && esClaseDeLista(clase);
    const TextosLectura& textos = textosLectura(ajustesAparte, conPrecio, clase);
    QVariantList valores;
    valores.reserve(2);
    if (conPrecio) valores << utilSesion().fitTo(lista.trimmed(), 4);
    // The barcode as the article window stores it (fitted to its column, right-aligned) is found
    // by the barcode's own index at once; one stored in another form, by the trimmed barcodes'.
    std::unique_ptr<db::Recordset> rs;
    try {
        valores << utilSesion().fitTo(buscada, 25);
        rs = lecturaLigada(textos.porBarra, valores);
        if (rs->eof()) {
            valores.last() = buscada;
            rs = lecturaLigada(textos.porRecortada, valores);
        }
    } catch (const RuntimeError&) {
        // Read again as always below; the load's own reads then tell what fails.
        rs.reset();
    }
    if (rs && !rs->eof()) {
        if (!ajustesAparte) leida.ajustes.reserve(claves.size());
        // The columns the read adds come after the article's own, in the order they were asked.
        int columna = rs->fieldCount() - textos.agregadas;
        const int precio = conPrecio ? columna++ : -1;
        const int proveedor = columna++;
        if (!ajustesAparte) {
            for (qsizetype i = 0; i < claves.size(); ++i) leida.ajustes << CfgValorLeido(claves[i], rs->value(columna++));
            m_listaSupuesta = leida.ajustes.value(1);
            m_claseSupuesta = claseDePrecio(leida.ajustes);
        }
        leida.precioLeido = conPrecio && leida.ajustes.value(1) == lista && claseDePrecio(leida.ajustes) == clase;
        if (leida.precioLeido) leida.precio = rs->value(precio);
        const QVariant nombre = rs->value(proveedor);
        if (nombre.isValid() && !nombre.isNull())
            leida.proveedor.emplace(utilSesion().textOf(rs->value(m_columnasCarga.en(*rs).at(kCargaCuentaProveedor))).trimmed(),
                                    utilSesion().textOf(nombre).trimmed());
    }
    if (!rs) {
        if (!ajustesAparte) {
            leida.ajustes = {QString(), QString(), QString()};
            paso([&] { leida.ajustes = ajustesDeCarga(); });
        }
        rs = lecturaLigada(QStringLiteral("SELECT TOP 1 * FROM V_MA_ARTICULOS WHERE LTRIM(RTRIM(codigobarra)) = ?"), {buscada});
    }
    const bool hay = !rs->eof();
    rsArticulo = std::move(rs);
    if (hay) m_lecturaCarga = std::move(leida);
    return hay;
}

void FrmArtAlta::inicializa() {
    paso([&] { ModoRetail = CfgEsSiRecortado(Cfg("RETAIL")); });
    paso([&] { MaestroConIva = CfgEsSiRecortado(Cfg("MaestroArticuloConIva")); });
    paso([&] { Clase2ConIva = CfgEsSiRecortado(Cfg("Clase2ConIva")); });
    paso([&] {
        if (!ChkLimpiar->isChecked()) gTextos().ClsInicializa(*this);
        else caja(QStringLiteral("IdArticulo"))->clear();
    });
    paso([&] {
        QLineEdit* codigo = txtField(8);
        gTextos().ClsEnfoque(codigo, QVariant(true));
        codigo->setFocus();
    });
    paso([&] { PicLogo->clear(); });
    paso([&] { lblPreciosIva->setVisible(MaestroConIva); });
    if (ModoRetail) {
        paso([&] {
            QLineEdit* precio = caja(QStringLiteral("Precio"));
            precio->setEnabled(true);
            precio->show();
        });
        paso([&] { caja(QStringLiteral("utl_p1"))->show(); });
        paso([&] { lbRubro(4)->show(); });
        paso([&] { lblPreciosIva->show(); });
    }
    pIdLista.clear();
    paso([&] {
        if (TasaIvaGeneral == 0) TasaIvaGeneral = monedaDeTexto(Cfg(QStringLiteral("PIVA")).trimmed());
    });
    if (EsProgramaCompras()) {
        LblLista->setText(QStringLiteral("Lista: COMPRA"));
    } else {
        paso([&] { pIdLista = Cfg(QStringLiteral("Zirk_ListaPR")); });
        paso([&] {
            const QString nombre = session()
                                       .gDB
                                       ->DatosTabla(QStringLiteral("V_MA_PRECIOSCAB"), utilSesion().fitTo(pIdLista, 4),
                                                    QStringLiteral("Nombre"), QStringLiteral("IdLista"), 8, QString(), true,
                                                    false)
                                       .toString();
            LblLista->setText(QStringLiteral("Lista: ") + pIdLista + QLatin1Char(' ') + nombre);
        });
    }
    paso([&] { caja(QStringLiteral("TasaIva"))->setText(textoMoneda(TasaIvaGeneral)); });
    for (int i = 0; i < 3; ++i) paso([&] { TxtDesc(i)->clear(); });
    for (QWidget* c : arregloDe(QStringLiteral("ChkFields")).elementos()) qobject_cast<QCheckBox*>(c)->setChecked(false);
    fijarColor(LblProceso, "BackColor", vbWhite);
    LblProceso->setText(QString());
    Grabando = false;
    m_leido.reset();
    m_descLeidas.clear();
    PrecioAnterior = 0;
    CostoAnterior = 0;
    UtilidadActual = 0;
    borrarTemporales();
}

void FrmArtAlta::AsignarDatos() {
    db::Recordset& rs = *rsArticulo;
    // What the read by barcode brought along (a load after another read reads it all itself).
    const LecturaCarga leida = std::exchange(m_lecturaCarga, {});
    m_proveedorLeido = leida.proveedor;
    QStringList ajustes{QString(), QString(), QString()};
    if (leida.vigente) ajustes = leida.ajustes;
    else paso([&] { ajustes = ajustesDeCarga(); });
    paso([&] { ClasePrecio = claseDePrecio(ajustes); });
    Modificando = true;
    // The copy the save compares with: the row as read, and below what the boxes show of it.
    auto leido = std::make_unique<ArticuloLeido>();
    const QList<int> posicion = m_columnasCarga.en(rs);
    leido->codigo = utilSesion().textOf(rs.value(posicion.at(kCargaIdArticulo))).trimmed();
    leido->clase = ClasePrecio;
    paso([&] { gTextos().ClsAsignarDatos(m_enlaceCampos, rs); });
    paso([&] { ponerTextoCaja(txtField(1), utilSesion().textOf(rs.value(posicion.at(kCargaDescripcion)))); });
    for (qsizetype i = 0; i < m_marcasCarga.size(); ++i)
        paso([&] {
            const QVariant v = rs.value(posicion.at(kCargaMarcas + i));
            m_marcasCarga.at(i).first->setChecked(!v.isNull() && v.isValid() && v.toBool());
        });
    paso([&] {
        LblProceso->setText(QStringLiteral("EL PRODUCTO YA EXISTE EN LA BASE DE DATOS"));
        LblProceso->repaint();
    });
    paso([&] { CodArtNuevo = caja(QStringLiteral("IdArticulo"))->text(); });
    pIdLista = ajustes.value(1);
    // The sale price: the article's row of the list in use (the list looked up in the form its
    // rows are stored in, as the save writes it), else the article's own price. Without either
    // (or before a failed read is told) the price and utility boxes show the row's columns, as the
    // other boxes show theirs.
    const QString columna = QStringLiteral("Precio") + ClasePrecio;
    bool precioPuesto = false;
    const auto precioDeLaFila = [&] {
        if (!std::exchange(precioPuesto, true)) gTextos().ClsAsignarDatos(m_enlacePrecio, rs);
    };
    paso([&] {
        QVariant precio;
        if (leida.precioLeido) {
            precio = leida.precio;
        } else if (!pIdLista.isEmpty()) {
            try {
                auto lista = lecturaLigada(
                    QStringLiteral("select ") + db::dialect::detail::quoteName(columna) +
                        QStringLiteral(" from v_ma_precios where tipolista = 'V' and idlista = ? and idarticulo = ?"),
                    {utilSesion().fitTo(pIdLista.trimmed(), 4), utilSesion().fitTo(CodArtNuevo, 25)});
                if (!lista->eof()) precio = lista->value(0);
            } catch (const RuntimeError& e) {
                // Told as any failed read is, over the price the row gave the box.
                precioDeLaFila();
                session().gDB->TratamientoErrores(ErrorInfo::make(std::uint32_t(e.number), e.description), vbOKOnly,
                                                  QStringLiteral("AsignarDatos"));
            }
        } else {
            precio = rs.value(columna);
        }
        if (!pIdLista.isEmpty() && !precioPuesto) {
            leido->lista = utilSesion().fitTo(pIdLista.trimmed(), 4);
            leido->precioLista = precio;
        }
        if (!precioPuesto && precio.isValid() && !precio.isNull()) {
            precioPuesto = true;
            ponerTextoCaja(caja(QStringLiteral("Precio")), textoMoneda(monedaDe(precio)));
        }
    });
    paso(precioDeLaFila);
    paso([&] {
        // The rate as the box would show the row's column (the box keeps its text when the row
        // has none), written once in the window's format.
        QLineEdit* iva = caja(QStringLiteral("TasaIva"));
        const int columna = posicion.at(kCargaTasaIva);
        const Moneda tasa = monedaDeTexto(columna >= 0 ? utilSesion().textOf(rs.value(columna)).trimmed().left(iva->maxLength())
                                                       : iva->text());
        TasaIvaGeneral = tasa != 0 ? tasa : monedaDeTexto(ajustes.value(2).trimmed());
        ponerTextoCaja(iva, textoMoneda(TasaIvaGeneral));
    });
    paso([&] {
        PrecioAnterior = monedaDeTexto(caja(QStringLiteral("Precio"))->text());
        CostoAnterior = monedaDeTexto(caja(QStringLiteral("Costo"))->text());
    });
    paso([&] {
        QString c = QStringLiteral("Precio");
        CalcularPrecio(c, textoMoneda(PrecioAnterior), false);
    });
    paso([&] {
        // The thumbnail named after the article when the article keeps a picture, else the
        // picture itself in the image folder.
        const QString& codigo = leido->codigo;
        const QString carpeta = Rt_ImgThumbs::RutaCompletaImagen(RutaImagenes);
        if (carpeta.isEmpty()) {
            // No picture folder configured: no picture to look for.
            m_imagen.reset();
            imglogo->clear();
            PicLogo->clear();
            return;
        }
        const QString miniaturas = utilSesion().withTrailingSeparator(carpeta) + QStringLiteral("thumbs4\\");
        auto existe = [](const QString& r) { return !r.isEmpty() && ExisteArchivo(Rt_ImgThumbs::rutaLocal(r)); };
        if (!utilSesion().textOf(rs.value(posicion.at(kCargaRutaImagen))).isEmpty()) {
            for (const char* ext : {".bmp", ".jpg"}) {
                QString miniatura = archivoEnCarpeta(miniaturas, codigo + QLatin1String(ext));
                if (existe(miniatura)) {
                    AsignarFoto(miniatura);
                    return;
                }
            }
        } else {
            m_imagen.reset();
            imglogo->clear();
        }
        for (const char* ext : {".bmp", ".jpg"}) {
            QString foto = archivoEnCarpeta(utilSesion().withTrailingSeparator(carpeta), codigo + QLatin1String(ext));
            if (existe(foto)) {
                AsignarFoto(foto);
                caja(QStringLiteral("RutaImagen"))->setText(foto);
                return;
            }
        }
        m_imagen.reset();
        imglogo->clear();
        PicLogo->clear();
    });
    const QString barraLeida = utilSesion().textOf(rs.value(posicion.at(kCargaCodigoBarra))).trimmed();
    // The read goes with the copy, which makes its values a row only for a save.
    leido->leida = std::exchange(rsArticulo, std::make_unique<db::Recordset>());
    m_leido = std::move(leido);
    paso([&] {
        bool pError = false;
        QString mensaje;
        m_servicioLeido = ajustes.mid(3, 2);
        const struct Olvido {
            QStringList& l;
            ~Olvido() { l.clear(); }
        } olvido{m_servicioLeido};
        ObtenerDescMaestra2025(barraLeida, pError, mensaje, true);
    });
}

// What the boxes show once a load has filled them.
void FrmArtAlta::tomarLoMostrado() {
    if (!m_leido) return;
    m_leido->cajas.clear();
    const QList<QWidget*> cajas = txtFields().elementos();
    m_leido->cajas.reserve(cajas.size());
    for (QWidget* w : cajas)
        if (auto* e = qobject_cast<QLineEdit*>(w)) m_leido->cajas.append({e, e->text().trimmed()});
    m_leido->marcas.clear();
    m_leido->marcas.reserve(m_marcasCarga.size());
    for (const auto& [marca, campo] : std::as_const(m_marcasCarga))
        m_leido->marcas.append({marca, marca->checkState() != Qt::Unchecked});
}

FilaLeida ArticuloLeido::fila() const {
    if (guardada) return *guardada;
    FilaLeida f;
    f.tabla = QStringLiteral("V_MA_ARTICULOS");
    f.existe = true;
    if (!leida) return f;
    const QList<db::ResultColumn>& columnas = leida->columns();
    for (int i = 0; i < leida->fieldCount() && i < columnas.size(); ++i)
        f.valores.insert(columnas.at(i).name.toUpper(), leida->value(i));
    return f;
}

void FrmArtAlta::descripcionLeida(const QString& campo, const QString& codigo, const QString& descripcion) {
    const QString c = codigo.trimmed();
    if (c.isEmpty()) m_descLeidas.remove(campo.toLower());
    else m_descLeidas.insert(campo.toLower(), {c, descripcion.trimmed()});
}

void FrmArtAlta::AsignarFoto(QString& Imagen) {
    if (!ExisteArch(Rt_ImgThumbs::rutaLocal(Imagen))) {
        imglogo->setToolTip(QStringLiteral("No existe el archivo..."));
        m_imagen.reset();
        imglogo->clear();
        PicLogo->clear();
        return;
    }
    int numero = 0;
    const QImage img = Rt_ImgThumbs::CargarImagen(Imagen, &numero);
    if (img.isNull()) {
        MsgBox(numero == 53 ? QStringLiteral("No se ha encontrado el archivo") : QStringLiteral("Imagen no válida"),
               vbOKOnly | vbCritical, QStringLiteral("Aviso al operador!!!"));
        m_imagen.reset();
        imglogo->clear();
        return;
    }
    m_imagen = std::make_unique<QImage>(img);
    imglogo->setPixmap(QPixmap::fromImage(img));
    Escalar_Imagen(img, PicLogo);
    imglogo->setToolTip(Imagen);
}

void FrmArtAlta::Escalar_Imagen(const QImage& Img1, QLabel* Destino) { tv::Escalar_Imagen(Img1, Destino); }

void FrmArtAlta::CalcularPrecio(QString& Campo, const QString&, bool DesdeUtilidad) {
    if (Campo.compare(QLatin1String("UTL_P1"), Qt::CaseInsensitive) == 0) Campo = QStringLiteral("Precio");
    Moneda costo = 0, precio = 0, tasa = 0;
    paso([&] { costo = monedaDeTexto(caja(QStringLiteral("Costo"))->text()); });
    paso([&] { precio = monedaDeTexto(caja(QStringLiteral("Precio"))->text()); });
    paso([&] {
        tasa = monedaDeTexto(caja(QStringLiteral("TasaIva"))->text());
        if (tasa == 0) tasa = monedaDeTexto(Cfg(QStringLiteral("PIVA")).trimmed());
    });
    bool exento = false;
    paso([&] {
        if (QCheckBox* c = chkCampo(QStringLiteral("Exento"))) exento = c->isChecked();
    });
    const bool clase2 = Campo.mid(5, 1) == QLatin1String("2") && Clase2ConIva;
    const bool conIva = !exento && (MaestroConIva || clase2);
    // (100 + rate) / 100 as a fraction of ten-thousandths: the VAT factor without a rounding of its own.
    const __int128 factor = __int128(tasa) + 100 * kMonedaUnidad;
    const __int128 cien = 100 * kMonedaUnidad;

    if (DesdeUtilidad || Campo.compare(QLatin1String("Costo"), Qt::CaseInsensitive) == 0) {
        Moneda utilidad = 0;
        paso([&] { utilidad = monedaDeTexto(caja(QStringLiteral("Utl_P1"))->text()); });
        if (utilidad <= 0) return;
        precio = costo + dividirPar(__int128(productoMoneda(utilidad, costo)), 100);
        if (conIva) precio = dividirPar(__int128(precio) * factor, cien);
        paso([&] { ponerTextoCaja(caja(QStringLiteral("Precio")), FmtMoneda(dobleDe(precio), -1, false, 0)); });
        PrecioAnterior = precio;
        return;
    }
    if (Campo.compare(QLatin1String("Precio"), Qt::CaseInsensitive) != 0) return;
    if (conIva) precio = dividirPar(__int128(precio) * cien, factor);
    Moneda utilidad = costo == 0 ? 0 : dividirPar(__int128(100) * (__int128(precio) - costo) * kMonedaUnidad, costo);
    // Rounded to the configured decimals, as the amount is shown.
    paso([&] { utilidad = monedaDeTexto(FmtMoneda(dobleDe(utilidad), -1, false, 0)); });
    UtilidadActual = utilidad;
    paso([&] { ponerTextoCaja(caja(QStringLiteral("Utl_P1")), costo >= precio ? QStringLiteral("0") : textoMoneda(utilidad)); });
}

} // namespace tv
