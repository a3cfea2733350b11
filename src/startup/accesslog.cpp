/*
 * Records in the Control_Acceso table that a user has entered a program, at once or after the
 * first window has painted. RegistraIngresoTarea fixes the entry time and calls escribirIngreso,
 * unless RetenerIngresoTarea ran before it; then the form and time wait in g_retenido.
 * EscribirIngresoTrasPrimerPintado releases them, through an EscrituraTrasPintado object or
 * directly when there is no application object. The calls work in that order: hold, register,
 * release. The flag and the waiting row are globals without a lock, so the three calls belong on
 * one thread.
 */
#include "startup/accesslog.h"
#include "data/programa.h"
#include "data/session.h"
#include "common/store/camposql.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace tv {

namespace {

// The access row noted while held back: its form and entry time.
struct IngresoRetenido {
    QString formulario;
    QDateTime ingreso;
};

bool g_retener = false;
std::optional<IngresoRetenido> g_retenido;

void escribirIngreso(const QString& Formulario, const QDateTime& ingreso) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    const Util& u = *s.gUtil;
    const QString programa = Formulario.isEmpty() ? nombreEjecutable() : Formulario;
    // Without a logged user the connection's login stands in, and it stays in the session after
    // this call.
    if (s.gUsuarioLogeado.isEmpty()) s.gUsuarioLogeado = db.gUsuario;

    // The menu task of this program granted to the user.
    QString tarea;
    {
        db::Recordset rs;
        const QString sql = QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
                            QStringLiteral(
                                " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
                            QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + db.SQLValue(s.gUsuarioLogeado) +
                            QStringLiteral(") AND (TA_MENU.Proceso LIKE ") +
                            db.SQLValue(QLatin1Char('%') + programa + QLatin1Char('%')) + QStringLiteral(")");
        db.AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
        // The first row found names the task. With neither a row nor one of the two logins below,
        // the task stays empty and the access row is written all the same.
        if (rs.isOpen() && !rs.eof()) {
            tarea = u.textOf(rs.value(QStringLiteral("Nombre")));
        } else if (db.gUsuario.compare(db.gDBName, Qt::CaseInsensitive) == 0 ||
                   db.gUsuario.compare(QLatin1String("SUPERVISOR TERVANE RX"), Qt::CaseInsensitive) == 0) {
            // Connected with the database's own login: the program itself is the task.
            tarea = nombreEjecutable();
        }
        db.CierraRecordset(rs);
    }

    QStringList sentencias{QString()};
    AgregarCampoSQL(QStringLiteral("Maquina"), s.gEquipo->machineName().trimmed().toUpper(), QStringLiteral("'"), true);
    AgregarCampoSQL(QStringLiteral("Usuario"), s.gUsuarioLogeado.trimmed().toUpper(), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("Formulario"), programa.trimmed().toUpper(), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("Ingreso"), QVariant(ingreso), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("NombreUsuario"), s.gUsuarioLogeado, QStringLiteral("'"), false);
    ArmarSentenciaSQL(gCamposSQL(), sentencias, QStringLiteral("Control_Acceso"));
    bool fallo = false;
    qint32 nativo = 0;
    GActualizarDatoScript(sentencias, fallo, nativo);
}

void escribirRetenido() {
    if (!g_retenido) return;
    // Copied and emptied before the write, so a second call made while the write runs finds
    // nothing to write again.
    const IngresoRetenido r = *g_retenido;
    g_retenido.reset();
    escribirIngreso(r.formulario, r.ingreso);
}

// Writes the noted row once: after the first paint (posted behind what that paint queued), on
// the time limit or at the application's end.
class EscrituraTrasPintado : public QObject {
public:
    explicit EscrituraTrasPintado(QCoreApplication* app) : QObject(app) {
        app->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { terminar(); });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { terminar(); });
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // The filter sees the paint before the widget does, so writing here would delay it. The
        // low priority event comes after the events of normal priority already queued, and
        // m_pedido keeps it to one.
        if (e->type() == QEvent::Paint && !m_pedido) {
            m_pedido = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
        }
        return false;
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        terminar();
        return true;
    }

private:
    void terminar() {
        // The posted event, the timer and aboutToQuit can all arrive; the first one does the work.
        if (m_hecho) return;
        m_hecho = true;
        QCoreApplication::instance()->removeEventFilter(this);
        escribirRetenido();
        // This runs inside the object's own event handler or slot, so deletion has to wait for the
        // event loop.
        deleteLater();
    }
    bool m_pedido = false;
    bool m_hecho = false;
};

} // namespace

void RegistraIngresoTarea(const QString& Formulario) {
    // The entry time to the minute.
    QDateTime ahora = QDateTime::currentDateTime();
    // Seconds and milliseconds are dropped: 10:42:37 is stored as 10:42:00.
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));
    if (g_retener) {
        // The hold covers one registration; the next one writes at once.
        g_retener = false;
        g_retenido = IngresoRetenido{Formulario, ahora};
        return;
    }
    escribirIngreso(Formulario, ahora);
}

void RetenerIngresoTarea() {
    g_retener = true;
    g_retenido.reset();
}

void EscribirIngresoTrasPrimerPintado() {
    g_retener = false;
    if (!g_retenido) return;
    if (!QCoreApplication::instance()) {
        escribirRetenido();
        return;
    }
    // The application object is the parent, and terminar deletes the object earlier once the row
    // is written.
    new EscrituraTrasPintado(QCoreApplication::instance());
}

} // namespace tv
