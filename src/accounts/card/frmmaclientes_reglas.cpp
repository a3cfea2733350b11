// The card's field rules (every box but the code and the branch), the whole-card check before a
// save, the descriptions beside coded boxes, the rights of the user and the record navigation.
#include "accounts/card/frmmaclientes.h"
#include "accounts/card/arreglosfijos_p.h"
#include "accounts/card/grabacion_p.h"
#include "accounts/card/lecturaficha.h"
#include "common/business/cuit.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "controls/toolbar/utillum.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/variant.h"
#include "ui/fields/dll_texto.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace tv {

namespace {

QString col(const db::Recordset& rs, const char* campo) { return utilSesion().textOf(rs.value(QLatin1String(campo))); }
bool unoDe(const QString& a, std::initializer_list<const char*> l) {
    for (const char* b : l)
        if (igualTextoRecortado(a, b)) return true;
    return false;
}
bool activo(const QVariant& v) {
    const QString t = utilSesion().textOf(v).trimmed();
    if (t.isEmpty()) return false;
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    return utilSesion().numberOf(t) != 0;
}
QString sinBlancos(const QString& t) { return QString(t).remove(QLatin1Char(' ')); }

// An amount as the card keeps it: four decimals, added without binary rounding drift.
qint64 diezmilesimos(const QString& t) { return std::llround(utilSesion().numberOf(t) * 10000.0); }

// "Each Word In Capitals": the descriptions beside the boxes.
QString tipoTitulo(const QString& t) {
    QString r = t.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (inicio && c.isLetter()) c = c.toUpper();
        inicio = c.isSpace();
    }
    return r;
}

enum Fin { Final = 0, Mensaje = 1, Salir = 2 };

} // namespace

// ---- boxes on tabs -------------------------------------------------------------------------------

bool FrmMaClientes::visibleEnFicha(const QWidget* w) const {
    for (const QWidget* p = w; p && p != this; p = p->parentWidget()) {
        const QWidget* padre = p->parentWidget();
        if (auto* pila = qobject_cast<const QStackedWidget*>(padre)) {
            // A tab page: shown when its tab is, whichever page is in front.
            if (auto* tabs = qobject_cast<const QTabWidget*>(pila->parentWidget())) {
                const int i = tabs->indexOf(const_cast<QWidget*>(p));
                if (i >= 0 && !tabs->isTabVisible(i)) return false;
                continue;
            }
        }
        if (p->isHidden()) return false;
    }
    return true;
}

