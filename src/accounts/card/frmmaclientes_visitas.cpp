// The days of the week on which the account's salesman visits it, with an observation, kept per
// salesman and account; and the start of the suite's sales and route program, which assigns the
// account its place in that salesman's route.
#include "accounts/card/frmmaclientes.h"
#include "common/store/mostrarerror.h"
#include "data/filaleida.h"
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

// The visits as the tab showed them: the row read (by salesman and account) and the days and
// observation as the boxes held them right after.
struct VisitasLeidas {
    FilaLeida fila;
    QString dias;
    QString obs;
};

namespace {

const QStringList& columnasVisitas() {
    static const QStringList c{QStringLiteral("frecuencia"), QStringLiteral("observaciones")};
    return c;
}

std::optional<FilaLeida> leerVisitas(const QString& vendedor, const QString& cuenta, bool bloquear) {
    return leerFila(cnnSesion(), QStringLiteral("V_TA_FRECUENCIA_VDOR"), {QStringLiteral("IdVendedor"), QStringLiteral("Cliente")},
                    {vendedor, cuenta}, bloquear);
}

} // namespace

void FrmMaClientes::CargarVisitas() {
    QString vendedor, cuenta;
    clavesVisitas(*this, vendedor, cuenta);
    QString dias, obs;
    m_visitasLeidas.reset();
    std::optional<FilaLeida> fila = leerVisitas(vendedor, cuenta, false);
    if (!fila) {
        MostrarError(cnnSesion().errors().isEmpty() ? ErrorInfo::make(3704, QStringLiteral("No se pudieron leer las visitas"))
                                                    : ErrorInfo::fromDb(cnnSesion().errors().first()),
                     vbOKOnly + vbCritical, QStringLiteral("CargarVisitas"));
    } else if (fila->existe) {
        dias = utilSesion().textOf(fila->valor(QStringLiteral("frecuencia")));
        obs = utilSesion().textOf(fila->valor(QStringLiteral("observaciones")));
    }
    // A day is ticked only by a "1" in its place; a short, empty or odd text leaves the rest unticked.
    for (int k = 0; k < chkDia.size(); ++k) chkDia[k]->setChecked(k < dias.size() && dias.at(k) == QLatin1Char('1'));
    txtObservaciones->setPlainText(obs);
    if (!fila) return;
    QString mostrados;
    for (QCheckBox* c : std::as_const(chkDia)) mostrados += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    m_visitasLeidas = std::make_shared<const VisitasLeidas>(VisitasLeidas{std::move(*fila), mostrados, txtObservaciones->toPlainText()});
}

bool FrmMaClientes::GrabarVisitas(QString* cambioAjeno) {
    const VisitasLeidas* leidas = m_visitasLeidas.get();
    // Not read (the read failed): nothing shown, nothing to write.
    if (!leidas) return true;
    QString dias;
    for (QCheckBox* c : std::as_const(chkDia)) dias += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    const QString obs = txtObservaciones->toPlainText();
    const bool cambianDias = dias != leidas->dias, cambiaObs = obs != leidas->obs;
    if (!cambianDias && !cambiaObs) return true;
    // They belong to the salesman and account they were read for, whatever the card's salesman
    // is now; a tab read before a new card had its code belongs to the card as it is saved.
    const bool sinCuenta = leidas->fila.clave.value(1).toString().trimmed().isEmpty();
    QString vendedor = leidas->fila.clave.value(0).toString(), cuenta = leidas->fila.clave.value(1).toString();
    if (sinCuenta) clavesVisitas(*this, vendedor, cuenta);
    if (cuenta.isEmpty()) return true;
    db::Connection& cn = cnnSesion();
    const std::optional<FilaLeida> actual = leerVisitas(vendedor, cuenta, true);
    if (!actual) return false;
    const QStringList cambiadas = sinCuenta ? (actual->existe ? columnasVisitas() : QStringList())
                                            : columnasCambiadas(&leidas->fila, &*actual, columnasVisitas());
    if (!cambiadas.isEmpty()) {
        if (cambioAjeno) *cambioAjeno = mensajeCambioAjeno(QStringLiteral("el registro de visitas de esta cuenta"), cambiadas);
        return false;
    }
    cn.errors().clear();
    if (!actual->existe) {
        cn.executeBound(QStringLiteral("INSERT INTO V_TA_FRECUENCIA_VDOR (IdVendedor, Cliente, frecuencia, observaciones)"
                                       " VALUES (?, ?, ?, ?)"),
                        {vendedor, cuenta, dias, obs});
        return cn.errors().isEmpty();
    }
    // Only what the user changed: the other column stays exactly as stored.
    QStringList set;
    QVariantList valores;
    if (cambianDias) {
        set << QStringLiteral("frecuencia = ?");
        valores << dias;
    }
    if (cambiaObs) {
        set << QStringLiteral("observaciones = ?");
        valores << obs;
    }
    cn.executeBound(QStringLiteral("UPDATE V_TA_FRECUENCIA_VDOR SET ") + set.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE IdVendedor = ? AND Cliente = ?"),
                    valores + QVariantList{vendedor, cuenta});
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
