// The contact card's boxes: the check of one box (the code box also loads or begins the contact),
// the check of them all before a save, the descriptions beside the coded boxes, the consult lists
// and the account ranges per view.
#include "accounts/contacts/frmma_contactos.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/busqueda/busquedacodigo.h"
#include "lookup/consultas.h"
#include "lookup/lib_clscons3.h"
#include "platform/db/connection.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/fields/dll_texto.h"
#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

namespace tv {

namespace {

// A contact's number as the key column takes it: a whole number above zero.
bool numeroContacto(const QString& texto, qlonglong& id) {
    // toLongLong takes the whole text or fails: an empty box, "12a" or a number too big for the
    // type leaves ok false, while "-3" parses and is then refused by the test above zero.
    bool ok = false;
    id = texto.trimmed().toLongLong(&ok);
    return ok && id > 0;
}

// A code table's description for a code; false when the table lacks the code.
bool descripcionContactos(const QString& tabla, const QString& codigo, QString& desc) {
    // desc is written only when the code exists, so on false the caller still holds what it passed
    // in. The recordset is closed on both paths, after the description has been taken from it.
    DB_Dll& bd = *session().gDB;
    db::Recordset rs;
    const bool hay = bd.ExisteEnTabla(tabla, codigo, QStringLiteral("CODIGO"), &rs);
    if (hay) desc = utilSesion().textOf(rs.field(QStringLiteral("DESCRIPCION")).value()).trimmed();
    bd.CierraRecordset(rs);
    return hay;
}

} // namespace

// Checks one box, chosen by its data field, and answers through ErrorCampo; a failed check also
// tells the user and puts the focus back on the box. It works in two modes. With ValidandoTodo
// off, the code box loads the stored contact or clears the card for a new one; with it on, during
// ValidarCampos, the boxes hold data about to be saved, so nothing may be reloaded or cleared.
void frmMA_CONTACTOS::CampoValida(QWidget* texto) {
    ErrorCampo = false;
    if (!texto) return;
    const QString valor = textoControl(texto).trimmed();
    const QString columna = dataField(texto).trimmed();
    QString mensaje;
    auto detalle = [this](int i, const QString& s) {
        if (QLabel* l = lblDetalle(i)) l->setText(s);
    };
    try {
        if (igualTexto(columna, "idContacto")) {
            qlonglong id = 0;
            if (valor.isEmpty()) {
                mensaje = QStringLiteral("Ingrese un codigo");
            } else if (!numeroContacto(valor, id)) {
                mensaje = QStringLiteral("El valor ingresado es incorrecto");
            } else {
                // The error list is emptied first, so that an error found after the query belongs
                // to this query; it is thrown to reach the same handler as the others. The row
                // stays in the member rsDatos because AsignarDatos fills the card from it.
                db::Connection& cn = session().gDB->gCnn();
                cn.errors().clear();
                rsDatos = cn.executeBound(QStringLiteral("SELECT * FROM MA_CONTACTOS WHERE idContacto = ?"), {id});
                if (!cn.errors().isEmpty()) throw RuntimeError(int(cn.errors().first().number), cn.errors().first().description);
                const bool existe = rsDatos && rsDatos->isOpen() && !rsDatos->eof();
                // The number is rebuilt from its value, so "007" in the box and "7" in
                // m_idEnPantalla count as the same contact.
                const QString numero = QString::number(id);
                // Example: contact 12 is on screen and 15 is typed over it. If 15 is stored, the
                // save stops here; if it is not, the last branch makes the card a new contact
                // numbered 15 with the boxes as they stand.
                if (ValidandoTodo && existe && !m_idEnPantalla.isEmpty() && numero != m_idEnPantalla) {
                    // Another stored contact typed over the one on screen without Enter: saving
                    // now would write this screen over that contact.
                    mensaje = QStringLiteral("El codigo ") + valor +
                              QStringLiteral(" es de otro contacto ya grabado. Presione Enter en el codigo para verlo, "
                                             "o vuelva al codigo ") +
                              m_idEnPantalla + QStringLiteral(" para grabar este.");
                } else if (ValidandoTodo && numero == m_idEnPantalla) {
                    // The contact on screen keeps its mode: a new one stays new though its number
                    // was taken meanwhile, a loaded one stays loaded though it was deleted. The
                    // save settles both inside its transaction.
                    DetalleOn(true);
                } else {
                    if (existe) {
                        Modificando = true;
                        Nuevo = false;
                        Borrando = false;
                        // Loading during a save check would replace the user's typing with the
                        // stored row just before it is written.
                        if (!ValidandoTodo) AsignarDatos();
                    } else {
                        if (!ValidandoTodo) {
                            InicializaDetalle();
                            // The copy of the contact shown before goes too, so it can't serve as
                            // the base of comparison for this one.
                            m_leido.reset();
                            // A new contact starts with no flags and no accounts of the last one.
                            for (QWidget* c : ChkFields().elementos())
                                if (auto* b = qobject_cast<QCheckBox*>(c)) b->setChecked(false);
                            LstClientes->clear();
                        }
                        // Nuevo sends the save to the insert. Borrando can stay as it is, because
                        // GrabarRegistro deletes only when both Nuevo and Modificando are false.
                        Nuevo = true;
                        Modificando = false;
                    }
                    // Only a load or a fresh start changes what the boxes show. During a save
                    // check the old number must remain, since the tests above compare against it.
                    if (!ValidandoTodo) m_idEnPantalla = numero;
                    DetalleOn(true);
                }
            }
        } else if (igualTexto(columna, "NOMBRE_Y_APELLIDO")) {
            if (valor.isEmpty()) mensaje = QStringLiteral("Debe informar un nombre");
        } else if (igualTexto(columna, "PROVINCIA")) {
            // The province is optional: an empty box passes and leaves its label untouched.
            if (!valor.isEmpty()) {
                // Province codes are stored in the suite's four-character form ("   1").
                const QString codigo = utilSesion().fitTo(valor, 4);
                QString desc;
                if (descripcionContactos(QStringLiteral("TA_ESTADOS"), codigo, desc)) {
                    // The fitted code goes back into the box because the save stores the box's
                    // text without trimming it: "1" typed is stored as "   1", the form the code
                    // table is searched by.
                    setTextoControl(texto, codigo);
                    detalle(0, desc);
                } else {
                    detalle(0, QStringLiteral("..."));
                    mensaje = QStringLiteral("El valor ingresado es incorrecto");
                }
            }
        } else if (igualTexto(columna, "CUENTAREL")) {
            // This checks only what the box shows. The value stored in the column is the last
            // account of LstClientes, set in escribirContacto.
            if (!valor.isEmpty()) {
                QString desc;
                if (descripcionContactos(QStringLiteral("MA_CUENTAS"), valor, desc)) {
                    detalle(1, desc);
                } else {
                    detalle(1, QStringLiteral("..."));
                    mensaje = QStringLiteral("El valor ingresado es incorrecto");
                }
            }
        }
        if (mensaje.isEmpty() && !tagControl(texto).trimmed().isEmpty() && !ValidandoTodo) {
            // MostrarDescripcion shows its own message on failure and sets ErrorCampo. With
            // mensaje still empty, the return below then leaves that flag set and no second
            // message appears.
            MostrarDescripcion(columna, mensaje);
            if (!ErrorCampo) mensaje.clear();
        }
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("Campo_valida"));
        ErrorCampo = true;
        texto->setFocus();
        return;
    }
    if (mensaje.isEmpty()) return;
    ErrorCampo = true;
    MsgBox(mensaje, vbInformation, QStringLiteral("Aviso al operador..."));
    texto->setFocus();
}

