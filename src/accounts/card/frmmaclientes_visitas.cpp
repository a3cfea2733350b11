// The days of the week on which the account's salesman visits it, with an observation, kept per
// salesman and account; and the start of the suite's sales and route program, which assigns the
// account its place in that salesman's route.
#include "accounts/card/frmmaclientes.h"
#include "common/store/mostrarerror.h"
#include "data/programa.h"
#include "data/session.h"
#include "data/sessiontext.h"
#include "platform/db/connection.h"
#include "platform/variant.h"
#include "common/programas/launcher.h"
#include "platform/msgbox.h"
#include "ui/fields/dll_texto.h"
#include <QCheckBox>
#include <QPlainTextEdit>

namespace tv {

namespace {

// The suite's sales and route program, in the program's folder.
const char* const kProgramaRuta = "Orvo_Preventa.exe";

} // namespace

// The salesman in the stored four-character code form, and the trimmed account code.
static void clavesVisitas(const FrmMaClientes& f, QString& vendedor, QString& cuenta) {
    vendedor = utilSesion().fitTo(textoControl(f.caja(QStringLiteral("idvendedor"))).trimmed(), 4);
    cuenta = f.texto(0).trimmed();
}

void FrmMaClientes::CargarVisitas() {
    QString vendedor, cuenta;
    clavesVisitas(*this, vendedor, cuenta);
    QString dias, obs;
    cnnSesion().errors().clear();
    auto rs = cnnSesion().executeBound(QStringLiteral("SELECT frecuencia, observaciones FROM V_TA_FRECUENCIA_VDOR with(nolock)"
                                                      " WHERE IdVendedor = ? AND Cliente = ?"),
                                       {vendedor, cuenta});
    if (!rs || !rs->isOpen()) {
        MostrarError(cnnSesion().errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("No se pudieron leer las visitas"))
                                                    : ErrorInfo::fromDb(cnnSesion().errors().first()),
                     vbOKOnly + vbCritical, QStringLiteral("CargarVisitas"));
    } else if (!rs->eof()) {
        dias = utilSesion().textOf(rs->value(0));
        obs = utilSesion().textOf(rs->value(1));
    }
    // A day is ticked only by a "1" in its place; a short, empty or odd text leaves the rest unticked.
    for (int k = 0; k < chkDia.size(); ++k) chkDia[k]->setChecked(k < dias.size() && dias.at(k) == QLatin1Char('1'));
    txtObservaciones->setPlainText(obs);
}

bool FrmMaClientes::GrabarVisitas() {
    QString vendedor, cuenta;
    clavesVisitas(*this, vendedor, cuenta);
    if (cuenta.isEmpty()) return true;
    QString dias;
    for (QCheckBox* c : std::as_const(chkDia)) dias += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    const QString obs = txtObservaciones->toPlainText();
    db::Connection& cn = cnnSesion();
    cn.errors().clear();
    long n = 0;
    cn.executeBound(QStringLiteral("UPDATE V_TA_FRECUENCIA_VDOR SET frecuencia = ?, observaciones = ?"
                                   " WHERE IdVendedor = ? AND Cliente = ?"),
                    {dias, obs, vendedor, cuenta}, &n);
    if (!cn.errors().isEmpty()) return false;
    if (n > 0) return true;
    cn.executeBound(QStringLiteral("INSERT INTO V_TA_FRECUENCIA_VDOR (IdVendedor, Cliente, frecuencia, observaciones)"
                                   " VALUES (?, ?, ?, ?)"),
                    {vendedor, cuenta, dias, obs});
    return cn.errors().isEmpty();
}

void FrmMaClientes::cmdAsiganarOrden_Click() {
    const DB_Dll& db = *session().gDB;
    // The session goes over validated: the marker stands where the password would, so none
    // travels on a command line.
    const QString argumento = QStringLiteral("@server=") + db.gServidor + QStringLiteral("; @dbname=") + db.gDBName +
                              QStringLiteral("; @usuario=") + db.gUsuario + QStringLiteral("; @Password=") +
                              marcaPasswordGuardada() + QStringLiteral("; @ParametroAdicional=ASIGNARORDEN |C ") + texto(0) +
                              QStringLiteral(" |V") + textoControl(caja(QStringLiteral("idvendedor"))) +
                              QStringLiteral("; orvo@");
    IniciarProgramaSuite(QString::fromLatin1(kProgramaRuta), argumento);
}

} // namespace tv
