#include "accounts/propagation/orvotrans.h"
#include "accounts/propagation/claveguardada_p.h"
#include "common/business/plancuentas.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect_tokens.h"
#include "platform/msgbox.h"
#include <QHash>
#include <QRandomGenerator>
#include <functional>
#include <optional>

namespace tv::OrvoTrans {

namespace {

// What the module keeps for the run: the connection's state and settings, the titles read from
// the second database while it stays connected, and whether the missing digits were reported.
struct Estado {
    const Session* sesion = nullptr;
    bool conectado = false;
    QStringList ajustes; // server, database, user, password of the open connection
    bool titulosLeidos = false;
    QString tituloClientes, tituloProveedores;
    // The widths of the text columns of the tables written there, by table (upper-cased).
    QHash<QString, QHash<QString, int>> anchos;
    // The columns a copy reads of a main-database table or view, by table (upper-cased), with
    // the catalogue's list they were taken from.
    struct Leidas {
        QList<db::ColumnInfo> catalogo;
        QString lista;
    };
    QHash<QString, Leidas> leidas;
    bool faltaDigitosAvisada = false;
};

Estado& estado() {
    static Estado e;
    if (e.sesion != &session()) {
        e = Estado{};
        e.sesion = &session();
    }
    return e;
}

using Fila = QHash<QString, QVariant>; // column names upper-cased

QString texto(const Fila& f, const char* columna) {
    return session().gUtil->textOf(f.value(QString::fromLatin1(columna).toUpper()));
}
// A yes/no value handed on as it is (null stays null).
QVariant bit(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toInt() != 0 ? 1 : 0); }
// An amount handed on as a number (null stays null).
QVariant numero(const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant() : QVariant(v.toDouble()); }
// A code in the stored fixed-width form of the suite's code columns.
QString formaCodigo(const QString& t, int ancho = 4) { return session().gUtil->fitTo(t.trimmed(), ancho); }
QString ajustar(const QString& t, int ancho) { return session().gUtil->fitLeft(t, ancho); }

struct Fallo {
    QString descripcion;
};

// The columns of a main-database table or view that a copy reads, those it has of `nombres`: a
// copy takes a few columns of a wide view, not its whole row. One the installation lacks reads as
// empty, as it did when the copy read the whole row. Made again only when the connection's
// catalogue of the table is another list (read again).
QString columnasLeidas(db::Connection& c, const QString& tabla, std::initializer_list<const char*> nombres) {
    const QList<db::ColumnInfo> catalogo = c.columns(tabla);
    Estado::Leidas& l = estado().leidas[tabla.toUpper()];
    if (l.lista.isEmpty() || l.catalogo.constData() != catalogo.constData()) {
        QStringList hay;
        for (const char* n : nombres)
            for (const db::ColumnInfo& ci : catalogo)
                if (ci.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
                    hay << db::dialect::detail::quoteName(ci.name);
                    break;
                }
        l = {catalogo, hay.isEmpty() ? QStringLiteral("*") : hay.join(QStringLiteral(", "))};
    }
    return l.lista;
}

// The first row of a read, or none; a failed read throws its description.
std::optional<Fila> leerFila(db::Connection& c, const QString& sql, const QVariantList& valores) {
    c.errors().clear();
    auto rs = c.executeBound(sql, valores);
    if (!c.errors().isEmpty()) throw Fallo{c.errors().first().description};
    if (!rs || !rs->isOpen() || rs->eof()) return std::nullopt;
    Fila f;
    for (int i = 0; i < rs->fieldCount(); ++i) f.insert(rs->field(i).name().toUpper(), rs->value(i));
    return f;
}

// The first row of each result, or none.
template <typename Resultados>
QList<std::optional<Fila>> primerasFilas(const Resultados& leidas) {
    QList<std::optional<Fila>> out;
    for (const auto& rs : leidas) {
        if (!rs || !rs->isOpen() || rs->eof()) {
            out << std::nullopt;
            continue;
        }
        Fila f;
        for (int i = 0; i < rs->fieldCount(); ++i) f.insert(rs->field(i).name().toUpper(), rs->value(i));
        out << f;
    }
    return out;
}

// The first row of each read, or none; a failed read throws its description. On a server the
// reads go in one round trip, in a transaction of their own (when none is open).
QList<std::optional<Fila>> leerFilas(db::Connection& c, const QList<db::Connection::Together>& lecturas) {
    QList<std::optional<Fila>> out;
    if (lecturas.size() < 2 || c.transactionLevel() != 0) {
        for (const auto& l : lecturas) out << leerFila(c, l.sql, l.params);
        return out;
    }
    c.errors().clear();
    if (!c.beginTransWithNext()) throw Fallo{c.errors().isEmpty() ? QString() : c.errors().first().description};
    c.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    const auto leidas = c.executeBoundTogether(lecturas, true, true);
    if (!c.errors().isEmpty()) throw Fallo{c.errors().first().description};
    return primerasFilas(leidas);
}

using Columnas = QList<QPair<QString, QVariant>>;

// What a copy writes in the second database: rows updated in place or added when their key finds
// none, then statements of their own. Gathered first, so that the copy goes in two round trips
// on a server: one asking which rows are there (with the BEGIN), one with the writes and the COMMIT.
struct Escritura {
    struct Fila {
        QString tabla, condicion;
        QVariantList clave;
        Columnas columnas;
    };
    QList<Fila> filas;
    QList<db::Connection::Together> despues;
    // Whether a row is there, read before the rows were known (by existeClave()).
    QHash<QString, bool> existe;
};

QString existeClave(const QString& tabla, const QString& condicion, const QVariantList& clave) {
    QString k = tabla.toUpper() + QLatin1Char('\n') + condicion;
    for (const QVariant& v : clave) k += QLatin1Char('\n') + v.toString();
    return k;
}

// Whether each row is there, in one statement (one row of counts): throws its failure.
QList<bool> existen(db::Connection& sat, const QList<Escritura::Fila>& filas) {
    QStringList cuentas;
    QVariantList valores;
    for (const Escritura::Fila& f : filas) {
        cuentas << QStringLiteral("(SELECT COUNT(*) FROM %1 WHERE %2)").arg(f.tabla, f.condicion);
        valores += f.clave;
    }
    QList<bool> hay(filas.size(), false);
    if (filas.isEmpty()) return hay;
    sat.errors().clear();
    const auto leidas =
        sat.executeBoundTogether({{QStringLiteral("SELECT ") + cuentas.join(QStringLiteral(", ")), valores}}, true, false);
    if (!sat.errors().isEmpty()) throw Fallo{sat.errors().first().description};
    db::Recordset* rs = leidas.empty() ? nullptr : leidas.front().get();
    for (qsizetype i = 0; i < filas.size(); ++i)
        hay[i] = rs && rs->isOpen() && !rs->eof() && i < rs->fieldCount() && rs->value(int(i)).toLongLong() > 0;
    return hay;
}

// Which of the rows a copy may write are there, read in the transaction begun here on the second
// database (its BEGIN with them).
void leerExistencias(db::Connection& sat, Escritura& e, const QList<Escritura::Fila>& posibles) {
    sat.errors().clear();
    if (!sat.beginTransWithNext()) throw Fallo{sat.errors().isEmpty() ? QString() : sat.errors().first().description};
    sat.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    const QList<bool> hay = existen(sat, posibles);
    for (qsizetype i = 0; i < hay.size(); ++i) {
        const Escritura::Fila& f = posibles.at(i);
        e.existe.insert(existeClave(f.tabla, f.condicion, f.clave), hay.at(i));
    }
}

// The main database's reads of a copy and, meanwhile, which rows it may write are there in the
// second database: on servers both go out before either answer is awaited.
QList<std::optional<Fila>> leerConExistencias(db::Connection& principal, const QList<db::Connection::Together>& lecturas,
                                              db::Connection& sat, Escritura& e, const QList<Escritura::Fila>& posibles) {
    const bool juntas = lecturas.size() >= 2 && principal.transactionLevel() == 0 && principal.sendsTogether();
    if (!juntas) {
        QList<std::optional<Fila>> out = leerFilas(principal, lecturas);
        leerExistencias(sat, e, posibles);
        return out;
    }
    principal.errors().clear();
    if (!principal.beginTransWithNext())
        throw Fallo{principal.errors().isEmpty() ? QString() : principal.errors().first().description};
    principal.setOnFailure(db::Connection::OnFailure::UndoTransaction);
    principal.sendBoundTogether(lecturas, true, true);
    try {
        leerExistencias(sat, e, posibles);
    } catch (...) {
        principal.collectTogether();
        throw;
    }
    const auto leidas = principal.collectTogether();
    if (!principal.errors().isEmpty()) throw Fallo{principal.errors().first().description};
    return primerasFilas(leidas);
}

// A row of the second database updated in place, or added when the key finds none. Texts are cut
// to the width of the column they go to there (that database's layout is its installation's).
void grabarFila(Escritura& e, const QString& tabla, const QString& condicion, const QVariantList& clave, Columnas columnas) {
    e.filas.append({tabla, condicion, clave, std::move(columnas)});
}

// The statements of a row: its UPDATE when `existe`, else its INSERT.
db::Connection::Together sentenciaFila(db::Connection& c, const Escritura::Fila& f, bool existe) {
    // The layout there is read once while it stays connected, not on every copy.
    QHash<QString, int> anchos = estado().anchos.value(f.tabla.toUpper());
    if (anchos.isEmpty()) {
        for (const db::ColumnInfo& ci : c.columns(f.tabla)) anchos.insert(ci.name.toUpper(), ci.definedSize);
        if (!anchos.isEmpty()) estado().anchos.insert(f.tabla.toUpper(), anchos);
    }
    QStringList asignaciones, nombres, marcas;
    QVariantList valores;
    for (auto [nombre, valor] : f.columnas) {
        // An empty text is a text there, not a missing value.
        if (valor.typeId() == QMetaType::QString && valor.toString().isNull()) valor = QString("");
        const int ancho = anchos.value(nombre.toUpper());
        if (ancho > 0 && valor.typeId() == QMetaType::QString && valor.toString().size() > ancho) {
            QString t = valor.toString();
            while (t.size() > ancho && t.endsWith(QLatin1Char(' '))) t.chop(1);
            valor = t.left(ancho);
        }
        asignaciones << nombre + QStringLiteral(" = ?");
        nombres << nombre;
        marcas << QStringLiteral("?");
        valores << valor;
    }
    if (existe)
        return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(f.tabla, asignaciones.join(QStringLiteral(", ")), f.condicion),
                valores + f.clave};
    return {QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(f.tabla, nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            valores};
}

// The copy's writes inside the transaction open on `c`, which they end: which rows are there is
// read under that transaction, then each row is updated or added and the transaction commits with
// the last statement. Throws the first failure (the transaction is then undone).
void escribirCopia(db::Connection& c, const Escritura& e) {
    auto fallo = [&] { return Fallo{c.errors().isEmpty() ? QString() : c.errors().first().description}; };
    QList<Escritura::Fila> porLeer;
    QList<qsizetype> dondeLeer;
    for (qsizetype i = 0; i < e.filas.size(); ++i) {
        const Escritura::Fila& f = e.filas.at(i);
        if (e.existe.contains(existeClave(f.tabla, f.condicion, f.clave))) continue;
        porLeer << f;
        dondeLeer << i;
    }
    QList<bool> existe(e.filas.size(), false);
    for (qsizetype i = 0; i < e.filas.size(); ++i) {
        const Escritura::Fila& f = e.filas.at(i);
        existe[i] = e.existe.value(existeClave(f.tabla, f.condicion, f.clave));
    }
    const QList<bool> hay = existen(c, porLeer);
    for (qsizetype k = 0; k < hay.size(); ++k) existe[dondeLeer.at(k)] = hay.at(k);
    QList<db::Connection::Together> escrituras;
    for (qsizetype i = 0; i < e.filas.size(); ++i) escrituras << sentenciaFila(c, e.filas.at(i), existe.at(i));
    escrituras += e.despues;
    c.errors().clear();
    if (escrituras.isEmpty()) {
        if (!c.commitTrans()) throw fallo();
        return;
    }
    c.executeBoundTogether(escrituras, true, true);
    if (!c.errors().isEmpty()) throw fallo();
}

// The account's row in the second database's chart, from the customer or supplier table: an
// ordinary account (no title, no adjustment) in the sales or the purchase VAT book.
void grabarCuenta(Escritura& e, const QString& cuenta, const Fila& f, bool cliente) {
    grabarFila(e, QStringLiteral("MA_Cuentas"), QStringLiteral("codigo = ?"), {cuenta},
               {{QStringLiteral("codigo"), cuenta},
                {QStringLiteral("Descripcion"), texto(f, "razon_social")},
                {QStringLiteral("Titulo"), 0},
                {QStringLiteral("Ajuste"), 0},
                {QStringLiteral("Libro_IVA_Ventas"), cliente ? 1 : 0},
                {QStringLiteral("Libro_IVA_Compras"), cliente ? 0 : 1},
                {QStringLiteral("TipoVista"), cliente ? QStringLiteral("CL") : QStringLiteral("PR")},
                {QStringLiteral("Dada_De_Baja"), bit(f.value(QStringLiteral("INACTIVO")))}});
}

// The account's short code in the second database's customer and supplier tables: its last
// "DIGITOS_CUENTA" characters. Empty when the setting is missing or 0, which is reported once.
QString codigoCorto(const QString& Codigo) {
    const int n = ast::digitosDeTexto(session().gCache->cfg(QStringLiteral("DIGITOS_CUENTA"))).value_or(0);
    if (n <= 0) {
        Estado& e = estado();
        if (!e.faltaDigitosAvisada) {
            e.faltaDigitosAvisada = true;
            MsgBox(QStringLiteral("Falta la configuración DIGITOS_CUENTA: los clientes y proveedores no se copian en su "
                                  "tabla de la Base de Datos S.A.T. (sus cuentas sí)."),
                   vbOKOnly | vbInformation, QStringLiteral("Aviso al Operador"));
        }
        return QString();
    }
    return n >= Codigo.size() ? Codigo : Codigo.right(n);
}

// The account titles of the second database, read once while it stays connected.
void leerTitulos(db::Connection& sat) {
    Estado& e = estado();
    if (e.titulosLeidos) return;
    sat.errors().clear();
    auto rs = sat.executeBound(QStringLiteral("SELECT Clave, Valor FROM ta_configuracion WHERE Clave IN (?, ?)"),
                               {QStringLiteral("TituloClientes"), QStringLiteral("TituloProveedores")});
    if (!sat.errors().isEmpty()) throw Fallo{sat.errors().first().description};
    e.tituloClientes.clear();
    e.tituloProveedores.clear();
    for (; rs && rs->isOpen() && !rs->eof(); rs->moveNext()) {
        const QString clave = rs->value(0).toString().trimmed();
        const QString valor = session().gUtil->textOf(rs->value(1)).trimmed();
        if (clave.compare(QLatin1String("TituloClientes"), Qt::CaseInsensitive) == 0) e.tituloClientes = valor;
        else e.tituloProveedores = valor;
    }
    e.titulosLeidos = true;
}

// The second database's connection, opened again on the same settings when its server ended it
// since (a restart, the network): a Retry once it is back must not go on with the dead session.
// Throws the cause when it cannot be reached.
void alcanzable() {
    DB_Dll& sat = *session().gDBSAT;
    if (sat.gOpenFlag && sat.gCnn().isOpen() && !sat.gCnn().lost()) return;
    Estado& e = estado();
    // What was read there may have changed with the server (a restored database).
    e.titulosLeidos = false;
    e.anchos.clear();
    if (sat.gCnn().isOpen()) sat.gCnn().close();
    sat.gOpenFlag = false;
    sat.OpenServerADODB(false, 3, QString(), false, false);
    if (!sat.gOpenFlag)
        throw Fallo{QStringLiteral("no se pudo conectar: ") +
                    (sat.gCnn().errors().isEmpty() ? QString() : sat.gCnn().errors().first().description)};
    sat.gCnn().commandTimeout = 360;
}

// The copy as one transaction on the second database; false (with the cause in the error log)
// when any of it failed, and then none of it is there. `armar` reads what the copy writes (the
// main database's rows, the titles there) and gathers its writes, before the transaction.
bool copiar(const QString& rutina, const std::function<void(db::Connection&, Escritura&)>& armar) {
    if (!ConectadoSAT()) return true;
    db::Connection& sat = session().gDBSAT->gCnn();
    try {
        alcanzable();
        Escritura e;
        try {
            // The reads may begin the transaction there (asking which rows are there).
            armar(sat, e);
            if (e.filas.isEmpty() && e.despues.isEmpty()) {
                if (sat.transactionLevel() > 0) sat.rollbackTrans();
                return true;
            }
            if (sat.transactionLevel() == 0) {
                sat.errors().clear();
                // On a server the BEGIN goes with the first statement; any failure undoes the copy
                // whole (below), so no write needs a savepoint of its own and the writes go together.
                if (!sat.beginTransWithNext()) throw Fallo{sat.errors().isEmpty() ? QString() : sat.errors().first().description};
                sat.setOnFailure(db::Connection::OnFailure::UndoTransaction);
            }
            escribirCopia(sat, e);
        } catch (...) {
            const auto errores = sat.errors();
            if (sat.transactionLevel() > 0) sat.rollbackTrans();
            sat.errors() = errores;
            throw;
        }
        return true;
    } catch (const Fallo& f) {
        errorlog::escribirLinea(rutina, QStringLiteral("La copia en la Base de Datos S.A.T. no se hizo: ") + f.descripcion);
        return false;
    }
}

} // namespace