// Runs CampoValida over the boxes in save mode. Besides the answer, it settles Nuevo and
// Modificando through the code box, and GrabarRegistro chooses between insert, update and delete
// by them.
bool frmMA_CONTACTOS::ValidarCampos() {
    ErrorCampo = false;
    ValidandoTodo = true;
    const ArregloControles cajas = txtFields();
    for (QWidget* t : cajas.elementos()) {
        CampoValida(t);
        // The loop must stop here: CampoValida clears ErrorCampo on entry, so the next good box
        // would hide this failure.
        if (ErrorCampo) break;
    }
    ValidandoTodo = false;
    return !ErrorCampo;
}

// Fills the description labels that belong to one column. A label's tag names its code table, and
// the label is paired with the box that has the same tag and the given data field. mensaje is only
// read, as the start of the failure text.
void frmMA_CONTACTOS::MostrarDescripcion(const QString& columna, QString& mensaje) {
    QString tabla;
    try {
        const ArregloControles cajas = txtFields();
        for (QWidget* w : arreglo(this, QStringLiteral("lblDetalle")).elementos()) {
            const QString tag = tagControl(w).trimmed();
            // The account label is handled apart: its tag has none of the prefixes accepted below,
            // and its lookup names the key column itself.
            if (igualTexto(tag, "MA_CUENTAS") && igualTexto(columna, "CuentaRel")) {
                tabla = tag;
                const QString codigo = textoControl(caja(QStringLiteral("CuentaRel"))).trimmed();
                setTextoControl(w, session()
                                       .gDB
                                       ->DatosTabla(QStringLiteral("MA_CUENTAS"), codigo, QStringLiteral("DESCRIPCION"),
                                                    QStringLiteral("Codigo"))
                                       .toString()
                                       .trimmed());
                continue;
            }
            const QString t = tag.toUpper();
            if (!(t.startsWith(QLatin1String("TA_")) || t.startsWith(QLatin1String("V_TA_")) ||
                  t.startsWith(QLatin1String("V_MA_")) || t.startsWith(QLatin1String("FIS_"))))
                continue;
            for (QWidget* c : cajas.elementos()) {
                // isHidden is true only for a box hidden on its own account, so boxes on a tab not
                // in front, or in a window not yet shown, still get their description.
                if (c->isHidden() || !igualTexto(tagControl(c).trimmed(), tag.toLatin1().constData())) continue;
                if (!igualTexto(dataField(c).trimmed(), columna.toLatin1().constData())) continue;
                tabla = tag;
                setTextoControl(w, session()
                                       .gDB->DatosTabla(tag, textoControl(c).trimmed(), QStringLiteral("DESCRIPCION"))
                                       .toString()
                                       .trimmed());
            }
        }
    } catch (const RuntimeError& e) {
        if (e.number) MsgBox(e.description);
        ErrorCampo = true;
        MsgBox(mensaje + QStringLiteral(" Tabla:") + tabla, vbInformation, QStringLiteral("aviso al operador"));
    }
}

