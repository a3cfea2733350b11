// The card's record: clearing, new-card defaults, code entry, display of an account and its
// companion tables, the grids, the contacts, the release check and the picture.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/arreglosfijos_p.h"
#include "accounts/card/celdas_p.h"
#include "accounts/card/cuentaleida_p.h"
#include "accounts/card/lecturaficha.h"
#include "accounts/card/servicios.h"
#include "accounts/card/ultimocodigo.h"
#include "accounts/card/tooltip.h"
#include "common/business/cuentas.h"
#include "common/business/plancuentas.h"
#include "common/business/thumbnails.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/helpers.h"
#include "common/text/comparar.h"
#include "controls/toolbar/utillum.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/msgbox.h"
#include "platform/variant.h"
#include "ui/fields/dll_texto.h"
#include "ui/rtf/lectorrtf.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>

namespace tv {

namespace {

QString col(const db::Recordset& rs, const QString& campo) { return utilSesion().textOf(rs.value(campo)); }

bool activoDatos(const QVariant& v) {
    const QString t = utilSesion().textOf(v).trimmed();
    if (t.isEmpty()) return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return val(t) != 0;
}

// A code as part of a file name: separators and ".." cannot lead the name out of its folder.
QString nombreArchivo(const QString& codigo) {
    QString n = codigo;
    for (const char* c : {"/", "\\", ":", ".."}) n.replace(QLatin1String(c), QStringLiteral("_"));
    return n;
}

} // namespace

// ---- chart levels and code rules -------------------------------------------------------------------

void FrmMaClientes::cargarNiveles() {
    // The digits of each level come from the session's settings, not from one read per level.
    Session& s = session();
    short* digitos[] = {&s.gDigitosCapitulo, &s.gDigitosSubCapitulo, &s.gDigitosRubro,
                        &s.gDigitosSubRubro, &s.gDigitosCuenta,      &s.gDigitosSubCuenta};
    short* fines[] = {&s.gFinCapitulo, &s.gFinSubCapitulo, &s.gFinRubro, &s.gFinSubRubro, &s.gFinCuenta, &s.gFinSubCuenta};
    const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                            "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
    short fin = 0;
    for (int i = 0; i < 6; ++i) {
        const auto d = ast::digitosDeTexto(cfg(QLatin1String(claves[i])));
        *digitos[i] = d.value_or(0);
        fin = short(fin + *digitos[i]);
        *fines[i] = fin;
    }
}

bool FrmMaClientes::LongitudCtaCli_Pro_Valida(const QString& Cuenta) {
    cargarNiveles();
    Session& s = session();
    const int n = int(Cuenta.trimmed().size());
    const short fines[] = {s.gFinCapitulo, s.gFinSubCapitulo, s.gFinRubro, s.gFinSubRubro, s.gFinCuenta, s.gFinSubCuenta};
    for (int i = 0; i < 6; ++i)
        if (fines[i] == n) return i >= 2;
    return false;
}

void FrmMaClientes::DisplayErrorLongitud(const QString& Titulo) {
    cargarNiveles();
    Session& s = session();
    const int L = int(Titulo.size());
    int N = 0;
    if (s.gDigitosCapitulo == 0 || s.gDigitosSubCapitulo == 0) N = 0;
    else if (L == s.gFinRubro) N = s.gDigitosSubRubro;
    else if (L == s.gFinSubRubro) N = s.gDigitosCuenta;
    else if (L == s.gFinCuenta) N = s.gDigitosSubCuenta;
    else if (L == s.gFinSubCuenta) {
        MsgBox(QStringLiteral("No hay niveles Inferiores Disponibles para cuenta imputables!!!"), vbCritical | vbOKOnly,
               QStringLiteral("DisplayErrorLongitud"));
        return;
    }
    const QString ceros(N, QLatin1Char('0'));
    const QString cr = QStringLiteral("\r");
    const QString m = QStringLiteral("El formato de la Cuenta del ") +
                      (pClientes ? QStringLiteral("Cliente") : QStringLiteral("Proveedor")) +
                      QStringLiteral(" debe ser informado de la siguiente manera : ") + cr + cr +
                      QStringLiteral(" los primeros (") + QString::number(L) +
                      QStringLiteral(") caracteres corresponden al titulo informado para los ") +
                      (pClientes ? QStringLiteral("Clientes") : QStringLiteral("Proveedores")) + QStringLiteral(" y los ") +
                      QString::number(N) + QStringLiteral(" (") + ceros +
                      QStringLiteral(") restantes pertenecen al numero de cuenta") + cr + cr + QStringLiteral("Ejemplo: ") + cr +
                      QString(14, QLatin1Char(' ')) + Titulo + ceros;
    MsgBox(m, vbQuestion | vbOKOnly, QStringLiteral("Aviso al Operador"));
}

QString FrmMaClientes::UltimoClienteProveedor(const QString& Titulo) { return tv::UltimoClienteProveedor(Titulo, !pClientes); }

// The main connection is not there (closed after a failed reconnection, or lost).
static bool conexionCaida() {
    const db::Connection& c = bdSesion().gCnn();
    return c.state() != 1 || c.lost();
}

QString lecturaCuentaPorCodigo(const QString& Vista) {
    const QString vista = igualTextoRecortado(Vista, "MA_CUENTASSUC") ? QStringLiteral("MA_CUENTAS") : Vista;
    return QStringLiteral("SELECT * FROM ") + vista + QStringLiteral("  with (nolock)  WHERE CODIGO = ?");
}

bool ExisteCliPro(const QString& Vista, QString& Codigo, db::Recordset& LRCS, bool SoloLectura, long Sucursal) {
    DB_Dll& d = bdSesion();
    const int cursor = SoloLectura ? 0 : 2, bloqueo = SoloLectura ? 1 : 3;
    const QString codigo = Codigo.trimmed();
    // Read for every account opened and every save checked: the values bound. A read the
    // connection could not make (the server away, the clerk kept the work) ends the search: the
    // account is not looked for elsewhere, and the caller finds the connection gone.
    bool sinConexion = false;
    auto leer = [&](const QString& sql) {
        if (sinConexion) return false;
        LRCS = std::move(*lecturaFicha(sql, {codigo}, cursor, bloqueo));
        sinConexion = !LRCS.isOpen() && conexionCaida();
        return LRCS.isOpen() && !LRCS.eof();
    };
    if (Sucursal > 0)
        return leer(QStringLiteral("SELECT * FROM ma_cuentassuc  with(nolock)  WHERE CODIGO = ? and SUCURSAL = ") +
                    QString::number(Sucursal));
    const QString vista = igualTextoRecortado(Vista, "MA_CUENTASSUC") ? QStringLiteral("MA_CUENTAS") : Vista;
    if (leer(lecturaCuentaPorCodigo(Vista))) return true;
    const QString titulo = session().gTituloClientes;
    if (codigo.size() > 3 && igualTextoRecortado(vista, "vt_clientes") && !titulo.isEmpty() &&
        codigo.left(3).compare(titulo.left(3), Qt::CaseInsensitive) == 0) {
        if (leer(QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock)   WHERE CODIGO = ?"))) {
            d.EjecutaConsultaSQL(QStringLiteral("UPDATE MA_CUENTAS SET TIPOVISTA = 'CL' WHERE CODIGO = ") +
                                 DB_Dll::SQLValue(Codigo));
            if (d.gCnn().errors().isEmpty() &&
                leer(QStringLiteral("SELECT * FROM ") + vista + QStringLiteral(" with(nolock)   WHERE CODIGO = ?")))
                return true;
        }
    }
    if (leer(QStringLiteral("SELECT * FROM ") + vista + QStringLiteral(" with(nolock)   WHERE CODIGOOPCIONAL = ?"))) {
        Codigo = col(LRCS, QStringLiteral("codigo"));
        return true;
    }
    return false;
}

// ---- code and branch entry -----------------------------------------------------------------------

void FrmMaClientes::CampoValida(QWidget* texto) {
    if (!texto) return;
    asegurarCarga();
    // Opening an account or checking a box makes no box: the card's arrays are found once.
    const ArreglosFijos fijos(*this);
    Session& s = session();
    ErrorValidacion = false;
    QString valor = textoControl(texto).trimmed();
    const QString campo = dataField(texto).remove(QLatin1Char(' '));
    QString mensaje;
    enum { Final, Mensaje, Salir } siguiente = Final;

    if (igualTextoRecortado(campo, "CODIGO")) {
        if (!valor.isEmpty()) {
            setTextoControl(texto, valor);
            if (ValidandoFicha && ModoAlta && TxtSucursal->text().trimmed().isEmpty()) {
                QString c = valor;
                if (ExisteCliPro(VistaCuentas, c, RsCuenta, false)) {
                    Editando = true;
                    ConservarDetalle = true;
                    mensaje = mensajeCodigoUsado();
                    ErrorValidacion = true;
                    siguiente = Mensaje;
                } else if (conexionCaida()) {
                    ErrorValidacion = true; // not read for want of the server (see below)
                    return;
                }
            }
            if (siguiente == Final) {
                if (!ValidandoFicha) leerCuentaPorMostrar(valor, 0, false, true);
                if (ExisteCliPro(VistaCuentas, valor, RsCuenta, false)) {
                    Editando = true;
                    setTextoControl(texto, QString(valor).remove(QLatin1Char(' ')));
                    const QString tipoVista = col(RsCuenta, QStringLiteral("TipoVista"));
                    const bool nulo = isNullValue(RsCuenta.value(QStringLiteral("TipoVista")));
                    if (activoDatos(RsCuenta.value(QStringLiteral("Titulo")))) {
                        mensaje = QStringLiteral("No puede utilizar una cuenta titulo, verificar en el plan de cuentas ");
                        ErrorValidacion = true;
                        siguiente = Mensaje;
                    } else if (pClientes && !nulo && !igualTextoRecortado(tipoVista, "CL") &&
                               !igualTextoRecortado(tipoVista, "PE")) {
                        mensaje = QStringLiteral("El Codigo Ingresado no Corresponde a un cliente ");
                        ErrorValidacion = true;
                        siguiente = Mensaje;
                    } else if (!pClientes && !nulo && !igualTextoRecortado(tipoVista, "PR")) {
                        mensaje = QStringLiteral("El Codigo Ingresado no Corresponde a un Proveedor ");
                        ErrorValidacion = true;
                        siguiente = Mensaje;
                    } else {
                        if (activoDatos(RsCuenta.value(QStringLiteral("Dada_De_Baja"))) && !ValidandoFicha) {
                            // The clerk may take long to answer: what was read ahead is read again.
                            olvidarAdelantadas();
                            MsgBox(QStringLiteral("La Cuenta Fue dada de Baja... "), vbQuestion | vbOKOnly,
                                   QStringLiteral("Aviso al Operador!!!"));
                        }
                        ModoModificacion = true;
                        ModoAlta = ModoBaja = false;
                        if (!ValidandoFicha) AsignarDatos();
                    }
                    // A supplier's rights, read ahead with the account, are applied below. The
                    // checks of a save keep what they sent ahead until they end (ValidarCampos).
                    if ((siguiente != Final || pClientes) && !ValidandoFicha) olvidarAdelantadas();
                } else if (olvidarAdelantadas(); conexionCaida()) {
                    // Not read for want of the server (the clerk was asked already): nothing is
                    // known of the account, and the card stays as it is.
                    ErrorValidacion = true;
                    return;
                } else if (ValidandoFicha && ModoModificacion && m_cuentaLeida && m_cuentaLeida->esDe(valor, 0, false)) {
                    // The account the card shows was removed by another program: saved, it would
                    // come back as a new one.
                    mensaje = mensajeCuentaBorrada();
                    ErrorValidacion = true;
                    siguiente = Mensaje;
                } else {
                    QString c = valor;
                    if (ExisteCuenta(c, true)) {
                        mensaje = QStringLiteral(" El Codigo informado ya fue utilizado en el plan de cuentas!");
                        ErrorValidacion = true;
                        siguiente = Mensaje;
                    } else {
                        if (!ValidandoFicha) {
                            if (!Editando) InicializaDetalle();
                            Editando = true;
                        }
                        ModoAlta = true;
                        ModoModificacion = false;
                    }
                }
            }
            if (siguiente == Final) {
                if (!LongitudCtaCli_Pro_Valida(valor)) {
                    olvidarAdelantadas();
                    DisplayErrorLongitud(cfg(pClientes ? QStringLiteral("TituloClientes") : QStringLiteral("TituloProveedores")));
                    ErrorValidacion = true;
                    return;
                }
                setTexto(0, valor);
                DetalleOn(true);
                if (!pClientes && ModoModificacion) AplicarPermisosUsuario(s.gUsuarioLogeado);
                if (!ValidandoFicha) olvidarAdelantadas();
                const CacheSesion::Fila u = s.gCache->usuario(s.gUsuarioLogeado);
                if (!u.isEmpty())
                    if (QCheckBox* b = chkDe(QStringLiteral("Bloqueo")))
                        b->setEnabled(activoDatos(u.value(QStringLiteral("PERMITEBLOQUEO"))));
            }
        }
    } else if (igualTextoRecortado(campo, "Sucursal")) {
        const long n = long(utilSesion().numberOf(valor));
        if (n > 0) {
            setTextoControl(texto, valor);
            VistaCuentas = QStringLiteral("ma_cuentassuc");
            const QString cuenta = texto == TxtSucursal ? QString(this->texto(0)).remove(QLatin1Char(' ')) : QString();
            if (!ValidandoFicha) leerCuentaPorMostrar(cuenta, n, true);
            bdSesion().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTASSUC  with(nolock) WHERE CODIGO = ") +
                                          DB_Dll::SQLValue(cuenta) + QStringLiteral(" AND SUCURSAL = ") + QString::number(n),
                                      RsCuenta, nullptr, 0, 1, -1, true);
            if ((!RsCuenta.isOpen() || RsCuenta.eof()) && ValidandoFicha && ModoModificacion && m_cuentaLeida &&
                m_cuentaLeida->esDe(cuenta, n, true)) {
                mensaje = mensajeCuentaBorrada();
                ErrorValidacion = true;
                siguiente = Mensaje;
            } else if (!RsCuenta.isOpen() || RsCuenta.eof()) {
                ModoAlta = true;
                ModoModificacion = false;
                if (!ValidandoFicha)
                    MsgBox(QStringLiteral("Se dará de Alta una nueva sucursal del Cliente Seleccionado!"), vbInformation,
                           QStringLiteral("Atención!"));
            } else {
                if (activoDatos(RsCuenta.value(QStringLiteral("Dada_De_Baja"))) && !ValidandoFicha)
                    MsgBox(QStringLiteral("La Cuenta Fue dada de Baja... "), vbQuestion | vbOKOnly,
                           QStringLiteral("Aviso al Operador!!!"));
                RsCuenta.moveFirst();
                ModoModificacion = true;
                ModoAlta = ModoBaja = false;
                if (!ValidandoFicha) AsignarDatos();
            }
            DetalleOn(true);
        }
    } else {
        siguiente = decltype(siguiente)(ReglaCampo(texto, campo, valor, mensaje));
        if (siguiente == Salir) return;
    }

