#include "startup/accesslog.h"
#include "data/programa.h"
#include "data/session.h"
#include "common/store/camposql.h"
#include <QDateTime>

namespace tv {

void RegistraIngresoTarea(const QString& Formulario) {
    Session& s = session();
    DB_Dll& db = *s.gDB;
    const Util& u = *s.gUtil;
    const QString programa = Formulario.isEmpty() ? nombreEjecutable() : Formulario;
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
        if (rs.isOpen() && !rs.eof()) {
            tarea = u.textOf(rs.value(QStringLiteral("Nombre")));
        } else if (db.gUsuario.compare(db.gDBName, Qt::CaseInsensitive) == 0 ||
                   db.gUsuario.compare(QLatin1String("SUPERVISOR TERVANE RX"), Qt::CaseInsensitive) == 0) {
            // Connected with the database's own login: the program itself is the task.
            tarea = nombreEjecutable();
        }
        db.CierraRecordset(rs);
    }

    // The entry time to the minute.
    QDateTime ahora = QDateTime::currentDateTime();
    ahora.setTime(QTime(ahora.time().hour(), ahora.time().minute()));

    QStringList sentencias{QString()};
    AgregarCampoSQL(QStringLiteral("Maquina"), s.gEquipo->machineName().trimmed().toUpper(), QStringLiteral("'"), true);
    AgregarCampoSQL(QStringLiteral("Usuario"), s.gUsuarioLogeado.trimmed().toUpper(), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("Formulario"), programa.trimmed().toUpper(), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("Tarea"), tarea.trimmed().toUpper(), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("Ingreso"), QVariant(ahora), QStringLiteral("'"), false);
    AgregarCampoSQL(QStringLiteral("NombreUsuario"), s.gUsuarioLogeado, QStringLiteral("'"), false);
    ArmarSentenciaSQL(gCamposSQL(), sentencias, QStringLiteral("Control_Acceso"));
    bool fallo = false;
    qint32 nativo = 0;
    GActualizarDatoScript(sentencias, fallo, nativo);
}

} // namespace tv