bool ConectadoSAT() { return estado().conectado; }

void olvidar() {
    Estado& e = estado();
    e = Estado{};
    e.sesion = &session();
}

bool ConectarSAT() {
    Estado& e = estado();
    e.conectado = false;
    Session& s = session();
    CacheSesion& cfg = *s.gCache;
    const QString servidor = cfg.cfg(QStringLiteral("SAT_Servidor")).trimmed();
    if (servidor.isEmpty()) return false;
    const QString base = cfg.cfg(QStringLiteral("SAT_BaseDeDatos")).trimmed();
    const QString usuario = cfg.cfg(QStringLiteral("SAT_Usuario")).trimmed();
    QString clave;
    const bool claveLeida = claveGuardada(cfg.cfg(QStringLiteral("SAT_Password")).trimmed(),
                                          QStringLiteral("TA_CONFIGURACION/SAT_Password"), QStringLiteral("ConectarSAT"), &clave);
    DB_Dll& sat = *s.gDBSAT;
    const QStringList ajustes{servidor, base, usuario, clave};
    if (claveLeida && sat.gOpenFlag && sat.gCnn().isOpen() && !sat.gCnn().lost() && e.ajustes == ajustes) {
        e.conectado = true;
        return true;
    }
    e.titulosLeidos = false;
    e.anchos.clear();
    e.ajustes.clear();
    if (claveLeida) {
        sat.gProveedor = s.gDB->gProveedor;
        sat.gServidor = servidor;
        sat.gDBName = base;
        sat.gUsuario = usuario;
        sat.gUserPassWord = clave;
        // Its own failure box would offer the main database's login dialog: one message instead.
        sat.OpenServerADODB(false, 3, QString(), false, false);
    } else {
        sat.gOpenFlag = false;
    }
    if (sat.gOpenFlag) {
        sat.gCnn().commandTimeout = 360;
        e.ajustes = ajustes;
        e.conectado = true;
        return true;
    }
    if (claveLeida && !sat.gCnn().errors().isEmpty())
        errorlog::escribirLinea(QStringLiteral("ConectarSAT"), sat.gCnn().errors().first().description);
    MsgBox(QStringLiteral("No se pudo conectar a la Base de Datos S.A.T., por favor, verifique la configuración del Sistema..."),
           vbOKOnly | vbCritical, QStringLiteral("Aviso al Operador"));
    return false;
}