    if (siguiente == Final) {
        if (!tagControl(texto).trimmed().isEmpty() && !ValidandoFicha) MostrarDescripcion(campo, mensaje);
        if (mensaje.isEmpty() || !ErrorValidacion) return;
    } else if (ErrorValidacion && !igualTextoRecortado(campo, "CODIGO")) {
        LimpiarDescripcion(campo);
    }
    // The clerk may take long to answer: what was read ahead is read again.
    olvidarAdelantadas();
    MsgBox(mensaje, vbInformation | vbOKOnly, QStringLiteral("Aviso al operador..."));
    // A box on a page not shown is still a box of the card: its tab is brought forward.
    if (!enfocarCaja(texto)) ErrorValidacion = false;
}

// ---- clearing and the two states -----------------------------------------------------------------

// What every control holds on a cleared card. Showing an account starts from here too, so nothing
// of the account shown before stays on the card (and so nothing of it is saved onto the next).
void FrmMaClientes::ponerValoresLimpios(bool cajasEnBlanco) {
    // One walk of the card's controls: it blanks the boxes from the second on and every
    // description label (lblDetalle's are all labels), so no second walk for those labels alone;
    // none when the caller has just blanked them.
    if (!cajasEnBlanco) blanquearCajas(1);
    for (QWidget* c : ChkFields().elementos()) static_cast<QCheckBox*>(c)->setChecked(false);
    txtImputacion->clear();
    DescImputacion->clear();
    LblDesClase->clear();
    LblClasificacion->clear();
    ChkVerEnCpte->setChecked(false);
    ChkLiberar->setChecked(false);
    ChkLiberar->setEnabled(true);
    ChkEfc->setChecked(false);
    if (CmbMoneda->count()) CmbMoneda->setCurrentIndex(0);
    // An empty document is not cleared again: clearing lays the document out anew every time.
    if (!RtxtObsNota->document()->isEmpty()) RtxtObsNota->clear();
    Opt00->setChecked(false);
    Opt01->setChecked(false);
    Opt02->setChecked(true);
    OptSi->setChecked(false);
    OptNo->setChecked(true);
    const int ninguno = CmbConcepto->findText(QStringLiteral("00-Ninguno"));
    if (ninguno >= 0) CmbConcepto->setCurrentIndex(ninguno);
    MSFlexGrid3->setRowCount(1);
    for (QLineEdit* e : {txtDetalle, txtImporte, TxtCuota, TxtTotCuotas, txtConcepto, TxtUltimoMov}) e->clear();
    chkActivo->setChecked(false);
    if (cboTC->count()) cboTC->setCurrentIndex(0);
    const int mensual = cboPeriodicidad->findText(QStringLiteral("Mensual"));
    if (mensual >= 0) cboPeriodicidad->setCurrentIndex(mensual);
    if (cboUnegocio->count()) cboUnegocio->setCurrentIndex(0);
    FilaCpteAuto = 0;
    // A supplier's discounts grid is made anew right after this by both callers (the clearing and
    // the account shown): its cells are not blanked first only to be thrown away.
    if (pClientes)
        for (int r = 1; r < MSFlexGrid1->rowCount(); ++r)
            for (int c = 3; c < MSFlexGrid1->columnCount(); ++c) ponerCelda(MSFlexGrid1, r, c, QString());
    imglogo = QImage();
    imglogoToolTip.clear();
    PicLogo->clear();
    borrarImagenPegada();
    // An empty list is not cleared again: clearing resets its model, and every view of it
    // with it, on each clearing and opening of the card.
    for (QTreeWidget* l : {LstContactos, ListView1, LvwContratos})
        if (l->topLevelItemCount() > 0) l->clear();
    lblnrocontrato->setText(QStringLiteral("#"));
    CmdReimprimir->setEnabled(false);
    for (QCheckBox* d : std::as_const(chkDia)) d->setChecked(false);
    if (!txtObservaciones->document()->isEmpty()) txtObservaciones->clear();
    // The alert being edited belongs to the account it was selected on.
    if (!txtAlert->document()->isEmpty()) txtAlert->clear();
    chkActiva->setChecked(false);
    IdAlerta.clear();
    DtoAnterior1 = DtoAnterior2 = DtoAnterior3 = 0;
}

