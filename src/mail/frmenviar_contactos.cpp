// The recipient's contact under the Para box: shown from the e-mail view when the address is
// known, saved to the contacts (and linked to the account) when a mail is sent, and the two
// consults that fill the Para box and the WhatsApp number.
#include "common/business/contactos.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "lookup/lib_clscons3.h"
#include "mail/emailaux.h"
#include "mail/frmenviar.h"
#include "mail/nucleocorreo_p.h"
#include "mail/frmenviarventana.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "ui/registro/controles.h"
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tv {

namespace {

const QString kNombre = QStringLiteral("Ingrese el Nombre");
const QString kCargo = QStringLiteral("Ingrese el Cargo");
const QString kCelular = QStringLiteral("Ingrese el Celular");
// The system colours of grey text and window text.
constexpr std::uint32_t kGris = 0x80000011u;
constexpr std::uint32_t kTextoVentana = vbWindowText;

// Whether the e-mail view knows either address (the save's test): a contact with that address,
// or an account whose own address it is. Asked of the two tables through their address indexes:
// the view is laid out for its listing in name order, not for finding one address.
std::unique_ptr<db::Recordset> leerVista(const QString& a, const QString& b) {
    return session().gDB->gCnn().executeBound(
        QStringLiteral("SELECT 1 FROM MA_CONTACTOS WHERE email IN (?, ?) AND email <> '' UNION ALL "
                       "SELECT 1 FROM MA_CUENTASADIC A INNER JOIN MA_CUENTAS M ON M.CODIGO = A.CODIGO "
                       "WHERE A.MAIL IN (?, ?) AND A.MAIL <> ''"),
        {a, b, a, b});
}

// The contact behind one address, as the e-mail view has it: the contact with the lowest number
// (the one a save updates), else the account whose own address it is. Read table by table, each
// through its address index, so that leaving the Para box costs two small reads at most. Both
// are sent each time the clerk leaves the box: their plans are kept.
std::unique_ptr<db::Recordset> leerContacto(const QString& direccion) {
    db::Connection& c = session().gDB->gCnn();
    auto rs = c.executeBoundKept(QStringLiteral("SELECT TOP 1 Nombre_y_Apellido, Cargo, COALESCE(NULLIF(Celular, ''), Telefono) "
                                            "FROM MA_CONTACTOS WHERE email = ? ORDER BY idContacto"),
                             {direccion});
    if (rs && rs->isOpen() && !rs->eof()) return rs;
    return c.executeBoundKept(QStringLiteral("SELECT TOP 1 CONTACTO, NULL, TELEFONO FROM MA_CUENTASADIC WHERE MAIL = ?"),
                          {direccion});
}

// A hint in the grey of the palette's placeholders, a value in the window-text colour.
void pintarMarcador(QLineEdit* caja, bool marcador) {
    fijarColor(caja, "ForeColor", marcador ? kGris : kTextoVentana);
    if (!marcador) return;
    QPalette p = caja->palette();
    p.setColor(QPalette::Text, p.color(QPalette::PlaceholderText));
    caja->setPalette(p);
}

} // namespace

void FrmEnviar::mostrarContacto(QLineEdit* caja, const QString& valor, const QString& marcador) {
    const bool vacio = valor.isEmpty();
    caja->setText(vacio ? marcador : valor);
    pintarMarcador(caja, vacio);
}

QString FrmEnviar::valorContacto(const QLineEdit* caja, const QString& marcador) {
    return igualTexto(caja->text(), marcador) ? QString() : caja->text();
}

void FrmEnviar::marcadoresEnGris() {
    FrmEnviarVentana& v = *m_ventana;
    const std::pair<QLineEdit*, QString> cajas[] = {{v.TxtNombre, kNombre}, {v.TxtCargo, kCargo}, {v.TxtTelefono, kCelular}};
    for (const auto& [caja, marcador] : cajas)
        if (igualTexto(caja->text(), marcador)) pintarMarcador(caja, true);
}

void FrmEnviar::VerificarContacto() {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    Session& s = session();
    bool encontrado = false;
    try {
        const QString para = texto(QStringLiteral("Para"));
        if (!para.isEmpty()) {
            auto rs = leerContacto(para.trimmed());
            if (rs && rs->isOpen() && !rs->eof()) {
                encontrado = true;
                mostrarContacto(v.TxtNombre, s.gUtil->textOf(rs->value(0)), kNombre);
                mostrarContacto(v.TxtCargo, s.gUtil->textOf(rs->value(1)), kCargo);
                mostrarContacto(v.TxtTelefono, s.gUtil->textOf(rs->value(2)), kCelular);
            }
        }
    } catch (...) {}
    if (!encontrado) {
        v.TxtNombre->clear();
        fijarColor(v.TxtNombre, "ForeColor", kTextoVentana);
        mostrarContacto(v.TxtCargo, QString(), kCargo);
        mostrarContacto(v.TxtTelefono, QString(), kCelular);
        // Fails quietly while the window cannot take the focus yet (during its load).
        if (!m_cargando && v.isVisible()) v.TxtNombre->setFocus();
    }
    try {
        if (igualTexto(s.gParametroAdicional, QStringLiteral("Email_Prueba"))) {
            setTexto(QStringLiteral("Asunto"), QStringLiteral("MENSAJE DE PRUEBA ORVO LUM"));
            setTexto(QStringLiteral("Mensaje"),
                     QStringList{QStringLiteral("Este es un mensaje de prueba para ajustar el envio de e-mail, si lo "
                                                "recibe le agradecira responder. "),
                                 QStringLiteral("Muchas gracias"), QString(), Cfg(QStringLiteral("NOMBRE")).trimmed(),
                                 QStringLiteral("Progracion Orvo Lum")}
                         .join(QStringLiteral("\r\n")));
        }
    } catch (...) {}
}

qint32 FrmEnviar::ObtenerIdContacto(const QVariant& EMail) {
    // Several contacts may share an address: the oldest (lowest number) is the one kept up to date.
    db::Connection& c = session().gDB->gCnn();
    auto rs = c.executeBound(QStringLiteral("SELECT TOP 1 idContacto FROM MA_CONTACTOS WHERE email = ? OR email = ? "
                                            "ORDER BY idContacto"),
                             {texto(QStringLiteral("Para")).trimmed(), EMail.toString().trimmed()});
    if (!c.errors().isEmpty()) throw RuntimeError(int(c.errors().first().number), c.errors().first().description);
    if (!rs || !rs->isOpen() || rs->eof()) return 0;
    return rs->value(0).toInt();
}

void FrmEnviar::GrabarContacto(QString& EMail, QString& Cuenta, QString& NombreCuenta) {
    ventana();
    FrmEnviarVentana& v = *m_ventana;
    Session& s = session();
    const QString para = texto(QStringLiteral("Para")).trimmed();
    // A contact is one person with one address: a list, the multi-select marker or no address
    // at all names none.
    if (para.isEmpty() || igualTexto(para, QStringLiteral("Seleccion Multiple")) || para.contains(QLatin1Char(';'))) return;
    if (EMail.isEmpty()) EMail = para;
    db::Connection& c = s.gDB->gCnn();
    try {
        auto rs = leerVista(para, EMail.trimmed());
        if (!c.errors().isEmpty()) throw RuntimeError(int(c.errors().first().number), c.errors().first().description);
        const bool conocido = rs && rs->isOpen() && !rs->eof();
        rs.reset();
        qint32 id = 0;
        if (conocido) {
            id = ObtenerIdContacto(EMail);
            if (NombreCuenta.isEmpty()) return;
        }
        QString nombre = valorContacto(v.TxtNombre, kNombre);
        const QString cargo = valorContacto(v.TxtCargo, kCargo);
        const QString celular = valorContacto(v.TxtTelefono, kCelular);
        if (nombre.isEmpty() && !NombreCuenta.isEmpty()) nombre = NombreCuenta;

        // The contact and its account link are one change: both or neither.
        if (!c.beginTrans()) throw RuntimeError(int(c.errors().first().number), c.errors().first().description);
        const auto fallo = [&] { return !c.errors().isEmpty(); };
        if (conocido) {
            c.executeBound(QStringLiteral("UPDATE MA_CONTACTOS SET Nombre_y_Apellido = ?, Cargo = ?, CELULAR = ?, email = ? "
                                          "WHERE idContacto = ?"),
                           {nombre, cargo, celular, EMail, id});
        } else {
            // Numbered as the contact card numbers them, inside the transaction that inserts it:
            // never over a contact another workstation has just added.
            id = qint32(insertarContacto(c, 0,
                                         {QStringLiteral("Nombre_y_Apellido"), QStringLiteral("Cargo"), QStringLiteral("CELULAR"),
                                          QStringLiteral("email")},
                                         {nombre, cargo, celular, EMail}));
        }
        if (!fallo() && !Cuenta.trimmed().isEmpty()) {
            c.executeBound(
                QStringLiteral("INSERT INTO MA_CONTACTOS_CUENTAS (IDCONTACTO, CUENTA) SELECT idContacto, ? FROM MA_CONTACTOS "
                               "WHERE idContacto = ? AND NOT EXISTS (SELECT 1 FROM MA_CONTACTOS_CUENTAS "
                               "WHERE IDCONTACTO = ? AND CUENTA = ?)"),
                {Cuenta.trimmed(), id, id, Cuenta.trimmed()});
        }
        if (fallo()) {
            const QString error = c.errors().first().description;
            c.rollbackTrans();
            MsgBox(error, vbExclamation, QStringLiteral("Aviso al Operador!"));
            return;
        }
        if (!c.commitTrans()) throw RuntimeError(int(c.errors().first().number), c.errors().first().description);
    } catch (const RuntimeError& e) {
        if (c.transactionLevel() > 0) c.rollbackTrans();
        MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(), QStringLiteral("GrabarContacto"));
    }
}

