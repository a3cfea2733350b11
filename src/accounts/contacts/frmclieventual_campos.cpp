// The quick entry window's boxes: validation by data field, the box events, the type-ahead
// look-up under a coded box and the consult lists of F5.
#include "accounts/contacts/frmclieventual.h"
#include "accounts/contacts/tipodocumento.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/busqueda/rt_busquedacodigo.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/recordset.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tv {

namespace {

// Validates the boxes of the quick entry window, shows the descriptions of their codes and fills
// boxes from lists. Focus and key events come in through eventFilter: focus arms the box, an
// accepted key runs CampoValida and disarms it, and txtFields_Validate validates only a box that
// is still armed. CampoValida reports through ErrorCampo, which must be read right after the call.
// IndiceActual keeps the last focused box, so that the type-ahead list and Consultar know where to
// put a choice; both then replay Enter, so a chosen code is checked like a typed one.
constexpr int kEnter = 13, kUp = 38, kDown = 40;

QString texto(const db::Recordset& rs, const char* campo) { return session().gUtil->textOf(rs.value(QLatin1String(campo))); }

// The row of a code table whose trimmed key is the value; its description or, when none, empty.
bool descripcion(const QString& tabla, const QString& valor, QString& desc) {
    DB_Dll& bd = *session().gDB;
    db::Recordset rs;
    const bool hay = bd.ExisteEnTabla(tabla, valor, QStringLiteral("Codigo"), &rs);
    // desc is written only on a hit, so callers pass it in empty. The return value, not desc,
    // tells whether the code exists, since a row may have a blank description.
    if (hay) desc = texto(rs, "Descripcion");
    bd.CierraRecordset(rs);
    return hay;
}

} // namespace

// The flag is a dynamic property of the box itself. A box on which it was never set reads as false
// and is not validated on leaving.
bool FrmCliEventual::armado(QLineEdit* t) const { return t->property("CausesValidation").toBool(); }
void FrmCliEventual::armar(QLineEdit* t, bool on) { t->setProperty("CausesValidation", on); }

void FrmCliEventual::CampoValida(QLineEdit* t) {
    // Cleared first, so a blank box or an unknown data field counts as valid.
    ErrorCampo = false;
    if (!t) return;
    const QString campo = dataField(t);
    const QString valor = t->text().trimmed();
    QString mensaje;
    auto detalle = [this](int i, const QString& s) {
        if (QLabel* l = lblDetalle(i)) l->setText(s);
    };
    if (igualTexto(campo, "NUMERO_DOCUMENTO")) {
        if (valor.isEmpty()) return;
        // A number that fails the check leaves ErrorCampo false, so the clerk can go on to the
        // next box. When the look-up succeeds it runs CampoValida on other boxes, and ErrorCampo
        // then holds the result of the last of them.
        CmdValidaCuit_Click(false);
        reglaBotones();
        return;
    }
    // A code of a table: its description, or "..." and the message when the table lacks it.
    auto codigo = [&](const char* tabla, int etiqueta, const char* noExiste) {
        QString desc;
        const bool existe = descripcion(QLatin1String(tabla), valor, desc);
        detalle(etiqueta, existe ? desc : QStringLiteral("..."));
        if (!existe) {
            ErrorCampo = true;
            mensaje = QLatin1String(noExiste);
        }
        return existe;
    };
    if (igualTexto(campo, "PROVINCIA")) {
        if (!valor.isEmpty()) codigo("TA_ESTADOS", 1, "La Provincia ingresada no existe");
    } else if (igualTexto(campo, "IVA")) {
        // An existing condition also decides the document type: "3" puts "3" there, and another
        // existing code puts the CUIT code. A code the table lacks leaves the document type as it
        // was.
        if (valor.isEmpty()) detalle(3, QStringLiteral("..."));
        else if (codigo("TA_CONDIVA", 3, "La condicion de Iva ingresada no existe"))
            caja(QStringLiteral("DOCUMENTOTIPO"))->setText(valor == QLatin1String("3") ? valor : CodigoDocumentoCUIT());
    } else if (igualTexto(campo, "DOCUMENTOTIPO")) {
        if (valor.isEmpty()) detalle(0, QStringLiteral("..."));
        else codigo("TA_TIPODOCUMENTO", 0, "El Tipo de Documento ingresado no existe");
    } else if (igualTexto(campo, "CPOSTAL")) {
        if (valor.isEmpty()) return;
        DB_Dll& bd = *session().gDB;
        db::Recordset rs;
        // An unknown postal code is not an error: nothing is filled in and ErrorCampo stays false.
        if (bd.ExisteEnTabla(QStringLiteral("ta_codigospostales"), valor, QStringLiteral("cp"), &rs)) {
            // Only what is still blank: a locality or province typed by hand stays.
            QLineEdit* localidad = caja(QStringLiteral("LOCALIDAD"));
            const QString loc = texto(rs, "Localidad");
            if (localidad->text().trimmed().isEmpty() && !loc.isEmpty()) localidad->setText(loc);
            QLineEdit* provincia = caja(QStringLiteral("PROVINCIA"));
            if (provincia->text().trimmed().isEmpty()) provincia->setText(texto(rs, "idProvincia"));
        }
        bd.CierraRecordset(rs);
    }
    // Written only on a failure, so a valid code does not wipe what the status line already says.
    if (!mensaje.isEmpty()) LblProceso->setText(mensaje);
}