void FrmMaClientes::LimpiarFicha(int Desde) {
    asegurarCarga();
    // Clearing makes no box and walks the card's controls: their kinds read once, its arrays
    // found once.
    const ArreglosFijos fijos(*this);
    Session& s = session();
    ModoAlta = ModoBaja = ModoModificacion = false;
    AlertasCargadas = NotasCargadas = ContratosCargados = false;
    ConservarDetalle = false;
    m_cuentaLeida.reset();
    m_cuentaPorMostrar.reset();
    m_mostrado.clear();
    m_mostradoDebido = false;
    m_documentosLeidos.clear();
    VistaCuentas = pClientes ? QStringLiteral("vt_Clientes") : QStringLiteral("vt_Proveedores");
    CantidadDecimales = int(utilSesion().numberOf(cfg(QStringLiteral("CantidadDecimales"))));
    if (CantidadDecimales == 0) CantidadDecimales = 2;
    RespetarMKUP = CfgEsSiRecortado(cfg(QStringLiteral("RespetarMKUP")));
    fijarColor(LblClasificacion, "BackColor", vbButtonFace);
    blanquearCajas(Desde);
    // The boxes' lengths come from the columns of the card's table: limited once for a table and
    // connection while the card's controls stand (nothing else changes a box's length), not on
    // every clearing. Blanked from the first box on, each stands as limiting it would leave it.
    const QString limites = VistaCuentas + QLatin1Char('\n') + s.gDB->gConnString;
    if (Desde > 0 || !fijosVigentes() || m_limitadas != limites) {
        const bool limitadas = gTextos().ClsLimitaTextos(txtFields(), VistaCuentas, s.gDB->gConnString);
        m_limitadas = limitadas && fijosVigentes() ? limites : QString();
    }
    if (QWidget* doc = caja(QStringLiteral("numero_documento"))) {
        setMaxLength(doc, 13);
        if (auto* e = qobject_cast<QLineEdit*>(doc)) e->setMaxLength(13);
    }
    // The boxes from Desde on and the description labels were blanked above.
    ponerValoresLimpios(Desde <= 1);
    // The code box starts with the title account of the mode, the cursor after it.
    const QString titulo = cfg(pClientes ? QStringLiteral("TituloClientes") : QStringLiteral("TituloProveedores"));
    setTexto(0, titulo);
    if (auto* e = qobject_cast<QLineEdit*>(txt(0))) e->setCursorPosition(int(titulo.trimmed().size()));
    if (!pClientes) InicializaGrids();
    const QString nombreClases = cfg(QStringLiteral("NombreClases"));
    lblClase->setText(nombreClases.trimmed().isEmpty() ? QStringLiteral("Clase") : nombreClases);
    SSTab1->setCurrentIndex(0);
    DetalleOn(false);
    if (!QString(CodigoInicial).remove(QLatin1Char(' ')).isEmpty()) {
        setTexto(0, CodigoInicial);
        CodigoInicial.clear();
        CampoValida(txt(0));
    }
    TxtSucursal->clear();
    // The command line's account, every time the card is cleared.
    const QString linea = QCoreApplication::arguments().join(QLatin1Char(' '));
    const int p = linea.indexOf(QLatin1String("@CLIENTE"), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        const int fin = linea.indexOf(QLatin1Char(';'), p);
        const int largo = fin < 0 ? 8 : fin - 8 - p;
        CodigoComando =
            utilSesion().removeChars(linea.mid(p + 8, qMax(0, largo)), QStringLiteral("="), QStringLiteral("|")).trimmed();
        setTexto(0, CodigoComando);
        CampoValida(txt(0));
    }
    ArchivosRelacionados = {ArchivoRelacionado{}};
    DocumentosCuenta.clear();
    inicializacontratos();
}

