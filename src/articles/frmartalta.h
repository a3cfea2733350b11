#pragma once
// FrmArtAlta: the article window ("Articulos"). The operator types or scans a barcode; a barcode
// of an article loads it for editing, any other starts a new article. Cost, utility, price and VAT
// rate are kept consistent as they are typed, codes show their descriptions, F5 looks up what the
// focused box holds and F2 saves.
//
// One instance: frmArtAlta() creates it and runs its load; a caller may set the public variables,
// shows it, and reads pAceptar and CodArtNuevo after it hides. Escape unloads it.
//
// The save, the web look-ups and the picture download are reached through ServiciosArticulo
// (servicios_articulo.h).
#include "common/text/moneda.h"
#include "platform/db/recordset.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include "ui/registro/controles.h"
#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QImage;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class UtilLum;

namespace tv {

// One reference price of a shop, as the product-information service gives it. An entry the
// service left empty keeps the zero date, which the list shows like any other.
struct PrecioReferencia {
    QDate PriceDate = QDate(1899, 12, 30);
    QString Commerce;
    Moneda CurrentPrice = 0;
    bool IsAvailable = false;
    qint32 AvailableQuantity = 0;
    QString Url;
};
using PriceListItem = PrecioReferencia;

// How the reference-price list marks its rows: the cheapest offer that is available, in stock and
// not dated before today (the first of equal prices; a price of 0 counts as none, so the next
// candidate replaces it), and the rows not worth a look (nothing in stock, not available, or five
// days old or more). Best is a row number counting from 1, -1 for none.
struct MarcasPrecios {
    int mejor = -1;
    QList<bool> rojas;
};
MarcasPrecios MarcarPreciosReferencia(const QList<PrecioReferencia>& precios, const QDate& hoy);

struct ValoresArticulo;
struct EscrituraArticulo;
struct ArticuloLeido;

// A description beside a rubro, brand or unit code as the window took it from its table: the code
// (trimmed) and its description.
struct DescripcionLeida {
    QString codigo, descripcion;
};

class FrmArtAlta : public QDialog {
    Q_OBJECT
public:
    explicit FrmArtAlta(QWidget* parent = nullptr);
    ~FrmArtAlta() override;

    // ---- public variables ----
    bool pAceptar = false;
    QString CodArtNuevo;
    QString pIdLista;
    bool DesdeConsulta = false;
    bool AutoSearch = false;
    QString EANToSearh;
    bool pOnlySearch = false;
    bool pAccept = false;
    QString pEAN;
    QString pDescription;
    QString pDescriptionBrand;
    QString pDescriptionUnitOfMeasurement;
    QString pImageLinkToDownload;
    QString pImageName;
    QString URL_SERVICE;
    QString API_KEY;
    QString Description;
    QString ImageLinkToDownload;
    QString ImageName;
    QString DescriptionBrand;
    QString DescriptionUnitOfMeasurement;
    QString ErrMessage;

    // ---- state shared by the window's routines ----
    int LargoCodigo = 0;
    int IndiceCampo = 0;
    bool HayError = false;
    // The article shown: a scanned barcode's bound look-up hands over its own result.
    std::unique_ptr<db::Recordset> rsArticulo = std::make_unique<db::Recordset>();
    db::Recordset rsCodigo;
    QVariant EsNuevo;
    bool Modificando = false;
    bool Grabando = false;
    Moneda TasaIvaGeneral = 0;
    bool Clase2ConIva = false;
    bool MaestroConIva = false;
    // The last price, cost and utility the window took (loaded, computed or typed): a price or
    // cost typed equal to the one kept computes nothing again.
    Moneda PrecioAnterior = 0;
    Moneda CostoAnterior = 0;
    Moneda UtilidadActual = 0;
    bool ModoRetail = false;
    QString RutaImagenes;
    QString ClasePrecio;
    QList<PrecioReferencia> PreciosReferencia;