bool AltaCliente(const QString& Codigo, bool Hacer, const QString& Clave) {
    if (!ConectadoSAT()) return true;
    db::Connection& principal = session().gDB->gCnn();
    return copiar(QStringLiteral("AltaCliente"), [&](db::Connection& sat, Escritura& e) {
        // Everything is read first: the transaction there holds which rows are there and the writes.
        const QString corto = Hacer ? codigoCorto(Codigo) : QString();
        QList<db::Connection::Together> lecturas{
            {QStringLiteral("SELECT %1 FROM ma_Clientes WHERE LTRIM(RTRIM(codigo)) = ?")
                 .arg(columnasLeidas(principal, QStringLiteral("ma_Clientes"),
                                     {"razon_social", "inactivo", "Domicilio", "Localidad", "cod_pos", "Provincia", "Telefono",
                                      "Cuit", "IvaCond", "TIPO_DOCUMENTO", "LIMITE_CREDITO", "Contacto", "Vendedor",
                                      "Cond_Venta", "Bonificacion", "Observaciones", "Tipo_Cliente", "Ruteo", "UNegocio"})),
             {Codigo.trimmed()}}};
        if (!corto.isEmpty())
            lecturas.prepend({QStringLiteral("SELECT %1 FROM Vt_Clientes WHERE codigo = ?")
                                  .arg(columnasLeidas(principal, QStringLiteral("Vt_Clientes"),
                                                      {"razon_social", "DADA_DE_BAJA", "CODIGOOPCIONAL", "Calle", "Numero",
                                                       "piso", "Departamento", "Localidad", "CPostal", "Provincia", "Telefono",
                                                       "numero_documento", "Iva", "DOCUMENTO_TIPO", "LIMITE_CREDITO", "Contacto",
                                                       "IDCOND_CPRA_VTA", "DESCUENTO", "Observaciones", "Zona", "UNegocio"})),
                              {Codigo}});
        leerTitulos(sat);
        const QString cuentaSat = estado().tituloClientes + Codigo.trimmed();
        QList<Escritura::Fila> posibles{{QStringLiteral("MA_Cuentas"), QStringLiteral("codigo = ?"), {cuentaSat}, {}},
                                        {QStringLiteral("MA_CuentasAdic"), QStringLiteral("codigo = ?"), {cuentaSat}, {}}};
        if (!corto.isEmpty()) posibles.prepend({QStringLiteral("MA_Clientes"), QStringLiteral("codigo = ?"), {corto}, {}});
        const QList<std::optional<Fila>> leidas = leerConExistencias(principal, lecturas, sat, e, posibles);
        const std::optional<Fila> vista = corto.isEmpty() ? std::nullopt : leidas.first();
        const std::optional<Fila>& cliente = leidas.last();
        if (vista) {
            const Fila& v = *vista;
            const QString opcional = texto(v, "CODIGOOPCIONAL").trimmed();
            const QString domicilio = texto(v, "Calle") + ' ' + texto(v, "Numero") + ' ' + texto(v, "piso") + ' ' +
                                      texto(v, "Departamento");
            grabarFila(e, QStringLiteral("MA_Clientes"), QStringLiteral("codigo = ?"), {corto},
                       {{QStringLiteral("codigo"), corto},
                        {QStringLiteral("razon_social"), texto(v, "razon_social")},
                        {QStringLiteral("inactivo"), bit(v.value(QStringLiteral("DADA_DE_BAJA")))},
                        {QStringLiteral("codigo_orvo"), opcional.isEmpty() ? corto.trimmed() : texto(v, "CODIGOOPCIONAL")},
                        {QStringLiteral("Domicilio"), ajustar(domicilio, 50)},
                        {QStringLiteral("Localidad"), ajustar(texto(v, "Localidad"), 50)},
                        {QStringLiteral("cod_pos"), texto(v, "CPostal").trimmed()},
                        {QStringLiteral("Provincia"), formaCodigo(texto(v, "Provincia"))},
                        {QStringLiteral("Telefono"), ajustar(texto(v, "Telefono").trimmed(), 50)},
                        {QStringLiteral("Cuit"), texto(v, "numero_documento")},
                        {QStringLiteral("IvaCond"), texto(v, "Iva")},
                        {QStringLiteral("TIPO_DOCUMENTO"), texto(v, "DOCUMENTO_TIPO")},
                        {QStringLiteral("LIMITE_CREDITO"), numero(v.value(QStringLiteral("LIMITE_CREDITO")))},
                        {QStringLiteral("Contacto"), texto(v, "Contacto").trimmed()},
                        {QStringLiteral("Cond_Venta"), texto(v, "IDCOND_CPRA_VTA")},
                        {QStringLiteral("Bonificacion"), numero(v.value(QStringLiteral("DESCUENTO")))},
                        {QStringLiteral("Observaciones"), texto(v, "Observaciones")},
                        {QStringLiteral("Ruteo"), texto(v, "Zona")},
                        {QStringLiteral("Gran_contrib"), 0},
                        {QStringLiteral("Codigo_Sucursal"), QString("")},
                        {QStringLiteral("UNegocio"), texto(v, "UNegocio")},
                        {QStringLiteral("Clave"), Clave}});
        }
        if (!cliente) return;
        const Fila& c = *cliente;
        const QString cuenta = estado().tituloClientes + Codigo.trimmed();
        grabarCuenta(e, cuenta, c, true);
        grabarFila(e, QStringLiteral("MA_CuentasAdic"), QStringLiteral("codigo = ?"), {cuenta},
                   {{QStringLiteral("codigo"), cuenta},
                    {QStringLiteral("Calle"), texto(c, "Domicilio")},
                    {QStringLiteral("Localidad"), texto(c, "Localidad")},
                    {QStringLiteral("CPostal"), texto(c, "cod_pos")},
                    {QStringLiteral("Provincia"), formaCodigo(texto(c, "Provincia"))},
                    {QStringLiteral("Telefono"), texto(c, "Telefono")},
                    {QStringLiteral("numero_documento"), texto(c, "Cuit").trimmed()},
                    {QStringLiteral("Iva"), texto(c, "IvaCond")},
                    {QStringLiteral("DOCUMENTO_TIPO"), texto(c, "TIPO_DOCUMENTO")},
                    {QStringLiteral("LIMITE_CREDITO"), numero(c.value(QStringLiteral("LIMITE_CREDITO")))},
                    {QStringLiteral("Contacto"), texto(c, "Contacto")},
                    {QStringLiteral("IdVendedor"), texto(c, "Vendedor")},
                    {QStringLiteral("IDCOND_CPRA_VTA"), texto(c, "Cond_Venta")},
                    {QStringLiteral("Descuento"), numero(c.value(QStringLiteral("BONIFICACION")))},
                    {QStringLiteral("Observaciones"), texto(c, "Observaciones")},
                    {QStringLiteral("IdCategoria"), texto(c, "Tipo_Cliente")},
                    {QStringLiteral("Zona"), texto(c, "Ruteo")},
                    {QStringLiteral("Clave"), Clave}});
        e.despues.append(
            {QStringLiteral("UPDATE MA_CUENTAS_AUTOCPTES SET unegocio = ? WHERE CUENTA = ?"), {texto(c, "UNegocio"), cuenta}});
    });
}

