/*
 * Builds the SQL of the code look-ups and, for two of the three routines, runs it through the
 * shared gConsulta() object. The grid routine only returns a statement, taken from the mask file's
 * record for the view or, failing that, from a probe of the view's columns. The other two set
 * CampoDevuelto, call ConsultaSearch and then read ValorDevuelto, in that order, because the
 * object keeps its state between calls. Many parameters are references that serve as input and
 * output, so a caller may find its table, key or text changed on return.
 */
#include "lookup/consultas.h"
#include "lookup/archivos.h"
#include "lookup/lib_clscons3.h"
#include "common/store/config.h"
#include "common/text/comparar.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include <QFile>

namespace tv {

namespace {

// Used on the condition of a mask record before it goes into SQL. The trim matters to the callers,
// which test the result for emptiness to decide whether another condition applies.
QString limpiar(const QString& campo) {
    return session().gUtil->removeChars(campo, QString(QChar(0)), QString(QChar(255))).trimmed();
}

// Takes one comma off each end: ",CODIGO,NOMBRE," becomes "CODIGO,NOMBRE". A lone comma becomes
// empty text, which the grid query then turns into "*".
QString sinComasExtremas(QString c) {
    if (c.startsWith(QLatin1Char(','))) c.remove(0, 1);
    if (c.endsWith(QLatin1Char(','))) c.chop(1);
    return c;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// List query of the filtered grid

QString ArmarConsultaGrilla(QString& Vista, QString& Clave) { return ArmarConsultaGrilla(Vista, Clave, LimiteConsultas()); }

// Returns the list statement for Vista, at most Limite rows. Both references can come back
// changed: Vista as the table actually read, Clave as the column the rows are ordered by.
QString ArmarConsultaGrilla(QString& Vista, QString& Clave, int Limite) {
    const int n = Limite;
    const QString ruta = gConsulta().gRutaMascaraConsultas;
    // Without a mask file the result is Vista itself and not a SELECT, so a caller must be ready
    // for a bare name.
    if (!QFile::exists(ruta)) return Vista;
    RegistroConsulta reg;
    if (BuscarMascara(ruta, Vista, reg)) {
        Vista = reg.tablaLimpia();
        // The mask separates its columns with bars: "CODIGO|NOMBRE|" becomes "CODIGO,NOMBRE," and
        // loses the last comma.
        QString F = sinComasExtremas(session().gUtil->replace(reg.Campos, QStringLiteral("|"), QStringLiteral(",")).trimmed());
        if (F.trimmed().isEmpty()) F = QStringLiteral("*");
        QString cond = limpiar(reg.Condicion);
        // A default that hides deregistered or suspended rows. It applies just when the mask has
        // no condition; a mask condition takes its place and is not joined to it.
        QString filtro;
        if (igualTexto(Vista, "VT_CLIENTES") || igualTexto(Vista, "VT_PROVEEDORES")) {
            filtro = QStringLiteral("Dada_De_Baja = 0");
        } else if (igualTexto(Vista, "V_MA_ARTICULOS")) {
            // Articles are listed from another view than the one the mask was found under,
            // whatever condition ends up being used.
            Vista = QStringLiteral("VT_MA_ARTICULOS");
            filtro = QStringLiteral("SUSPENDIDO = 0");
        }
        if (cond.trimmed().isEmpty()) cond = filtro;
        const QString W = cond.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond;
        const QString top = QStringLiteral("SELECT TOP %1 ").arg(n);
        // Without a key the ID column is selected in its place and the rows have no set order.
        if (Clave.trimmed().isEmpty())
            return top + F + QStringLiteral(",ID FROM ") + Vista + QStringLiteral(" with(nolock) ") + W;
        // A key whose text already appears in the column list is not selected a second time.
        if (F.contains(Clave, Qt::CaseInsensitive))
            return top + F + QStringLiteral(" FROM ") + Vista + QStringLiteral("  with(nolock) ") + W +
                   QStringLiteral(" ORDER BY ") + Clave;
        return top + F + QLatin1Char(',') + Clave + QStringLiteral(" FROM ") + Vista + QStringLiteral("  with(nolock) ") + W +
               QStringLiteral(" ORDER BY ") + Clave;
    }
    // The probe of the view's columns.
    QString lista;
    // These columns are fixed, so the view is not probed. The list ends in a comma like the one
    // built below, because the same chop removes it.
    if (igualTexto(Vista, "V_TA_DEPOSITO")) {
        lista = QStringLiteral("Descripcion,IdDeposito,UnidadNegocio,");
        Clave = QStringLiteral("IDDEPOSITO");
    } else {
        db::Recordset rs;
        // One row is enough, as just the column names are read. A Vista that is already a SELECT
        // is run as it stands.
        const QString probe = contieneTexto(Vista, "SELECT") ? Vista : QStringLiteral("select top 1 * from ") + Vista;
        session().gDB->AbrirRecordset(probe, rs, nullptr, 0, 1, -1, true);
        const bool mutuales = igualTexto(Vista, "v_mv_mutuales");
        if (rs.isOpen()) {
            for (const db::ResultColumn& c : rs.columns()) {
                const QString& F = c.name;
                // Row identity and time stamps are left out of the list, except for v_mv_mutuales,
                // where they are listed and also become the key.
                if (igualTexto(F, "ID") || igualTexto(F, "FECHAHORA_MODIFICACION") || igualTexto(F, "FECHAHORA_GRABACION")) {
                    if (mutuales) {
                        lista += F + QLatin1Char(',');
                        Clave = F;
                    }
                } else if (igualTexto(F, "DESCRIPCION") || igualTexto(F, "NOMBRE") || igualTexto(F, "DETALLE")) {
                    lista += F + QLatin1Char(',');
                    // Each descriptive column takes over the key, so the last one wins: CODIGO,
                    // NOMBRE, DETALLE sets the key to CODIGO, then NOMBRE, then DETALLE.
                    Clave = F;
                } else {
                    // An ordinary column becomes the key just while the list is empty, that is,
                    // when it is the first one kept. A later descriptive column can still replace
                    // it.
                    if (lista.trimmed().isEmpty()) Clave = F;
                    lista += F + QLatin1Char(',');
                }
            }
        }
        session().gDB->CierraRecordset(rs);
    }
    // Covers a probe that did not open or gave no usable column. Otherwise the list ends in a
    // comma, which the next line removes.
    if (lista.trimmed().isEmpty()) lista = QStringLiteral(" * ");
    else lista.chop(1);
    const QString top = QStringLiteral("SELECT TOP %1 ").arg(n);
    // When the probe yields nothing, Clave still holds what the caller passed, so that key is used
    // here.
    if (!Clave.trimmed().isEmpty())
        return top + lista + QLatin1Char(',') + Clave + QStringLiteral(" FROM ") + Vista + QStringLiteral(" ORDER BY ") + Clave;
    return top + lista + QStringLiteral(",ID FROM ") + Vista;
}

// ---------------------------------------------------------------------------------------------
// Code look-up by table name

namespace {

// "ID" + the rest of the name, its final S (either case) dropped.
QString claveDerivada(const QString& resto, bool quitarS = true) {
    // "Rubros", cut from "V_TA_Rubros", gives "IDRubro"; with quitarS false "Areas" stays whole
    // and gives "IDAreas".
    QString r = resto;
    if (quitarS && r.endsWith(QLatin1Char('S'), Qt::CaseInsensitive)) r.chop(1);
    return QStringLiteral("ID") + r;
}

// Compares by igualTexto, as the single-name branches of ConsultaTabla do.
bool enLista(const QString& nombre, std::initializer_list<const char*> lista) {
    for (const char* n : lista)
        if (igualTexto(nombre, n)) return true;
    return false;
}

} // namespace

// Finds the description, key and extra columns of Tabla, runs the search and returns the pick in
// the same parameters: CampoClave goes in as a column name and comes out as the chosen value,
// CampoExtra likewise when masks are used. A table that matches no branch keeps the columns the
// caller passed, which is how one without a rule can still be searched.
void ConsultaTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoExtra, bool ConsultarSinMascara,
                   QString& Condicion) {
    // A copy, since Tabla is replaced for the voucher tables while the chain of tests goes on
    // using the name received.
    const QString t = Tabla;
    auto fijar = [&](const QString& d, const QString& k, const QString& e) {
        CampoDescripcion = d;
        CampoClave = k;
        CampoExtra = e;
    };
    // The first six letters, in capitals, pick the families of tables in the last branches. Those
    // come after the exact names, which they would otherwise swallow.
    const QString seis = t.left(6).toUpper();
    if (enLista(t, {"vt_proveedores", "vt_clientes"})) {
        fijar(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QString());
    } else if (enLista(t, {"TA_COMPROBANTES", "V_TA_Cpte"})) {
        // The statement reads this view instead of the table asked for, and the caller gets the
        // new name back.
        Tabla = QStringLiteral("VT_TA_Cpte");
        fijar(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QString());
    } else if (igualTexto(t, "V_TA_PERCEPCION")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("IDPERCEPCION"), QString());
    } else if (igualTexto(t, "V_TA_RETENCIONES")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("IDRETENCION"), QString());
    } else if (igualTexto(t, "V_TA_UNIDADNEGOCIO")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QString());
    } else if (igualTexto(t, "V_ta_PoliticaPrecios")) {
        fijar(QStringLiteral("Descripcion"), QStringLiteral("codigo"), QString());
    } else if (igualTexto(t, "V_TA_CATEGORIAARTICULO")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("idcategoria"), QString());
    } else if (enLista(t, {"V_TA_Cajas", "V_TA_Bancos", "V_TA_MotivoVta", "V_TA_MotivoCpra", "V_TA_Deposito", "V_TA_Tecnicos",
                           "V_TA_Tareas", "V_TA_Unidad", "V_TA_TipoArticulo", "V_TA_Rubros", "V_TA_MotivoStock", "V_TA_CPRA_VTA",
                           "V_TA_CATEGORIA", "V_TA_DESTINO", "V_TA_ORIGEN"})) {
        // "V_TA_Deposito" gives IDDeposito. The three exceptions below have keys that the name
        // does not yield: V_TA_TipoArticulo would give IDTipoArticulo where IDTIPO is used.
        QString k = claveDerivada(t.mid(5));
        if (igualTexto(t, "V_TA_CPRA_VTA")) k = QStringLiteral("IDCOND_CPRA_VTA");
        else if (igualTexto(t, "V_TA_TipoArticulo")) k = QStringLiteral("IDTIPO");
        else if (igualTexto(t, "V_TA_Cajas")) k = QStringLiteral("IDCajas");
        fijar(igualTexto(t, "V_TA_Tecnicos") ? QStringLiteral("NOMBRE") : QStringLiteral("DESCRIPCION"), k, QString());
    } else if (enLista(t, {"P_TA_NIVELESTUDIO", "P_TA_CONOCIMIENTOS", "P_TA_Categorizacion", "P_TA_CentroMedico",
                           "P_TA_FormasDePago", "P_MA_Empresas", "P_TA_ZONARESIDENCIA", "P_TA_ObraSocial", "P_TA_MotivoEgreso",
                           "P_TA_Grupos", "P_TA_EstadoBusqueda", "P_TA_Areas", "P_TA_IDIOMAS", "P_TA_TITULOs",
                           "P_TA_ESTADOPOSTULANTE", "P_TA_Parentesco", "P_TA_EstadoCivil"})) {
        // Both P_TA_ and P_MA_ are five characters long, so a single cut serves the whole list:
        // "P_MA_Empresas" gives IDEmpresa.
        fijar(igualTexto(t, "P_MA_Empresas") ? QStringLiteral("NombreEmpresa") : QStringLiteral("Descripcion"),
              claveDerivada(t.mid(5), !igualTexto(t, "P_TA_Areas")), QString());
    } else if (igualTexto(t, "P_SINDICATOS")) {
        fijar(QStringLiteral("Descripcion"), QStringLiteral("IdSindicato"), QString());
    } else if (igualTexto(t, "P_TA_Funciones")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("ID") + t.mid(5), QString());
    } else if (enLista(t, {"TA_Categoria", "TA_Deposito", "TA_MotivoStock", "TA_TipoArticulo", "TA_Rubros", "TA_CPRA_VTA"})) {
        // The TA_ prefix is three characters long, so "TA_MotivoStock" is cut at 3 and gives
        // IDMotivoStock.
        QString k = claveDerivada(t.mid(3));
        if (igualTexto(t, "TA_CPRA_VTA")) k = QStringLiteral("IDCOND_CPRA_VTA");
        else if (igualTexto(t, "TA_TipoArticulo")) k = QStringLiteral("IDTIPO");
        fijar(QStringLiteral("DESCRIPCION"), k, QString());
    } else if (igualTexto(t, "P_MA_Clientes")) {
        fijar(QStringLiteral("RAZON_SOCIAL"), QStringLiteral("IDCLIENTE"), QString());
    } else if (igualTexto(t, "TA_Cpte")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    } else if (igualTexto(t, "V_TA_VENDEDORES")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("idvendedor"), QStringLiteral("NOMBRE"));
    } else if (igualTexto(t, "V_MA_ARTICULOS")) {
        fijar(QStringLiteral("DESCRIPCION"), claveDerivada(t.mid(5)), QStringLiteral("DESCRIPCION"));
    } else if (igualTexto(t, "V_MV_COTIZAR")) {
        fijar(QStringLiteral("COT_OBSERVACIONES"), QStringLiteral("IDARTICULO"), QStringLiteral("COT_OBSERVACIONES"));
    } else if (igualTexto(t, "MA_ARTICULOS")) {
        fijar(QStringLiteral("DESCRIPCION"), claveDerivada(t.mid(3)), QStringLiteral("DESCRIPCION"));
    } else if (igualTexto(t, "MA_MODELOS")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"));
    } else if (igualTexto(t, "MA_CHOFERES")) {
        // The description holds two columns, which works because it is pasted as it is into the
        // select list. The extra value must be one column, here NOMBRES.
        fijar(QStringLiteral("APELLIDO, NOMBRES"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRES"));
    } else if (igualTexto(t, "MA_DESTINATARIOS")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    } else if (igualTexto(t, "MA_VEHICULOS")) {
        fijar(QStringLiteral("PATENTE,TIPO_VEHICULO,MODELO,TIPO"), QStringLiteral("PATENTE"), QStringLiteral("MODELO"));
    } else if (igualTexto(t, "MV_EJERCICIOS")) {
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("PERIODO"), QStringLiteral("DESCRIPCION"));
    } else if (igualTexto(t, "TA_USUARIOS")) {
        fijar(QStringLiteral("NOMBRE"), QStringLiteral("NOMBRE"), QString());
    } else if (t.left(3).compare(QLatin1String("TA_"), Qt::CaseInsensitive) == 0) {
        // The general rule for TA_ tables, reached after the exact names with keys of their own
        // have been tried.
        fijar(QStringLiteral("DESCRIPCION"), QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    } else if (t.left(3).compare(QLatin1String("MA_"), Qt::CaseInsensitive) == 0 &&
               (seis == QLatin1String("MA_PRO") || seis == QLatin1String("MA_VEN") || seis == QLatin1String("MA_TRA") ||
                seis == QLatin1String("MA_CON") || seis == QLatin1String("MA_AGE"))) {
        fijar(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Razon_Social"));
    } else if (seis == QLatin1String("MA_CLI")) {
        // Clients differ from the other account tables in the extra value: the branch code comes
        // back instead of the name.
        fijar(QStringLiteral("Razon_Social"), QStringLiteral("Codigo"), QStringLiteral("Codigo_sucursal"));
    } else if (t.left(3).compare(QLatin1String("MA_"), Qt::CaseInsensitive) == 0) {
        fijar(QStringLiteral("Descripcion"), QStringLiteral("Codigo"), QStringLiteral("Descripcion"));
    } else if (seis == QLatin1String("[MA_CA")) {
        fijar(QStringLiteral("nombre"), QStringLiteral("Codigo"), QStringLiteral("nombre"));
    } else if (seis == QLatin1String("MV_PRO")) {
        fijar(QStringLiteral("ASUNTO"), QStringLiteral("ID"), QStringLiteral("ASUNTO"));
    }
    // Runs after the chain on purpose: the name also starts with TA_, so it has just been given
    // DESCRIPCION and CODIGO, which are replaced here.
    if (igualTexto(Tabla, "ta_codigospostales"))
        fijar(QStringLiteral("LOCALIDAD"), QStringLiteral("cp"), QStringLiteral("LOCALIDAD"));

    Lib_ClsCons3& c = gConsulta();
    // The condition is bare (no WHERE): the built statement gets its WHERE.
    auto sentencia = [&] {
        // Reads the parameters when it is called, not when it is defined. It must therefore run
        // while CampoClave is still a column name, before the search result overwrites it.
        QString s = QStringLiteral("select ") + CampoDescripcion + QLatin1Char(',') + CampoClave + QStringLiteral(" from ") +
                    Tabla;
        // The WHERE is added unless the condition already contains one, so both forms are
        // accepted.
        if (!Condicion.trimmed().isEmpty())
            s = AgregarCondicion(s, (contieneTexto(Condicion, "WHERE") ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) +
                                        Condicion);
        return s;
    };
    // With no mask file and ConsultarSinMascara false neither branch runs: there is no search, and
    // CampoClave and CampoExtra come back as column names, not as values.
    if (QFile::exists(RutaMascaraConsultas())) {
        // Built ahead of the call and passed along with the table name as the optional statement
        // of the search.
        const QString opcional = sentencia();
        c.CampoDevuelto = CampoClave;
        if (!CampoExtra.isEmpty()) c.CmpsDevueltos.append(CampoExtra);
        QString busqueda;
        c.ConsultaSearch(Tabla, &c.CmpsDevueltos, QString(), &busqueda, &Condicion, opcional, false, QString());
        // From here CampoClave carries a value and no longer a column. The extra one is the first
        // of the returned values, or empty when there are none.
        if (!session().gUtil->textOf(c.ValorDevuelto).isEmpty()) {
            CampoClave = session().gUtil->textOf(c.ValorDevuelto);
            CampoExtra = c.Valores && !c.Valores->isEmpty() ? c.Valores->first() : QString();
        } else {
            // Empty parameters tell the caller that nothing was chosen; leaving them would pass a
            // column name off as a code.
            CampoClave.clear();
            CampoExtra.clear();
        }
    } else if (ConsultarSinMascara) {
        if (CampoDescripcion.trimmed().isEmpty()) CampoDescripcion = QStringLiteral(" * ");
        // Says which column's value the search must hand back, so it has to be set before
        // ConsultaSearch.
        c.CampoDevuelto = CampoClave;
        c.ConsultaSearch(sentencia(), nullptr);
        CampoClave = session().gUtil->textOf(c.ValorDevuelto);
        // This search asks for no additional fields, so there is no extra value and the column
        // name is cleared.
        CampoExtra.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Quick search of a code box

// One routine with a branch per table the quick search knows: each builds its statement from
// the mask columns and conditions worked out at the top, and side by side the branches show how
// the tables differ.
void SubConsultaLike(QString& Tabla, QString& Texto, QString& Resultado, bool, bool SoloActivos, const QString& Where,
                     QString* Dato1, QString* Dato2, QString* Dato3) {
    Session& s = session();
    Lib_ClsCons3& cons = gConsulta();
    const bool conImagen = CfgEsSi(Cfg(QStringLiteral("ConsultaArticuloConImagen"), QStringLiteral("DATOS")));
    // Decides whether an article search finds the text anywhere or just at the start of the
    // column.
    const bool usaLike = session().gUsaConsultaLike;
    bool tropaAgregada = false;
    int n = 0;
    QString W, E, C, S;
    // Runs twice at most. When Tabla has no mask, AgregarConsultasTropa is called and the mask is
    // looked for once more; tropaAgregada ends the loop after that second try, and the search goes
    // on with the caller's condition alone.
    for (;;) {
        n = LimiteConsultas();
        W = Where;
        // Keeps the name as it stands before the next line swaps the stock table for
        // V_MA_ARTICULOS. The article branch reads from E, and the end of the routine restores
        // Tabla from it.
        E = Tabla;
        if (igualTexto(Tabla, "STK_MA_ARTICULOS")) Tabla = QStringLiteral("V_MA_ARTICULOS");
        // The box may hold the clients' or suppliers' title instead of typed text. That counts as
        // no text, and the caller's Texto is emptied too.
        if (Texto.compare(s.gTituloClientes, Qt::CaseInsensitive) == 0 ||
            Texto.compare(s.gTituloProveedores, Qt::CaseInsensitive) == 0)
            Texto.clear();
        const QString ruta = cons.gRutaMascaraConsultas;
        if (!QFile::exists(ruta)) break;
        RegistroConsulta reg;
        if (BuscarMascara(ruta, Tabla, reg)) {
            const QString K = limpiar(reg.Condicion);
            // The mask's condition goes first and the caller's after it: "TITULO = 0" and "X = 1"
            // give "TITULO = 0 and X = 1".
            if (W.isEmpty()) W = K;
            else if (!K.isEmpty()) W = K + QStringLiteral(" and ") + W;
            break;
        }
        if (tropaAgregada) break;
        AgregarConsultasTropa(Tabla);
        tropaAgregada = true;
    }
    // The trimmed form that goes inside the LIKE patterns. hayTexto looks at the untrimmed text,
    // so a single blank counts as text and gives LIKE '%%', which matches every value that is not
    // NULL.
    const QString T = DuplicarComillas(Texto.trimmed());
    const bool hayTexto = !Texto.isEmpty();
    // A and B look at W at the moment of the call, so a branch can change the condition first and
    // still get the right keyword, or none when there is no condition.
    auto A = [&] { return W.trimmed().isEmpty() ? QString() : QStringLiteral(" AND "); };
    auto B = [&] { return W.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE "); };
    const QString top = QStringLiteral("SELECT top %1 ").arg(n);
    auto mensaje = [](const QString& quien) {
        MsgBox(QStringLiteral("No hay seleccionados campos personalizados para la consulta de ") + quien, vbCritical,
               QStringLiteral("Aviso al Operador"));
    };
    auto consultar = [&](const QString& sql, bool conColumnas) {
        cons.ConsultaSearch(sql, conColumnas ? &cons.CmpsDevueltos : nullptr);
    };
    auto resultado = [&] { Resultado = s.gUtil->textOf(cons.ValorDevuelto).trimmed(); };

    if (igualTexto(Tabla, "VT_CLIENTES") || igualTexto(Tabla, "VT_CLIENTESvs")) {
        // Each branch names the column to hand back before it searches, since resultado() then
        // reads that column's value from ValorDevuelto.
        cons.CampoDevuelto = QStringLiteral("CODIGO");
        // Deregistered clients are always excluded, also when the mask or the caller brings a
        // condition. W is never empty after this, so A and B both give their keyword.
        if (W.trimmed().isEmpty()) W = QStringLiteral("Dada_De_Baja = 0");
        else W += QStringLiteral(" and Dada_De_Baja = 0");
        // The mask of VT_CLIENTES also serves VT_CLIENTESvs, so the two share their columns while
        // the rows come from Tabla.
        LeerCamposConsulta(QStringLiteral("VT_CLIENTES"), C, S);
        // An asterisk means the mask chose no columns. Clients still get a plain list after the
        // message, whereas the supplier branch stops at it.
        if (C.trimmed() == QLatin1String("*")) {
            mensaje(QStringLiteral("Clientes"));
            consultar(top + C + QStringLiteral(" FROM VT_CLIENTES  with(nolock) "), false);
            return;
        }
        // The parentheses keep the two LIKE tests together. AND binds tighter than OR, so without
        // them the condition would apply to the document number alone and a deregistered client
        // could be found by name.
        if (hayTexto)
            consultar(top + C + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE (") + S +
                          QStringLiteral(" LIKE '%") + T + QStringLiteral("%' OR NUMERO_DOCUMENTO LIKE '%") + T +
                          QStringLiteral("%') ") + A() + W,
                      false);
        else consultar(top + C + QStringLiteral(" FROM ") + Tabla + QStringLiteral(" with(nolock)  ") + B() + W, false);
        resultado();
    } else if (igualTexto(Tabla, "VT_PROVEEDORES")) {
        cons.CampoDevuelto = QStringLiteral("CODIGO");
        // For suppliers this is a default used when there is no other condition; for clients it is
        // added to whatever is there.
        if (W.trimmed().isEmpty()) W = QStringLiteral("Dada_De_Baja = 0");
        LeerCamposConsulta(QStringLiteral("VT_PROVEEDORES"), C, S);
        if (C.trimmed() == QLatin1String("*")) return mensaje(QStringLiteral("Proveedores"));
        if (hayTexto)
            consultar(top + C + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) WHERE ") + S + QStringLiteral(" LIKE '%") + T +
                          QStringLiteral("%'") + A() + W,
                      false);
        else consultar(top + C + QStringLiteral(" FROM VT_PROVEEDORES  with(nolock) ") + B() + W, false);
        resultado();
    } else if (igualTexto(Tabla, "V_MA_ARTICULOS")) {
        cons.CampoDevuelto = QStringLiteral("IDARTICULO");
        // The table the rows come from. A search asked for STK_MA_ARTICULOS enters this branch
        // under the name V_MA_ARTICULOS, while O can still be the stock table.
        const QString O = E;
        // Tests the trimmed text, so blanks alone do not satisfy the rule that part of the key
        // must be typed.
        if (Texto.trimmed().isEmpty() && s.gExigeClaveConsultaLike) {
            MsgBox(QStringLiteral("Atencion, por la gran cantidad de Articulos existentes al consultar se debe ingresar al "
                                  "menos parte de la clave..."),
                   vbQuestion, QStringLiteral("Aviso al Operador"));
            return;
        }
        // The price table is joined just when the condition names a price list. Being an outer
        // join, it does not by itself drop the articles without a price.
        const QString J = contieneTexto(W, "idlista") ? QStringLiteral(" LEFT OUTER JOIN V_MA_Precios ON ") + O +
                                                            QStringLiteral(".IdArticulo = V_MA_Precios.IdArticulo ")
                                                      : QString();
        auto leerYAjustar = [&] {
            // Fills both C, the columns to show, and S, the column to search. A branch that wants
            // another search column must set S after this call.
            LeerCamposConsulta(O, C, S);
            // The image column carries the table's name when the chosen columns mention that
            // table, in line with how they are written.
            if (conImagen)
                C += contieneTexto(C, "STK_MA_ARTICULOS") ? QStringLiteral(",STK_MA_ARTICULOS.RutaImagen ")
                                                          : QStringLiteral(",RutaImagen ");
            if (contieneTexto(W, "idlista")) {
                // With a price list in the condition, the price shown must be the list's:
                // "V_MA_ARTICULOS.PRECIO" in the columns becomes "V_MA_PRECIOS.PRECIO", from the
                // table joined through J.
                C.replace(QLatin1String("STK_MA_ARTICULOS.PRECIO"), QLatin1String("V_MA_PRECIOS.PRECIO"), Qt::CaseInsensitive);
                C = C.trimmed();
                C.replace(QLatin1String("V_MA_ARTICULOS.PRECIO"), QLatin1String("V_MA_PRECIOS.PRECIO"), Qt::CaseInsensitive);
                C = C.trimmed();
            }
        };
        QString sql;
        if (hayTexto && SoloActivos) {
            // Set before leerYAjustar, which looks into W to decide about the price columns.
            W = QStringLiteral("SUSPENDIDO = 0");
            leerYAjustar();
            // Active articles are searched by code, so the search column just read from the mask
            // is replaced.
            S = QStringLiteral("IdArticulo");
            // For the text 12 the first form gives '%12%' and finds A12 as well as 120; the second
            // gives '12%' and finds just the latter.
            if (usaLike)
                sql = top + C + QStringLiteral(" FROM ") + O + QStringLiteral(" with(nolock)  ") + J + QStringLiteral(" WHERE ") +
                      S + QStringLiteral(" LIKE '%") + T + QStringLiteral("%' ") + A() + W;
            else
                sql = top + C + QStringLiteral(" FROM ") + O + QStringLiteral("  with(nolock) ") + J + QStringLiteral(" WHERE ") +
                      S + QStringLiteral(" LIKE '") + T + QStringLiteral("%' ") + A() + W;
        } else if (hayTexto) {
            leerYAjustar();
            // Whether stock takes part depends on the table and on the adjusted columns, hence the
            // test after leerYAjustar. The options are sent to the database before the query runs,
            // and the builder receives Texto as typed, not T.
            if (UsaConsultaStock(O, C)) {
                s.gDB->EjecutaConsultaSQL(OpcionesSetStock());
                sql = ArmarConsultaArticulos(n, C, J, S, Texto, W, usaLike);
            } else if (usaLike) {
                // Each blank becomes a wildcard, so the words may lie apart: "tornillo 8" searches
                // '%tornillo%8%'. T was made before this change, so the quotes are doubled again
                // from Texto, which also changes for the caller.
                Texto.replace(QLatin1Char(' '), QLatin1Char('%'));
                sql = top + C + QStringLiteral(" FROM ") + O + QStringLiteral(" with(nolock)  ") + J + QStringLiteral(" WHERE ") +
                      S + QStringLiteral(" LIKE '%") + DuplicarComillas(Texto.trimmed()) + QStringLiteral("%' ") + A() + W;
            } else {
                // Here blanks stay blanks, and the column has to begin with the text.
                sql = top + C + QStringLiteral(" FROM ") + O + QStringLiteral("  with(nolock) ") + J + QStringLiteral(" WHERE ") +
                      S + QStringLiteral(" LIKE '") + T + QStringLiteral("%' ") + A() + W;
            }
        } else {
            // Without text the list is limited by the condition and the row limit alone.
            leerYAjustar();
            sql = top + C + QStringLiteral(" FROM ") + O + QStringLiteral("  with(nolock) ") + J +
                  (W.trimmed().isEmpty() ? QString() : QStringLiteral(" where ")) + W;
        }
        consultar(sql, true);
        resultado();
    } else if (igualTexto(Tabla, "MA_DESTINATARIOS")) {
        // The three columns are joined into one returned value, which is cut up again by position
        // after the search.
        cons.CampoDevuelto = QStringLiteral("ID");
        if (hayTexto)
            consultar(QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios WHERE "
                                     "Nombre LIKE '%") +
                          T + QStringLiteral("%'  ") + A() + W,
                      true);
        else
            consultar(QStringLiteral("SELECT  Nombre, Domicilio, Cliente + Codigo + Sucursal AS Id From ma_destinatarios ") +
                          B() + W,
                      true);
        const QString id = s.gUtil->textOf(cons.ValorDevuelto);
        // Nothing chosen leaves Resultado empty and the Dato parameters untouched.
        Resultado = id.trimmed();
        if (!id.isEmpty()) {
            // The value is cut as 4 + 16 + 6 characters: the first 4 go to Dato3, the next 16 to
            // Resultado and the 6 from position 20 to Dato1. Changing the joined columns or their
            // widths in the SELECT would shift all three.
            Resultado = id.mid(4, 16).trimmed();
            if (Dato1) *Dato1 = id.mid(20, 6).trimmed();
            if (Dato2) Dato2->clear();
            if (Dato3) *Dato3 = id.left(4).trimmed();
        }
    } else if (igualTexto(Tabla, "V_MV_TROPA")) {
        cons.CampoDevuelto = QStringLiteral("DTE");
        // The order counts: id is the second field, and Dato1 is later read from position 1 of the
        // returned values.
        cons.CmpsDevueltos << QStringLiteral("DTE") << QStringLiteral("id");
        LeerCamposConsulta(QStringLiteral("V_MV_TROPA"), C, S);
        // The search always goes by this column, so it is set after LeerCamposConsulta has filled
        // S.
        S = QStringLiteral("DTe");
        if (C.trimmed() == QLatin1String("*")) {
            // Takes back the fields added above, as the shared object outlives this call and no
            // search will use them.
            cons.CmpsDevueltos.clear();
            return mensaje(QStringLiteral("E-MAIL"));
        }
        // The id column is added to the mask's columns in both statements because it is one of the
        // fields to hand back.
        if (hayTexto)
            consultar(top + C + QStringLiteral(", id FROM ") + Tabla + QStringLiteral("  with(nolock) WHERE ") + S +
                          QStringLiteral(" LIKE '%") + T + QStringLiteral("%'") + A() + W,
                      true);
        else consultar(top + C + QStringLiteral(",id FROM ") + Tabla + QStringLiteral("  with(nolock) ") + B() + W, true);
        resultado();
        // The size is checked because a search without a pick may return no values; Dato1 is then
        // empty.
        if (Dato1) *Dato1 = cons.Valores && cons.Valores->size() > 1 ? cons.Valores->at(1) : QString();
    } else {
        // The other tables: one SQL shape, a message when the mask names no columns.
        QString devuelto, quien = QStringLiteral("Proveedores");
        // These pieces join the table name to the search test or to the optional condition. The
        // first already holds its WHERE, so W follows with A; the second does not, so W follows
        // with B.
        QString fromTexto = QStringLiteral(" with(nolock)    WHERE "), fromSin = QStringLiteral(" with(nolock)  ");
        QString tabla = Tabla;
        // Read before the table tests, which then fill in a missing search column or column list.
        LeerCamposConsulta(Tabla, C, S);
        if (igualTexto(Tabla, "MA_CONTACTOS")) {
            devuelto = QStringLiteral("idContacto");
            quien = QStringLiteral("Articulos");
            tabla = QStringLiteral("MA_CONTACTOS");
            fromTexto = QStringLiteral("  with(nolock) WHERE ");
            fromSin = QStringLiteral("  with(nolock) ");
        } else if (igualTexto(Tabla, "MA_CUENTAS") || igualTexto(Tabla, "VT_MAPINFO_CALLES") ||
                   igualTexto(Tabla, "MAPINFO_LOCALIDADES")) {
            fromTexto = QStringLiteral("  with(nolock)   WHERE ");
            fromSin = QStringLiteral("  with(nolock) ");
            if (igualTexto(Tabla, "MA_CUENTAS")) {
                devuelto = QStringLiteral("CODIGO");
            } else if (igualTexto(Tabla, "VT_MAPINFO_CALLES")) {
                devuelto = QStringLiteral("STREET");
                // The streets, the localities and the e-mail events have defaults for what the
                // mask leaves out. With C no longer an asterisk they do not reach the message
                // below.
                if (S.isEmpty()) S = QStringLiteral(" STREET ");
                if (C.trimmed().isEmpty() || C.trimmed() == QLatin1String("*")) C = QStringLiteral(" STREET ");
            } else {
                devuelto = QStringLiteral("LOCALIDAD");
                if (S.isEmpty()) S = QStringLiteral(" LOCALIDAD ");
                if (C.trimmed().isEmpty() || C.trimmed() == QLatin1String("*"))
                    C = QStringLiteral(" LOCALIDAD,PARTIDO,Cod_postal");
            }
        } else if (igualTexto(Tabla, "V_MA_EMAIL")) {
            devuelto = QStringLiteral("EVENTO");
            tabla = QStringLiteral("V_MA_EMAIL");
            fromTexto = QStringLiteral("  with(nolock) WHERE ");
            fromSin = QStringLiteral("  with(nolock) ");
            if (C.trimmed() == QLatin1String("*")) C = QStringLiteral("Evento");
            if (S.isEmpty()) S = QStringLiteral("Evento");
        } else if (igualTexto(Tabla, "V_TA_TECNICOS")) {
            // The key is handed back for technicians, whatever column the mask searches by.
            devuelto = QStringLiteral("IDTECNICO");
        } else {
            // A table without a rule of its own returns its search column, which goes into the
            // code box.
            devuelto = S;
        }
        cons.CampoDevuelto = devuelto;
        // No columns to show means no search. The returned column is emptied so that it does not
        // stay set in the shared object.
        if (C.trimmed() == QLatin1String("*")) {
            cons.CampoDevuelto.clear();
            return mensaje(quien);
        }
        // The text may appear anywhere in the search column; gUsaConsultaLike has no say outside
        // the articles.
        if (hayTexto)
            consultar(top + C + QStringLiteral(" FROM ") + tabla + fromTexto + S + QStringLiteral(" LIKE '%") + T +
                          QStringLiteral("%'") + A() + W,
                      false);
        else consultar(top + C + QStringLiteral(" FROM ") + tabla + fromSin + B() + W, false);
        resultado();
    }
    // Undoes the change of name made for choosing the branch, so the caller gets back the name
    // kept in E.
    Tabla = E;
}

} // namespace tv