    // ---- public members ----
    // The product-information service (WS_PRODUCTINFO_URL and its key). Each answers True on
    // success and leaves its failure in ErrMessage; nothing is shown here.
    bool GetProductInfo(const QString& ean);
    bool DownloadProductImage(const QString& ean, const QString& Filename, QString& ErrMessage,
                              const QString& Format = QString());
    bool DownloadCommerceFavIcon(const QString& commerce, const QString& Filename, QString& ErrMessage,
                                 const QString& Format = QString());
    // Address escaping of the text before its first "?" or "#" ("%" included); with PlusBlank,
    // "+" becomes "%2B" and a blank "+". Longer than 2048 characters raises -2147166464.
    static QString URLEncode(const QString& texto, bool PlusBlank = false);
    static QString URLDecode(const QString& texto, bool PlusBlank = false);
    void AsignarDatos();
    void AsignarFoto(QString& Imagen);
    void inicializa();
    QVariant PonerCodigo();
    // The write of the article shown, in one transaction: an update when Modificando, else an
    // insert; EsNuevo adds the unit equivalences and the new article's price row.
    void ActualizarDatos();
    // F2's write: the article the barcode (or, without one, the description) names is updated,
    // any other gets a new code. HayError is its outcome.
    QVariant AltaArticulos();
    // The real save behind AltaArticulos (the installed services reach it).
    void grabarAlta();
    // A free automatic code (see the save): codigo is replaced, or kept when none is listed.
    void BuscarCodigoLibre(QString& codigo);
    // The code a new article would get now, fitted to 25: never empty, never an article's code.
    // It only reads; the save takes it inside its transaction, with `bloquear`: new codes are then
    // handed out to this station alone up to the commit (a server's lock, taken in the same round
    // trip as the first read).
    QString codigoNuevo(bool bloquear = false);
    // The product-information look-up: a full fill (the window reset and filled) or, with
    // llenarlist, only the reference prices (and the picture of an article that has none).
    QString ObtenerDescMaestra2025(const QString& codigo, bool& pError, QString& mensaje, bool llenarlist);
    // Row marking of the reference prices: the list keeps its own colours, so it changes nothing.
    void PaintListviewItem(QTreeWidgetItem* listviewItem, int Color, bool bold);
    bool TryGetFavIconCommerce(const QString& commerce, const QString& iconFile);
    // The master-article service (WSArticulos): the article description it has for the barcode.
    QString ObtenerDescMaestra(const QString& codigo, bool& pError, QString& mensaje);
    // The work behind the three look-ups above (the installed services reach it).
    QString consultarBaseMaestra(const QString& codigo, bool& pError, QString& mensaje);
    QString consultarProductInfo(const QString& codigo, bool llenarlist);
    void descargarDelServidor();
    void ListView1_DblClick();
    void CmdAlta_Click();
    void cmdCancelar_Click();
    void CmdMaestro_Click();
    void cargarbotones();
    // Validates a box by its data field (any widget with a text and a "DataField").
    void CampoValida(QWidget* texto);
    QVariant EnfocaProveedor();
    void VerRelacion();
    // The code of a description in a code table (codigosarticulo.h): works with the window hidden;
    // valor comes back cleaned.
    QString ElCodigo(const QString& Tabla, QString& valor);
    void DescargarImagen();
    void Escalar_Imagen(const QImage& Img1, QLabel* Destino);
    // The fitted size of a picture of W x H in a box of Wmax x Hmax: never enlarged, proportions kept.
    static void AjustarProporcion(float W, float H, float Wmax, float Hmax, float& w, float& h);
    // Shortens a side by the excess and scales the other side by the same proportion.
    static void ReducirLado(float& lado, float& otroLado, float exceso);
    void PerformSearch(const QString& ean);
    // The read by barcode (frmartalta_carga.cpp): the article's row into rsArticulo, true when
    // found. The same statement brings the settings the load goes by, the supplier's name and the
    // list price (one trip to the server for a scanned article); a statement that fails that way
    // is read again without them, the settings read by themselves, and the load then reads the
    // rest itself.
    bool LeerPorCodigoBarra(const QString& barra);

    // The look-up of the focused box (F5, the toolbar's "CONSULTAR", the hidden button).
    void Consultar();
    // The price computation (cost, utility, price and VAT rate kept consistent).
    void CalcularPrecio(QString& Campo, const QString& Valor, bool DesdeUtilidad);
    // The box events, as the window's event filter raises them; public for the look-up's Enter.
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtFields_Validate(int Index);
    // The field framework's key filter; KeyAscii 0 swallows the key.
    void txtFields_KeyPress(int Index, qint16& KeyAscii);
    void txtFields_KeyUp(int Index, int KeyCode, int Shift);
    // The window's keys (F2, Escape, F7, F5, whatever Shift, Ctrl or Alt); true when one acted.
    bool Form_KeyDown(int KeyCode, int Shift);
    // The toolbar's items by tag.
    void UtilLum1_click(const QString& BTag);
    void CmdBuscar1_Click();
    void CmdGoogle_Click();
    void CmdPegar_Click();
    void CmdQuitar1_Click();
    void Command1_Click();

