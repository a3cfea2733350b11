#pragma once
// The one file-open / file-save dialog of the program, beside the message box and scriptable in
// tests the same way: once answers are queued (or a handler is set) no dialog is shown, each call
// takes the next answer and every call is recorded.
//
// Filters are written as the suite writes them: descriptions and patterns separated by "|", the
// patterns of one description following it ("Documentos|*.docx|*.doc", "Imagenes|*.jpg;*.png").
// A pattern's extension matches in any letter case.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tv {

// What the user chose. A cancel is told apart from a choice: `aceptado` is false and no file is named.
struct EleccionArchivos {
    bool aceptado = false;
    QStringList archivos; // full paths, in the order chosen
    QString archivo() const { return archivos.value(0); }
    static EleccionArchivos cancelado() { return {}; }
    static EleccionArchivos de(const QStringList& a) { return {true, a}; }
};

// One file to open; `carpeta` is where the dialog starts (empty: the last folder used).
EleccionArchivos AbrirArchivo(const QString& titulo, const QString& filtro, const QString& carpeta = QString());
// Several files to open at once.
EleccionArchivos AbrirArchivos(const QString& titulo, const QString& filtro, const QString& carpeta = QString());
// A file to write; `sugerido` is the name (or full path) offered. An existing file is confirmed by the dialog.
EleccionArchivos GuardarArchivo(const QString& titulo, const QString& filtro, const QString& carpeta = QString(),
                                const QString& sugerido = QString());

// The suite's filter text as the dialog's own ("Documentos (*.docx *.DOCX *.doc *.DOC)").
QStringList filtrosDialogo(const QString& filtro);

namespace dialogoarchivos {

enum class Tipo { Abrir, AbrirVarios, Guardar };

struct Pedido {
    Tipo tipo = Tipo::Abrir;
    QString titulo;
    QString filtro;
    QString carpeta;
    QString sugerido;
    EleccionArchivos respuesta;
};

// Scripting for tests, as for the message box. With an empty queue and no handler the dialog
// answers as a cancel and the miss is counted in unexpected().
void scriptAnswers(const QList<EleccionArchivos>& respuestas);
void setHandler(std::function<EleccionArchivos(const Pedido&)> handler);
void stopScripting();
bool scripting();
const QList<Pedido>& shown();
int unexpected();
void clearShown();

} // namespace dialogoarchivos
} // namespace tv
