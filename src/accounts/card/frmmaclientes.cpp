#include "accounts/card/frmmaclientes.h"
#include "accounts/card/servicios.h"
#include "common/business/cuentas.h"
#include "common/business/plancuentas.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include "startup/verificaconexion.h"
#include "ui/fields/dll_texto.h"
#include "ui/rtf/lectorrtf.h"
#include "ui/theme/aplicarestilo.h"
#include "ui/theme/barraestado.h"
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTextEdit>
#include <QTreeWidget>

namespace tv {

namespace {

QPointer<FrmMaClientes>& instancia() {
    static QPointer<FrmMaClientes> w;
    return w;
}

std::unique_ptr<ServiciosFicha>& servicios() {
    static std::unique_ptr<ServiciosFicha> s = std::make_unique<ServiciosFicha>();
    return s;
}

const char* const kConceptos[] = {
    "00-Ninguno",
    "01-Org. y entidades públicas Nac., Prov. o Municipales.Pagos a proveedores de bs y servicios, consecioanrios, "
    "profesionales, etc",
    "02-Empr. comer. y Prestadoras de svcios. Pagos a proveedores de bs y servicios y a profesionales por honorarios",
    "03-Poder Judicial,Asoc., colegios,consejos,mutuales, o. sociales. Pago de honorarios y prestaciones",
    "04-Entid. bancarias y admin. de tarjetas de cpra,débito, crédito y similares. Pago de bs y servicios adquiridos "
    "con esas tarjetas",
    "05-Loteria de la Pcia de R. Negro.Pago de comisiones por vta de billetes de lot., quinela, etc",
    "06-Pagos en concepto de fletes y acarreos por cta propia o de terceros",
    "07-Compañias de seguro. Pagos a productores de seguro(retenc sobre el 100% del pago)",
    "08-Compañias de seguro. Pagos a productores de seguro(retenc sobre el 20% del pago)",
    "09-Compañias de seguro. Pagos a productores de seguro(retenc sobre el 80% del pago)",
    "10-Compañias de seguro. Pagos de reparación, autopiezas, autopartes y repuestos para bs sinestrados",
    "11-Contrib dedicados a la Admin. e intermediación en oper. con inmuebles.Pagos a personas fìsicas/juridicas por "
    "locaciones y/o cualquier otro negocio, excepto compraventa y permuta",
};

const char* const kPeriodicidades[] = {"Anual",   "Semestral", "Trimestral", "Bimestral",
                                       "Mensual", "Quincenal", "Semanal",    "Diaria"};

const char* const kIconos[31] = {"1.1.1. CLIENTES.ico",
                                 "12 SALIR.ico",
                                 "1.1.0. FICHORAS.ico",
                                 "1.6.0. REPORTES.ico",
                                 "1.1.4. PLANILLA EDICION DE ARTICULOS.ico",
                                 "12 SALIR.ico",
                                 "1.1.1. CLIENTES.ico",
                                 "1.1.5. CONSULTA DE ARTICULOS.ico",
                                 "1.1.6. TECNICOS.ico",
                                 "1.2.0. TABLAS.ico",
                                 "1.1.8. VENDEDORES.ico",
                                 "1.2.1. TABLA DE REFERENCIAS.ico",
                                 "1.2.2. TABLA DE COMPROBANTES.ico",
                                 "1.1.5. CONSULTA DE ARTICULOS.ico",
                                 "1.6.1. REPORTE DE CLIENTES.ico",
                                 "IMPRESORA.ico",
                                 "1.1.1. CLIENTES.ico",
                                 "1.4.3. REPORTE DE AUDITORIA.ico",
                                 "1.1.9. CONTACTOS.ico",
                                 "1.1.2. PROVEEDORES.ico",
                                 "1.1.3. ARTICULOS.ico",
                                 "1.1.0. FICHORAS.ico",
                                 "1.2.0. TABLAS.ico",
                                 "1.6.1. REPORTE DE CLIENTES.ico",
                                 "1.6.0. REPORTES.ico",
                                 "1.1.7. TAREAS.ico",
                                 "1.2.3. TABLA DE MOTIVOS DE VENTA.ico",
                                 "1.1.9. CONTACTOS.ico",
                                 "1.1.8. VENDEDORES.ico",
                                 "1.6.1. REPORTE DE CLIENTES.ico",
                                 "1.1.1. CLIENTES.ico"};

} // namespace

ServiciosFicha& serviciosFicha() { return *servicios(); }
void instalarServiciosFicha(std::unique_ptr<ServiciosFicha> s) {
    servicios() = s ? std::move(s) : std::make_unique<ServiciosFicha>();
}

// ---- window and controls --------------------------------------------------------------------------

FrmMaClientes::FrmMaClientes(QWidget* parent) : QMainWindow(parent) {
    // The card binds its boxes and gives them their tags through the registry's setters alone.
    propiedadesPorSetters(this);
    construir();
    construirEdicion();
    construirNotas();
    construirBusqueda();
    construirBarrasOcultas();
    construirPestanasEdicion();
    ArchivosRelacionados = {ArchivoRelacionado{}};
}

FrmMaClientes::~FrmMaClientes() {
    // No save of this card will take them any more.
    QuitarCopiasHechasSAT();
    quitarBusqueda();
    borrarImagenPegada();
}

bool FrmMaClientes::fijosVigentes() const {
    // Within a pass, or on the loaded card: what was found stands while no control of the
    // program has been registered, bound or tagged anew since.
    if (m_arreglosFijos == 0 && (!m_cargada || m_cargando)) return false;
    if (m_generacionFijos != generacionRegistro()) {
        m_arreglos.clear();
        m_cajas.clear();
        m_cajasLeidas = false;
        m_enBlanco.reset();
        m_conDerechos.reset();
        m_descritas.reset();
        m_casillas.reset();
        m_enlaceVigente = false;
        m_limitadas.clear();
        m_generacionFijos = generacionRegistro();
    }
    return true;
}

void FrmMaClientes::blanquearCajas(int Desde, const QSet<const QWidget*>& salvo) {
    if (!fijosVigentes()) {
        gTextos().ClsInicializa(*this, qint16(Desde));
        return;
    }
    if (!m_enBlanco) m_enBlanco = std::make_unique<CajasEnBlanco>(*this);
    m_enBlanco->blanquear(qint16(Desde), salvo);
}

ArregloControles FrmMaClientes::arregloFicha(const QString& nombre) const {
    if (!fijosVigentes()) return arreglo(this, nombre);
    auto i = m_arreglos.constFind(nombre);
    if (i == m_arreglos.cend()) i = m_arreglos.insert(nombre, arreglo(this, nombre));
    return *i;
}

ArregloControles FrmMaClientes::txtFields() const {
    const_cast<FrmMaClientes*>(this)->asegurarCarga();
    return arregloFicha(QStringLiteral("txtFields"));
}
ArregloControles FrmMaClientes::ChkFields() const { return arregloFicha(QStringLiteral("ChkFields")); }
ArregloControles FrmMaClientes::lblDetalle() const { return arregloFicha(QStringLiteral("lblDetalle")); }
ArregloControles FrmMaClientes::LblRet() const { return arregloFicha(QStringLiteral("LblRet")); }
QWidget* FrmMaClientes::txt(int index) const { return arregloFicha(QStringLiteral("txtFields")).elemento(index); }
QCheckBox* FrmMaClientes::chk(int index) const { return ChkFields().como<QCheckBox>(index); }

QWidget* FrmMaClientes::caja(const QString& campo) const {
    if (fijosVigentes()) {
        // The first box of the array bound to the column, as the walk below finds it.
        if (!m_cajasLeidas) {
            for (QWidget* w : arregloFicha(QStringLiteral("txtFields")).elementos()) {
                const QString clave = dataField(w).toCaseFolded();
                if (!m_cajas.contains(clave)) m_cajas.insert(clave, QPointer<QWidget>(w));
            }
            m_cajasLeidas = true;
        }
        // Asked for by the same few names over and over: each spelling kept beside the folded
        // one (a folded name is its own spelling), so it is folded only the first time.
        if (const auto dicha = m_cajas.constFind(campo); dicha != m_cajas.cend()) return dicha->data();
        const QPointer<QWidget> w = m_cajas.value(campo.toCaseFolded());
        m_cajas.insert(campo, w);
        return w.data();
    }
    const ArregloControles a = arreglo(this, QStringLiteral("txtFields"));
    for (QWidget* w : a.elementos())
        if (dataField(w).compare(campo, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

// The check boxes with how each shows its column (mostrarCasillas), and their columns.
FrmMaClientes::Casillas FrmMaClientes::casillasMostradas() const {
    Casillas r;
    QStringList campos;
    for (QWidget* w : ChkFields().elementos()) {
        auto* c = static_cast<QCheckBox*>(w);
        const QString campo = dataField(c);
        FormaCasilla f = FormaCasilla::General;
        if (igualTextoRecortado(campo, "FCC_Sin_OC")) f = FormaCasilla::SinOC;
        else if (igualTextoRecortado(campo, "EmiteSobresPorOP")) f = FormaCasilla::SobresPorOP;
        else if (igualTextoRecortado(campo, "ProveedorLocal")) f = FormaCasilla::Local;
        else if (igualTextoRecortado(campo, "ProveedorCompartido")) f = FormaCasilla::Compartido;
        else if (igualTextoRecortado(campo, "OBJETIVO")) f = FormaCasilla::Objetivo;
        r.lista.append({c, f});
        campos << campo;
    }
    r.columnas = db::PosicionesColumnas(campos);
    return r;
}

QCheckBox* FrmMaClientes::chkDe(const QString& campo) const {
    for (QWidget* w : ChkFields().elementos())
        if (dataField(w).compare(campo, Qt::CaseInsensitive) == 0) return qobject_cast<QCheckBox*>(w);
    return nullptr;
}

QString FrmMaClientes::texto(int index) const { return textoControl(txt(index)); }
void FrmMaClientes::setTexto(int index, const QString& t) { setTextoControl(txt(index), t); }

QString FrmMaClientes::cfg(const QString& clave) const { return session().gCache->cfg(clave); }

// A box and the caption beside it.
void FrmMaClientes::mostrarCaja(const QString& campo, bool visible) {
    QWidget* w = caja(campo);
    if (!w) return;
    if (QObject* fila = w->property("tvFila").value<QObject*>()) static_cast<QWidget*>(fila)->setVisible(visible);
    w->setVisible(visible);
    if (auto* l = qobject_cast<QWidget*>(w->property("tvEtiqueta").value<QObject*>())) l->setVisible(visible);
}

void FrmMaClientes::asegurarCarga() {
    if (m_cargada || m_cargando) return;
    Form_Load();
}

void FrmMaClientes::showEvent(QShowEvent* e) {
    asegurarCarga();
    QMainWindow::showEvent(e);
    // The size taken at the load came before the mode's boxes (a supplier's "Más Datos" has a row
    // more) and the look's fonts: what the body lacks now is added, within the screen.
    if (!m_tamanoAlMostrar) {
        m_tamanoAlMostrar = true;
        auto* area = findChild<QScrollArea*>(QStringLiteral("AreaFicha"));
        if (!area || !area->widget()) return;
        if (QLayout* l = centralWidget() ? centralWidget()->layout() : nullptr) l->activate();
        const QSize falta = (area->widget()->minimumSizeHint() - area->maximumViewportSize()).expandedTo(QSize(0, 0));
        QSize quiere = size() + falta;
        if (const QScreen* pantalla = screen()) quiere = quiere.boundedTo(pantalla->availableGeometry().size() - QSize(16, 40));
        if (quiere.width() > width() || quiere.height() > height()) resize(quiere.expandedTo(size()));
    }
}

// ---- loading ---------------------------------------------------------------------------------------

void FrmMaClientes::Form_Load() {
    m_cargando = true;
    Session& s = session();
    CargarIconos();
    CodigoInicial.clear();
    if (!DesdePlanilla) {
        QString texto, conexion;
        VerificaConexion(false, texto, conexion, 3);
    }
    // The bar's panels are measured on its width: the window takes its size first (and again
    // once the mode and the look have set what the body holds).
    tomarTamano();
    CargarBarraEstado(*sbStatusBar, QString());
    ModificaCPrecio = CfgEsSiRecortado(cfg(QStringLiteral("V_ModificaCPrecio")));
    ConectadoSAT = serviciosFicha().ConectarSAT();
    PonerAlDiaSAT();

    tomarModo();
    AsignarIconoYBarra(*this);

    // Branch box, or the name box in its place.
    const bool sucursal = CfgEsSiRecortado(cfg(QStringLiteral("UsaSucursalCliente")));
    TxtSucursal->setVisible(sucursal);
    if (QWidget* barra = findChild<QWidget*>(QStringLiteral("LblBarraSucursal"))) barra->setVisible(sucursal);

    prepararCarpetaImagenes();
    if (pClientes) adaptarAClientes();
    else adaptarAProveedores();
    mostrarPestanasYCasillas();
    AbrirCuenta(VistaCuentas);
    m_cargada = true;
    m_cargando = false;
    LimpiarFicha(0);
    CargarMonedas(CmbMoneda);
    if (s.gUsaMultiplesMonedas && val(cfg(QStringLiteral("MonedaCompras"))) - 1 >= 0) {
        const int i = int(val(cfg(QStringLiteral("MonedaVentas")))) - 1;
        if (i >= 0 && i < CmbMoneda->count()) CmbMoneda->setCurrentIndex(i);
    }
    ajustarControlesDelModo();
    CargarTema();
    AplicarEstilo(*this, true);
    ajustarBotonesAlTexto(*this);
    // The top strip takes the bars' colour after the look (which paints frames its own way).
    CargarTema();
}

// The mode character wins over the opener's flag; the code after it is opened once loaded.
void FrmMaClientes::tomarModo() {
    Session& s = session();
    if (s.gParametroAdicional.trimmed().size() > 1) {
        CodigoInicial = s.gParametroAdicional.trimmed().mid(1);
        s.gParametroAdicional = s.gParametroAdicional.trimmed().left(1);
    }
    if (!s.gParametroAdicional.isEmpty()) {
        bool ok = false;
        const int n = s.gParametroAdicional.trimmed().toInt(&ok);
        if (ok) pClientes = n != 0;
        else MostrarError(ErrorInfo::make(13, QStringLiteral("No coinciden los tipos")), QVariant(), QStringLiteral("Form_Load"));
    }
}

// The picture folder: RutaImagenes, under the database's name, under the mode's folder.
void FrmMaClientes::prepararCarpetaImagenes() {
    const Session& s = session();
    CarpetaImagenes = cfg(QStringLiteral("RutaImagenes")).trimmed();
    if (CarpetaImagenes.isEmpty()) {
        GrabaDfg(QStringLiteral("RutaImagenes"), QStringLiteral("Imagenes\\ImagenesWeb\\"));
        CarpetaImagenes = cfg(QStringLiteral("RutaImagenes")).trimmed();
    }
    const QString base = s.gDB->gDBName.trimmed();
    auto crear = [](const QString& relativa) {
        QString ruta = carpetaPrograma() + relativa;
        ruta.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QDir d(ruta);
        // One level at a time: a missing parent leaves the folder uncreated.
        if (!d.exists() && QFileInfo(QFileInfo(ruta.endsWith('/') ? ruta.chopped(1) : ruta).path()).isDir()) QDir().mkdir(ruta);
    };
    const QString sinBarras = QString(CarpetaImagenes).remove(QLatin1Char('\\'));
    if (!base.isEmpty() && sinBarras.right(base.size()).compare(base, Qt::CaseInsensitive) != 0) {
        CarpetaImagenes = utilSesion().withTrailingSeparator(CarpetaImagenes) + base;
        crear(CarpetaImagenes);
    }
    CarpetaImagenes = utilSesion().withTrailingSeparator(CarpetaImagenes) +
                      (pClientes ? QStringLiteral("CLIENTES") : QStringLiteral("PROVEEDORES"));
    crear(CarpetaImagenes);
}

// Captions, bindings, defaults and what is shown, as each mode wants them before the account is
// opened.
void FrmMaClientes::adaptarAClientes() {
    Session& s = session();
    ClaseDePrecioDefault = cfg(QStringLiteral("ClaseDePrecioDefault"));
    SSTab1->setTabVisible(5, true);
    SSTab1->setTabVisible(6, true);
    mostrarCaja(QStringLiteral("LIMITE_CREDITO"), true);
    const bool listas = CfgEsSiRecortado(cfg(QStringLiteral("UsaListasDePrecios")));
    s.gTituloClientes = cfg(QStringLiteral("TituloClientes")).trimmed();
    s.gTituloProveedores.clear();
    setWindowTitle(QStringLiteral("Archivo Maestro de Clientes"));
    LblCodigo->setText(QStringLiteral("Cliente"));
    VistaCuentas = QStringLiteral("vt_Clientes");
    mostrarCaja(QStringLiteral("DatosPago"), true);
    LblPago->setText(QStringLiteral("Datos Cobranza"));
    mostrarCaja(QStringLiteral("IdLista"), listas);
    for (const char* c : {"dto1", "Dto2", "Dto3"}) mostrarCaja(QLatin1String(c), false);
    chkDe(QStringLiteral("OCCambiaCosto"))->setVisible(false);
    chkDe(QStringLiteral("EmiteSobresPorOP"))->setVisible(false);
    TipoLista = QStringLiteral("V");
    prepararRetenciones();
    SSTab3->setTabText(2, QStringLiteral("Condición de Venta"));
    chkDe(QStringLiteral("FCC_Sin_OC"))->setText(QStringLiteral("INCLUIR EN REPARTO"));
}

void FrmMaClientes::adaptarAProveedores() {
    Session& s = session();
    SSTab1->setTabVisible(6, false);
    ClaseDePrecioDefault = cfg(QStringLiteral("ClaseDePrecioDefaultCompras"));
    ModificaCPrecio = CfgEsSiRecortado(cfg(QStringLiteral("C_ModificaCPrecio")));
    mostrarCaja(QStringLiteral("LIMITE_CREDITO"), false);
    DepositoEntregaOCDefault = cfg(QStringLiteral("DepositoEntregaOC"));
    QCheckBox* costo = chkDe(QStringLiteral("occambiacosto"));
    costo->setVisible(true);
    const bool fcc = CfgEsSiRecortado(cfg(QStringLiteral("CAMBIACOSTOFCC"))),
               oc = CfgEsSiRecortado(cfg(QStringLiteral("CAMBIACOSTOOC")));
    costo->setText(fcc && oc ? QStringLiteral("El precio de Costo se cambia con la OC y FCC")
                   : fcc     ? QStringLiteral("El precio de Costo se cambia con la Factura de Compra")
                             : QStringLiteral("El precio de Costo se cambia con la Orden de Compra"));
    FrmVendedores->setVisible(false);
    const bool listas = CfgEsSiRecortado(cfg(QStringLiteral("UsaListasDePreciosProveedores")));
    s.gTituloProveedores = cfg(QStringLiteral("TituloProveedores")).trimmed();
    s.gTituloClientes.clear();
    setWindowTitle(QStringLiteral("Archivo Maestro de Proveedores"));
    LblCodigo->setText(QStringLiteral("Proveedor"));
    VistaCuentas = QStringLiteral("vt_Proveedores");
    if (QWidget* motivo = caja(QStringLiteral("IdMotivoVta"))) {
        for (QWidget* l : lblDetalle().elementos())
            if (dataField(l).compare(QLatin1String("IdMotivoVta"), Qt::CaseInsensitive) == 0)
                setTagControl(l, QStringLiteral("V_Ta_MotivoCpra"));
        setTagControl(motivo, QStringLiteral("V_Ta_MotivoCpra"));
        setDataField(motivo, QStringLiteral("IdMotivoCpra"));
    }
    lblMotivo->setText(QStringLiteral("Motivo Compra"));
    caja(QStringLiteral("IdVendedor"))->setVisible(false);
    if (QWidget* d = lblDetalle().elemento(6)) d->setVisible(false);
    mostrarCaja(QStringLiteral("Clase"), true);
    mostrarCaja(QStringLiteral("IdLista"), listas);
    lblClase->setVisible(true);
    lblVendedor0->setVisible(false);
    lblCondCpraVta->setText(QStringLiteral("Cond.Compra"));
    TipoLista = QStringLiteral("C");
    InicializaGrids();
    prepararRetenciones();
    SSTab3->setTabText(2, QStringLiteral("Condición de Compra"));
}

// The withholding boxes for an agent of withholding (collections for customers), and the list of
// concepts of the gross-income frame.
void FrmMaClientes::prepararRetenciones() {
    auto ret = [this](int i) { return LblRet().como<QLabel>(i); };
    const bool agente = CfgEsSiRecortado(cfg(QStringLiteral("AgenteDeRetencion"))) ||
                        CfgEsSiRecortado(cfg(QStringLiteral("AgenteDeRetencionGan")));
    if (agente) {
        for (int i : {0, 2, 5}) ret(i)->setVisible(true);
        for (const char* c : {"RETSUSS_IdRetencion", "RETIVA_IdRetencion", "RETIBR_IdRetencion"})
            caja(QLatin1String(c))->setVisible(true);
        for (int i : {1, 4}) ret(i)->setVisible(!pClientes);
        for (const char* c : {"RETGAN_IdRetencion", "FhVtoExento"}) caja(QLatin1String(c))->setVisible(!pClientes);
        if (pClientes) {
            ret(0)->setText(QStringLiteral("Percepción IVA"));
            ret(2)->setText(QStringLiteral("Percepción I.B"));
        }
    }
    CmbConcepto->clear();
    for (const char* c : kConceptos) CmbConcepto->addItem(QString::fromUtf8(c));
}

// The tabs of the mode and of the user's right, and the check boxes of the mode.
void FrmMaClientes::mostrarPestanasYCasillas() {
    const Session& s = session();
    SSTab3->setCurrentIndex(0);
    SSTab1->setTabVisible(1, !pClientes);
    SSTab1->setCurrentIndex(0);
    SSTab1_Click();
    frmObs->setVisible(!pClientes);
    const CacheSesion::Fila usuario = s.gCache->usuario(s.gUsuarioLogeado);
    if (!TextoABooleano(utilSesion().textOf(usuario.value(QStringLiteral("V_CONSULTAHISTORICA"))), true))
        SSTab1->setTabVisible(2, false);
    for (QWidget* c : ChkFields().elementos()) c->setVisible(pClientes);
    chk(4)->setVisible(true);
    chkDe(QStringLiteral("OCCambiaCosto"))->setVisible(true);
    chkDe(QStringLiteral("EmiteSobresPorOP"))->setVisible(!pClientes);
    chkDe(QStringLiteral("limite_credito"))->setVisible(!pClientes);
}

// What the mode shows once the account is open: currency, addresses, the flags of the mode, the
// optional code, the automatic-invoicing tab and the bar's look.
void FrmMaClientes::ajustarControlesDelModo() {
    auto ret = [this](int i) { return LblRet().como<QLabel>(i); };
    if (pClientes) {
        CmbMoneda->setVisible(true);
        LblMoneda->setVisible(true);
        if (TextoABooleano(cfg(QStringLiteral("ClienteLeyendaDomicilioEntrega")), true))
            FrmDomicilioFiscal->setTitle(QStringLiteral("Domicilio de Entrega"));
        LblLiquidacion->setVisible(false);
        caja(QStringLiteral("Consignacion"))->setEnabled(false);
        caja(QStringLiteral("Consignacion"))->setVisible(false);
        chkDe(QStringLiteral("occambiacosto"))->setVisible(false);
        QCheckBox* local = chkDe(QStringLiteral("ProveedorLocal"));
        local->setVisible(true);
        local->setText(QStringLiteral("SIN CLASIFICAR "));
        local->setToolTip(QStringLiteral("NO MUESTRA PRECIOS WEB"));
        chkDe(QStringLiteral("ProveedorCompartido"))->setVisible(false);
        mostrarCaja(QStringLiteral("idDepositoEntregaOC"), false);
        mostrarCaja(QStringLiteral("clave"), true);
        ret(6)->setVisible(true);
    } else {
        ret(6)->setVisible(false);
        caja(QStringLiteral("clave"))->setVisible(false);
        chkDe(QStringLiteral("FCC_Sin_OC"))->setVisible(true);
        if (CfgEsSiRecortado(cfg(QStringLiteral("retail"))) || ConectadoSAT) {
            chkDe(QStringLiteral("ProveedorLocal"))->setVisible(true);
            chkDe(QStringLiteral("ProveedorCompartido"))->setVisible(true);
            if (ConectadoSAT) {
                chkDe(QStringLiteral("ProveedorLocal"))->setText(QStringLiteral("Es Transportista"));
                chkDe(QStringLiteral("ProveedorCompartido"))->setVisible(false);
            }
        }
    }
    mostrarCaja(QStringLiteral("codigoopcional"), true);
    ChkLiberar->setVisible(pClientes);
    ChkEfc->setVisible(pClientes);
    SSTab1->setTabVisible(5, pClientes && CfgEsSiRecortado(cfg(QStringLiteral("FacturaAutomatica"))));
    UtilLum1->setTheme(int(val(cfg(QStringLiteral("THEME")))));
    mostrarCaja(QStringLiteral("Clasificacion"), true);
    if (pClientes) {
        ret(5)->setVisible(false);
        caja(QStringLiteral("RETSUSS_IdRetencion"))->setVisible(false);
    }
}

void FrmMaClientes::tomarTamano() {
    // What the content needs, the band on one line, within the screen less a window frame (the
    // body scrolls on a smaller screen). The body, the band and the status bar stand one above
    // the other with the central layout's margins and spacing between them.
    const QWidget* cuerpo = findChild<QWidget*>(QStringLiteral("CuerpoFicha"));
    const QSize c = cuerpo ? cuerpo->minimumSizeHint() : QSize();
    const QSize b = Frame14->sizeHint();
    QSize quiere(std::max(c.width(), b.width()) + 8, b.height() + c.height() + sbStatusBar->sizeHint().height() + 12);
    quiere = quiere.expandedTo(QSize(1000, 660));
    if (const QScreen* pantalla = screen()) quiere = quiere.boundedTo(pantalla->availableGeometry().size() - QSize(16, 40));
    resize(quiere.expandedTo(minimumSizeHint()));
    sbStatusBar->resize(width(), sbStatusBar->sizeHint().height());
}

void FrmMaClientes::CargarIconos() {
    const QString carpeta = utilSesion().withTrailingSeparator(carpetaPrograma()) + QStringLiteral("RES/ICONOS NUEVOS/");
    QList<QIcon> iconos;
    for (const char* f : kIconos) {
        const QString ruta = carpeta + QString::fromLatin1(f);
        iconos << (QFileInfo::exists(ruta) ? QIcon(ruta) : QIcon());
    }
    // The small picture buttons of the automatic-invoicing lines and the alerts tab.
    auto poner = [&](const char* nombre, int pos) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(nombre)); b && !iconos[pos - 1].isNull()) b->setIcon(iconos[pos - 1]);
    };
    poner("imgAgregar", 1);
    poner("imgEliminar", 2);
    poner("cmdGuardar", 3);
    poner("cmdNuevo", 1);
}

void FrmMaClientes::CargarTema() {
    if (!UtilLum1->ItemVisible(QStringLiteral("Email"))) {
        UtilLum1->AddItem(QStringLiteral("Email"), QStringLiteral("Enviar"), QStringLiteral("Enviar invitacion al portal"));
    }
    UtilLum1->setHorizontalStartPad(-20.0f);
    UtilLum1->setHorizontalGap(-20.0f);
    UtilLum2->setSoloTitulo(false);
    UtilLum2->setHorizontal(true);
    UtilLum2->setModoHorizontal(true);
    UtilLum2->setAutoOrientacion(false);
    UtilLum2->setHorizontalStartPad(-100);
    UtilLum2->setHorizontalGap(-100);
    UtilLum2->setButtonGap(-100);
    UtilLum2->setTopBotones(50);
    UtilLum2->setTamanoIcono(30);
    UtilLum2->setItemHeight(150);
    UtilLum2->ClearItems();
    const char* const items[][2] = {{"ImprimirSobre", "Imprimir Sobre"},
                                    {"Guia", "Guia de Transporte"},
                                    {"maps", "Google Maps"},
                                    {"Email", "Enviar Mensaje"},
                                    {"ConsultarCRM", "Consulta de CRM"},
                                    {"ARCA", "Toma Datos Const. de Inscrip. Arca  (SHIFT + F3)"},
                                    {"Banco", "Riesgo Crediticio BCRA  (SHIFT + F5)"},
                                    {"ARBA", "Consulta ARBA  (SHIFT + F6)"}};
    for (const auto& it : items) UtilLum2->AddItem(QString::fromLatin1(it[0]), QString::fromLatin1(it[1]));
    // The program's icon set has no pictures for these eight commands, and as captions in item
    // boxes that overlap they could not be read: the bar shows them as titles, each as wide as
    // its text, in the three rows the strip holds, and takes the width they need.
    UtilLum2->setSoloTitulo(true);
    UtilLum2->setMinimumWidth(UtilLum2->AnchoParaFilas(3));
    static const std::uint32_t colores[] = {vbRGB(96, 138, 204), vbRGB(42, 42, 42), vbRGB(160, 155, 135), vbRGB(135, 133, 150),
                                            vbRGB(122, 122, 122)};
    const int tema = UtilLum2->Theme();
    const std::uint32_t color = colores[(tema >= 1 && tema <= 5 ? tema : 2) - 1];
    fijarColor(Frame14, "BackColor", color);
    QPalette p = Frame14->palette();
    p.setColor(QPalette::Window, colorDeNumero(color));
    Frame14->setPalette(p);
    fijarColor(cboUnegocio, "BackColor", color);
    fijarColor(Label26, "ForeColor", vbButtonFace);
    fijarColor(cboUnegocio, "ForeColor", vbButtonFace);
}

void FrmMaClientes::AbrirCuenta(const QString& Vista) {
    bdSesion().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + Vista + QStringLiteral(" with(nolock) "), RsCuenta,
                              nullptr, 2, 3, -1, true);
}