    // ---- controls ----
    ArregloControles txtFields() const;
    QLineEdit* caja(const QString& campo) const;
    QLineEdit* txtField(int i) const;
    QLineEdit* TxtDesc(int i) const;
    // The description box of a code box's data field (nullptr when none).
    QLineEdit* descDe(const QString& campo) const;
    QLabel* lblDesc(int i) const;
    QCheckBox* ChkFields(int i) const;
    QCheckBox* chkCampo(const QString& campo) const;
    QLabel* Label4(int i) const;
    QLabel* lbRubro(int i) const;

    UtilLum* UtilLum1 = nullptr;
    QLabel* lblMensaje = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Image1 = nullptr;
    QFrame* FramAlta = nullptr;
    QLabel* PicLogo = nullptr;
    QLabel* imglogo = nullptr;
    QLabel* LblProceso = nullptr;
    QLabel* LblLista = nullptr;
    QLabel* lblPreciosIva = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QCheckBox* ChkBaseMaestra = nullptr;
    QCheckBox* ChkBuscarImagen = nullptr;
    QCheckBox* ChkOrdenDP = nullptr;
    QCheckBox* ChkControlPrecios = nullptr;
    QCheckBox* ChkLimpiar = nullptr;
    QPushButton* CmdMaestro = nullptr;
    QPushButton* CmdAlta = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* CmdBuscar1 = nullptr;
    QPushButton* CmdGoogle = nullptr;
    QPushButton* CmdQuitar1 = nullptr;
    QPushButton* CmdPegar = nullptr;
    // The picture held before it is drawn (imglogo's picture).
    QImage* imagenLogo() const { return m_imagen.get(); }

    // The box's validation flag: set when it gets the focus, cleared by Enter.
    static bool causesValidation(const QWidget* w);
    static void setCausesValidation(QWidget* w, bool on);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void construir();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void conectarOpciones();
    void grabarLimpiar();
    QString CarpetaTemporal();
    int GetCommerceIconIndex(QString& clave);
    void mostrarFoto(const QString& ruta);
    // Pictures pasted or downloaded wait in files of their own until the article is saved or the
    // window reset: then they are removed.
    QStringList m_temporales;
    QString archivoTemporalImagen(const QString& extension);
    void borrarTemporales();
    void AddGetPriceListItem(QTreeWidget* lista, const PrecioReferencia& item);
    bool tieneFoto() const;