void FrmEnviar::CmdConsultar_Click() { setTexto(QStringLiteral("Para"), ConsultarDestinatarios()); }

void FrmEnviar::cmdConsultarContacto_Click() {
    Lib_ClsCons3& q = gConsulta();
    q.Checks = false;
    q.CampoDevuelto = QStringLiteral("celular");
    q.CmpsDevueltos = QStringList{QStringLiteral("celular"), QStringLiteral("telefono")};
    q.ConsultaSearch(QStringLiteral("select nombre_y_apellido,celular,telefono From vt_ma_cuentas_contactos where cuenta=") +
                         DB_Dll::SQLValue(Cuenta) + QStringLiteral(" order by nombre_y_apellido "),
                     &q.CmpsDevueltos);
    QString numero = q.ValorDevuelto.toString();
    const QStringList valores = q.Valores.value_or(QStringList());
    if (!valores.isEmpty()) {
        numero = valores.value(0);
        if (numero.trimmed().isEmpty()) numero = valores.value(1);
    }
    txtParaWhatsapp()->setText(numero);
}

// The contact boxes show their hint while empty: focus clears a hint, leaving an empty box puts
// it back. A hint typed by hand counts as empty too.
void FrmEnviar::contactoFoco(QLineEdit* caja, bool entra) {
    if (!caja || !m_ventana) return;
    FrmEnviarVentana& v = *m_ventana;
    const QString marcador = caja == v.TxtNombre     ? kNombre
                             : caja == v.TxtCargo    ? kCargo
                             : caja == v.TxtTelefono ? kCelular
                                                     : QString();
    if (marcador.isEmpty()) return;
    if (entra) {
        if (!igualTexto(caja->text(), marcador)) return;
        caja->clear();
        pintarMarcador(caja, false);
    } else if (caja->text().isEmpty()) {
        caja->setText(marcador);
        pintarMarcador(caja, true);
    }
}

} // namespace tv
