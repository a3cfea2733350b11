// The table rules of the look-up control: which columns a box's table is searched and listed
// by, the table or derived table read, and the extra filter.
#include "lookup/busqueda/busquedacodigo.h"
#include "common/text/comparar.h"
#include "lookup/busqueda/busquedacodigo_p.h"
#include "data/db_dll.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "ui/registro/controles.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace tv {

namespace {

// The name lists go through the same igualTexto comparison as the single-name branches, so moving
// a table between a list and a branch of its own does not change how its name is matched.
bool unaDe(const QString& a, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        if (igualTexto(a, n)) return true;
    return false;
}

// "ID" + the name from a position (0-based), a final S dropped when asked.
QString derivada(const QString& nombre, int desde, bool sinS) {
    // Position 5 skips a prefix such as P_TA_ or P_MA_: "P_TA_Grupos" with sinS gives "Grupos",
    // then "IDGrupos", and ends as "IDGrupo". One S at most is dropped, in either case, so
    // "P_TA_TITULOs" gives "IDTITULO".
    QString r = QStringLiteral("ID") + nombre.mid(desde);
    if (sinS && r.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) r.chop(1);
    return r;
}

// "ID" + what follows the first occurrence of the prefix, a final S dropped.
QString derivadaTras(const QString& nombre, const char* prefijo) {
    // "TA_Deposito" with the prefix "TA_" is found at 0, so the cut is at 0 + 3 and the result
    // "IDDeposito". Without the prefix the whole name follows the "ID".
    const int i = int(nombre.indexOf(QLatin1String(prefijo), 0, Qt::CaseInsensitive));
    return derivada(nombre, i < 0 ? 0 : i + int(qstrlen(prefijo)), true);
}

} // namespace