void FrmMaClientes::CargarMonedas(QComboBox* Combo) {
    Session& s = session();
    Combo->setVisible(s.gUsaMultiplesMonedas);
    Combo->clear();
    if (s.gUsaMultiplesMonedas) {
        for (const auto& f : s.gCache->tabla(QStringLiteral("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO")))
            Combo->addItem(utilSesion().textOf(f.value(QStringLiteral("DESCRIPCION"))).trimmed().toUpper());
        if (Combo->count()) Combo->setCurrentIndex(0);
    }
    Combo->setVisible(s.gUsaMultiplesMonedas);
}

void FrmMaClientes::CargarUnidadesNegocio(bool Todas) {
    Session& s = session();
    cboUnegocio->clear();
    cboUnegocio->addItem(QStringLiteral("        Unidad de Negocio"));
    const CacheSesion::Fila usuario = s.gCache->usuario(s.gUsuarioLogeado);
    const QString propia = utilSesion().textOf(usuario.value(QStringLiteral("UNEGOCIO"))).trimmed();
    const auto& unidades = s.gCache->tabla(QStringLiteral("Select * from v_ta_unidadnegocio  with(nolock)  order by codigo"));
    auto entrada = [&](const CacheSesion::Fila& f) {
        return utilSesion().fitTo(utilSesion().textOf(f.value(QStringLiteral("CODIGO"))).trimmed(), 4) + QLatin1Char(' ') +
               utilSesion().textOf(f.value(QStringLiteral("DESCRIPCION")));
    };
    if (!propia.isEmpty())
        for (const auto& f : unidades)
            if (utilSesion().textOf(f.value(QStringLiteral("CODIGO"))).trimmed().compare(propia, Qt::CaseInsensitive) == 0)
                cboUnegocio->addItem(entrada(f));
    if (Todas)
        for (const auto& f : unidades)
            if (utilSesion().textOf(f.value(QStringLiteral("CODIGO"))).trimmed().compare(propia, Qt::CaseInsensitive) != 0)
                cboUnegocio->addItem(entrada(f));
    cboUnegocio->setCurrentIndex(0);
}