// Leaves ErrorCampo and the status line alone, which lets the failed register look-up call it
// after showing its message.
void FrmCliEventual::MostrarDescripciones() {
    const std::pair<const char*, const char*> tablas[] = {
        {"DOCUMENTOTIPO", "TA_TIPODOCUMENTO"}, {"PROVINCIA", "TA_ESTADOS"}, {"IVA", "TA_CONDIVA"}};
    for (int i = 0; i < 3; ++i) {
        const QString valor = caja(QLatin1String(tablas[i].first))->text().trimmed();
        QString desc;
        // The order of the tests matters: a blank box never reaches the database. A missing row
        // and a row without description both show "...".
        if (valor.isEmpty() || !descripcion(QLatin1String(tablas[i].second), valor, desc) || desc.isEmpty())
            desc = QStringLiteral("...");
        // The label follows from the position in tablas: 0 to label 0, 1 to label 1, 2 to label 3.
        // Reordering the rows would put descriptions under the wrong boxes.
        if (QLabel* l = lblDetalle(i == 0 ? 0 : i == 1 ? 1 : 3)) l->setText(desc);
    }
}

// ---- box events ---------------------------------------------------------------------------------

bool FrmCliEventual::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // The window's own keys are tried before the box sees them, and only without modifiers;
        // one that tecla takes goes no further.
        if (k->modifiers() == Qt::NoModifier && window() == this && tecla(k->key())) return true;
    }
    auto* t = qobject_cast<QLineEdit*>(o);
    if (!t || nombreArreglo(t) != QLatin1String("txtFields")) return QDialog::eventFilter(o, e);
    // Errors inside the box events are not the user's business: the box keeps working.
    try {
        switch (e->type()) {
        case QEvent::FocusIn: txtFields_GotFocus(t); break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            const int codigo = codigoTecla(k);
            txtFields_KeyDown(t, codigo);
            // These keys stop here once handled. Enter passed on would reach QDialog, which
            // presses the default button.
            if (codigo == kEnter || codigo == kUp || codigo == kDown) return true;
            if (TeclearEnCaja(t, k)) return true;
            break;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            // A key held down sends repeated releases; only the real one starts a search.
            if (!k->isAutoRepeat()) txtFields_KeyUp(t, codigoTecla(k));
            break;
        }
        default: break;
        }
    } catch (const RuntimeError&) {}
    return QDialog::eventFilter(o, e);
}

void FrmCliEventual::txtFields_GotFocus(QLineEdit* t) {
    IndiceActual = indiceControl(t);
    armar(t, true);
    // A box with a tag has a code list behind it. Its text is selected so that typing replaces the
    // old code.
    if (!tagControl(t).isEmpty()) t->setSelection(0, int(t->text().trimmed().size()));
    CmdConsultar->setEnabled(igualTexto(dataField(t), "NUMERO_DOCUMENTO") || !tagControl(t).isEmpty());
}

void FrmCliEventual::txtFields_KeyDown(QLineEdit* t, int KeyCode) {
    // This runs before the key changes the box, so it keeps the earlier text. With "1" in the box
    // and "2" typed, CodigoAnt is "1" here and Buscar is "12" in txtFields_KeyUp.
    BusquedaCodigo1->CodigoAnt = t->text();
    qint16 k = qint16(KeyCode);
    if (!gTextos().ClsValidar(k)) return;
    CampoValida(t);
    // Disarmed before the error test, so leaving the box does not validate the same text again;
    // for the document number that would mean a second register query.
    armar(t, false);
    // A rejected code stops here and the key never reaches ClsKeyDown.
    if (ErrorCampo) return;
    gTextos().ClsKeyDown(KeyCode);
}