bool AltaProveedor(const QString& Codigo, bool Hacer) {
    if (!ConectadoSAT()) return true;
    db::Connection& principal = session().gDB->gCnn();
    return copiar(QStringLiteral("AltaProveedor"), [&](db::Connection& sat, Escritura& e) {
        const QString corto = Hacer ? codigoCorto(Codigo) : QString();
        QList<db::Connection::Together> lecturas{
            {QStringLiteral("SELECT %1 FROM ma_proveedores WHERE codigo = ?")
                 .arg(columnasLeidas(principal, QStringLiteral("ma_proveedores"),
                                     {"razon_social", "inactivo", "Domicilio", "Localidad", "CP", "Provincia", "Telefono", "Cuit",
                                      "IvaCond", "Responsable"})),
             {formaCodigo(Codigo, 6)}}};
        if (!corto.isEmpty())
            lecturas.prepend({QStringLiteral("SELECT %1 FROM Vt_proveedores WHERE codigo = ?")
                                  .arg(columnasLeidas(principal, QStringLiteral("Vt_proveedores"),
                                                      {"razon_social", "Calle", "Numero", "piso", "Departamento", "Localidad",
                                                       "CPostal", "Provincia", "Telefono", "numero_documento", "DADA_DE_BAJA",
                                                       "Iva", "Contacto"})),
                              {Codigo}});
        leerTitulos(sat);
        const QString cuentaSat = estado().tituloProveedores + Codigo.trimmed();
        QList<Escritura::Fila> posibles{{QStringLiteral("MA_Cuentas"), QStringLiteral("codigo = ?"), {cuentaSat}, {}},
                                        {QStringLiteral("MA_CuentasAdic"), QStringLiteral("codigo = ?"), {cuentaSat}, {}}};
        if (!corto.isEmpty())
            posibles.prepend({QStringLiteral("MA_proveedores"), QStringLiteral("LTRIM(codigo) = ?"), {corto.trimmed()}, {}});
        const QList<std::optional<Fila>> leidas = leerConExistencias(principal, lecturas, sat, e, posibles);
        const std::optional<Fila> vista = corto.isEmpty() ? std::nullopt : leidas.first();
        const std::optional<Fila>& proveedor = leidas.last();
        if (vista) {
            const Fila& v = *vista;
            // The short code may be stored there with leading blanks: found either way.
            grabarFila(e, QStringLiteral("MA_proveedores"), QStringLiteral("LTRIM(codigo) = ?"), {corto.trimmed()},
                       {{QStringLiteral("codigo"), formaCodigo(corto, 6)},
                        {QStringLiteral("razon_social"), texto(v, "razon_social")},
                        {QStringLiteral("Domicilio"), texto(v, "Calle").trimmed() + ' ' + texto(v, "Numero") + ' ' +
                                                          texto(v, "piso") + ' ' + texto(v, "Departamento")},
                        {QStringLiteral("Localidad"), texto(v, "Localidad").trimmed()},
                        {QStringLiteral("CP"), texto(v, "CPostal").trimmed()},
                        {QStringLiteral("Provincia"), formaCodigo(texto(v, "Provincia"))},
                        {QStringLiteral("Telefono"), texto(v, "Telefono").trimmed()},
                        {QStringLiteral("Cuit"), texto(v, "numero_documento")},
                        {QStringLiteral("inactivo"), bit(v.value(QStringLiteral("DADA_DE_BAJA")))},
                        {QStringLiteral("IvaCond"), texto(v, "Iva")},
                        {QStringLiteral("Responsable"), texto(v, "Contacto").trimmed()}});
        }
        if (!proveedor) return;
        const Fila& p = *proveedor;
        const QString cuenta = estado().tituloProveedores + Codigo.trimmed();
        grabarCuenta(e, cuenta, p, false);
        grabarFila(e, QStringLiteral("MA_CuentasAdic"), QStringLiteral("codigo = ?"), {cuenta},
                   {{QStringLiteral("codigo"), cuenta},
                    {QStringLiteral("Calle"), texto(p, "Domicilio")},
                    {QStringLiteral("Localidad"), texto(p, "Localidad")},
                    {QStringLiteral("CPostal"), texto(p, "CP")},
                    {QStringLiteral("Provincia"), formaCodigo(texto(p, "Provincia"))},
                    {QStringLiteral("Telefono"), texto(p, "Telefono")},
                    {QStringLiteral("numero_documento"), texto(p, "Cuit").trimmed()},
                    {QStringLiteral("Iva"), formaCodigo(texto(p, "IvaCond"), 4)},
                    {QStringLiteral("DOCUMENTO_TIPO"), QStringLiteral("   1")},
                    {QStringLiteral("Contacto"), texto(p, "Responsable")}});
    });
}

int NumeroAlAzar(int Minimo, int Maximo) {
    // One generator for the run: draws that follow each other do not repeat each other.
    static QRandomGenerator generador(QRandomGenerator::global()->generate());
    if (Minimo > Maximo) std::swap(Minimo, Maximo);
    if (Minimo == Maximo) return Minimo;
    return int(generador.bounded(qint64(Minimo), qint64(Maximo) + 1));
}

} // namespace tv::OrvoTrans