void FrmMaClientes::InicializaDetalle() {
    if (ConservarDetalle) return;
    blanquearCajas(1);
    DescImputacion->clear();
    db::Recordset rs;
    bdSesion().AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM MA_CUENTASADIC  with(nolock) "), rs, nullptr, 0, 1, -1, true);
    AsignarPersonalizados(MSFlexGrid5, rs, false);
    bdSesion().CierraRecordset(rs);
    const bool ocPorOmision = CfgEsSiRecortado(cfg(QStringLiteral("FCC_Sin_OC")));
    for (QWidget* w : ChkFields().elementos()) {
        auto* c = static_cast<QCheckBox*>(w);
        c->setChecked(!pClientes && !ocPorOmision && igualTextoRecortado(dataField(c), "FCC_Sin_OC"));
    }
    if (QWidget* clase = caja(QStringLiteral("clase"))) setTextoControl(clase, ClaseDePrecioDefault);
}

const EnlaceCajas& FrmMaClientes::enlaceCampos() {
    asegurarCarga();
    // While the kept arrays stand no box has been registered or bound anew since it was checked.
    const bool fijos = fijosVigentes();
    if (fijos && m_enlaceVigente) return m_enlaceCampos;
    m_enlaceVigente = fijos;
    const ArregloControles cajas = txtFields();
    QList<QWidget*> ahora;
    QStringList columnas;
    for (int i = cajas.lbound(); i <= cajas.ubound(); ++i) {
        QWidget* w = cajas.elemento(i);
        ahora << w;
        columnas << (w ? dataField(w) : QString());
    }
    bool iguales = ahora.size() == m_enlaceCajas.size() && columnas == m_enlaceColumnas;
    for (qsizetype i = 0; iguales && i < ahora.size(); ++i) iguales = m_enlaceCajas.at(i).data() == ahora.at(i);
    if (!iguales) {
        m_enlaceCampos = EnlaceCajas(cajas);
        m_enlaceCajas.clear();
        for (QWidget* w : std::as_const(ahora)) m_enlaceCajas << w;
        m_enlaceColumnas = columnas;
    }
    return m_enlaceCampos;
}

void FrmMaClientes::DetalleOn(bool Off) {
    // Only the boxes whose state changes: enabling or disabling a box is not free (its style and
    // every widget watching it are told), and the card is switched on again on every check of
    // its code. The code box stays enabled with the card off, never switched off and on again.
    // The price class box follows the user's right whichever the state: set so once, not switched
    // with the others and back.
    QWidget* codigo = txt(0);
    QWidget* clase = caja(QStringLiteral("Clase"));
    const auto habilitar = [](QWidget* w, bool si) {
        if (w->testAttribute(Qt::WA_ForceDisabled) == si) w->setEnabled(si);
    };
    for (QWidget* w : txtFields().elementos()) habilitar(w, w == clase ? ModificaCPrecio : Off || w == codigo);
    for (QWidget* w : ChkFields().elementos()) habilitar(w, Off);
    if (!Off && codigo) habilitar(codigo, true);
    UtilLum1->setNuevoEnabled(!Off);
    UtilLum1->setCancelarEnabled(Off);
    UtilLum1->setBorrarEnabled(Off);
    UtilLum1->setGrabarEnabled(Off);
    UtilLum1->setCerrarEnabled(!Off);
    SSTab3->setTabEnabled(3, Off);
    if (!pClientes) SSTab1->setTabEnabled(1, Off);
    if (clase) habilitar(clase, ModificaCPrecio);
}

// ---- display of the record -----------------------------------------------------------------------

// One read for the account's companions: additional data (custom columns too), the gross-income
// row of the branch, the ledger account's name and the account's notes. The active alerts come
// along, one row each, and are handed back apart; the recordset is left on its first row.
static LecturaFicha lecturaCompaneros(long sucursal, const QString& codigo) {
    return {QStringLiteral("SELECT A.*, C.MANUAL AS CTA_MANUAL, I.DESCRIPCION AS IMP_DESCRIPCION, O.codigo AS OBS_CODIGO,"
                       " O.NOTA AS OBS_NOTA, O.concepto AS OBS_CONCEPTO, O.convenio AS OBS_CONVENIO,"
                       " O.situacionib AS OBS_SITUACIONIB, L.MENSAJE AS ALERTA_MENSAJE"
                       " FROM MA_CUENTAS C with(nolock) LEFT JOIN MA_CUENTASADIC A with(nolock) ON A.CODIGO = C.CODIGO"
                       " LEFT JOIN MA_CUENTAS I with(nolock) ON I.CODIGO = A.CodigoImputacion"
                       " LEFT JOIN MA_CUENTASOBS O with(nolock) ON O.codigo = C.CODIGO AND O.Sucursal = ?"
                       // The active alerts come along, one row each (the account's own columns repeat).
                       " LEFT JOIN MV_ALERTA L with(nolock) ON L.CUENTA = C.CODIGO AND L.ACTIVO = 1 WHERE C.CODIGO = ?"),
            {qlonglong(sucursal), codigo.trimmed()}};
}

static db::Recordset leerCompanerosCuenta(long sucursal, const QString& codigo, QStringList& alertasActivas) {
    // Read on every account opened: its values bound, so the text is made ready and planned once.
    const LecturaFicha l = lecturaCompaneros(sucursal, codigo);
    db::Recordset comp = std::move(*lecturaFicha(l.sql, l.valores));
    if (comp.isOpen() && !comp.eof()) {
        for (; !comp.eof(); comp.moveNext()) alertasActivas << col(comp, QStringLiteral("ALERTA_MENSAJE"));
        comp.moveFirst();
    }
    return comp;
}

