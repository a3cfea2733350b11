// Pieces of the mail form still being written.
#include "mail/frmenviar.h"
#include "mail/emailaux.h"
#include <QProcess>

namespace tv {

// Gives the mail form's members and the eMailAux helpers bodies that do nothing, so that callers
// link and run. Functions with a result return zero or an empty string, except TextoAHtml, which
// gives back its argument. Several members are also defined in frmenviar_registro.cpp, and a
// program can hold only one definition of each, so a member written there must not be linked from
// here as well.
void FrmEnviar::CargarCuentaMail() {}
void FrmEnviar::RegistrarEnvio(bool&, QString&, QString&, const QVariant&) {}
void FrmEnviar::ActualizaContestado(const QString&, const QString&, const QString&) {}
void FrmEnviar::EnvioExitoso() {}
void FrmEnviar::EnvioFallido() {}
void FrmEnviar::ErrorEnvio(QString&) {}
void FrmEnviar::MostrarPorcentaje(int&) {}
void FrmEnviar::AgregarEstado(QString&) {}
void FrmEnviar::VerificarContacto() {}
void FrmEnviar::GrabarContacto(QString&, QString&, QString&) {}
qint32 FrmEnviar::ObtenerIdContacto(const QVariant&) { return 0; }
void FrmEnviar::CmdConsultar_Click() {}
void FrmEnviar::cmdConsultarContacto_Click() {}
void FrmEnviar::mostrarContacto(QLineEdit*, const QString&, const QString&) {}
QString FrmEnviar::valorContacto(const QLineEdit*, const QString&) { return {}; }
QString FrmEnviar::GetWindowsTempFolder() { return {}; }
QString FrmEnviar::TempFilePath(const QString&, QString) { return {}; }
void FrmEnviar::SaveUtf8(const QString&, const QString&) {}
void FrmEnviar::AppendLogFile(const QString&, const QString&) {}
void FrmEnviar::LeerSalidaProceso(QProcess&, QString&, QString&) {}

namespace eMailAux {
int gEnvioAutomatico = 0;
// One blank element, not an empty list: code that counts addresses as size minus one gets 0 here.
QStringList gDestinatarios{QString()};
QString carpetaTemporal() { return {}; }
QString ArchivoTemporal(const QString&, QString&) { return {}; }
void ExportarReporte(const QString&, const QString&, int) {}
void ExportarArchivo(const QString&, const QString&, int) {}
void GenerarEstiloCSS(const QString&) {}
QString rutaEstiloCSS() { return {}; }
// The text comes back unconverted, and the caller's string is left as it was.
QString TextoAHtml(QString& t) { return t; }
QString ColorAHtml(const QString&) { return {}; }
} // namespace eMailAux
QString GeneraArchivoPie() { return {}; }
void GenTmp(qint16, const QString&, QString&, QString&) {}

} // namespace tv
