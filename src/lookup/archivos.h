#pragma once
// The look-up files the consult windows share with the suite's other programs, kept in the
// user's writable data folder:
//   "CONSULTAS.TVN"    the look-up masks: per table, the columns a look-up shows (the first is the
//                      search column) and an extra condition. Fixed records of 1202 bytes in
//                      Windows-1252, blank padded, CR LF at the end of each, no header.
//   "CONSULTASLEN.TVN" the column widths (twips) of the list consult window, one line per table:
//                      "table","w1|w2|...|" in Windows-1252, CR LF ended.
#include <QString>
#include <QByteArray>
#include <QList>

namespace tv {

// The writable data folder of the look-up files, ending in a separator; created when missing.
QString CarpetaConsultas();
// Full paths of the two files in that folder.
QString RutaMascaraConsultas();
QString RutaAnchosConsultas();

// One record of the mask file.
struct RegistroConsulta {
    static constexpr int kLargo = 1202;
    static constexpr int kNombre = 100, kTabla = 100, kCampos = 500, kCondicion = 500;
    QString Nombre, Tabla, Campos, Condicion; // as stored: fill included after reading
    QByteArray FinDeLinea = QByteArrayLiteral("\r\n");

    // The 1202 bytes: each field in Windows-1252, cut to its width and padded with blanks.
    QByteArray aBytes() const;
    static RegistroConsulta deBytes(const QByteArray& bytes);
    // The table field cleaned for matching: characters of code 0 and 255 removed, trimmed.
    QString tablaLimpia() const;
};

// Windows-1252 both ways (characters outside it become "?").
QByteArray aWindows1252(const QString& text);
QString deWindows1252(const QByteArray& bytes);

// The records of a mask file in file order (a short last piece is ignored); false when the file
// cannot be read.
bool LeerMascaras(const QString& ruta, QList<RegistroConsulta>& registros);
// The first record whose cleaned table equals the trimmed name (case ignored); false when there is
// none or the file cannot be read.
bool BuscarMascara(const QString& ruta, const QString& tabla, RegistroConsulta& encontrado);
// Appends a record at number (length / 1202) + 1.
bool AgregarMascara(const QString& ruta, const RegistroConsulta& reg);

// Writes the eleven default records into the mask file at gConsulta's mask path.
void CrearConsultasDefault();
// Appends the mask record and default widths of the two cattle-batch tables when Tabla names one
// of them; any other name writes nothing.
void AgregarConsultasTropa(const QString& Tabla);
// The field list and search column of a table from the mask file (see the quick search).
void LeerCamposConsulta(const QString& Tabla, QString& Campos, QString& CampoBusqueda);

// ---- column widths ----
struct AnchosTabla {
    QString tabla;
    QString anchos; // "w1|w2|...|"
};
// The records of the width file in order; an unreadable or missing file gives none.
QList<AnchosTabla> LeerArchivoAnchos(const QString& ruta);
// Replaces Tabla's record (case ignored) with Anchos, keeping every other record in order and
// putting Tabla's last. The new file is written beside the old one and then renamed over it, so
// a failure leaves the previous file whole. False when the new file could not be written.
bool GrabarAnchosColumnas(const QString& Tabla, const QString& Anchos);
bool GrabarAnchosColumnas(const QString& ruta, const QString& Tabla, const QString& Anchos);

} // namespace tv