// ---- tabs and small controls ---------------------------------------------------------------------

void FrmMaClientes::SSTab1_Click() {
    const int tab = SSTab1->currentIndex();
    // Tab 0 is narrowed so that the picture panel at its right shows.
    panelImagen->setVisible(tab == 0);
    if (!m_cargada) return;
    if (tab == 5) {
        if (!CptesAutoInicializado) InicializarCptesAutomaticos();
        if (cboUnegocio->count() <= 1) CargarUnidadesNegocio(true);
    }
    if (tab == 2) CargaTabSaldos();
    if (tab == 4 && !AlertasCargadas) {
        CargarAlertas();
        AlertasCargadas = true;
    }
    if (tab == 3) {
        cargarPestanaNotas();
        QWidget* v = caja(QStringLiteral("idvendedor"));
        cmdAsiganarOrden->setEnabled(v && !textoControl(v).isEmpty());
    }
    if (tab == 6 && !ContratosCargados) {
        if (pClientes) {
            AsignarDatosContrato(0);
            CargaLvwContratos();
        }
        ContratosCargados = true;
    }
}

void FrmMaClientes::ChkFields_Click(int Index) {
    QCheckBox* c = chk(Index);
    if (!c) return;
    const QString campo = dataField(c);
    QPalette p = c->palette();
    p.setColor(QPalette::WindowText,
               igualTextoRecortado(campo, "BLOQUEO") && c->isChecked() ? QColor(255, 0, 0) : QColor(0, 0, 0));
    c->setPalette(p);
    if (igualTextoRecortado(campo, "OBJETIVO"))
        c->setText(c->isChecked() ? QStringLiteral("OBJETIVO") : QStringLiteral("NO OBJETIVO"));
}