void FrmMaClientes::leerCuentaPorMostrar(const QString& codigo, long sucursal, bool enSucursal, bool adelantar) {
    db::Connection& cn = bdSesion().gCnn();
    // Opening an account by its code, the card next reads it by its code, its companions, its
    // release and (a supplier) the user's rights: on a server those reads go in the same round
    // trip as these.
    QList<LecturaFicha> siguientes;
    if (adelantar && !enSucursal && sucursal == 0) {
        siguientes = {{lecturaCuentaPorCodigo(VistaCuentas), {codigo.trimmed()}},
                      lecturaCompaneros(long(utilSesion().numberOf(TxtSucursal->text())), codigo)};
        if (std::optional<LecturaFicha> l = lecturaLiberacion(QString(codigo).remove(QLatin1Char(' ')))) siguientes << *l;
        // A supplier's card then applies the user's rights, read again for every supplier.
        if (!pClientes) siguientes << lecturaDerechos(session().gUsuarioLogeado);
        siguientes = lecturasAdelantables(siguientes);
    }
    QList<db::Connection::Together> ademas;
    for (const LecturaFicha& l : std::as_const(siguientes)) ademas.append({l.sql, l.valores});
    std::vector<std::unique_ptr<db::Recordset>> leidas;
    std::optional<CuentaLeida> leida = leerCuenta(cn, codigo, sucursal, enSucursal, pClientes, false, {}, nullptr, ademas, &leidas);
    guardarAdelantadas(siguientes, std::move(leidas));
    if (!leida) cn.errors().clear();
    m_cuentaPorMostrar = leida ? std::make_shared<const CuentaLeida>(std::move(*leida)) : nullptr;
}

void FrmMaClientes::AsignarDatos() {
    db::Recordset& rs = RsCuenta;
    ModoModificacion = true;
    // The account's stored rows as the card shows them, read before the read that fills the card
    // (when it was not, as a step through the accounts, before the rest of it): what its save must
    // find unchanged. Unreadable, the save has nothing to hold it to.
    {
        const long sucursal = long(utilSesion().numberOf(TxtSucursal->text()));
        const bool enSucursal = igualTextoRecortado(VistaCuentas, "MA_CUENTASSUC") && sucursal > 0;
        const QString codigo = col(rs, QStringLiteral("codigo"));
        if (!m_cuentaPorMostrar || !m_cuentaPorMostrar->esDe(codigo, sucursal, enSucursal))
            leerCuentaPorMostrar(codigo, sucursal, enSucursal);
        m_cuentaLeida = std::exchange(m_cuentaPorMostrar, nullptr);
    }
    inicializacontratos();
    // A box the account's row fills is not blanked first: the fill writes every one of them
    // (blanking first would only check or lay out each box twice); the rest start blank.
    const EnlaceCajas& enlace = enlaceCampos();
    blanquearCajas(1, enlace.escritas(rs));
    ponerValoresLimpios(true);
    const QString codigo = col(rs, QStringLiteral("codigo"));
    gTextos().ClsAsignarDatos(enlace, rs);

    QStringList alertasActivas;
    db::Recordset comp = leerCompanerosCuenta(long(utilSesion().numberOf(TxtSucursal->text())), codigo, alertasActivas);
    const bool hayComp = comp.isOpen() && !comp.eof();
    const bool hayAdic = hayComp && !isNullValue(comp.value(QStringLiteral("CODIGO")));

    mostrarListaMonedaYClase(rs, comp, hayAdic);
    mostrarCasillas(rs);
    if (!pClientes) mostrarDescuentosProveedor(rs, codigo);
    mostrarImputacionYObservaciones(comp, hayAdic);
    AsignarPersonalizados(MSFlexGrid5, comp, hayAdic);
    if (hayComp && !isNullValue(comp.value(QStringLiteral("OBS_CODIGO")))) mostrarSituacionIB(comp);
    bdSesion().CierraRecordset(comp);

    mostrarFacturacionAutomatica();
    ChkLiberar->setChecked(FacturarCptesImpagos() == 1);
    // A missing or unreadable key reads 0.
    ChkEfc->setChecked(int(val(cfg(QStringLiteral("AutoEfc_") + texto(0)))) != 0);
    mostrarFoto(codigo);
    // The codes read show what they stand for at once, not only once the clerk passes their boxes.
    MostrarDescripciones();
    tomarLoMostrado();
    Tooltip::MostrarAlertas(alertasActivas);
}

// The price list, the classification, the currency, the credit-limit flag, the price class and
// the suppliers' delivery warehouse, with the defaults of the mode where the account has none.
void FrmMaClientes::mostrarListaMonedaYClase(const db::Recordset& rs, const db::Recordset& comp, bool hayAdic) {
    if (isNullValue(rs.value(QStringLiteral("idLista"))))
        if (QWidget* l = caja(QStringLiteral("IdLista"))) setTextoControl(l, QString());
    if (hayAdic)
        if (QWidget* c = caja(QStringLiteral("Clasificacion")))
            setTextoControl(c, col(comp, QStringLiteral("Clasificacion")).trimmed());
    const QString moneda = col(rs, QStringLiteral("Moneda")).trimmed();
    if (!CmbMoneda->isHidden()) {
        const int i = moneda.isEmpty() ? 0 : int(utilSesion().numberOf(moneda)) - 1;
        if (i >= 0 && i < CmbMoneda->count()) CmbMoneda->setCurrentIndex(i);
    }
    QCheckBox* limite = chkDe(QStringLiteral("Limite_Credito"));
    if (limite && !limite->isHidden()) limite->setChecked(TextoABooleano(col(rs, QStringLiteral("LIMITE_CREDITO")), true));
    if (QWidget* clase = caja(QStringLiteral("Clase")))
        setTextoControl(clase,
                        isNullValue(rs.value(QStringLiteral("clase"))) ? ClaseDePrecioDefault : col(rs, QStringLiteral("clase")));
    if (!pClientes && col(rs, QStringLiteral("idDepositoEntregaOC")).isEmpty())
        if (QWidget* dep = caja(QStringLiteral("idDepositoEntregaOC"))) setTextoControl(dep, DepositoEntregaOCDefault);
}

// The check boxes by their columns; the mode's own boxes only in their mode, and a branch row
// leaves the account's general flags as they stand.
void FrmMaClientes::mostrarCasillas(const db::Recordset& rs) {
    const bool sucursal = igualTextoRecortado(VistaCuentas, "MA_CUENTASSUC");
    // Each box's column and how it is shown stay as the card's controls stand: found once while
    // the kept arrays stand, the columns' places once for the row's columns.
    const bool fijos = fijosVigentes();
    if (!fijos || !m_casillas) m_casillas = casillasMostradas();
    Casillas& casillas = *m_casillas;
    const QList<int> columnas = casillas.columnas.en(rs);
    const auto lista = casillas.lista;
    if (!fijos) m_casillas.reset();
    for (qsizetype i = 0; i < lista.size(); ++i) {
        QCheckBox* c = lista.at(i).first;
        if (!c) continue;
        const QVariant v = rs.value(columnas.at(i));
        switch (lista.at(i).second) {
        case FormaCasilla::SinOC:
            c->setChecked(false);
            if (utilSesion().textOf(v).isEmpty())
                c->setChecked(!pClientes && !CfgEsSiRecortado(cfg(QStringLiteral("OC_PorOmision"))));
            else c->setChecked(activoDatos(v));
            break;
        case FormaCasilla::SobresPorOP:
            if (!pClientes) c->setChecked(activoDatos(v));
            break;
        case FormaCasilla::Local: c->setChecked(activoDatos(v)); break;
        case FormaCasilla::Compartido:
            if (CfgEsSiRecortado(cfg(QStringLiteral("retail"))) && !pClientes) c->setChecked(activoDatos(v));
            break;
        case FormaCasilla::Objetivo:
            if (pClientes) c->setChecked(activoDatos(v));
            break;
        case FormaCasilla::General:
            if (!sucursal) c->setChecked(activoDatos(v));
            break;
        }
    }
    if (QCheckBox* obj = chkDe(QStringLiteral("OBJETIVO")))
        obj->setText(obj->isChecked() ? QStringLiteral("OBJETIVO") : QStringLiteral("NO OBJETIVO"));
}