// Shows a loaded contact: its row, descriptions, flags and accounts.
void frmMA_CONTACTOS::AsignarDatos() {
    // Works on the row CampoValida left in rsDatos. The same row fills the boxes and m_leido,
    // which lets the save tell the user's changes from those of another workstation.
    if (!rsDatos) return;
    try {
        Modificando = true;
        const ArregloControles cajas = txtFields();
        gTextos().ClsAsignarDatos(cajas, *rsDatos);
        FilaLeida leido{NombreTabla, {QStringLiteral("idContacto")}, {}, !rsDatos->eof(), {}, {}};
        for (int i = 0; leido.existe && i < rsDatos->fieldCount(); ++i)
            leido.valores.insert(rsDatos->columns().at(i).name.toUpper(), rsDatos->value(i));
        // The key travels with the copy: escribirContacto uses it only when this number equals the
        // one being saved.
        leido.clave << leido.valor(QStringLiteral("idContacto")).toLongLong();
        m_leido = std::move(leido);
        QString mensaje;
        for (QWidget* t : cajas.elementos()) MostrarDescripcion(dataField(t), mensaje);
        // The province's name too, so a loaded contact reads as it was typed.
        const QString provincia = textoControl(caja(QStringLiteral("Provincia"))).trimmed();
        // An empty or unknown province shows "...", so the name of the contact shown before can't
        // linger.
        if (QLabel* l = lblDetalle(0)) {
            QString desc;
            l->setText(!provincia.isEmpty() &&
                               descripcionContactos(QStringLiteral("TA_ESTADOS"), utilSesion().fitTo(provincia, 4), desc)
                           ? desc
                           : QStringLiteral("..."));
        }
        // Null, empty and zero leave the flag off; any other number ticks it. The save reads
        // stored flags by the same rule, so a stored -1 counts as "1" and is not rewritten when
        // the user leaves it alone.
        for (QWidget* c : ChkFields().elementos()) {
            auto* b = qobject_cast<QCheckBox*>(c);
            if (!b) continue;
            const QString v = utilSesion().textOf(rsDatos->field(dataField(c)).value());
            b->setChecked(!v.isEmpty() && utilSesion().numberOf(v) != 0);
        }
        // The opening account covers the stored one on screen only. m_leido was filled earlier and
        // keeps the stored value for the save to compare.
        if (!CuentaRel.trimmed().isEmpty()) setTextoControl(caja(QStringLiteral("CuentaRel")), CuentaRel);
        CargarList();
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("Form_Load"));
    }
}