void FrmMaClientes::UtilLum1_click(const QString& tag) {
    const QString t = tag.toUpper();
    if (t == QLatin1String("NUEVO")) {
        Editando = false;
        LimpiarFicha(0);
        ModoAlta = true;
        ModoBaja = ModoModificacion = false;
        Session& s = session();
        setTexto(0, UltimoClienteProveedor(s.gTituloClientes + s.gTituloProveedores));
    } else if (t == QLatin1String("CANCELAR")) {
        // "No" goes on with the load as it was.
        if (!preguntarAbandono()) return;
        Editando = false;
        // A card opened for one account closes (CERRAR enabled, or closing would ask again).
        if (!CodigoComando.isEmpty()) {
            DetalleOn(false);
            close();
            return;
        }
        LimpiarFicha(0);
        txt(0)->setFocus();
        SSTab3->setCurrentIndex(0);
    } else if (t == QLatin1String("CERRAR")) {
        close();
    } else if (t == QLatin1String("GRABAR")) {
        ComandoGrabar();
    } else if (t == QLatin1String("BORRAR")) {
        ComandoBorrar();
    } else if (t == QLatin1String("CONSULTAR")) {
        BuscarCampo();
    } else if (t == QLatin1String("EMAIL")) {
        EnviarInvitacionPortal();
    } else {
        serviciosFicha().ComandoBarra(*this, t);
    }
}