// A supplier's discounts per purchase condition, and its three discounts as loaded (the save
// reprices its articles only when these change).
void FrmMaClientes::mostrarDescuentosProveedor(const db::Recordset& rs, const QString& codigo) {
    InicializaGrids();
    // Every condition of the supplier; a condition without a row stays empty. The rows the open
    // read of the account when it holds them, otherwise one read.
    QHash<QString, QStringList> porCondicion;
    if (m_cuentaLeida && !m_cuentaLeida->enSucursal && igualTexto(m_cuentaLeida->codigo, codigo.trimmed())) {
        for (const FilaLeida* f : m_cuentaLeida->filasDe(QStringLiteral("C_PROVEEDORES_CCOMPRA"))) {
            QStringList p;
            for (int k = 1; k <= 5; ++k) p << utilSesion().textOf(f->valor(QStringLiteral("PORDTO%1").arg(k))).trimmed();
            porCondicion.insert(utilSesion().textOf(f->valor(QStringLiteral("IDCOND_CPRA_VTA"))).trimmed().toUpper(), p);
        }
    } else {
        db::Recordset dtos;
        bdSesion().AbrirRecordset(QStringLiteral("SELECT IDCOND_CPRA_VTA,PORDTO1,PORDTO2,PORDTO3,PORDTO4,PORDTO5 FROM "
                                                 "C_PROVEEDORES_CCOMPRA with(nolock) WHERE IDPROVEEDOR = ") +
                                      DB_Dll::SQLValue(codigo.trimmed()),
                                  dtos, nullptr, 0, 1, -1, true);
        if (dtos.isOpen())
            for (dtos.moveFirst(); !dtos.eof(); dtos.moveNext()) {
                QStringList p;
                for (int k = 1; k <= 5; ++k) p << col(dtos, QStringLiteral("PORDTO%1").arg(k)).trimmed();
                porCondicion.insert(col(dtos, QStringLiteral("IDCOND_CPRA_VTA")).trimmed().toUpper(), p);
            }
        bdSesion().CierraRecordset(dtos);
    }
    for (int r = 1; r < MSFlexGrid1->rowCount(); ++r) {
        const QStringList p = porCondicion.value(celda(MSFlexGrid1, r, 0).trimmed().toUpper());
        for (int k = 0; k < 5; ++k) ponerCelda(MSFlexGrid1, r, 3 + k, p.value(k));
    }
    DtoAnterior1 = monedaDe(utilSesion().numberOf(col(rs, QStringLiteral("Dto1"))));
    DtoAnterior2 = monedaDe(utilSesion().numberOf(col(rs, QStringLiteral("Dto2"))));
    DtoAnterior3 = monedaDe(utilSesion().numberOf(col(rs, QStringLiteral("Dto3"))));
}

// The ledger account with its name, the account's manual text, and the observations with the
// "show on vouchers" flag taken off their leading "*".
void FrmMaClientes::mostrarImputacionYObservaciones(const db::Recordset& comp, bool hayAdic) {
    txtImputacion->setText(hayAdic ? col(comp, QStringLiteral("CodigoImputacion")).trimmed() : QString());
    DescImputacion->setText(txtImputacion->text().trimmed().isEmpty() ? QStringLiteral("...")
                                                                      : col(comp, QStringLiteral("IMP_DESCRIPCION")).trimmed());
    if (QWidget* manual = caja(QStringLiteral("MANUAL")))
        setTextoControl(manual, col(comp, QStringLiteral("CTA_MANUAL")).trimmed());

    if (QWidget* obs = caja(QStringLiteral("OBSERVACIONES"))) {
        QString t = textoControl(obs).trimmed();
        if (t.size() < 2) {
            ChkVerEnCpte->setChecked(false);
        } else {
            ChkVerEnCpte->setChecked(t.startsWith(QLatin1Char('*')));
            if (ChkVerEnCpte->isChecked()) t = t.mid(1);
            setTextoControl(obs, t);
        }
    }
}

// The gross-income frame of the account's observation row: its note, concept, agreement and
// registration situation.
void FrmMaClientes::mostrarSituacionIB(const db::Recordset& comp) {
    CargarRtf(*RtxtObsNota, col(comp, QStringLiteral("OBS_NOTA")));
    const QString concepto = col(comp, QStringLiteral("OBS_CONCEPTO"));
    for (int i = 0; i < CmbConcepto->count(); ++i)
        if (CmbConcepto->itemText(i).left(2) == concepto.left(2) && !concepto.isEmpty()) {
            CmbConcepto->setCurrentIndex(i);
            break;
        }
    if (col(comp, QStringLiteral("OBS_CONVENIO")) == QLatin1String("1")) OptSi->setChecked(true);
    else OptNo->setChecked(true);
    const QString sit = col(comp, QStringLiteral("OBS_SITUACIONIB"));
    if (sit == QLatin1String("00")) Opt00->setChecked(true);
    else if (sit == QLatin1String("01")) Opt01->setChecked(true);
    else if (sit == QLatin1String("02")) Opt02->setChecked(true);
    else {
        // None of the three: the group lets no button be cleared alone.
        for (QRadioButton* o : {Opt00, Opt01, Opt02}) {
            o->setAutoExclusive(false);
            o->setChecked(false);
            o->setAutoExclusive(true);
        }
    }
}

// The automatic-invoicing tab (customers only; the tab is emptied in both modes): from the rows
// the card holds of the account when they are of the account and branch shown (read by this open,
// or by the save just committed, inside its transaction); otherwise header and lines in one read.
void FrmMaClientes::mostrarFacturacionAutomatica() {
    const QString suc = TxtSucursal->text().trimmed().isEmpty()
                            ? QStringLiteral("0")
                            : QString::number(long(utilSesion().numberOf(TxtSucursal->text())));
    if (cboUnegocio->count() <= 1) CargarUnidadesNegocio(true);
    InicializarCptesAutomaticos();
    if (!pClientes) return;
    const QString cuenta = texto(0);
    const qlonglong sucursalCuenta = suc.toLongLong();
    if (m_cuentaLeida && m_cuentaLeida->sucursal == sucursalCuenta && igualTexto(m_cuentaLeida->codigo, cuenta.trimmed())) {
        const FilaLeida* cabecera = m_cuentaLeida->fila(QStringLiteral("MA_CUENTAS_AUTOCPTES"));
        if (cabecera && cabecera->existe) mostrarCabeceraCptesAuto(*cabecera);
        for (const FilaLeida* linea : m_cuentaLeida->filasDe(QStringLiteral("MA_CUENTAS_AUTOCPTESDET")))
            agregarLineaCptesAuto(*linea, linea->valor(QStringLiteral("Id")));
        return;
    }
    db::Recordset au = std::move(*lecturaFicha(
        QStringLiteral(
            "SELECT 'H' AS FILA, TC, CONCEPTO, PERIODICIDAD, UNEGOCIO, ACTIVO, FechaUltMov, NULL AS DETALLE,"
            " NULL AS IMPORTE, NULL AS NroUltimaCuota, NULL AS Cuotas, NULL AS IDLINEA FROM MA_CUENTAS_AUTOCPTES with(nolock)"
            " WHERE CUENTA = ? AND SUCURSALCUENTA = ?"
            " UNION ALL SELECT 'D', NULL, NULL, NULL, NULL, NULL, NULL, DETALLE, IMPORTE, NroUltimaCuota,"
            " Cuotas, Id FROM MA_CUENTAS_AUTOCPTESDET with(nolock) WHERE CUENTA = ? AND SUCURSALCUENTA = ?"),
        {cuenta, sucursalCuenta, cuenta, sucursalCuenta}));
    if (au.isOpen())
        for (au.moveFirst(); !au.eof(); au.moveNext()) {
            const FilaLeida f = filaDeRecordset(QString(), au);
            if (col(au, QStringLiteral("FILA")) == QLatin1String("H")) mostrarCabeceraCptesAuto(f);
            else agregarLineaCptesAuto(f, f.valor(QStringLiteral("IDLINEA")));
        }
    bdSesion().CierraRecordset(au);
}