    // The control arrays, made once: the window never adds or removes an element, and a scanner
    // loads one article after another.
    QHash<QString, ArregloControles> m_arreglos;
    QHash<QString, QLineEdit*> m_porCampo;                // txtFields by data field (lower case), first index wins
    mutable QHash<QString, QLineEdit*> m_porCampoEscrito; // the same by each spelling asked for
    QHash<QString, QLineEdit*> m_descPorCampo;            // TxtDesc by data field (lower case), first index wins
    QHash<QString, QCheckBox*> m_chkPorCampo;             // ChkFields the same way
    EnlaceCajas m_enlaceCampos;                           // txtFields a load fills from the article's row
    EnlaceCajas m_enlacePrecio;                           // the price and utility boxes, from the row when the list has no price
    QList<QPair<QCheckBox*, QString>> m_marcasCarga;      // ChkFields with their data fields, in index order
    // The columns a load reads of the article's row by name, found once while the reads bring the
    // same columns: these, then the data fields of m_marcasCarga in their order.
    enum : int {
        kCargaIdArticulo,
        kCargaDescripcion,
        kCargaRutaImagen,
        kCargaCodigoBarra,
        kCargaCuentaProveedor,
        kCargaTasaIva,
        kCargaMarcas
    };
    db::PosicionesColumnas m_columnasCarga;
    // The product-information settings a load read along with its own, for the look-up it makes
    // next (consultarProductInfo takes them once; empty: it reads them itself).
    QStringList m_servicioLeido;
    // The barcode the last product-information look-up was made for (the accepted code when the
    // window closes).
    QString m_barraConsultada;
    const ArregloControles& arregloDe(const QString& nombre) const;
    std::unique_ptr<QImage> m_imagen;
    QMetaObject::Connection m_foco;
    // Boxes whose validation is running: a focus move made inside it does not validate them again.
    QSet<QWidget*> m_validando;
    bool m_descargada = false;
    // VerRelacion's pairs of a description label and the code box it describes, with where the
    // description is read: made from the controls' data fields and tags on the first call (they
    // never change), so that a load does not read every control's properties again.
    struct Relacion {
        QLabel* etiqueta;
        QWidget* caja;
        QString tabla, columna, clave;
        bool cuenta;
        // Where the description is read, made with the pair: the small code table's statement in
        // the session's cache (empty for a table read each time) and the column as its rows name
        // it, or the read by the code as stored and the one by the trimmed code.
        QString enCache, columnaCache, porClave, porClaveRecortada;
    };
    QList<Relacion> m_relaciones;
    bool m_relacionesHechas = false;
    // What the read by barcode brought beside the row, for the load that follows it (AsignarDatos takes it).
    struct LecturaCarga {
        bool vigente = false;
        QStringList ajustes; // AsignarDatos's settings, read with the article
        bool precioLeido = false;
        QVariant precio; // the price of the list in use; null without a row of the list
        // The trimmed supplier code and its name, when its account was found.
        std::optional<std::pair<QString, QString>> proveedor;
    };
    LecturaCarga m_lecturaCarga;
    // The read by barcode's texts (by the code as stored, and by the trimmed code), made for the
    // settings they go by and kept while those stay: a scanner loads one article after another.
    struct TextosLectura {
        bool hechos = false, ajustesAparte = false, conPrecio = false;
        QString clase, tabla;
        QString porBarra, porRecortada;
        int agregadas = 0; // the columns the read adds after the article's own
    };
    TextosLectura m_textosLectura;
    const TextosLectura& textosLectura(bool ajustesAparte, bool conPrecio, const QString& clase);
    // The sale list and price class the last load went by: the next read brings that list's
    // price along, and keeps it only if the settings it read with it still name them.
    QString m_listaSupuesta, m_claseSupuesta;
    // The supplier's code and name the load's read brought, for the VerRelacion after it (which
    // takes them; a code it does not match is read as always).
    std::optional<std::pair<QString, QString>> m_proveedorLeido;
    // What the last load showed, for the save (frmartalta_grabar.cpp); none when the window
    // holds no article it read.
    std::unique_ptr<ArticuloLeido> m_leido;
    QHash<QString, DescripcionLeida> m_descLeidas; // by the code box's data field (lower case)
    // The copy of what the window shows, taken at a load's end; the descriptions beside the codes
    // taken from their labels first.
    void tomarLoMostrado();
    void descripcionesDeLaCarga();
    // A description box filled from its table: recorded as read.
    void descripcionLeida(const QString& campo, const QString& codigo, const QString& descripcion);
    // The save of the article (frmartalta_grabar.cpp).
    bool m_enGrabacion = false;
    void grabarArticulo();
    // An update's writes, inside the save's open transaction, with the window's values and the
    // settings read (and the stored picture path, when the look-up read it); raises on failure.
    // What they leave for after the commit goes to `escrita`, which despuesDeEscribir takes.
    void escribirEnTransaccion(ValoresArticulo& v, const QString* rutaGuardada, EscrituraArticulo& escrita);
    void despuesDeEscribir(const ValoresArticulo& v, EscrituraArticulo& escrita);
    bool articuloPorCodigo(const QString& codigo);
    bool respondeCodigoNuevo(const QString& codigo);
    void despuesDeGrabar(const QString& codigo25, const QString& rutaAntes, const QString& ruta, bool rutaCambio);
    bool validarAntesDeGrabar();
    friend class TstFrmArtAlta;
    friend FrmArtAlta& frmArtAlta();
    friend void descargarFrmArtAlta();
};

// A read the window makes again and again with new values (a barcode scanned after another): its
// text rewritten for the backend once, the backend keeping its plan; the values bound. A failure
// is raised (RuntimeError) with the server's number and text.
std::unique_ptr<db::Recordset> lecturaLigada(const QString& sql, const QVariantList& valores);
// The same for any statement the window sends again and again (the save's reads and writes): a
// statement that yields no rows gives a closed recordset; only a failure is raised.
std::unique_ptr<db::Recordset> sentenciaLigada(const QString& sql, const QVariantList& valores);
// The connection's first error (an empty one when it holds none) as the article routines raise it.
RuntimeError errorDeConexion(db::Connection& c);

// The statement under which the session's code-table cache keeps the rows of one of the window's
// small code tables (rubros, brands, units, families; the name in any case); empty for any other
// table. The descriptions beside the codes are read from there, and a save that changes one of
// those tables has the rows read again.
QString sentenciaTablaCodigos(const QString& tabla);

// The window's one instance, created (and loaded) on first use.
FrmArtAlta& frmArtAlta();
bool frmArtAltaCargada();
// Unloads the instance (its unloading runs: control values and ChkLimpiar are stored).
void descargarFrmArtAlta();

// "Archivos de Imagenes|..." : the pictures the "Buscar" button offers.
extern const char* const kFiltroImagenes;

} // namespace tv