bool FrmMaClientes::eventFilter(QObject* o, QEvent* e) {
    if (filtroEdicion(o, e) || filtroGrillas(o, e) || filtroPestanasEdicion(o, e)) return true;
    return QMainWindow::eventFilter(o, e);
}

// ---- closing ---------------------------------------------------------------------------------------

bool FrmMaClientes::preguntarAbandono() {
    return MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vbYesNo | vbQuestion | vbDefaultButton2,
                  QStringLiteral("Aviso al Operador")) == vbYes;
}

bool FrmMaClientes::AbandonarCarga() {
    if (!m_cargada || !isVisible() || UtilLum1->CerrarEnabled().toBool()) return true;
    raise();
    activateWindow();
    if (!preguntarAbandono()) return false;
    Editando = false;
    DetalleOn(false);
    return true;
}

void FrmMaClientes::closeEvent(QCloseEvent* e) {
    if (m_cargada && !UtilLum1->CerrarEnabled().toBool()) {
        e->ignore();
        UtilLum1_click(QStringLiteral("CANCELAR"));
        return;
    }
    RsCuenta.close();
    borrarImagenPegada();
    QuitarCopiasHechasSAT();
    QMainWindow::closeEvent(e);
    if (!DesdePlanilla) QCoreApplication::exit(0);
    if (instancia() == this) {
        instancia().clear();
        deleteLater();
    }
}

FrmMaClientes& frmMaClientes() {
    if (!instancia()) instancia() = new FrmMaClientes;
    return *instancia();
}

bool frmMaClientesCreada() { return !instancia().isNull(); }

void descargarFrmMaClientes() {
    delete instancia().data();
    instancia().clear();
}

} // namespace tv
