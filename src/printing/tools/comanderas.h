#pragma once
// The order-printer station file "Comanderas.cfg": which serial kitchen or bar printer each
// workstation sends its order tickets to, on which port, and which optional parts the ticket
// carries. Other programs of the suite write it; this program only reads it. It lives in the
// user's data folder (carpetaDatos()), beside BASES.TXT: the program's folder is read-only once
// installed.
//
// The file is a run of fixed records of 910 bytes, no header, no separators; text in
// Windows-1252, each field left-aligned and padded (blanks or NULs). A trailing piece shorter
// than a record is ignored.
#include <QByteArray>
#include <QString>

namespace tv {

struct RegComandera {
    static constexpr int kLargo = 910;

    // Each field as stored, padding included; the unused ones are kept so the record mirrors the
    // file. Option fields are set when they hold "S" (any case).
    QString Puesto;    // station key: computer name, "|", workstation user
    QString Impresora; // order-printer name, as the destination text names it
    QString Puerto;    // "COM" and the port number
    QString Campo4;
    QString ImprimeNombre;
    QString NombreEmpresa; // empty: the configured business name
    QString ImprimeDireccion;
    QString DireccionEmpresa; // empty: the configured address
    QString ImprimeComprobante;
    QString ImprimeCliente;
    QString ImprimePie;
    QString Pie;
    QString Campo13;
    QString Campo14;
    QString Campo15;
    QString DetalleDosLineas;
    QString Campo17;

    // The record read from its 910 bytes (a shorter piece leaves the missing fields empty).
    static RegComandera deBytes(const QByteArray& bytes);
    // Whether an option field is set.
    static bool opcion(const QString& campo);
};

// The record of the last look-up (see LeerComanderaPuesto).
extern RegComandera gComandera;

// Full path of the station file in the user's data folder.
QString RutaComanderas();

// Finds the record of this station (computer name, "|" and the workstation user as gEquipo gives
// them, compared ignoring case) for the printer asked for, in file order: records without a
// printer are passed over; an empty request takes the station's first printer; otherwise the
// record's printer must equal the request ignoring case (the request is taken as it comes, not
// trimmed). The first match wins; it is left in gComandera and Encontrado is set to true.
// Without a match Encontrado is left as it was and gComandera holds no record the caller may use.
// A missing or unreadable file is no match, never a message.
void LeerComanderaPuesto(bool& Encontrado, const QString& Impresora);

} // namespace tv
