#pragma once
// The SQL script runner: runs a script file of SQL Server-dialect statements on the main
// connection. The script is split into batches at lines that read "GO" or "/"; placeholders are
// replaced; batches are run in passes so that an object the script creates late satisfies a
// reference made earlier; failures go to a log file in the temporary folder, which is shown to
// the operator at the end. A continuous mode runs the file statement by statement instead
// (a statement begins at each line starting with "IF NOT EXISTS").
//
// A line that drops or empties a table ("drop table", "truncate table") needs the operator's
// access code first. The code is a setting of the installation, not of the program: the key
// "ClaveScripts" of section [Seguridad] of the suite INI file "ZK412qm.INI" (letter case ignored
// when compared). Without that setting no code is accepted and such scripts are refused.
#include <QString>
#include <functional>

class QWidget;

namespace tv::stuff3 {

// What a run did, for callers that must know (the runner reports to the operator as well).
struct Resultado {
    bool ejecutado = false;      // the batches were run (false: empty file name, refused code, unreadable file)
    bool claveRechazada = false; // a destructive line was refused
    int pasadas = 0;             // passes over the batches
    int erroresRegistrados = 0;  // entries written to the log
    int lotesEjecutados = 0;     // batch executions, all passes
    QString archivoLog;          // the log file of the run
    QString primerError;         // description of the first logged error
    int erroresIgnorados = 0;    // failures of the kinds that are not logged (an object that already exists)
    QString primerErrorIgnorado;
    bool ok() const { return ejecutado && !claveRechazada && erroresRegistrados == 0; }
};

// Runs the script file Archivo (empty: nothing happens). Formulario: the owner window whose child
// "picStatus" shows the progress, or null. Buscar (standard mode): only batches containing that
// text run (empty: all). ClaveValidada: true skips the access code; set true when the code is
// given. ModoContinuo: the statement-by-statement mode.
Resultado Ejecutar(const QString& Archivo, QWidget* Formulario, const QString& Buscar, bool& ClaveValidada, bool ModoContinuo);

// Draws the text as the run's status in the owner window's "picStatus" (nothing without one).
void ActualizarEstado(const QString& Texto, QWidget* Formulario);
// Draws a percentage bar with a caption into a label-like widget (Valor -1: the value last given).
void DibujarProgreso(QWidget* Imagen, float Valor, float Maximo, bool Exacto, const QString& Texto);

// The access code asked before a destructive line: prompt, title -> the text entered ("" when
// cancelled). Tests replace it; by default a modal input box with the text hidden.
using PedirClave = std::function<QString(const QString& prompt, const QString& title)>;
void setPedirClave(PedirClave f);
// The configured access code (empty when none is configured).
QString claveConfigurada();

// The native error numbers that are never logged (an object that is not there yet, or that
// already exists).
bool errorIgnorado(int nativo);

} // namespace tv::stuff3
