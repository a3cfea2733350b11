#pragma once
// Statements written as text from a list of column/value pairs, and the batch runner that
// executes a list of statements as one transaction on the main connection.
#include "platform/util.h"
#include <QString>
#include <QStringList>
#include <QList>
#include <QVariant>

namespace tv {

namespace db {
class Recordset;
}

// One pair: the column name (used as written) and the finished SQL literal of its value.
struct CampoValor {
    QString Campo;
    QString Valor;
};
using ListaCampos = QList<CampoValor>;

// The program-wide pair list: one writer at a time fills it and hands it to a builder.
ListaCampos& gCamposSQL();

// Adds a pair to gCamposSQL (Nuevo starts a new statement: the list then holds only this pair).
// The value becomes a literal through the one quoting helper (DB_Dll::SQLValue) with the kind
// Tipo ("'" text or date, "@" number, anything else a bare number); a text "NULL" (any case) gives
// Null. A value that is not a number under a number kind raises tv::RuntimeError 13, as SQLValue does.
// Apostrophes are doubled, so O'Brien is stored as typed.
void AgregarCampoSQL(const QString& Campo, const QString& Valor, const QString& Tipo = QStringLiteral("'"), bool Nuevo = false);
// The same for a value of any kind: a null gives Null, a date its ISO literal.
void AgregarCampoSQL(const QString& Campo, const QVariant& Valor, const QString& Tipo, bool Nuevo);

// Appends to Sentencias an INSERT (or, with EsUpdate, an UPDATE with the condition, " WHERE "
// put in front of it when it has none) built from the pairs, then one empty element. Unless
// Preservar, the pair list is left holding one empty pair.
void ArmarSentenciaSQL(ListaCampos& Campos, QStringList& Sentencias, const QString& Tabla, bool EsUpdate, QString& Condicion,
                       bool Preservar = false);
void ArmarSentenciaSQL(ListaCampos& Campos, QStringList& Sentencias, const QString& Tabla, bool EsUpdate = false,
                       const QString& Condicion = QString(), bool Preservar = false);
// Appends "(columns) VALUES (values)" to Texto; with Limpiar the pair list is emptied.
void ArmarInsertSQL(QString& Texto, ListaCampos& Campos, bool Limpiar = true);

// Runs the non-blank statements as one transaction on the main connection. On failure the
// whole batch is rolled back, the failure is written to AUX_ERR and (unless MostrarMensaje is
// false or the caller asked to ignore that duplicate-key / constraint error) shown to the operator.
//   Fallo       true when the batch failed (and nothing of it was kept)
//   ErrorNativo the first provider error's native number (0 after a success; untouched when
//               there was nothing to run)
//   TextoSQL    the batch as built; Mensaje the composed message (or the provider's description
//               when the error was one the caller ignores)
void GActualizarDatoScript(const QStringList& Sentencias, bool& Fallo, qint32& ErrorNativo, bool IgnoraClaveDuplicada = false,
                           bool IgnoraRestriccion = false, QString* TextoSQL = nullptr, QString* Mensaje = nullptr,
                           bool MostrarMensaje = true);

// Stores a text into a field of an open updatable recordset by the field's kind (texts fitted or
// trimmed, blank texts as null; numbers and currency read as the user writes them; yes/no words;
// dates, null when the text is no date). Brackets are removed from the field name.
void AsignarCampo(db::Recordset& LRCS, QString& Campo, const QString& Texto);

// The message for a failed save of a field (conversion, null not allowed, duplicate key); other
// errors go to the central error reporter. Returns 3, 4 or 5 as the reporter's answer, else 0.
short MensajeErrorDatos(const ErrorInfo& CodErr, const QString& Campo);

// On an Oracle connection: "SELECT TOP n * FROM t" becomes a ROWNUM condition and the function
// name LEN becomes LENGTH; otherwise the text comes back unchanged.
QString AdaptarSQLOracle(const QString& Texto);
QString AdaptarSQLOracle(const QString& Texto, const QString& connectionText);

} // namespace tv
