#pragma once
// The card save's small write layer: the columns of one row, why a save stopped, and the statements
// of the save's transaction (each bound, a failure kept naming the field being written).
#include "accounts/card/propagacion.h"
#include "platform/db/errors.h"
#include "platform/db/types.h"
#include "platform/util.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;

namespace tv {

class FrmMaClientes;
namespace db {
class Connection;
class Recordset;
} // namespace db

// The save's working types, named (not anonymous) because the save's state, which the card
// declares, is built on them.
namespace grabacion {

// A trimmed text, Null when blank.
QVariant textoONulo(const QString& t);
// "?,?,…": n parameter marks.
QString marcas(int n);
// A value for a column by its type, the way a typed text is stored in the account tables: a
// short code in the stored code form (leading blanks to the column's width), every other text
// trimmed and cut to its width, blank as null; numbers and amounts as read; yes/no words; dates,
// null when the text is no date.
QVariant valorDeColumna(const db::ColumnInfo& c, const QString& texto, bool codigo = false);

// A check box as the account tables store it: 0, 1, or 2 when greyed.
int estadoCheck(const QCheckBox* c);

// A column's name as a key: equal to another, and hashed, with letter case ignored as the
// database ignores it. Nothing is made to compare it (a save looks a thousand names up, and a
// case-folded copy of each cost more than the rest of the look-up).
struct NombreColumna {
    QString nombre;
    friend bool operator==(const NombreColumna& a, const NombreColumna& b) noexcept {
        return a.nombre.compare(b.nombre, Qt::CaseInsensitive) == 0;
    }
};
size_t qHash(const NombreColumna& k, size_t seed = 0) noexcept;

// The columns to write into one row, in order, the later value of a column replacing the earlier.
struct Columnas {
    QStringList nombres;
    QVariantList valores;
    // Where each name is in nombres: a save puts a hundred columns or more, each looked for among
    // those put before.
    QHash<NombreColumna, int> indice;
    void poner(const QString& nombre, const QVariant& v);
    // Room for n columns, put without growing the lists and the index on the way.
    void reservar(qsizetype n);
    // The same without the columns named.
    Columnas sin(const QStringList& quitar) const;
};

// Why a save stopped: the error, the field being written, and the connection's errors as they
// stood (the rollback must not lose them before they are shown).
struct Fallo {
    ErrorInfo error;
    QString campo;
    db::ErrorList errores;
    // Nobody's error: since the card read the account another workstation changed it, or took
    // the new account's code.
    enum Motivo { Error, CuentaCambiada, CodigoUsado } motivo = Error;
};

// A table's columns as a save finds them by name (grabacion.cpp).
struct IndiceColumnas {
    QList<db::ColumnInfo> lista;
    QHash<NombreColumna, int> posiciones;
    int posicion(const QString& nombre) const { return posiciones.value(NombreColumna{nombre}, -1); }
};

class Grabacion {
public:
    explicit Grabacion(FrmMaClientes& f);
    virtual ~Grabacion() = default;

    FrmMaClientes& ficha;
    db::Connection& cn;
    std::optional<Fallo> fallo;
    QList<LlamadaPropagacion> propagar; // handed on after the commit, in this order
    QStringList escritas;               // the tables a statement of the save wrote (upper case)

    // One statement with bound values; a failure stops the save naming the field being written.
    bool ejecutar(const QString& sql, const QVariantList& params, const QString& campo, long* afectadas = nullptr,
                  std::unique_ptr<db::Recordset>* filas = nullptr);
    // A statement whose success is all the save needs: on a server it waits to go with the save's
    // next statement (inside the save's transaction, which a failure undoes whole; see
    // Connection::executeBoundLater). Its failure stops the save naming `campo`, when it is told.
    // guardar: its plan kept (Connection::executeBoundKept).
    bool ejecutarLuego(const QString& sql, const QVariantList& params, const QString& campo, bool guardar = false);
    // Several such statements, in order, their plans kept.
    bool ejecutarJuntas(const QList<QPair<QString, QVariantList>>& sentencias, const QString& campo);
    // The connection's own error when it has one (naming the field of the waiting statement that
    // failed, when it was one).
    bool falloConexion(const QString& texto, const QString& campo);
    bool fallar(std::uint32_t numero, const QString& texto, const QString& campo);
    // The columns of a table (cached by the connection). A list that could not be read is not
    // kept: the next attempt reads it again.
    const QList<db::ColumnInfo>& columnas(const QString& tabla);
    // A box whose column the table lacks; when the columns could not be read at all, the
    // connection's own error.
    bool faltaColumna(const QString& tabla, const QString& campo);
    const db::ColumnInfo* columna(const QString& tabla, const QString& nombre);
    // The columns of a table with their index by name, as columna finds them (empty when they
    // could not be read): held, the same index while the connection keeps the same columns.
    std::shared_ptr<const IndiceColumnas> indiceColumnas(const QString& tabla);
    void propagacion(const QString& tabla, int operacion, const QStringList& claves);

    // UPDATE of the row with the key; when there is none, INSERT of key and columns. *nueva tells
    // which ran. The columns named intactas (as they were read) are left out of the UPDATE, the
    // INSERT takes them all.
    bool escribirFila(const QString& tabla, const Columnas& clave, const Columnas& datos, const Columnas& soloNueva,
                      const QString& campo, bool* nueva, const QStringList& intactas = {});

protected:
    // Whether the save knows the row of the table (by the key it writes) to be there, held under
    // its lock since the save read it: then nothing is read to find out.
    virtual bool filaPresente(const QString& tabla) const {
        Q_UNUSED(tabla);
        return false;
    }
    // ... or to be missing, as the save's locked read found it: then it is made without asking.
    virtual bool filaAusente(const QString& tabla) const {
        Q_UNUSED(tabla);
        return false;
    }

private:
    void anotarEscrita(const QString& sql);
    QHash<long long, QString> m_camposLuego; // the field of each statement left waiting, by its number
    IndiceColumnas& indice(const QString& tabla);
    // Each table's columns with their index by name, made with it or kept from an earlier save for
    // the same list; the last one asked for at hand.
    QHash<QString, std::shared_ptr<IndiceColumnas>> m_indices;
    QString m_ultimaTabla;
    std::shared_ptr<IndiceColumnas> m_ultimo;
};

} // namespace grabacion

} // namespace tv
