#pragma once
// The registered connections of this workstation: "BASES.TXT" in the user's data folder
// (carpetaDatos), one line per connection, five comma-separated items: name, database, login user,
// login password (enciphered with the company key for the field kCampoPasswordBases) and server.
// Lines end in CR LF.
#include "platform/util.h"
#include <QList>
#include <QString>

namespace tv {

inline constexpr const char* kCampoPasswordBases = "BASES.TXT/Password";

struct RegistroBase {
    QString nombre; // "SERVER / DATABASE" in upper case, the server without its port
    QString base;
    QString usuario;
    QString password; // enciphered, as stored
    QString servidor; // as typed, with its port when one was typed
};

// Full path of the file.
QString rutaBases();

// Reads the records of a file's content: items end at a comma or a line break (CR LF, or a lone
// CR or LF), blanks at the start of an item are dropped, an item that starts with a double quote
// runs to the closing quote. Every five items make a record, whatever the lines.
QList<RegistroBase> leerRegistrosBases(const QByteArray& contenido);
// Reads the file. False (with *error) when it exists and cannot be read; a missing file reads as
// no records.
bool leerArchivoBases(const QString& ruta, QList<RegistroBase>* registros, ErrorInfo* error = nullptr);

// The first record whose trimmed name equals the trimmed name asked for (letter case counts).
// False when there is none.
bool buscarBase(const QList<RegistroBase>& registros, const QString& nombre, RegistroBase* encontrado);

namespace LBM_Common {
// Appends one record (the password is stored enciphered). Each item is trimmed. A file whose last
// line lacks its line break gets a lone CR before the new record. False (with *error) when the
// file cannot be read or written, or the password cannot be enciphered (the company key is
// refused, or is missing while the file holds passwords enciphered with it).
bool RegistrarConexion(const QString& Nombre, const QString& Base, const QString& Usuario, const QString& Password,
                       const QString& Servidor, ErrorInfo* error = nullptr);
} // namespace LBM_Common

} // namespace tv
