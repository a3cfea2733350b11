#include "app/cliepro_main.h"
#include "data/session.h"
#include "startup/accesslog.h"
#include "startup/verificaconexion.h"
#include "ui/theme/aplicarestilo.h"
#include "accounts/card/frmmaclientes.h"
#include "accounts/propagation/propagacioncuentas.h"
#include "accounts/list/frmprincipalclinew.h"
#include "accounts/contacts/ventanascontactos.h"
#include "accounts/contacts/aperturacontactos.h"
#include "ui/fields/dll_texto.h"
#include "app/salidamapa.h"
#include "app/salidaimpresion.h"
#include "app/salidacomprobantes.h"
#include "app/salidaguia.h"
#include "app/salidaenviar.h"
#include "app/modulosweb.h"
#include "app/subidaweb.h"

namespace tv::CliePro {

namespace {

// The card's box bound to a data field (the first one, letter case ignored).
QWidget* cajaDe(FrmMaClientes& card, const QString& campo) {
    const ArregloControles cajas = card.txtFields(); // touching the boxes loads the card
    return cajas.elemento(gTextos().ClsID(campo, cajas));
}

void prepararCard(FrmMaClientes& card, const QVariant& modo) {
    if (modo.isValid()) card.pClientes = modo.toBool();
    card.DesdePlanilla = false;
}

} // namespace

QVariant modoDeCaracter(const QString& caracter) {
    if (caracter.size() == 1 && caracter.at(0).isDigit() && caracter.at(0).unicode() < 128) return caracter != QLatin1String("0");
    return {};
}

void Main(const QString& textoSesion) {
    Session& s = session();
    // The look the windows take when they load, those of the lower rooms included.
    instalarEstilo();
    // What a saved account hands on (the copy into the second database), and the card's
    // connection to that database.
    instalarPropagacion();
    // The windows the card opens that live in rooms above it.
    instalarServiciosVentanas(std::make_unique<VentanasContactos>());
    // The map window, the list's "Ver Mapa".
    instalarSalidaMapaVentana();
    // The print component, the card's and the list's envelopes.
    instalarSalidaImpresionReportes();
    // The voucher prints of the card's balances tab ("Ver  Comprobante", "Reimpresion").
    instalarServiciosComprobantesImpresion();
    // The transport guide window, for the card's and the list's guides.
    instalarSalidaGuiaVentana();
    // The mail form, the card's and the list's "Enviar Mensaje" and the contract mail.
    instalarSalidaEnviarVentana();
    // The document upload to the web server, the contracts tab's upload.
    instalarSubidaWeb();
    // The contact card, opened from the account card's contacts.
    instalarContactos();
    // The suite's web modules from the menu, and the contracts' access link.
    instalarModulosWeb();
    // 1. The session; when it cannot be established the program ends inside. Its access row is
    // written once the first window is on screen, however this start ends.
    struct IngresoAlFinal {
        ~IngresoAlFinal() { EscribirIngresoTrasPrimerPintado(); }
    } ingreso;
    RetenerIngresoTarea();
    // The list's first load asks the catalogue about its view: asked on a side session as soon
    // as the connection is open, while the start checks the user. Not when an account code
    // opens the card instead.
    DB_Dll::setLecturasAlAbrir([](db::Connection& c) {
        const QString adicional = session().gParametroAdicional;
        if (adicional.trimmed().size() > 1 || adicional.isEmpty()) return;
        const QVariant modo = modoDeCaracter(adicional.left(1));
        FrmPrincipalCliNew::anticiparLecturas(c, modo.isValid() && modo.toBool());
    });
    // The list's controls are made meanwhile too (hidden; loaded once the login has passed), but
    // when an account code opens the card instead.
    setPreparacionMientrasVerifica([] {
        if (session().gParametroAdicional.trimmed().size() <= 1) prepararFrmPrincipalCliNew();
    });
    QString texto = textoSesion, conexion;
    VerificaConexion(false, texto, conexion, 3);
    setPreparacionMientrasVerifica({});
    DB_Dll::setLecturasAlAbrir({});

    // 2-3. Mode character and account code.
    QString codigo;
    if (s.gParametroAdicional.trimmed().size() > 1) {
        codigo = s.gParametroAdicional.mid(1);
        s.gParametroAdicional = s.gParametroAdicional.left(1);
    }
    QVariant modo;
    if (!s.gParametroAdicional.isEmpty()) {
        modo = modoDeCaracter(s.gParametroAdicional.left(1));
        s.gModoClientes = modo;
    }

    // 4. The list's caption: a character that is not a digit gives the customers caption. Setting
    // it loads the list, which reads the mode, whichever window opens next.
    // The list shows its first screenful as soon as it is read.
    FrmPrincipalCliNew::PrimeroLoVisible = true;
    const bool caption = s.gParametroAdicional.isEmpty() ? false : (modo.isValid() ? modo.toBool() : true);
    frmPrincipalCliNew().setWindowTitle(caption ? QStringLiteral("Actualización de Clientes")
                                                : QStringLiteral("Actualización de Proveedores"));

    // 5. The card on the account given.
    if (!codigo.isEmpty()) {
        FrmMaClientes& card = frmMaClientes();
        prepararCard(card, modo);
        if (QWidget* caja = cajaDe(card, QStringLiteral("CODIGO"))) {
            setTextoControl(caja, codigo);
            card.CampoValida(caja);
        }
        card.show();
        return;
    }

    // 6. No code: the list, or the card on the next free code when there are no accounts at all.
    db::Recordset rs;
    // Whether there is a row at all: its columns are not read.
    s.gDB->AbrirRecordset(QStringLiteral("SELECT top 1 1 FROM VT_CLIENTES"), rs, nullptr, 0, 1, -1, true);
    const bool vacia = rs.isOpen() && rs.bof() && rs.eof();
    s.gDB->CierraRecordset(rs);
    if (vacia) {
        FrmMaClientes& card = frmMaClientes();
        prepararCard(card, modo);
        if (QWidget* caja = cajaDe(card, QStringLiteral("CODIGO"))) {
            setTextoControl(caja, card.UltimoClienteProveedor(s.gTituloClientes + s.gTituloProveedores));
            card.CampoValida(caja);
        }
        card.show();
        return;
    }
    frmPrincipalCliNew().showMaximized();
}

} // namespace tv::CliePro