// The header of the automatic invoicing: voucher type, periodicity, business unit, concept, last
// movement and whether it is active. A combo without a matching item keeps what it showed.
void FrmMaClientes::mostrarCabeceraCptesAuto(const FilaLeida& au) {
    const auto col = [&au](const char* c) { return utilSesion().textOf(au.valor(QLatin1String(c))); };
    const QString tc = col("TC").trimmed();
    for (int i = 0; i < cboTC->count(); ++i)
        if (cboTC->itemData(i).toString().compare(tc, Qt::CaseInsensitive) == 0) {
            cboTC->setCurrentIndex(i);
            break;
        }
    const int per = cboPeriodicidad->findText(col("PERIODICIDAD").trimmed(), Qt::MatchFixedString);
    if (per >= 0) cboPeriodicidad->setCurrentIndex(per);
    const QString un = col("UNEGOCIO").trimmed();
    for (int i = 0; i < cboUnegocio->count(); ++i)
        if (cboUnegocio->itemText(i).left(4).trimmed() == un) {
            cboUnegocio->setCurrentIndex(i);
            break;
        }
    txtConcepto->setText(col("CONCEPTO"));
    const QVariant f = au.valor(QStringLiteral("FechaUltMov"));
    const QDate d = f.metaType().id() == QMetaType::QDateTime ? f.toDateTime().date() : f.toDate();
    TxtUltimoMov->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : utilSesion().textOf(f));
    chkActivo->setChecked(activoDatos(au.valor(QStringLiteral("ACTIVO"))));
}

// One line of the automatic invoicing at the end of its grid.
void FrmMaClientes::agregarLineaCptesAuto(const FilaLeida& au, const QVariant& idLinea) {
    const auto col = [&au](const char* c) { return utilSesion().textOf(au.valor(QLatin1String(c))); };
    const int r = MSFlexGrid3->rowCount();
    MSFlexGrid3->setRowCount(r + 1);
    const QString importe = col("IMPORTE");
    ponerCelda(MSFlexGrid3, r, 0, col("DETALLE"));
    ponerCelda(MSFlexGrid3, r, 1, importe.isEmpty() ? QString() : QString(importe).replace(QLatin1Char('.'), SeparadorDecimal()));
    ponerCelda(MSFlexGrid3, r, 2, col("NroUltimaCuota"));
    ponerCelda(MSFlexGrid3, r, 3, col("Cuotas"));
    // The line's id: the save updates it in place, keeping its raise history.
    MSFlexGrid3->item(r, 0)->setData(Qt::UserRole, idLinea);
}

// The account's picture, first found of: thumbnail .bmp, thumbnail .jpg, full-size .bmp,
// full-size .jpg. None found leaves the picture empty and the path box as it was.
void FrmMaClientes::mostrarFoto(const QString& codigo) {
    const QString c = nombreArchivo(codigo.trimmed());
    const QString P = utilSesion().withTrailingSeparator(CarpetaImagenes) + nombreArchivo(codigo) + QStringLiteral(".jpg");
    const QString completa = utilSesion().withTrailingSeparator(Rt_ImgThumbs::RutaCompletaImagen(CarpetaImagenes));
    const QString T = completa + QStringLiteral("thumbs4\\");
    QWidget* ruta = caja(QStringLiteral("RutaImagen"));
    auto existe = [](const QString& r) { return QFileInfo::exists(Rt_ImgThumbs::rutaLocal(r)); };
    if (c.isEmpty()) return;
    if (existe(T + c + QStringLiteral(".bmp"))) {
        AsignarFoto(T + c + QStringLiteral(".bmp"));
        setTextoControl(ruta, P);
    } else if (existe(T + c + QStringLiteral(".jpg"))) {
        AsignarFoto(T + c + QStringLiteral(".jpg"));
        setTextoControl(ruta, P);
    } else if (existe(completa + c + QStringLiteral(".bmp"))) {
        AsignarFoto(completa + c + QStringLiteral(".bmp"));
        setTextoControl(ruta, completa + c + QStringLiteral(".bmp"));
    } else if (existe(completa + c + QStringLiteral(".jpg"))) {
        AsignarFoto(completa + c + QStringLiteral(".jpg"));
        setTextoControl(ruta, completa + c + QStringLiteral(".jpg"));
    }
}

// ---- contacts and the release check --------------------------------------------------------------

void FrmMaClientes::CargarContactos() {
    LstContactos->clear();
    LstContactos->setHeaderLabels({QStringLiteral("Contacto"), QStringLiteral("Cargo")});
    LstContactos->setColumnWidth(0, 4900 / 15);
    LstContactos->setColumnWidth(1, 3200 / 15);
    auto* blanco = new QTreeWidgetItem(LstContactos, {QStringLiteral(" ")});
    blanco->setData(0, Qt::UserRole, QStringLiteral(" "));
    const QString codigo = textoControl(caja(QStringLiteral("CODIGO")));
    db::Recordset rs;
    bdSesion().AbrirRecordset(QStringLiteral("SELECT *  FROM MA_CONTACTOS A with(nolock)   INNER JOIN MA_CONTACTOS_CUENTAS B ON "
                                             "A.idContacto = B.IDCONTACTO WHERE CUENTA = ") +
                                  DB_Dll::SQLValue(codigo),
                              rs, nullptr, 0, 1, -1, true);
    if (rs.isOpen())
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            auto* it = new QTreeWidgetItem(LstContactos,
                                           {col(rs, QStringLiteral("Nombre_y_Apellido")), col(rs, QStringLiteral("Cargo"))});
            it->setData(0, Qt::UserRole, QStringLiteral("a") + col(rs, QStringLiteral("IdContacto")));
        }
    bdSesion().CierraRecordset(rs);
}

// Whether the account is released to invoice with overdue vouchers, asked on every account opened
// and every save: the procedure's body with the code bound, so that its text is made ready and
// planned once (written into the text, every code would be a statement of its own). Nothing
// without the procedure, or when the card does not show the release.
std::optional<LecturaFicha> FrmMaClientes::lecturaLiberacion(const QString& codigo) const {
    const std::optional<db::procedures::Procedure> p = db::procedures::find(QStringLiteral("TV_ComprobantesVencidosFree"));
    if (ChkLiberar->isHidden() || !p) return std::nullopt;
    LecturaFicha l;
    l.sql = db::procedures::boundBody(*p, {{QStringLiteral("@Cuenta"), codigo}}, &l.valores);
    return l;
}

