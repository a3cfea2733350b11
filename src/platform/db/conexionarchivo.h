#pragma once
// The connection to an outside address file, answering as the old ADO connection did to the
// connection texts the suite saves for it: the ODBC text, SQLite3 and Excel drivers and the Jet
// 4.0 and Visual FoxPro providers. None of those exists here, so the text is only recognised:
// the file it names is read into a private database in memory (a SQLite file is opened for
// reading instead), and statements in the suite's dialect run there through the rewriter.
//
//   text files   "DRIVER={Microsoft Text Driver (*.txt; *.csv)};DBQ=<folder>;"  a table per file, "name#ext"
//   SQLite       "DRIVER=SQLite3 ODBC Driver;Database=<file>;..."
//   workbook     "Driver={Microsoft Excel Driver (*.xls)};...;Dbq=<file>;..." or Jet with Excel properties: "Hoja1$"
//   Access       "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>;..."
//   dBase        "Provider=vfpoledb.1;Data Source=<folder>;..."                 a table per .dbf file
//
// A table is read the first time a statement names it, once per connection. The file itself is
// never written: statements run read-only. Beyond the statement text, the engine itself refuses on
// this connection everything but reading (no attached files, no pragmas, no vacuum, no writes, no
// extensions), so that a statement the text check let by still cannot write anywhere; and each
// statement has bounds of time and memory (below), so that none can hold or exhaust the program.
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

namespace tv::db {

class Recordset;

class ConexionArchivo {
public:
    enum class Tipo { Ninguno, Texto, SQLite, Excel, Access, DBase };
    // ADO's tables schema.
    static constexpr int adSchemaTables = 20;

    ConexionArchivo();
    ~ConexionArchivo();
    ConexionArchivo(const ConexionArchivo&) = delete;
    ConexionArchivo& operator=(const ConexionArchivo&) = delete;

    // Each call returns false when it raises an error: errorEjecucion() is that error (3705 when
    // opened while open, 3704 when closed while closed, 3709 for a statement or schema asked of a
    // closed connection, otherwise the first of Errors()).
    bool Open(const QString& ConnectionString, const QString& UserID = QString(), const QString& Password = QString());
    bool Close();
    int State() const { return m_abierta ? 1 : 0; }
    QString ConnectionString() const { return m_texto; }
    // The provider's errors and warnings of the last call.
    ErrorList& Errors() { return m_errores; }
    const Error& errorEjecucion() const { return m_error; }
    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE, one row per table or
    // sheet as the driver names it. Null when it raises.
    std::unique_ptr<Recordset> OpenSchema(int esquema);
    // One read-only statement; null when it raises.
    std::unique_ptr<Recordset> Execute(const QString& sql);
    // The check a statement passes before it runs: true to run it (sql may come back tidied), or
    // false with the text of the refusal the caller is told.
    using Revision = std::function<bool(QString& sql, QString& motivo)>;
    void setRevision(Revision r) { m_revision = std::move(r); }

    // The kind a connection text names, and the file or folder it names.
    static Tipo tipoDeTexto(const QString& texto, QString* ruta = nullptr);
    Tipo tipo() const { return m_tipo; }
    // Times the rows of a file were read since the connection was made (tests and benchmarks).
    int lecturas() const { return m_lecturas; }
    // The bounds of each statement: its time and the bytes of its rows (and, fixed, of a value and
    // the columns of a table). A statement past one fails, the file told as one that cannot be
    // read. Taken at Open; tests narrow them.
    struct Limites {
        int milisegundos;
        qint64 bytes;
    };
    static Limites limites();
    void setLimites(const Limites& l) {
        m_limiteMs = l.milisegundos;
        m_limiteBytes = l.bytes;
    }

private:
    struct Fuente {
        QString archivo; // the file the rows come from
        QString tabla;   // the table's name in the private database
        bool leida = false;
    };
    bool fallar(std::uint32_t numero, int nativo, const QString& texto);
    // The user's file named as one that cannot be read, and why.
    QString noSePuedeLeer(const QString& motivo) const;
    // An error of the engine on a statement, as the operator is told it: in Spanish, naming the file.
    QString enCastellano(const Error& e) const;
    bool cargarReferidas(const QString& sql);
    bool cargar(int fuente);
    bool crearTabla(const QString& nombre, const QStringList& columnas, const QList<QVariantList>& filas,
                    const QStringList& alias = {});
    void alias(const QString& nombre, int fuente);
    void vigilar();
    static int autorizar(void* yo, int accion, const char* a, const char* b, const char* c, const char* d);

    Connection m_db;
    QString m_texto, m_ruta;
    Tipo m_tipo = Tipo::Ninguno;
    bool m_abierta = false;
    ErrorList m_errores;
    Error m_error;
    QList<Fuente> m_fuentes;
    QStringList m_tablas;            // as the schema lists them
    QHash<QString, int> m_porNombre; // upper-case name or alias -> source
    QHash<int, QStringList> m_alias; // source -> the other names it answers to
    QList<int> m_leidas;             // the sources the statement running names
    int m_lecturas = 0;
    Revision m_revision;
    bool m_cargando = false; // the connection's own loading of a file's rows: it writes
    int m_limiteMs = limites().milisegundos;
    qint64 m_limiteBytes = limites().bytes;
};

} // namespace tv::db