bool FrmMaClientes::enfocarCaja(QWidget* w) {
    if (!w || !visibleEnFicha(w)) return false;
    // Outermost tab first, so that the inner one is switched on a page that is shown.
    QList<QPair<QTabWidget*, QWidget*>> pasos;
    for (QWidget* p = w; p && p != this; p = p->parentWidget())
        if (auto* pila = qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(pila->parentWidget())) pasos.prepend({tabs, p});
    for (const auto& [tabs, pagina] : pasos) {
        const int i = tabs->indexOf(pagina);
        if (i >= 0 && tabs->currentIndex() != i) tabs->setCurrentIndex(i);
    }
    if (!w->isEnabled()) return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- field rules ---------------------------------------------------------------------------------

// One box's rule being applied: the card, the box with its column and value, the account's code,
// and the message the rule leaves for the clerk. It alone reaches the card's private parts the
// rules touch (the class's name and colour, the description beside a box, the sellers' limits).
struct ContextoRegla {
    FrmMaClientes& f;
    QWidget* texto;
    const QString& campo;
    const QString& valor;
    QString& mensaje;
    const QString codigo;
    Fin falla(const QString& m) {
        mensaje = m;
        f.ErrorValidacion = true;
        return Mensaje;
    }
    // The checks run for every save: their values bound (see lecturaFicha).
    bool leer(const QString& sql, const QVariantList& valores, db::Recordset& rs) {
        rs = std::move(*lecturaFicha(sql, valores));
        return rs.isOpen() && !rs.eof();
    }
    bool requerido() const { return valor.isEmpty() && sinBlancos(codigo).size() > 5; }
    QLabel* nombreClase() const { return f.LblDesClase; }
    void colorClasificacion(std::uint32_t color) const { fijarColor(f.LblClasificacion, "BackColor", color); }
    void limpiarDescripcion() const { f.LimpiarDescripcion(campo); }
    bool limitesVendedoresValidos() const { return f.ValidaLimitesVendedores(); }
};

namespace {

// A postal code fills the town and province when they are empty (not while the whole card is
// checked).
Fin reglaCodigoPostal(ContextoRegla& r) {
    if (r.valor.isEmpty() || r.f.ValidandoFicha) return Final;
    db::Recordset rs;
    if (r.leer(QStringLiteral("SELECT * FROM ta_codigospostales with(nolock) WHERE cp = ?"), {r.valor}, rs)) {
        const QString localidad = col(rs, "Localidad");
        QWidget* loc = r.f.caja(QStringLiteral("LOCALIDAD"));
        if (!localidad.isEmpty() && loc && textoControl(loc).trimmed().isEmpty()) {
            setTextoControl(loc, localidad);
            if (QWidget* prov = r.f.caja(QStringLiteral("provincia")); prov && textoControl(prov).trimmed().isEmpty())
                setTextoControl(prov, col(rs, "idProvincia"));
        }
    }
    bdSesion().CierraRecordset(rs);
    return Final;
}

// Boxes a save needs, once the code is long enough to be an account.
Fin reglaObligatoria(ContextoRegla& r) {
    if (r.f.ValidandoFicha && r.requerido()) return r.falla(QStringLiteral("Debe ingresar el campo : ") + r.texto->toolTip());
    return Final;
}

// The check for another account with the same document; none for a document not checked.
std::optional<LecturaFicha> lecturaDocumentoUsado(const QString& documento, const QString& codigo) {
    // The placeholders of a document not given are shared by many accounts: not checked.
    if (unoDe(documento, {"99-99999999-5", "99999999995", "0", "00-00000000-0"})) return std::nullopt;
    return LecturaFicha{
        QStringLiteral("SELECT TOP 1 CODIGO FROM MA_CUENTASADIC with(nolock) WHERE NUMERO_DOCUMENTO = ? AND CODIGO <> ?"),
        {documento, codigo}};
}

// The tax number: required, valid for its document type, and a warning when another account has it.
Fin reglaDocumento(ContextoRegla& r) {
    if (r.requerido()) return r.falla(QStringLiteral("Debe ingresar el campo : ") + r.texto->toolTip());
    if (!cuitValidoFicha(r.valor, textoControl(r.f.caja(QStringLiteral("DOCUMENTO_TIPO")))))
        return r.falla(QStringLiteral("El Cuit es Incorrecto!!!"));
    const std::optional<LecturaFicha> usado = lecturaDocumentoUsado(r.valor, r.codigo);
    if (!usado) return Final;
    db::Recordset rs;
    if (r.leer(usado->sql, usado->valores, rs)) {
        const QString otra = col(rs, "CODIGO");
        bdSesion().CierraRecordset(rs);
        // Only a warning: the focus goes back, nothing is held.
        r.mensaje = QStringLiteral("ES SOLO UN AVISO\r\nEl CUIT/Número de Documento informado ya se encuentra "
                                   "utilizado para la cuenta \r\n(") +
                    otra + QStringLiteral(") ") +
                    utilSesion().textOf(bdSesion().DatosTabla(QStringLiteral("MA_CUENTAS"), otra, QStringLiteral("DESCRIPCION"),
                                                              QStringLiteral("CODIGO")));
        return Mensaje;
    }
    bdSesion().CierraRecordset(rs);
    return Final;
}

// The price class, 0 to 8, with its name beside it.
Fin reglaClase(ContextoRegla& r) {
    if (utilSesion().numberOf(r.valor) > 8) {
        r.nombreClase()->clear();
        return r.falla(QStringLiteral("Debe informar un valor entre 0 y 8"));
    }
    r.nombreClase()->setText(session().gCache->cfg(QStringLiteral("NOM_PCLASE") + r.valor));
    return Final;
}

// A supplier's price list belongs to one supplier only.
Fin reglaLista(ContextoRegla& r) {
    if (r.valor.isEmpty() || r.f.pClientes) return Final;
    db::Recordset rs;
    if (r.leer(QStringLiteral("SELECT CODIGO,RAZON_SOCIAL,IDLISTA FROM VT_PROVEEDORES WHERE IDLISTA = ? AND CODIGO <> ?"),
               {r.valor, r.codigo}, rs)) {
        const QString m = QStringLiteral("La Lista Informada ya fue Asociada al Proveedor (") + col(rs, "codigo") +
                          QStringLiteral(" - ") + col(rs, "razon_social") + QStringLiteral(")");
        bdSesion().CierraRecordset(rs);
        return r.falla(m);
    }
    bdSesion().CierraRecordset(rs);
    return Final;
}

// A withholding (supplier) or collection (customer) code that exists.
Fin reglaRetencion(ContextoRegla& r) {
    if (r.valor.isEmpty()) return Final;
    const QString codigoRet = utilSesion().fitTo(r.valor, 4);
    const bool existe = r.f.pClientes ? bdSesion().ExisteEnTabla(QStringLiteral("V_TA_PERCEPCION"), codigoRet,
                                                                 QStringLiteral("IDPERCEPCION"))
                                      : bdSesion().ExisteEnTabla(QStringLiteral("V_TA_RETENCIONES"), codigoRet,
                                                                 QStringLiteral("IDRETENCION"));
    return existe ? Final : r.falla(QStringLiteral("Codigo de Retencion Inexistente"));
}

// The ledger account: one that exists, takes entries, is not blocked and is no account of a kind.
Fin reglaImputacion(ContextoRegla& r) {
    if (r.valor.isEmpty()) {
        r.limpiarDescripcion();
        return Final;
    }
    db::Recordset rs;
    if (!r.leer(QStringLiteral("SELECT * FROM MA_CUENTAS with(nolock) WHERE CODIGO = ?"), {r.valor}, rs))
        return r.falla(QStringLiteral("Codigo de Cuenta Inexistente "));
    Fin fin = Final;
    if (activo(rs.value(QStringLiteral("Titulo")))) fin = r.falla(QStringLiteral("Codigo de Cuenta no Imputable"));
    else if (activo(rs.value(QStringLiteral("BLOQUEO")))) fin = r.falla(QStringLiteral("Codigo de Cuenta BLOQUEADA"));
    else if (!col(rs, "TipoVista").isEmpty())
        fin = r.falla(QStringLiteral("Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser de un "
                                     "Cliente, Proveedor o Caja y Bancos"));
    else if (!col(rs, "MedioDePago").isEmpty())
        fin = r.falla(QStringLiteral("Codigo de Cuenta no habilitado para Imputaciones, La cuenta no debe ser "
                                     "utilizada para movimientos de Caja y Bancos"));
    else r.f.DescImputacion->setText(col(rs, "Descripcion"));
    bdSesion().CierraRecordset(rs);
    return fin;
}

// The sellers' credit limits add up to no more than the account's.
Fin reglaLimites(ContextoRegla& r) {
    if (r.limitesVendedoresValidos()) return Final;
    return r.falla(QStringLiteral("La suma de los límites de crédito asignados a los vendedores es superior al "
                                  "límite de crédito total informado!!!.\r\nCompruebe los valores y vuelva a intentarlo."));
}

// The optional code, unique among the accounts: one account that has it already is all the
// message names, so one row with its code and name is all that is read.
Fin reglaCodigoOpcional(ContextoRegla& r) {
    if (r.valor.isEmpty()) return Final;
    db::Recordset rs;
    if (r.leer(QStringLiteral("SELECT TOP 1 CODIGO, DESCRIPCION FROM MA_CUENTAS  with(nolock) WHERE CODIGOOPCIONAL = ? AND "
                              "CODIGO <> ?"),
               {sinBlancos(textoControl(r.f.caja(QStringLiteral("CODIGOOPCIONAL")))), sinBlancos(r.codigo)}, rs)) {
        const QString m = QStringLiteral("El Código Opcional ingresado se repite para la cuenta: ") + col(rs, "codigo") +
                          QStringLiteral(" ") + col(rs, "Descripcion") +
                          QStringLiteral("\r\nModifique el mismo y vuelva a intentarlo.");
        bdSesion().CierraRecordset(rs);
        return r.falla(m);
    }
    bdSesion().CierraRecordset(rs);
    return Final;
}

// The classification: one that exists, its description and colour shown.
Fin reglaClasificacion(ContextoRegla& r) {
    QLabel* detalle = nullptr;
    for (QWidget* l : r.f.lblDetalle().elementos())
        if (igualTextoRecortado(dataField(l), "Clasificacion")) detalle = qobject_cast<QLabel*>(l);
    auto sinClase = [&] {
        if (detalle) detalle->setText(QStringLiteral("..."));
        r.colorClasificacion(vbButtonFace);
    };
    if (r.valor.isEmpty()) {
        sinClase();
        return Final;
    }
    // A code table of a few rows: from the session's cache; read as before when it fails.
    QString descripcion, color;
    if (const auto f = filaDeCodigo(QStringLiteral("SELECT * FROM TA_CLASIFICACIONES"), QStringLiteral("CODIGO"),
                                    utilSesion().fitTo(r.valor, 4))) {
        if (f->isEmpty()) {
            sinClase();
            return r.falla(QStringLiteral("La Clasificacion ingrsada no existe!!"));
        }
        descripcion = utilSesion().textOf(f->value(QStringLiteral("DESCRIPCION")));
        color = utilSesion().textOf(f->value(QStringLiteral("COLOR")));
    } else {
        db::Recordset rs;
        if (!r.leer(QStringLiteral("select * from ta_clasificaciones where codigo=?"), {utilSesion().fitTo(r.valor, 4)}, rs)) {
            sinClase();
            return r.falla(QStringLiteral("La Clasificacion ingrsada no existe!!"));
        }
        descripcion = col(rs, "Descripcion");
        color = col(rs, "Color");
        bdSesion().CierraRecordset(rs);
    }
    if (detalle) detalle->setText(descripcion);
    if (CfgEsSiRecortado(session().gCache->cfg(QStringLiteral("PintaPorClasificacion"))))
        r.colorClasificacion(std::uint32_t(utilSesion().numberOf(color)));
    return Final;
}

// The gross-income registration number, as the registration kind wants it.
Fin reglaInscripcionIB(ContextoRegla& r) {
    // Only checks: the number is written with the rest of the card by the save.
    if (r.f.Opt02->isChecked()) return Final;
    static const QRegularExpression ochoDigitos(QStringLiteral("^[0-9]{8}$"));
    const bool refusa = !r.f.OptSi->isChecked() ? !r.valor.isEmpty() && !ochoDigitos.match(r.valor).hasMatch()
                                                : r.valor.size() > 10;
    if (!refusa) return Final;
    MsgBox(!r.f.OptSi->isChecked() ? QStringLiteral("Al no estar en convenio el numero de inscripción de ingresos "
                                                    "brutos debe ser de 8 digitos, este no se grabara")
                                   : QStringLiteral("El numero de inscripción de IB no es correcto, este no se grabara"),
           vbInformation);
    // A refusal: the box keeps the focus and the save does not go on.
    r.f.ErrorValidacion = true;
    if (!r.f.enfocarCaja(r.texto)) r.f.ErrorValidacion = false;
    return Salir;
}

// A sales (customer) or purchase (supplier) condition that exists and serves the mode.
Fin reglaCondicion(ContextoRegla& r) {
    if (r.valor.isEmpty()) return Final;
    // Sales conditions for customers, purchase conditions for suppliers; a condition
    // enabled for nothing in particular serves both. From the session's code-table cache.
    const QLatin1Char letra = r.f.pClientes ? QLatin1Char('V') : QLatin1Char('C');
    bool existe = false;
    if (const auto f = filaDeCodigo(QStringLiteral("SELECT * FROM V_TA_CPRA_VTA"), QStringLiteral("IDCOND_CPRA_VTA"),
                                    utilSesion().fitTo(r.valor, 4), [&](const CacheSesion::Fila& c) {
                                        const QString para = utilSesion().textOf(c.value(QStringLiteral("HABILITADOPARA")));
                                        return para.trimmed().isEmpty() || para.contains(letra, Qt::CaseInsensitive);
                                    })) {
        existe = !f->isEmpty();
    } else {
        db::Recordset rs;
        existe = r.leer(QStringLiteral("SELECT TOP 1 * FROM v_ta_cpra_vta with(nolock) WHERE IDCond_Cpra_Vta=?"
                                       " and  (HABILITADOPARA IS NULL OR HABILITADOPARA ='' OR "
                                       "CHARINDEX('%1',HABILITADOPARA,1)>0)")
                            .arg(letra),
                        {utilSesion().fitTo(r.valor, 4)}, rs);
        bdSesion().CierraRecordset(rs);
    }
    return existe ? Final : r.falla(QStringLiteral("El codigo ingresado es inexistente"));
}

// The rule of each column (any case). A column not listed, the VAT condition among them, has none.
struct Regla {
    const char* campo;
    Fin (*aplicar)(ContextoRegla&);
};
const Regla kReglas[] = {
    {"CPOSTAL", reglaCodigoPostal},
    {"RAZON_SOCIAL", reglaObligatoria},
    {"CALLE", reglaObligatoria},
    {"LOCALIDAD", reglaObligatoria},
    {"PROVINCIA", reglaObligatoria},
    {"PAIS", reglaObligatoria},
    {"NUMERO_DOCUMENTO", reglaDocumento},
    {"Clase", reglaClase},
    {"IdLista", reglaLista},
    {"RETIVA_IDRETENCION", reglaRetencion},
    {"RETIBR_IDRETENCION", reglaRetencion},
    {"RETGAN_IDRETENCION", reglaRetencion},
    {"RETSUSS_IdRetencion", reglaRetencion},
    {"CODIGOIMPUTACION", reglaImputacion},
    {"LIMITE_CREDITO", reglaLimites},
    {"LIMITE_CREDITO1", reglaLimites},
    {"LIMITE_CREDITO2", reglaLimites},
    {"LIMITE_CREDITO3", reglaLimites},
    {"LIMITE_CREDITO4", reglaLimites},
    {"LIMITE_CREDITO5", reglaLimites},
    {"CodigoOpcional", reglaCodigoOpcional},
    {"CLASIFICACION", reglaClasificacion},
    {"RETGAN_NROINS", reglaInscripcionIB},
    {"IDCOND_Cpra_Vta", reglaCondicion},
    {"IDCOND_Cpra_Vta_vDOR1", reglaCondicion},
    {"IDCOND_Cpra_Vta_vDOR2", reglaCondicion},
    {"IDCOND_Cpra_Vta_vDOR3", reglaCondicion},
    {"IDCOND_Cpra_Vta_vDOR4", reglaCondicion},
    {"IDCOND_Cpra_Vta_vDOR5", reglaCondicion},
};

} // namespace

int FrmMaClientes::ReglaCampo(QWidget* texto, const QString& campo, const QString& valor, QString& mensaje) {
    try {
        // Asked for every box on each check of the whole card: the rules indexed once by their
        // column as compared by name (letter case and blanks on both ends ignored), a box's
        // column looked up without a case-folded copy of it.
        using Aplicar = Fin (*)(ContextoRegla&);
        using grabacion::NombreColumna;
        static const QHash<NombreColumna, Aplicar> porCampo = [] {
            QHash<NombreColumna, Aplicar> h;
            for (const Regla& regla : kReglas) {
                const NombreColumna clave{QString::fromLatin1(regla.campo).trimmed()};
                if (!h.contains(clave)) h.insert(clave, regla.aplicar);
            }
            return h;
        }();
        const Aplicar aplicar = porCampo.value(NombreColumna{campo.trimmed()});
        if (!aplicar) return Final;
        ContextoRegla r{*this, texto, campo, valor, mensaje, textoControl(caja(QStringLiteral("CODIGO")))};
        return aplicar(r);
    } catch (const RuntimeError& e) {
        const int r = MostrarError(ErrorInfo::make(e.number, e.description), QVariant(), QStringLiteral("Campo_valida"));
        (void)r;
        return Salir;
    }
}

bool FrmMaClientes::ValidaLimitesVendedores() {
    const ArregloControles cajas = txtFields();
    // Run for each of the six limit boxes on a check of the whole card: the boxes found by the
    // card's index of its columns, the walk through the array only for one it does not have.
    const auto indice = [&](const QString& campo) -> int {
        if (QWidget* w = caja(campo); w && cajas.elemento(indiceControl(w)) == w) return indiceControl(w);
        return gTextos().ClsID(campo, cajas);
    };
    const int desde = indice(QStringLiteral("limite_credito1"));
    const int hasta = indice(QStringLiteral("limite_credito5"));
    qint64 suma = 0;
    for (int i = desde; i <= hasta; ++i)
        if (QWidget* w = cajas.elemento(i)) suma += diezmilesimos(textoControl(w));
    return suma <= diezmilesimos(textoControl(caja(QStringLiteral("Limite_credito"))));
}

void FrmMaClientes::adelantarLecturasValidacion() {
    // The account read by its code (ExisteCliPro, as the code box's check reads it) and the check
    // of its document (the document box's rule, with the code the box holds once checked): each
    // check then takes its rows (lecturaFicha) as long as nothing was sent in between. SQLite runs
    // them one by one anyway: nothing is read before it is asked for there.
    db::Connection& cn = bdSesion().gCnn();
    if (!cn.isOpen() || !cn.sendsTogether() || cn.transactionLevel() > 0) return;
    const QString codigo = texto(0).trimmed();
    if (codigo.isEmpty()) return;
    QList<LecturaFicha> lecturas{{lecturaCuentaPorCodigo(VistaCuentas), {codigo}}};
    if (QWidget* doc = caja(QStringLiteral("NUMERO_DOCUMENTO")))
        if (const QString numero = textoControl(doc).trimmed(); !numero.isEmpty())
            if (std::optional<LecturaFicha> l = lecturaDocumentoUsado(numero, codigo)) lecturas << *l;
    lecturas = lecturasAdelantables(lecturas);
    if (lecturas.isEmpty()) return;
    QList<db::Connection::Together> juntas;
    for (const LecturaFicha& l : std::as_const(lecturas)) juntas.append({l.sql, l.valores, false, true});
    cn.errors().clear();
    // In a transaction of their own that only reads, its BEGIN and COMMIT in the same round trip
    // (as the account's reads go when it is opened).
    if (!cn.beginTransWithNext()) return;
    cn.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    std::vector<std::unique_ptr<db::Recordset>> filas = cn.executeBoundTogether(juntas, true, true);
    // Not read so: each check reads as usual.
    if (!cn.errors().isEmpty()) {
        cn.errors().clear();
        return;
    }
    guardarAdelantadas(lecturas, std::move(filas));
}

bool FrmMaClientes::ValidarCampos() {
    asegurarCarga();
    CerrarEditoresGrillas();
    const ArreglosFijos fijos(*this);
    ErrorValidacion = false;
    ValidandoFicha = true;
    adelantarLecturasValidacion();
    // Whatever of it no check took is let go with the checks.
    const auto soltar = qScopeGuard([] { olvidarAdelantadas(); });
    const ArregloControles cajas = txtFields();
    for (QWidget* w : cajas.elementos()) {
        CampoValida(w);
        if (ErrorValidacion) break;
    }
    const bool fallo = ErrorValidacion;
    // The ledger account box is not an element of the array; its rule runs before a save too.
    if (!fallo) CampoValida(txtImputacion);
    bool error = fallo || ErrorValidacion;
    if (igualTextoRecortado(VistaCuentas, "MA_CUENTASSUC")) {
        CampoValida(TxtSucursal);
        error = error || ErrorValidacion;
    }
    ValidandoFicha = false;
    ErrorValidacion = error;
    return !error;
}

// ---- descriptions --------------------------------------------------------------------------------

void FrmMaClientes::LimpiarDescripcion(const QString& Campo) {
    if (igualTextoRecortado(Campo, "CodigoImputacion")) {
        DescImputacion->setText(QStringLiteral("..."));
        return;
    }
    if (igualTextoRecortado(Campo, "Clase")) {
        LblDesClase->clear();
        return;
    }
    for (QWidget* w : lblDetalle().elementos())
        if (auto* l = qobject_cast<QLabel*>(w); l && dataField(l).compare(Campo, Qt::CaseInsensitive) == 0) {
            l->setText(QStringLiteral("..."));
            l->setToolTip(QString());
        }
}

// Whether a box's tag names a table its description comes from: only such a box, or the main
// account's, has a label of the card to fill (every label's tag is compared with the box's).
static bool tagDeDescripcion(const QString& tag) {
    const QString up = tag.trimmed().toUpper();
    return up.startsWith(QLatin1String("TA_")) || up.startsWith(QLatin1String("V_TA_")) ||
           up.startsWith(QLatin1String("V_MA_")) || up.startsWith(QLatin1String("FIS_"));
}

QList<FrmMaClientes::CajaDescrita> FrmMaClientes::cajasDescritas() const {
    // The description labels by their tag, read once for the whole card: a box's description
    // looks at the labels of its own table alone (and a principal account's at the suppliers'),
    // each label at its place in the array, not at every label again for each box.
    const QList<QWidget*> todas = lblDetalle().elementos();
    QHash<QString, QList<qsizetype>> porTag;
    for (qsizetype i = 0; i < todas.size(); ++i) porTag[tagControl(todas[i]).trimmed().toCaseFolded()] << i;
    const QList<qsizetype> deProveedores = porTag.value(QStringLiteral("vt_proveedores"));
    QList<CajaDescrita> descritas;
    for (QWidget* box : txtFields().elementos()) {
        if (!box || tagControl(box).trimmed().isEmpty()) continue;
        // A box tagged otherwise (a date's, say) would walk every label for nothing.
        const QString campo = dataField(box);
        const QWidget* propia = caja(campo);
        const bool principal = igualTextoRecortado(campo, "CuentaPrincipal");
        if (!principal && propia && !tagDeDescripcion(tagControl(propia))) continue;
        if (!propia) continue; // no box of its own: nothing to describe
        QList<qsizetype> posiciones = porTag.value(tagControl(propia).trimmed().toCaseFolded());
        if (principal) {
            posiciones += deProveedores;
            std::sort(posiciones.begin(), posiciones.end());
            posiciones.erase(std::unique(posiciones.begin(), posiciones.end()), posiciones.end());
        }
        CajaDescrita d{box, campo, {}};
        d.etiquetas.reserve(posiciones.size());
        for (qsizetype i : std::as_const(posiciones)) d.etiquetas << todas[i];
        descritas << d;
    }
    return descritas;
}

void FrmMaClientes::MostrarDescripciones() {
    QString sinMensaje;
    // Which boxes are described and by which labels stays as the card's controls stand: found
    // once while the kept arrays stand, not on every account shown.
    const bool fijos = fijosVigentes();
    if (!fijos || !m_descritas) m_descritas = cajasDescritas();
    const QList<CajaDescrita> descritas = *m_descritas;
    if (!fijos) m_descritas.reset();
    for (const CajaDescrita& d : descritas) {
        if (!d.caja || textoControl(d.caja).trimmed().isEmpty()) continue;
        QList<QWidget*> etiquetas;
        etiquetas.reserve(d.etiquetas.size());
        for (const QPointer<QWidget>& l : d.etiquetas)
            if (l) etiquetas << l.data();
        MostrarDescripcion(d.campo, sinMensaje, false, &etiquetas);
    }
}

void FrmMaClientes::MostrarDescripcion(const QString& Campo, QString& Mensaje, bool avisar, const QList<QWidget*>* etiquetas) {
    if (unoDe(Campo, {"CodigoImputacion", "Sucursal"})) return;
    QWidget* box = caja(Campo);
    if (!box) return;
    const QString valor = textoControl(box).trimmed();
    // The box's own tag and whether the box shows are the same for every label: taken once, the
    // showing only once a label of its table is met.
    const QString tagCaja = tagControl(box).trimmed();
    // Only a label of the box's own code table takes a description, and only a principal
    // account's box fills the suppliers' labels: a box of neither (the account's code, say) has
    // no label to walk.
    if (!tagDeDescripcion(tagCaja) && !igualTextoRecortado(Campo, "CuentaPrincipal")) return;
    std::optional<bool> visible;
    QString tabla;
    try {
        for (QWidget* w : etiquetas ? *etiquetas : lblDetalle().elementos()) {
            auto* l = qobject_cast<QLabel*>(w);
            if (!l) continue;
            const QString tag = tagControl(l).trimmed();
            if (igualTextoRecortado(tag, "VT_PROVEEDORES") && igualTextoRecortado(Campo, "CuentaPrincipal")) {
                const QString r = utilSesion()
                                      .textOf(bdSesion().DatosTabla(QStringLiteral("VT_PROVEEDORES"), valor,
                                                                    QStringLiteral("RAZON_SOCIAL"), QStringLiteral("Codigo")))
                                      .trimmed();
                l->setText(r);
                l->setToolTip(r);
            }
            const QString up = tag.toUpper();
            if (tag.isEmpty() || !(up.startsWith(QLatin1String("TA_")) || up.startsWith(QLatin1String("V_TA_")) ||
                                   up.startsWith(QLatin1String("V_MA_")) || up.startsWith(QLatin1String("FIS_"))))
                continue;
            if (tagCaja.compare(tag, Qt::CaseInsensitive) != 0) continue;
            if (!visible) visible = visibleEnFicha(box);
            if (!*visible) continue;
            QString clave = QStringLiteral("CODIGO");
            QString extra;
            tabla = tag;
            if (up.startsWith(QLatin1String("FIS_"))) {
                tabla = tag.mid(4);
            } else if (up.startsWith(QLatin1String("V_TA_"))) {
                clave = dataField(box);
            } else if (up == QLatin1String("V_MA_PRECIOS")) {
                clave = QStringLiteral("IdLista");
                extra = QStringLiteral(" AND TIPOLISTA = ") + DB_Dll::SQLValue(TipoLista);
            }
            const bool propio = dataField(l).compare(Campo, Qt::CaseInsensitive) == 0;
            const bool vendedores = igualTextoRecortado(tabla, "V_TA_VENDEDORES"),
                       condiciones = igualTextoRecortado(tabla, "V_TA_Cpra_Vta");
            if (!valor.isEmpty()) {
                // Showing an account (no notice wanted), a seller's or condition's label other than
                // the field's own takes nothing from the read: it is not made.
                if (!avisar && (vendedores || condiciones) && !propio) continue;
                if (clave.startsWith(QLatin1String("IDVendedor"), Qt::CaseInsensitive)) clave = QStringLiteral("IdVendedor");
                if (clave.startsWith(QLatin1String("IDCOND_Cpra_Vta"), Qt::CaseInsensitive))
                    clave = QStringLiteral("IDCOND_Cpra_Vta");
                // A code table of a few rows comes from the session's cache, compared as the read
                // below compares; a code the cache does not hold (added since it was read) is read
                // from the table, so that nothing is shown as unknown that the table has.
                const CacheSesion::Fila enCache =
                    extra.isEmpty() && (up.startsWith(QLatin1String("TA_")) || up.startsWith(QLatin1String("V_TA_")))
                        ? session().gCache->fila(QStringLiteral("SELECT * FROM ") + tabla.trimmed().toUpper(), clave, valor)
                        : CacheSesion::Fila();
                // The value bound: one statement for every code asked, prepared once.
                db::Recordset rs;
                if (enCache.isEmpty())
                    rs = std::move(*lecturaFicha(QStringLiteral("SELECT TOP 1 * FROM ") + tabla +
                                                     QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + clave +
                                                     QStringLiteral(")) = ? ") + extra,
                                                 {valor}));
                if (!enCache.isEmpty() || (rs.isOpen() && !rs.eof())) {
                    auto dato = [&](const char* c) {
                        return enCache.isEmpty() ? col(rs, c)
                                                 : utilSesion().textOf(enCache.value(QLatin1String(c).toString().toUpper()));
                    };
                    QString d;
                    bool poner = true;
                    if (vendedores) {
                        poner = propio;
                        d = dato("Nombre");
                    } else if (igualTextoRecortado(tabla, "V_MA_PRECIOS")) d = dato("Nombre");
                    else if (condiciones) {
                        poner = propio;
                        d = dato("Descripcion");
                    } else d = dato("DESCRIPCION");
                    if (poner) {
                        const QString titulo = tipoTitulo(d);
                        l->setText(titulo);
                        l->setToolTip(titulo);
                    }
                    bdSesion().CierraRecordset(rs);
                } else {
                    bdSesion().CierraRecordset(rs);
                    if (!(vendedores || condiciones) || propio) {
                        l->setText(QStringLiteral("..."));
                        l->setToolTip(QString());
                    }
                    if (!avisar) continue;
                    Mensaje = QStringLiteral("CODIGO INCORRECTO");
                    ErrorValidacion = true;
                    MsgBox(Mensaje + QStringLiteral(" Tabla:") + tabla, vbInformation, QStringLiteral("aviso al operador"));
                    return;
                }
            } else if (vendedores || condiciones) {
                if (propio) {
                    l->setText(QStringLiteral("..."));
                    l->setToolTip(QString());
                }
            } else {
                l->setText(QStringLiteral("..."));
            }
        }
    } catch (const RuntimeError& e) {
        if (!avisar) return;
        MsgBox(e.description);
        ErrorValidacion = true;
        MsgBox(Mensaje + QStringLiteral(" Tabla:") + tabla, vbInformation, QStringLiteral("aviso al operador"));
    }
}

// ---- rights --------------------------------------------------------------------------------------

LecturaFicha FrmMaClientes::lecturaDerechos(const QString& usuario) {
    return {QStringLiteral("SELECT * FROM TA_USUARIOS  with(nolock) WHERE NOMBRE =?"), {usuario}};
}

void FrmMaClientes::AplicarPermisosUsuario(const QString& usuario) {
    // Read again on every supplier opened (on a server in the round trip of the account's rows):
    // a change of rights shows on the next one. The check before a save applies those read when
    // the account was opened.
    if (!ValidandoFicha || !m_derechos || m_derechos->usuario != usuario) {
        const LecturaFicha l = lecturaDerechos(usuario);
        db::Recordset rs = std::move(*lecturaFicha(l.sql, l.valores));
        DerechosProveedor d;
        d.usuario = usuario;
        const bool leida = rs.isOpen();
        d.hay = leida && !rs.eof();
        auto bandera = [&](const char* c) {
            const QVariant v = rs.value(QLatin1String(c));
            return isNullValue(v) ? true : !activo(v);
        };
        if (d.hay) {
            d.general = bandera("ProvSoloCondCpra");
            d.condiciones = bandera("provblockcondcpra");
        }
        bdSesion().CierraRecordset(rs);
        // A failed read is not kept: the next use reads again.
        if (leida) m_derechos = d;
        else m_derechos.reset();
    }
    if (!m_derechos || !m_derechos->hay) return;
    const bool general = m_derechos->general;
    const bool condiciones = m_derechos->condiciones;

    // A user confined to the conditions keeps what lets them save those: the command bar, the
    // code box and the grids' editors.
    const QList<QWidget*> siempre = {UtilLum1, txt(0), TxtEdit, txtEdit2};
    // The controls the rights switch, found once while the card's controls stand (every supplier
    // opened applies them).
    const auto conDerechos = [this] {
        QList<QPointer<QWidget>> out;
        for (QWidget* w : controles(this)) {
            if (unoDe(tipoControl(w), {"SSTAB", "LABEL", "FRAME", "IMAGELIST", "LINE", "TVDBGRID"})) continue;
            if (tipoControl(w).isEmpty()) continue; // a plain container
            out << w;
        }
        return out;
    };
    QList<QPointer<QWidget>> ahora;
    if (!fijosVigentes()) ahora = conDerechos();
    else if (!m_conDerechos) m_conDerechos = conDerechos();
    // Only a control whose own setting changes is told: most keep theirs from one supplier to the next.
    for (const QPointer<QWidget>& w : std::as_const(m_conDerechos && fijosVigentes() ? *m_conDerechos : ahora))
        if (const bool si = general || siempre.contains(w.data()); w && w->testAttribute(Qt::WA_ForceDisabled) == si)
            w->setEnabled(si);
    if (!general) SSTab3->setCurrentIndex(2);

    for (const char* c : {"IDCOND_Cpra_Vta", "Descuento", "dto1", "Dto2", "Dto3", "LIMITE_CREDITO", "IdLista"})
        if (QWidget* w = caja(QLatin1String(c))) w->setEnabled(condiciones);
    if (QWidget* w = caja(QStringLiteral("DatosPago"))) w->setEnabled(true);
    if (QWidget* w = caja(QStringLiteral("Clase"))) w->setEnabled(condiciones && ModificaCPrecio);
    for (const char* c : {"OCCambiaCosto", "EmiteSobresPorOP"})
        if (QCheckBox* b = chkDe(QLatin1String(c))) b->setEnabled(condiciones);
    CmbMoneda->setEnabled(condiciones);
    // The discounts per purchase condition are purchase conditions too.
    MSFlexGrid1->setEnabled(condiciones);
}

// ---- navigation ----------------------------------------------------------------------------------

void FrmMaClientes::NavegarRegistro(const QString& accion) {
    if (!m_navegacionAbierta) {
        bdSesion().AbrirRecordset(QStringLiteral("SELECT * FROM ") + VistaCuentas + QStringLiteral(" with(nolock) "), RsCuenta,
                                  nullptr, 3, 1, -1, true);
        m_navegacionAbierta = true;
    }
    if (!RsCuenta.isOpen()) return;
    const QString a = accion.toUpper();
    if (a == QLatin1String("PRIMERO")) RsCuenta.moveFirst();
    else if (a == QLatin1String("ANTERIOR")) RsCuenta.movePrevious();
    else if (a == QLatin1String("SIGUIENTE")) RsCuenta.moveNext();
    else if (a == QLatin1String("ULTIMO")) RsCuenta.moveLast();
    // Past either end there is no row to show: back to the end reached, and the user is told.
    if (RsCuenta.bof() || RsCuenta.eof()) {
        const bool vacio = RsCuenta.bof() && RsCuenta.eof();
        if (RsCuenta.bof()) RsCuenta.moveFirst();
        else RsCuenta.moveLast();
        MsgBox(vacio ? QStringLiteral("No hay registros para mostrar") : QStringLiteral("No hay mas registros"), vbInformation,
               QStringLiteral("Aviso al operador..."));
        if (vacio || RsCuenta.bof() || RsCuenta.eof()) return;
    }
    // The copy the save compares with is read now, with the row shown: none taken for a code typed
    // earlier may stand for it.
    m_cuentaPorMostrar.reset();
    AsignarDatos();
    DetalleOn(false);
}

} // namespace tv
