#pragma once
// Starts another program of the suite (or a shell command, a page of the suite's local web
// service, or the Edge browser) from a command text of a toolbar item or a button, and hands the
// session over by giving the started program the session text.
#include <QString>
#include <functional>

namespace tv {

// Command: the command text ("SHELL:<program>" from the program's folder, a full path, a local
// web address, "msedge ..."). ParametroAdicional: the additional parameter for the started
// program; when it holds a blank only the text after the first blank is passed (and left in the
// caller's variable). Resultado: the started program's process id, 1 when a page or browser was
// opened, unchanged (the callers pass 0) when nothing was started.
void MenuExes(QString& Comando, QString& ParametroAdicional, qint64& Resultado);

// Starts a program of the program's folder (a name written with ".exe" is also found without it)
// with one argument, without waiting for it. False, after telling the operator which program
// could not be started, when it is missing or does not start.
bool IniciarProgramaSuite(const QString& Programa, const QString& Argumento);

// Opens Edge (with the arguments after "msedge "); false when it cannot be found or started.
bool AbrirEnEdge(const QString& texto);
// The path of Edge's executable, or "" when it is not installed.
QString RutaEdge();

// The web-module opener of the suite (it opens "directo=1" commands of the web application);
// installed by the module that owns it. Without one no command is taken as a web module.
using AbridorModuloWeb = std::function<bool(const QString& comando, bool mostrarErrores)>;
void setAbridorModuloWeb(AbridorModuloWeb abridor);

} // namespace tv
