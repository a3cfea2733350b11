#include "accounts/contacts/altacuentas.h"
#include "accounts/card/ultimocodigo.h"
#include "common/store/config.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"

namespace tv {

namespace {

QString fit4(const QString& t) { return session().gUtil->fitTo(t, 4); }
bool blanco(const QString& t) { return t.trimmed().isEmpty(); }
QString oSi(const QString& t, bool vacio, const QString& otro) { return vacio ? otro : t; }

// Suppliers' condition and reason: trimmed, none or "0" is "1", right-aligned.
QString codigoCompra(const QString& clave) {
    QString v = Cfg(clave).trimmed();
    if (v.isEmpty() || v == QLatin1String("0")) v = QStringLiteral("1");
    return fit4(v);
}

QString primerError(db::Connection& c) {
    return c.errors().isEmpty() ? QStringLiteral("error desconocido") : c.errors().first().description;
}

} // namespace

QString DocumentoOtraForma(const QString& documento) {
    if (documento.size() == 13) {
        QString d = documento;
        d.remove(QLatin1Char('-')).remove(QLatin1Char('/')).remove(QLatin1Char('.'));
        return d;
    }
    return documento.left(2) + QLatin1Char('-') + documento.mid(2, 8) + QLatin1Char('-') + documento.right(1);
}

QString DigitosDocumento(const QString& numero) {
    QString digitos = numero;
    for (const char* s : {"-", ".", ",", "/", " ", "_"}) digitos.remove(QLatin1String(s));
    return digitos;
}

QString ExpresionDigitos(bool postgres, const QString& columna) {
    // Exactly the index's expression (db::ensureSearchIndexes), or the index is not used.
    if (postgres) return QStringLiteral("translate(%1, '-.,/ _', '')").arg(columna);
    return QStringLiteral("replace(replace(replace(replace(replace(replace(%1, '-', ''), '.', ''), ',', ''), '/', ''), ' ', ''), "
                          "'_', '')")
        .arg(columna);
}

QString ConsultaProveedorPorDigitos(bool postgres) {
    // As the look-up by document: PostgreSQL over the account table (cheaper to plan than the view).
    if (postgres)
        return QStringLiteral("SELECT C.\"CODIGO\", C.\"DESCRIPCION\" AS \"RAZON_SOCIAL\", A.\"DOCUMENTO_TIPO\", "
                              "A.\"NUMERO_DOCUMENTO\", A.\"CALLE\", A.\"NUMERO\", A.\"LOCALIDAD\", A.\"CPOSTAL\", "
                              "A.\"PROVINCIA\", A.\"IVA\" FROM \"MA_CUENTASADIC\" A JOIN \"MA_CUENTAS\" C "
                              "ON C.\"CODIGO\" = A.\"CODIGO\" WHERE C.\"TIPOVISTA\" = 'PR' AND %1 = $1 LIMIT 1")
            .arg(ExpresionDigitos(true, QStringLiteral("A.\"NUMERO_DOCUMENTO\"")));
    return QStringLiteral("SELECT V.CODIGO, V.RAZON_SOCIAL, V.DOCUMENTO_TIPO, V.NUMERO_DOCUMENTO, V.CALLE, V.NUMERO, "
                          "V.LOCALIDAD, V.CPOSTAL, V.PROVINCIA, V.IVA FROM MA_CUENTASADIC A JOIN VT_PROVEEDORES V "
                          "ON V.CODIGO = A.CODIGO WHERE %1 = ?1 LIMIT 1")
        .arg(ExpresionDigitos(false, QStringLiteral("A.NUMERO_DOCUMENTO")));
}

QString ConsultaDocumento(bool postgres, bool esCliente) {
    const QString vista = esCliente ? QStringLiteral("VT_CLIENTES") : QStringLiteral("VT_PROVEEDORES");
    // Written in each backend's own words so that the digits' expression is the one the index
    // holds (db::ensureSearchIndexes); the trimmed comparison then decides. The companion table
    // leads: through the view alone (an outer join) SQLite would walk every account of the view.
    // PostgreSQL plans the statement on every look-up: over the account table itself (the view's
    // own test of the account's list) rather than the wide view, which costs ten times more to plan.
    if (postgres)
        return QStringLiteral(
                   "SELECT C.\"CODIGO\" FROM \"MA_CUENTASADIC\" A JOIN \"MA_CUENTAS\" C ON C.\"CODIGO\" = A.\"CODIGO\" "
                   "WHERE C.\"TIPOVISTA\" = '%1' AND %2 = $1 "
                   "AND btrim(A.\"NUMERO_DOCUMENTO\", ' ') = $2 LIMIT 1")
            .arg(esCliente ? QStringLiteral("CL") : QStringLiteral("PR"),
                 ExpresionDigitos(true, QStringLiteral("A.\"NUMERO_DOCUMENTO\"")));
    return QStringLiteral("SELECT V.CODIGO FROM MA_CUENTASADIC A JOIN %1 V ON V.CODIGO = A.CODIGO "
                          "WHERE %2 = ?1 AND trim(A.NUMERO_DOCUMENTO, ' ') = ?2 LIMIT 1")
        .arg(vista, ExpresionDigitos(false, QStringLiteral("A.NUMERO_DOCUMENTO")));
}

QString CodigoPorDocumento(bool esCliente, const QString& numero) {
    const QString buscado = numero.trimmed();
    db::Connection& c = session().gDB->gCnn();
    c.errors().clear();
    auto rs = c.executeKept(ConsultaDocumento(c.backend() == db::Backend::PostgreSQL, esCliente),
                            {DigitosDocumento(buscado), buscado});
    if (!rs || !rs->isOpen() || rs->eof()) return QString();
    return session().gUtil->textOf(rs->value(0));
}

QString BuscarPorDocumento(bool esCliente, const QString& documento) {
    const QString codigo = CodigoPorDocumento(esCliente, documento);
    return !codigo.isEmpty() ? codigo : CodigoPorDocumento(esCliente, DocumentoOtraForma(documento.trimmed()));
}

ResultadoAlta AgregarCuenta(bool esCliente, bool fija, const DatosAlta& d) {
    Session& s = session();
    DB_Dll& bd = *s.gDB;
    ResultadoAlta r;
    const QString nombre = fija ? (esCliente ? kConsumidorFinal : kProveedoresVarios) : d.CONTACTO;
    const QString nuevo = UltimoClienteProveedor(esCliente ? s.gTituloClientes : s.gTituloProveedores, !esCliente);

    // The fixed account is looked for by its own number, never by what the box holds; a regular
    // one without a number is always new.
    const QString documento = fija ? (esCliente ? kDocumentoConsumidorFinal : kDocumentoProveedoresVarios)
                                   : d.NUMERO_DOCUMENTO.trimmed();
    if (!documento.isEmpty()) {
        const QString existente = BuscarPorDocumento(esCliente, documento);
        if (!existente.isEmpty()) {
            r.estado = ResultadoAlta::Existente;
            r.codigo = existente;
            return r;
        }
    }
    if (nuevo.isEmpty()) {
        r.estado = ResultadoAlta::SinCodigo;
        r.mensaje = QStringLiteral("No se pudo obtener un código nuevo para la cuenta: no se dio de alta.");
        return r;
    }
    if (bd.ExisteEnTabla(QStringLiteral("MA_CUENTAS"), nuevo, QStringLiteral("Codigo"))) {
        r.estado = ResultadoAlta::CodigoOcupado;
        r.mensaje = QStringLiteral("El código ") + nuevo + QStringLiteral(" ya existe: la cuenta no se dio de alta.");
        return r;
    }

    // The companion row, column by column, in the order of the insert.
    QVariantList adic;
    if (esCliente) {
        const QString calle = d.CALLE.left(50);
        adic << nuevo << (fija ? QString() : d.FANTASIA) << fit4(Cfg(QStringLiteral("CondicionVentaDefault")))
             << Cfg(QStringLiteral("ZIRK_LISTAPR")) << Cfg(QStringLiteral("ClaseDePrecioDefault"))
             << fit4(Cfg(QStringLiteral("MotivoVentasDefault")))
             << (fija ? QStringLiteral(".") : oSi(calle, blanco(calle), QStringLiteral(".")))
             << (fija ? QStringLiteral("1") : oSi(d.CPOSTAL, blanco(d.CPOSTAL), QStringLiteral("1")))
             << (fija ? QStringLiteral(".") : oSi(d.LOCALIDAD, blanco(d.LOCALIDAD), QStringLiteral(".")))
             << oSi(fit4(d.PROVINCIA), blanco(d.PROVINCIA), QStringLiteral("   1")) << QStringLiteral("   1")
             << (fija ? QStringLiteral("3") : oSi(d.DOCUMENTOTIPO, blanco(d.DOCUMENTOTIPO), QStringLiteral("   1")))
             << (fija ? kDocumentoConsumidorFinal : d.NUMERO_DOCUMENTO)
             << (fija ? QStringLiteral("3") : oSi(d.IVA, blanco(d.IVA), QStringLiteral("   1"))) << (fija ? QString() : d.MAIL)
             << (fija ? QString() : d.FAX.trimmed());
    } else {
        const QString calle = d.CALLE.left(50);
        adic << nuevo << (fija ? QStringLiteral(".") : oSi(d.FANTASIA, d.FANTASIA.isEmpty(), QStringLiteral(".")))
             << codigoCompra(QStringLiteral("CondicionCompraDefault")) << QString() << QString()
             << codigoCompra(QStringLiteral("MotivoComprasDefault"))
             << (fija ? QStringLiteral(".") : oSi(calle, calle.isEmpty(), QStringLiteral(".")))
             << (fija ? QStringLiteral("1") : oSi(d.CPOSTAL, d.CPOSTAL.isEmpty(), QStringLiteral("1")))
             << (fija ? QStringLiteral(".") : oSi(d.LOCALIDAD, d.LOCALIDAD.isEmpty(), QStringLiteral(".")))
             << (fija ? QStringLiteral("   1") : oSi(fit4(d.PROVINCIA), blanco(d.PROVINCIA), QStringLiteral("   1")))
             << QStringLiteral("   1")
             << (fija ? QStringLiteral("   1") : oSi(d.DOCUMENTOTIPO, blanco(d.DOCUMENTOTIPO), QStringLiteral("   1")))
             << (fija ? kDocumentoProveedoresVarios
                      : oSi(d.NUMERO_DOCUMENTO, d.NUMERO_DOCUMENTO.isEmpty(), QStringLiteral("111")))
             << (fija ? QStringLiteral("   1") : oSi(d.IVA, blanco(d.IVA), QStringLiteral("   1"))) << 1
             << (fija ? QString() : d.FAX.trimmed());
    }

    // Both rows or neither: an account without its companion row is not usable by the suite.
    db::Connection& c = bd.gCnn();
    c.errors().clear();
    auto falla = [&] {
        r.estado = ResultadoAlta::Fallida;
        r.mensaje = primerError(c);
        if (bd.transaccionAbierta()) c.rollbackTrans();
        return r;
    };
    if (!bd.IniciarTransaccion(QStringLiteral("AgregarCuenta"))) return falla();
    c.executeBound(QStringLiteral("INSERT INTO MA_CUENTAS(CODIGO,DV,DESCRIPCION,TITULO,AJUSTE,INDICE,BLOQUEO,"
                                  "LIBRO_IVA_COMPRAS,LIBRO_IVA_VENTAS,BIENES,DADA_DE_BAJA,TIPOVISTA,CAJAYBANCO) "
                                  "VALUES (?,0,?,0,0,0,0,0,1,0,0,?,0)"),
                   {nuevo, nombre, esCliente ? QStringLiteral("CL") : QStringLiteral("PR")});
    if (!c.errors().isEmpty()) return falla();
    // A companion row left over under the new code belongs to no account (the account row was
    // just found free and inserted): what the clerk typed takes its place, never silently dropped,
    // and nothing of the old row's other columns passes on to the new account.
    c.executeBound(QStringLiteral("DELETE FROM MA_CUENTASADIC WHERE CODIGO = ?"), {nuevo});
    if (!c.errors().isEmpty()) return falla();
    c.executeBound(esCliente ? QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,"
                                              "IDMOTIVOVTA,CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,"
                                              "NUMERO_DOCUMENTO,IVA,MAIL,FAX) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                             : QStringLiteral("INSERT INTO MA_CUENTASADIC (CODIGO,CONTACTO,IDCOND_CPRA_VTA,IdLISTA,CLASE,"
                                              "IdMotivoCpra,CALLE,CPOSTAL,LOCALIDAD,PROVINCIA,PAIS,DOCUMENTO_TIPO,"
                                              "NUMERO_DOCUMENTO,IVA,FCC_Sin_OC,fax) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   adic);
    if (!c.errors().isEmpty()) return falla();
    if (!c.commitTrans()) return falla();
    r.estado = ResultadoAlta::Creada;
    r.codigo = nuevo;
    return r;
}

} // namespace tv