short FrmMaClientes::FacturarCptesImpagos() {
    if (ChkLiberar->isHidden()) return 0;
    // Without the procedure, the call as it stands, which fails as before.
    const QString procedimiento = QStringLiteral("TV_ComprobantesVencidosFree");
    std::unique_ptr<db::Recordset> leido;
    if (const std::optional<LecturaFicha> l = lecturaLiberacion(texto(0))) {
        leido = lecturaFicha(l->sql, l->valores);
    } else {
        leido = std::make_unique<db::Recordset>();
        bdSesion().AbrirRecordset(QStringLiteral("Exec ") + procedimiento + QLatin1Char(' ') + DB_Dll::SQLValue(texto(0)), *leido,
                                  nullptr, 0, 1, -1, true);
    }
    db::Recordset& rs = *leido;
    if (!rs.isOpen()) {
        // Not readable: not released, and the box cannot be used to record a release.
        errorlog::escribirLinea(QStringLiteral("FacturarCptesImpagos"),
                                QStringLiteral("No se pudo consultar TV_ComprobantesVencidosFree"));
        ChkLiberar->setEnabled(false);
        return 0;
    }
    const short r = rs.eof() ? 0 : 1;
    bdSesion().CierraRecordset(rs);
    return r;
}

// ---- picture -------------------------------------------------------------------------------------

void FrmMaClientes::AjustarProporcion(float W, float H, float MW, float MH, float& AnchoFinal, float& AltoFinal) {
    auto reducir = [](float& a, float& b, float r) {
        const float p = a > 0 ? b * 100.0f / a : 0.0f;
        a = a - r;
        b = a * p / 100.0f;
    };
    for (int pasadas = 0; pasadas < 16; ++pasadas) {
        if (W > MW && H > MH) {
            if (W < H) reducir(H, W, H - MH);
            else reducir(W, H, W - MW);
        } else if (W > MW) {
            reducir(W, H, W - MW);
        } else if (H > MH) {
            reducir(H, W, H - MH);
        } else {
            break;
        }
    }
    AnchoFinal = W;
    AltoFinal = H;
}

void FrmMaClientes::Escalar_Imagen(const QImage& Img1, QLabel* Destino) {
    if (Img1.isNull() || !Destino) return;
    const QSize caja = Destino->size();
    float w = 0, h = 0;
    AjustarProporcion(float(Img1.width()), float(Img1.height()), float(caja.width()), float(caja.height()), w, h);
    QPixmap lienzo(caja);
    lienzo.fill(Destino->palette().color(QPalette::Window));
    QPainter p(&lienzo);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF((caja.width() - w) / 2, (caja.height() - h) / 2, w, h), Img1);
    p.end();
    Destino->setPixmap(lienzo);
}

void FrmMaClientes::AsignarFoto(const QString& Imagen) {
    const QString local = Rt_ImgThumbs::rutaLocal(Imagen);
    if (!ExisteArch(local)) {
        imglogoToolTip = QStringLiteral("No existe el archivo...");
        PicLogo->setToolTip(imglogoToolTip);
        return;
    }
    int error = 0;
    const QImage img = Rt_ImgThumbs::CargarImagen(local, &error);
    if (img.isNull()) {
        MsgBox(QStringLiteral("No se pudo leer la imagen ") + Imagen, vbCritical | vbOKOnly,
               QStringLiteral("Aviso al operador!!!"));
        imglogo = QImage();
        return;
    }
    imglogo = img;
    imglogoToolTip = Imagen;
    PicLogo->setToolTip(Imagen);
    Escalar_Imagen(imglogo, PicLogo);
}

void FrmMaClientes::borrarImagenPegada() {
    if (!m_imagenPegada.isEmpty()) QFile::remove(m_imagenPegada);
    m_imagenPegada.clear();
}

void FrmMaClientes::cmdPegar_Click() {
    const QImage img = QApplication::clipboard()->image();
    if (img.isNull()) return;
    // A file of its own in the temporary folder (never named after the code), removed once the
    // card is cleared or closed; the save copies it into the picture folder.
    borrarImagenPegada();
    QTemporaryFile f(QDir::tempPath() + QStringLiteral("/TMP_XXXXXX.jpg"));
    f.setAutoRemove(false);
    if (!f.open() || !img.save(&f, "JPG")) {
        MostrarError(ErrorInfo::make(75, QStringLiteral("Error de acceso a la ruta o el archivo")));
        f.remove();
        return;
    }
    m_imagenPegada = f.fileName();
    f.close();
    setTextoControl(caja(QStringLiteral("RutaImagen")), m_imagenPegada);
    imglogo = Rt_ImgThumbs::CargarImagen(m_imagenPegada);
    Escalar_Imagen(imglogo, PicLogo);
}

void FrmMaClientes::cmdQuitar_Click() {
    imglogo = QImage();
    PicLogo->clear();
    setTextoControl(caja(QStringLiteral("RutaImagen")), QString());
}

// ---- automatic invoicing -------------------------------------------------------------------------

void FrmMaClientes::InicializarCptesAutomaticos() {
    if (!pClientes) return;
    if (!CptesAutoInicializado) {
        cboTC->clear();
        for (const auto& f : session().gCache->tabla(
                 QStringLiteral("SELECT * FROM VT_TA_CPTE WHERE CODIGO='FC' OR CODIGO='FP' OR CODIGO='RM' OR CODIGO='NP'")))
            cboTC->addItem(utilSesion().textOf(f.value(QStringLiteral("DESCRIPCION"))),
                           utilSesion().textOf(f.value(QStringLiteral("CODIGO"))).trimmed());
        if (cboTC->count()) cboTC->setCurrentIndex(0);
        cboPeriodicidad->clear();
        for (const char* p : {"Anual", "Semestral", "Trimestral", "Bimestral", "Mensual", "Quincenal", "Semanal", "Diaria"})
            cboPeriodicidad->addItem(QString::fromLatin1(p));
        cboPeriodicidad->setCurrentIndex(4);
        CptesAutoInicializado = true;
    }
    MSFlexGrid3->clearContents();
    MSFlexGrid3->setColumnCount(4);
    MSFlexGrid3->setRowCount(1);
    const char* titulos[] = {"Detalle", "Importe", "Cuota", "Cuotas"};
    for (int c = 0; c < 4; ++c) ponerCelda(MSFlexGrid3, 0, c, QString::fromLatin1(titulos[c]));
    fijarFilaTitulo(MSFlexGrid3);
    const int W = MSFlexGrid3->width() * 15;
    MSFlexGrid3->setColumnWidth(0, qMax(200, (W - W / 4 - 600) / 15));
    for (int c = 1; c < 4; ++c) MSFlexGrid3->setColumnWidth(c, qMax(60, (W / 6 - 500) / 15));
    for (QLineEdit* e : {txtDetalle, txtImporte, TxtCuota, TxtTotCuotas, txtConcepto, TxtUltimoMov}) e->clear();
    FilaCpteAuto = 0;
    chkActivo->setChecked(false);
}

void FrmMaClientes::AgregarCpteAuto() {
    if (FilaCpteAuto == 0) {
        MSFlexGrid3->setRowCount(MSFlexGrid3->rowCount() + 1);
        FilaCpteAuto = MSFlexGrid3->rowCount() - 1;
    }
    const QLineEdit* cajas[] = {txtDetalle, txtImporte, TxtCuota, TxtTotCuotas};
    for (int c = 0; c < 4; ++c) ponerCelda(MSFlexGrid3, FilaCpteAuto, c, cajas[c]->text());
}

} // namespace tv
