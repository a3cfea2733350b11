#pragma once
// The grid's saved column set: one row of TA_CONFIG_FORM per program command line, database
// login and grid name, whose VALOR is the chosen select list (CamposSel) with "|" in place of its
// commas. The command line is the key's first part; the value of its "@Password" item is left
// out, so the password is never stored and a changed password finds the same row.
#include <QString>

namespace tv::db {
class Connection;
}

namespace tv::grid {

struct ClaveCampos {
    QString FORMULARIO; // executable + command line (without the password's value), at most 100
    QString USUARIO;    // the database login, at most 50
    QString NOMBRE;     // "@TVDBGRID", at most 50
};

// The key of the saved set for a login and grid name, from the program's name and command line
// (tv::lineaComando).
ClaveCampos claveCampos(const QString& usuario, const QString& nombre = QStringLiteral("@TVDBGRID"));
// The command line with the value of every "@Password=" item removed (the name stays).
QString sinPassword(const QString& lineaComando);

// The saved text of a select list: "," becomes "|" and the blanks outside brackets go.
QString valorGuardado(const QString& CamposSel);

// Reads the saved set into CamposSel; a missing row (or a failed read) leaves it as it was.
bool LeerCampos(tv::db::Connection& conn, const ClaveCampos& clave, QString& CamposSel);
// Replaces the saved set with CamposSel (delete and insert, one transaction). False on failure,
// with what failed in *fallo; the grids do not report it to the user.
bool GrabaCampos(tv::db::Connection& conn, const ClaveCampos& clave, const QString& CamposSel, QString* fallo = nullptr);

} // namespace tv::grid