// Works out the description and code columns for TB and, for some names, replaces m_tabla, which
// BusquedaDisponible must have set beforehand. The first branch that matches wins, so the exact
// names have to stay above the prefix tests near the end: "TA_Rubros" would otherwise fall into
// the general TA_ rule and get CODIGO instead of IDRubro. False means no rule here, which the
// caller can still overrule.
bool BusquedaCodigo::reglaTabla(const QString& TB) {
    auto columnas = [this](const QString& d, const QString& k) {
        m_campoDescripcion = d;
        m_campoCodigo = k;
    };
    const QString U = TB.toUpper();
    if (unaDe(TB, {"vt_clientes", "vt_proveedores"})) {
        columnas(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"));
    } else if (igualTexto(TB, "VT_CLIENTES_TEL")) {
        columnas(QStringLiteral("TELEFONO"), QStringLiteral("CODIGO"));
        // Keeps telephones without letters and with at least six digits, counted as the length
        // minus the length left once the digits are removed: "441-2233" gives 8 - 1 = 7 and stays,
        // "12-34" gives 5 - 1 = 4 and goes. Both halves of the union use it, and in each WHERE the
        // name TELEFONO is the stored column, not the text with the name joined on.
        const QString c = QStringLiteral(
            "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND (LEN(TELEFONO) - LEN(REPLACE(REPLACE(REPLACE("
            "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(TELEFONO,'0',''),'1',''),'2',''),'3',''),'4',''),"
            "'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6");
        // The table becomes a derived one, which SQL Server requires to have an alias, hence the
        // X. Its first half lists clients by code, its second the vouchers of the account in
        // Cuenta by IDCOMPROBANTE. A blank name turns into NULL and then into an empty text, so
        // the telephone is listed alone, without the " - ".
        m_tabla = QStringLiteral(
                      "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS TELEFONO "
                      "FROM VT_CLIENTES WHERE ") +
                  c +
                  QStringLiteral(" UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
                                 "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = ") +
                  DB_Dll::SQLValue(Cuenta.trimmed()) + QStringLiteral(" AND ") + c + QStringLiteral(") AS X");
    } else if (unaDe(TB, {"V_TA_Cpte", "TA_COMPROBANTES"})) {
        columnas(QStringLiteral("Descripcion"), QStringLiteral("Codigo"));
    } else if (igualTexto(TB, "V_TA_PERCEPCION")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION"));
    } else if (igualTexto(TB, "V_TA_RETENCIONES")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION"));
    } else if (igualTexto(TB, "V_TA_UNIDADNEGOCIO")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
    } else if (igualTexto(TB, "V_ta_PoliticaPrecios")) {
        columnas(QStringLiteral("Descripcion"), QStringLiteral("codigo"));
    } else if (igualTexto(TB, "V_TA_CATEGORIAARTICULO")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria"));
    } else if (unaDe(TB, {"V_TA_ORIGEN", "V_TA_DESTINO", "V_TA_CATEGORIA", "V_TA_CPRA_VTA", "V_TA_MotivoStock", "V_TA_Rubros",
                          "V_TA_TipoArticulo", "V_TA_Unidad", "V_TA_Tareas", "V_TA_Tecnicos", "V_TA_Deposito", "V_TA_MotivoCpra",
                          "V_TA_MotivoVta", "V_TA_Bancos", "V_TA_Cajas"})) {
        // The derived key suits most of these tables: "V_TA_Rubros" gives "IDRubros" less its S.
        // The exceptions below have keys the name does not yield; "V_TA_Cajas" would come out as
        // IDCaja, for instance.
        QString k = derivadaTras(TB, "V_TA_");
        if (igualTexto(TB, "V_TA_CPRA_VTA")) k = QStringLiteral("IDCOND_CPRA_VTA");
        else if (igualTexto(TB, "V_TA_TipoArticulo")) k = QStringLiteral("IDTIPO");
        else if (igualTexto(TB, "V_TA_Cajas")) k = QStringLiteral("IDCajas");
        columnas(igualTexto(TB, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), k);
    } else if (unaDe(TB, {"P_TA_EstadoCivil", "P_TA_Parentesco", "P_TA_ESTADOPOSTULANTE", "P_TA_TITULOs", "P_TA_IDIOMAS",
                          "P_TA_Areas", "P_TA_EstadoBusqueda", "P_TA_Grupos", "P_TA_MotivoEgreso", "P_TA_ObraSocial",
                          "P_TA_ZONARESIDENCIA", "P_MA_Empresas", "P_TA_FormasDePago", "P_TA_CentroMedico", "P_TA_Categorizacion",
                          "P_TA_CONOCIMIENTOS", "P_TA_NIVELESTUDIO"})) {
        // Cutting at 5 serves P_TA_ and P_MA_ names alike, so "P_MA_Empresas" gives IDEmpresa.
        // P_TA_Areas keeps its S and gives IDAreas.
        columnas(igualTexto(TB, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
                 derivada(TB, 5, !igualTexto(TB, "P_TA_Areas")));
    } else if (igualTexto(TB, "P_SINDICATOS")) {
        columnas(QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"));
    } else if (igualTexto(TB, "P_TA_Funciones")) {
        columnas(QStringLiteral("DESCRIPCION"), derivada(TB, 5, false));
    } else if (unaDe(TB, {"TA_Rubros", "TA_TipoArticulo", "TA_MotivoStock", "TA_Deposito", "TA_Categoria"})) {
        columnas(QStringLiteral("DESCRIPCION"),
                 igualTexto(TB, "TA_TipoArticulo") ? QStringLiteral("IDTIPO") : derivadaTras(TB, "TA_"));
    } else if (igualTexto(TB, "P_MA_Clientes")) {
        columnas(QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"));
    } else if (igualTexto(TB, "TA_Cpte")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
    } else if (igualTexto(TB, "V_MA_MANTENIMIENTOS")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
    } else if (igualTexto(TB, "V_TA_VENDEDORES")) {
        columnas(QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"));
    } else if (igualTexto(TB, "V_MA_ARTICULOS")) {
        columnas(QStringLiteral("DESCRIPCION"), derivadaTras(TB, "V_MA_"));
    } else if (igualTexto(TB, "V_MV_COTIZAR")) {
        columnas(QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"));
    } else if (igualTexto(TB, "MA_ARTICULOS")) {
        columnas(QStringLiteral("DESCRIPCION"), derivadaTras(TB, "MA_"));
    } else if (igualTexto(TB, "MA_MODELOS")) {
        columnas(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    } else if (igualTexto(TB, "MA_CHOFERES")) {
        columnas(QStringLiteral("APELLIDO"), QStringLiteral("CODIGO"));
    } else if (igualTexto(TB, "MA_DESTINATARIOS")) {
        columnas(QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"));
    } else if (igualTexto(TB, "MA_VEHICULOS")) {
        // Here the description is a list of columns, so code that uses m_campoDescripcion cannot
        // take it for a single column name.
        columnas(QStringLiteral("PATENTE,TIPO_VEHICULO,MARCA,MODELO,TIPO"), QStringLiteral("PATENTE"));
    } else if (igualTexto(TB, "MV_EJERCICIOS")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"));
    } else if (igualTexto(TB, "TA_USUARIOS")) {
        columnas(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    } else if (U.left(3) == QLatin1String("TA_") || U.mid(4, 3) == QLatin1String("TA_")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
        // "FIS_TA_X" reaches this branch through the test at position 4 and is read from "TA_X".
        if (U.startsWith(QLatin1String("FIS_"))) m_tabla = TB.trimmed().mid(4);
        // Tests m_tabla rather than TB, so the name is also recognised once the FIS_ has been cut
        // off.
        if (igualTexto(m_tabla, "TA_COMPROBANTES_1")) m_tabla = QStringLiteral("TA_COMPROBANTES");
    } else if (U.left(3) == QLatin1String("MA_")) {
        // The first six letters tell the account-like tables, described by Razon_Social, from the
        // other MA_ ones: MA_CUENTAS starts with "MA_CUE", is not in the list and gets
        // Descripcion.
        static const QStringList cuentas = {QStringLiteral("MA_PRO"), QStringLiteral("MA_VEN"), QStringLiteral("MA_TRA"),
                                            QStringLiteral("MA_CON"), QStringLiteral("MA_AGE"), QStringLiteral("MA_CLI")};
        columnas(cuentas.contains(U.left(6)) ? QStringLiteral("Razon_Social") : QStringLiteral("Descripcion"),
                 QStringLiteral("Codigo"));
    } else if (U.left(3) == QLatin1String("[MA")) {
        if (U.left(6) == QLatin1String("[MA_CA")) columnas(QStringLiteral("nombre"), QStringLiteral("Codigo"));
    } else if (U.left(3) == QLatin1String("MV_")) {
        if (U.left(6) == QLatin1String("MV_PRO")) columnas(QStringLiteral("ASUNTO"), QStringLiteral("ID"));
    } else if (unaDe(TB, {"SERIE", "MPAGO"})) {
        columnas(QStringLiteral("Descripcion"), QStringLiteral("CodigoOpcional"));
        // SERIE and MPAGO are tags and not the table read, so the real source is put in m_tabla.
        m_tabla = QStringLiteral("VT_MP_PAGOS");
    } else if (igualTexto(TB, "TC")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
        m_tabla = QStringLiteral("TA_COMPROBANTES");
    } else if (igualTexto(TB, "V_TA_MOTIVOS")) {
        columnas(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"));
    } else if (igualTexto(TB, "FECHA")) {
        // A date box has no columns to search. m_tabla stays "FECHA", not empty, so
        // BusquedaDisponible still hands the text over.
        CargarCalendario();
    } else {
        return false;
    }
    return true;
}

// Narrows the client or supplier list to the seller of the current user. It appends to
// m_filtroAdicional, so the caller must assign the base filter first; a blank user, or one without
// a row or a seller, leaves that filter as it was.
void BusquedaCodigo::reglaVendedor() {
    const QString usuario = m_util.textOf(Usuario).trimmed();
    if (usuario.isEmpty()) return;
    if (!m_conectado) AbrirConexion();
    // Taken before the statement and held until the method returns, so the record set, declared
    // later and destroyed earlier, is read and released while the search thread is off the
    // connection.
    UsoConexion uso(*this);
    std::unique_ptr<db::Recordset> rs = uso.cnn().executeBound(
        QStringLiteral("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = ?"), {usuario});
    if (!rs || !rs->isOpen() || rs->eof()) return;
    const QString vendedor = FieldVal(rs->value(QStringLiteral("IdVendedor")));
    // The leading blank matters: the filter it follows, "and Dada_De_Baja = 0", ends without one.
    if (!vendedor.isEmpty()) m_filtroAdicional += QStringLiteral(" and IDVENDEDOR = ") + DB_Dll::SQLValue(vendedor);
}

// Prepares the control for the box's table and tells whether a look-up exists for it;
// BuscarCodigoEnTexto opens or refreshes the control on a true. It is not a mere query: it
// replaces the table, columns and filter, may open the connection, and starts a search when Buscar
// holds text.
bool BusquedaCodigo::BusquedaDisponible(const QString& TB) {
    setTagControl(TxtBusqueda, TB);
    if (DeshabilitarBCTodos) return false;
    Calendar->hide();
    // Must come before reglaTabla, which replaces m_tabla for some names.
    m_tabla = TB.trimmed();
    bool respuesta = true;
    if (igualTexto(TB, "V_MA_ARTICULOS") && DeshabilitarBCArticulos) return false;
    // A false is noted and not returned, because the table tests below can still turn it into
    // true, as they do for V_TA_FAMILIAS.
    if (!reglaTabla(TB)) respuesta = false;
    // Drops the filter of the table searched before, since several tables set none of their own.
    m_filtroAdicional.clear();
    if (igualTexto(m_tabla, "MA_CUENTAS_CAJAYBANCO")) {
        // The name stands for MA_CUENTAS under a narrower filter. Its columns, Descripcion and
        // Codigo, already came from the MA_ prefix rule.
        m_tabla = QStringLiteral("MA_CUENTAS");
        m_filtroAdicional = QStringLiteral("and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1");
        respuesta = true;
    } else if (igualTexto(m_tabla, "MA_CUENTAS")) {
        m_filtroAdicional = QStringLiteral(" and Dada_De_Baja = 0 ");
        respuesta = true;
    } else if (igualTexto(m_tabla, "MA_CUENTAS/SOLOIMPUTABLES")) {
        m_tabla = QStringLiteral("MA_CUENTAS");
        m_filtroAdicional = QStringLiteral(
            " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO = 'RI' "
            "OR MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ");
        respuesta = true;
    } else if (unaDe(m_tabla, {"VT_PROVEEDORES", "VT_CLIENTES"})) {
        m_filtroAdicional = QStringLiteral("and Dada_De_Baja = 0");
        reglaVendedor();
    } else if (unaDe(m_tabla, {"V_MA_ARTICULOS", "VT_MA_ARTICULOS"})) {
        m_filtroAdicional = QStringLiteral("and SUSPENDIDO = 0");
        respuesta = true;
    } else if (igualTexto(m_tabla, "MA_CONTACTOS")) {
        // Replaces the Razon_Social and Codigo that reglaTabla assigned because the name starts
        // with "MA_CON".
        m_campoDescripcion = QStringLiteral("Nombre_y_Apellido");
        m_campoCodigo = QStringLiteral("IdContacto");
        respuesta = true;
    } else if (igualTexto(m_tabla, "V_TA_FAMILIAS")) {
        m_campoDescripcion = QStringLiteral("DESCRIPCION");
        m_campoCodigo = QStringLiteral("IDFAMILIA");
        m_tabla = TB;
        respuesta = true;
    }
    if (!m_conectado) AbrirConexion();
    imgMas->setVisible(AltaDisponible());
    // Set before the text is written: QLineEdit cuts longer text at the limit, so 60 characters of
    // Buscar would leave the first 50.
    TxtBusqueda->setMaxLength(50);
    if (!m_tabla.isEmpty() && !Buscar.isEmpty()) {
        const QString texto = Buscar.trimmed();
        // The write searches (or, for a date, lays the calendar out) even when the box already
        // holds that text.
        if (TxtBusqueda->text() == texto) TxtBusqueda_Change();
        else TxtBusqueda->setText(texto);
    }
    return respuesta;
}

} // namespace tv