void FrmCliEventual::txtFields_KeyUp(QLineEdit* t, int KeyCode) {
    BusquedaCodigo1->setGConnString(session().gDB->gConnString);
    BusquedaCodigo1->Buscar = t->text();
    qint16 k = qint16(KeyCode);
    Rt_BusquedaCodigo::BuscarCodigoEnTexto(*BusquedaCodigo1, t, k, QStringLiteral("0"));
}

void FrmCliEventual::txtFields_Validate(QLineEdit* t) {
    if (!armado(t)) return;
    try {
        CampoValida(t);
    } catch (const RuntimeError&) {}
    // Outside the try, so a box whose validation threw a RuntimeError is disarmed as well.
    armar(t, false);
}

void FrmCliEventual::ocultarBusqueda() {
    if (!BusquedaCodigo1->isHidden()) BusquedaCodigo1->hide();
}

void FrmCliEventual::BusquedaCodigo1_CodigoSeleccionado() {
    QLineEdit* t = txtFields().como<QLineEdit>(IndiceActual);
    ocultarBusqueda();
    if (!t) return;
    t->setText(BusquedaCodigo1->codigo.trimmed());
    // Focus first, then Enter: the focus event arms the box and the Enter step disarms it. The
    // other way round the box would stay armed and be validated twice.
    t->setFocus();
    txtFields_KeyDown(t, kEnter);
}

// ---- consult lists ------------------------------------------------------------------------------

void FrmCliEventual::Consultar() {
    ocultarBusqueda();
    QLineEdit* t = txtFields().como<QLineEdit>(IndiceActual);
    if (!t) return;
    try {
        const QString tag = tagControl(t);
        if (igualTexto(dataField(t), "NUMERO_DOCUMENTO")) {
            Lib_ClsCons3& c = gConsulta();
            c.CampoDevuelto = QStringLiteral("NUMERO_DOCUMENTO");
            // Emptied before the search, so that closing the list without a choice reads as empty
            // and not as an earlier result.
            c.ValorDevuelto = QString();
            c.ConsultaSearch(esCliente ? QStringLiteral("SELECT RAZON_SOCIAL,NUMERO_DOCUMENTO FROM VT_CLIENTES ")
                                       : QStringLiteral("SELECT RAZON_SOCIAL,NUMERO_DOCUMENTO FROM VT_PROVEEDORES "),
                             &c.CmpsDevueltos);
            const QString elegido = session().gUtil->textOf(c.ValorDevuelto);
            if (elegido.isEmpty()) return;
            t->setText(elegido);
        }
        // Without a tag there is no code table to list, and the chosen number is simply left in
        // the box.
        if (tag.isEmpty()) return;
        QString tabla = tag, desc, clave, extra, cond;
        ConsultaTabla(tabla, desc, clave, extra, true, cond);
        // No key means nothing was chosen, and the boxes stay as they were.
        if (clave.trimmed().isEmpty()) return;
        t->setText(clave.trimmed());
        // A postal code picked from the list replaces province and locality even when they are
        // filled, unlike CampoValida, which fills only blank ones. The Enter step below then finds
        // the picked locality in place and keeps it.
        if (igualTexto(tag, "TA_CODIGOSPOSTALES")) {
            if (session().gDB->ExisteEnTabla(QStringLiteral("ta_codigospostales"), clave.trimmed(), QStringLiteral("cp"))) {
                QLineEdit* provincia = caja(QStringLiteral("PROVINCIA"));
                provincia->setText(session()
                                       .gDB
                                       ->DatosTabla(QStringLiteral("ta_codigospostales"), clave.trimmed(),
                                                    QStringLiteral("idProvincia"), QStringLiteral("cp"))
                                       .toString()
                                       .trimmed());
                // Refreshes the province's description. The ErrorCampo it sets does not last,
                // because the Enter step validates the postal code and sets it anew.
                CampoValida(provincia);
            }
            caja(QStringLiteral("LOCALIDAD"))->setText(extra);
        }
        t->setFocus();
        txtFields_KeyDown(t, kEnter);
    } catch (const RuntimeError& e) {
        // Unlike in the box events, a failure here is shown, since the user asked for the list.
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("Consultar"));
    }
}

} // namespace tv