// Opens the consult list for the box at IndiceActual, chosen by the box's tag, writes the choice
// into it and then acts as if Enter (key 13) had been pressed there.
void frmMA_CONTACTOS::BuscarCampo() {
    BusquedaCodigo1->hide();
    QWidget* t = txtFields().elemento(IndiceActual);
    TextoActual = t;
    if (!t) return;
    const QString tag = tagControl(t).trimmed();
    Lib_ClsCons3& c = gConsulta();
    // The consult object is shared, so its last result is cleared before the search; otherwise an
    // old value could pass for a new choice.
    c.ValorDevuelto = QVariant();
    if (igualTexto(tag, "TA_ESTADOS")) {
        c.CampoDevuelto = QStringLiteral("CODIGO");
        c.ConsultaSearch(QStringLiteral("TA_ESTADOS"));
        setTextoControl(t, utilSesion().textOf(c.ValorDevuelto).trimmed());
    } else if (igualTexto(tag, "MA_CONTACTOS")) {
        c.CampoDevuelto = QStringLiteral("idcontacto");
        QString elegido;
        if (session().gUsaConsultaLike) {
            QString tabla = QStringLiteral("MA_CONTACTOS"), escrito = textoControl(t);
            SubConsultaLike(tabla, escrito, elegido);
        } else {
            c.ConsultaSearch(QStringLiteral("MA_CONTACTOS"), &c.CmpsDevueltos);
        }
        if (elegido.isEmpty()) elegido = utilSesion().textOf(c.ValorDevuelto);
        // With nothing chosen the code box keeps its text and no Enter follows, so the contact on
        // screen is not replaced.
        if (elegido.isEmpty()) return;
        setTextoControl(t, elegido);
    } else if (igualTexto(tag, "MA_CUENTAS")) {
        c.CampoDevuelto = QStringLiteral("CODIGO");
        // Narrows the list to accounts whose TIPOVISTA is CL or PR.
        QString campo, condicion = QStringLiteral("(TIPOVISTA = 'CL' OR TIPOVISTA = 'PR')");
        c.ConsultaSearch(QStringLiteral("MA_CUENTAS"), nullptr, QString(), &campo, &condicion);
        setTextoControl(t, utilSesion().textOf(c.ValorDevuelto).trimmed());
    } else {
        // A box without a code table has no list to choose from.
        return;
    }
    TxtFields_KeyDown(IndiceActual, 13, 0);
}

// True when some row of the range table has this view and limits that enclose the account. A
// failed read is reported and gives false, the same answer as no matching range.
bool frmMA_CONTACTOS::ValidaRangoVistas(const QString& Cuenta, const QString& Vista) {
    try {
        db::Connection& cn = session().gDB->gCnn();
        cn.errors().clear();
        auto rs = cn.executeBound(QStringLiteral("SELECT * FROM TA_RANGOS_DATOS_ADIC"), {});
        if (!cn.errors().isEmpty()) throw RuntimeError(int(cn.errors().first().number), cn.errors().first().description);
        const QString cuenta = Cuenta.trimmed(), vista = Vista.trimmed();
        for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
            const QString desde = utilSesion().textOf(rs->field(QStringLiteral("CUENTA-DESDE")).value()).trimmed();
            const QString hasta = utilSesion().textOf(rs->field(QStringLiteral("CUENTA-HASTA")).value()).trimmed();
            const QString suya = utilSesion().textOf(rs->field(QStringLiteral("Vista")).value()).trimmed();
            // Both limits are included and codes compare as text, not as numbers: with a range
            // from "100" to "200", account "1500" is inside, because "15" sorts after "10" and
            // before "20".
            if (desde.compare(cuenta, Qt::CaseInsensitive) <= 0 && cuenta.compare(hasta, Qt::CaseInsensitive) <= 0 &&
                suya.compare(vista, Qt::CaseInsensitive) == 0)
                return true;
        }
    } catch (const RuntimeError& e) {
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("ValidaRangos"));
    }
    return false;
}

} // namespace tv
