#include "controls/grid/gridengine.h"
#include "common/text/comparar.h"
#include "controls/grid/gridengine_p.h"
#include "common/store/mostrarerror.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/msgbox.h"

// What the user does to a loaded grid: ordering, searching, the ordinal and totals columns,
// the page buttons and the keys.
namespace tv::grid {

using namespace motor;

void GridEngine::ArmarOrden() {
    ColumnaOrden = MsFlexGrid->Col();
    // The first column holds the marks or the row numbers, no field of the query: standing there
    // (as after a view is loaded) orders by nothing new, and the order stays as it was, the
    // query's own when there is none yet.
    const bool porColumna = OrdenSent == 1 || OrdenSent == 2;
    if (OrdenSent == 0 || (porColumna && ColumnaOrden < 1 && OrderBy.trimmed().isEmpty())) {
        const int o = at(sql, QStringLiteral(" Order by"));
        OrderBy = o >= 0 ? sql.mid(o) : QString();
    } else if (porColumna && ColumnaOrden >= 1) {
        const QString expr = EquiCampo(quoteName(MsFlexGrid->TextMatrix(0, ColumnaOrden)), false);
        const QString dir = OrdenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");
        if (Order == 1 || OrderBy.trimmed().isEmpty()) {
            OrderBy = QStringLiteral(" Order by ") + expr + dir;
        } else {
            for (const QString& d : {QStringLiteral("Asc"), QStringLiteral("Desc")}) {
                OrderBy = replaced(OrderBy, expr + QLatin1Char(' ') + d + QStringLiteral(" ,"), QString());
                OrderBy = replaced(OrderBy, QStringLiteral(", ") + expr + QLatin1Char(' ') + d + QLatin1Char(' '), QString());
                OrderBy = replaced(OrderBy, QStringLiteral(", ") + expr + QLatin1Char(' ') + d, QString());
                OrderBy = replaced(OrderBy, QLatin1Char(' ') + expr + QLatin1Char(' ') + d + QLatin1Char(' '), QString());
                OrderBy = replaced(OrderBy, QLatin1Char(' ') + expr + QLatin1Char(' ') + d, QString());
            }
            if (igualTextoRecortado(OrderBy, "Order by")) OrderBy += QLatin1Char(' ') + expr + dir;
            else OrderBy += QStringLiteral(", ") + expr + dir;
        }
    }
    StatusOrden = QStringLiteral(" Orden: ") + OrderBy;
}

void GridEngine::BuscarTexto(const QString& textoIn, int indiceCampo) {
    const QString texto = textoIn.trimmed();
    MSFlexGrid& g = *MsFlexGrid;
    // The box keeps what was searched; the hint comes back only when nothing was typed.
    auto fin = [this, texto] {
        txtBuscar = texto.isEmpty() ? kPlaceholder : texto;
        emit controlesCambiados();
    };
    if (Find == 1) {
        const QString campo = indiceCampo > 0 && indiceCampo < CboFiltroCampo.size() ? CboFiltroCampo[indiceCampo] : QString();
        QList<int> columnas;
        if (indiceCampo <= 0) {
            for (int c = 1; c < g.Cols(); ++c) columnas << c;
        } else {
            for (int c = 1; c < g.Cols(); ++c)
                if (igualTexto(g.TextMatrix(0, c), campo)) {
                    columnas << c;
                    break;
                }
        }
        if (!texto.isEmpty())
            for (int r = 1; r < g.Rows(); ++r)
                for (int c : columnas)
                    if (contieneTexto(g.TextMatrix(r, c), texto)) {
                        g.setCol(c);
                        g.setRow(r);
                        g.setCellBackColor(MSFlexGrid::rgb(192, 232, 232));
                    }
        fin();
        return;
    }
    // The condition carries the text as a bound value: "%" and "_" keep their meaning in it,
    // a quote is a quote. A date is the whole day typed as dd/mm/yyyy.
    QString condicion;
    QVariantList valores;
    QStringList buscadas; // the expressions of the text columns searched
    const QDate dia = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    auto parte = [&](const QString& expr, bool esFecha, QString& out, QVariantList& vals) {
        if (!esFecha) buscadas << expr;
        if (esFecha) {
            if (!dia.isValid()) return false;
            out = QStringLiteral(" (") + expr + QStringLiteral(" >= ? AND ") + expr + QStringLiteral(" < ?)");
            vals << QDateTime(dia, QTime(0, 0)) << QDateTime(dia.addDays(1), QTime(0, 0));
        } else if (m_runner->backend() == tv::db::Backend::PostgreSQL) {
            // Both sides lower-cased: PostgreSQL then matches with a plain LIKE, the text folded
            // once per row, where the ILIKE that ignores case for it folded both texts for every
            // row (about twice as slow on a search over every account of the list).
            out = QStringLiteral(" lower(CONVERT(NVARCHAR(4000),") + expr + QStringLiteral(")) LIKE lower(?)");
            vals << QStringLiteral("%") + texto + QStringLiteral("%");
        } else {
            out = QStringLiteral(" CONVERT(NVARCHAR(4000),") + expr + QStringLiteral(") LIKE ?");
            vals << QStringLiteral("%") + texto + QStringLiteral("%");
        }
        return true;
    };
    if (texto.isEmpty()) {
        // The box emptied and Enter: the clerk searches for nothing, so the rows the earlier
        // searches left out come back, as "Recargar" brings them.
        FiltroBusqueda.clear();
        FiltroValores.clear();
        m_busquedaSinIndice = false;
    } else {
        if (indiceCampo > 0 && indiceCampo < CboFiltroCampo.size()) {
            const int k = indiceCampo - 1;
            const bool esFecha = ColumnasFecha.contains(QLatin1Char('|') + QString::number(k) + QLatin1Char('|'));
            const QString expr = EquiCampo(quoteName(CboFiltroCampo[indiceCampo]), false);
            if (esFecha && !dia.isValid()) {
                tv::MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."), tv::vbInformation,
                           QStringLiteral("Aviso al Usuario"));
                return;
            }
            parte(expr, esFecha, condicion, valores);
        } else {
            QStringList partes;
            for (int c = 1; c < g.Cols(); ++c) {
                const bool esFecha = ColumnasFecha.contains(QLatin1Char('|') + QString::number(c - 1) + QLatin1Char('|'));
                const QString expr = EquiCampo(quoteName(g.TextMatrix(0, c)), false);
                QString p;
                if (parte(expr, esFecha, p, valores)) partes << p;
            }
            // A search that no column can take adds no condition.
            if (!partes.isEmpty()) condicion = QStringLiteral(" (") + partes.join(QStringLiteral(" or ")) + QStringLiteral(") ");
        }
        QString acotada;
        QVariantList valoresAcotada;
        // Not with a date searched too (two values of its own): no text index narrows a date.
        const bool conIndice = !condicion.isEmpty() && acotarBusqueda && buscadas.size() == valores.size() &&
                               acotarBusqueda(m_runner->backend(), TablaConsulta, buscadas, texto, acotada, valoresAcotada);
        if (conIndice) {
            condicion = QStringLiteral(" (") + acotada + QStringLiteral(" and") + condicion + QStringLiteral(") ");
            valores = valoresAcotada + valores;
        }
        if (!condicion.isEmpty()) {
            // PostgreSQL's guess of how many rows hold a text shrinks with each letter past the
            // second: a guess worth not trusting (see the page's statement).
            m_busquedaSinIndice = (!FiltroBusqueda.trimmed().isEmpty() && m_busquedaSinIndice) ||
                                  (!conIndice && texto.size() > 2);
            FiltroBusqueda += (FiltroBusqueda.trimmed().isEmpty() ? QString() : QStringLiteral(" and ")) + condicion;
            FiltroValores += valores;
        }
    }
    fin();
    descartarCuenta();
    solicitar([this] {
        CantRegistros = 0;
        CancelarCarga = false;
        m_runner->clearCancel();
        PaginaActual = 1;
        // What the clerk searched shows before its matches are counted.
        m_paginaAntesQueCuenta = !FiltroBusqueda.trimmed().isEmpty();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::AsignarOrdinal() {
    MSFlexGrid& g = *MsFlexGrid;
    g.setRedraw(false);
    const int colAntes = g.Col();
    const int filasDatos = g.Rows() - 1;
    QStringList totalizar = pCamposTotalizar.split(QLatin1Char(','));
    const bool totales = !pCamposTotalizar.trimmed().isEmpty() || totalizar.size() > 1;
    m_totales.clear();
    QList<int> columnas;
    if (totales) {
        for (const QString& titulo : totalizar) {
            int col = -1;
            for (int i = 1; i < g.Cols(); ++i)
                if (igualTexto(g.TextMatrix(0, i), titulo)) col = i;
            // A caption that names no column is left out.
            if (col > 0 && !columnas.contains(col)) columnas << col;
        }
        for (int c : columnas) m_totales[c] = 0;
    }
    const bool hayDatos = !m_valoresPagina.isEmpty();
    // The totals columns show the amounts in the totals' format: on a page whose texts are made
    // as they are read, those of its rows are made so too.
    std::map<int, int> diferidas; // column -> rows whose texts the page makes
    if (hayDatos && m_textos && g.textosDiferidos() == m_textos.get())
        for (int c : columnas) {
            static_cast<TextosPagina*>(m_textos.get())
                ->setFormato(c - 1, m_variant.totalesDecimalesConfigurados ? TextosPagina::Formato::TotalConfigurado
                                                                           : TextosPagina::Formato::Total);
            diferidas[c] = g.rehacerColumna(c);
        }
    if (pColorIntercalado) g.reserveFormats(qsizetype(filasDatos / 2 + 1) * g.Cols());
    // The rows' numbers are made as the grid shows them.
    if (hayDatos)
        g.numerarFilas(m_filasNumeradas < 0 ? filasDatos : qMin(m_filasNumeradas, filasDatos),
                       qint64(PaginaActual - 1) * PageSize);
    for (int r = 1; r <= filasDatos && ((hayDatos && !columnas.isEmpty()) || pColorIntercalado); ++r) {
        if (hayDatos) {
            for (int c : std::as_const(columnas)) {
                // The sum is taken from the values, never from the formatted text.
                const QVariant v = m_valoresPagina.valor(r - 1, c - 1);
                const qint64 d = diezMilesimos(v);
                m_totales[c] += d;
                const auto f = diferidas.find(c);
                if (f == diferidas.end() || r > f->second)
                    g.setTextMatrix(r, c,
                                    m_variant.totalesDecimalesConfigurados ? importe(d, -1, false)
                                                                           : importe(d, 2, true).rightJustified(15));
            }
        }
        if (pColorIntercalado && r % 2 == 0) g.setRowBackColor(r, 1, g.Cols() - 1, 0x8000000F);
    }
    if (totales && !columnas.isEmpty()) {
        g.setRows(g.Rows() + 1);
        g.setRow(g.Rows() - 1);
        for (int c : columnas) {
            g.setCol(c);
            g.setTextMatrix(g.Row(), c,
                            m_variant.totalesDecimalesConfigurados ? importe(m_totales[c], -1, false)
                                                                   : importe(m_totales[c], 2, true).rightJustified(15));
            g.setCellBackColor(0xFFFF);
        }
        if (gTotalFinal && !totalesFinales) TotalizadorFinal();
    }
    if (gTotalFinal && totalesFinales) totalesFinales();
    const qint64 ultimo = qint64(filasDatos + 1) + qint64(PaginaActual - 1) * PageSize;
    g.setColWidth(0, g.anchoX(int(QString::number(ultimo).size()) + 1));
    if (pCheckList && g.Rows() > 1) {
        // The marks replace the row numbers, the captions' row and any totals row included.
        g.setColWidth(0, 400);
        const int hasta = m_filasNumeradas < 0 ? g.Rows() : qMin<qint64>(g.Rows(), m_filasNumeradas + 1);
        g.setTextMatrix(0, 0, QStringLiteral("q"));
        g.numerarFilas(hasta - 1, 0, QStringLiteral("q"));
    }
    // The page opens at its first row, in the column the user was on.
    if (g.Rows() > 1) g.setRow(1);
    g.setCol(qBound(qMin(1, g.Cols() - 1), colAntes, g.Cols() - 1));
    if (!m_variant.totalesDecimalesConfigurados)
        LblTotalReg = QStringLiteral("Total Reg: ") + QString::number(hayDatos ? filasDatos : 0);
    g.setRedraw(true);
    emit controlesCambiados();
}

void GridEngine::TotalizadorFinal() {
    MSFlexGrid& g = *MsFlexGrid;
    QStringList titulos = (!gCamposSum.isEmpty()         ? gCamposSum
                           : !pCamposTotalizar.isEmpty() ? pCamposTotalizar
                                                         : QStringLiteral("Importe"))
                              .split(QLatin1Char(','));
    QList<qint64> valores;
    for (int c = 0; c < g.Cols(); ++c)
        for (const QString& t : titulos)
            if (igualTexto(t, g.TextMatrix(0, c))) valores << (m_totales.count(c) ? m_totales.at(c) : 0);
    if (gColorTot == 0) gColorTot = 0xFFFF00;
    if (gOperacion.isEmpty()) gOperacion = QStringLiteral("+");
    if (gColumnaTotalF.isEmpty()) gColumnaTotalF = g.TextMatrix(0, 2);
    const int destino = IndexColGrid(gColumnaTotalF, &g);
    if (destino >= g.Cols()) {
        tv::MostrarError(
            tv::ErrorInfo::make(381, QStringLiteral("Subíndice fuera del intervalo: no hay columna \"%1\"").arg(gColumnaTotalF)));
        return;
    }
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    g.setCol(destino);
    g.setCellBackColor(gColorTot);
    bool primero = true;
    long double acumulado = 0;
    for (qint64 v : valores) {
        const long double x = (long double)v / 10000.0L;
        if (primero) {
            acumulado = x;
            primero = false;
            continue;
        }
        if (gOperacion == QLatin1String("+")) acumulado += x;
        else if (gOperacion == QLatin1String("-")) acumulado -= x;
        else if (gOperacion == QLatin1String("*")) acumulado *= x;
        else if (gOperacion == QLatin1String("/")) {
            if (x == 0) {
                tv::MostrarError(tv::ErrorInfo::make(11, QStringLiteral("División por cero")));
                continue;
            }
            acumulado /= x;
        }
    }
    g.setTextMatrix(g.Row(), destino, primero ? QString() : tv::FmtMoneda(double(acumulado), -1, false));
    if (gLeyendaTot.isEmpty()) gLeyendaTot = QStringLiteral("Saldo");
    const int leyenda = destino <= 1 ? destino + 1 : destino - 1;
    if (leyenda < g.Cols()) {
        g.setCol(leyenda);
        g.setTextMatrix(g.Row(), leyenda, gLeyendaTot);
        g.setCellBackColor(gColorTot);
    }
    if (gPintarFila)
        for (int c = 0; c < g.Cols(); ++c) {
            g.setCol(c);
            g.setCellBackColor(gColorTot);
        }
}

int GridEngine::IndexColGrid(const QString& Titulo, const MSFlexGrid* Grid) {
    for (int c = 0; c < Grid->Cols(); ++c)
        if (igualTextoRecortado(Grid->TextMatrix(0, c), Titulo)) return c;
    return Grid->Cols();
}

void GridEngine::AjustarColumnas() {
    // One pass over the page: the longest text of each column, then one width per column.
    MSFlexGrid& g = *MsFlexGrid;
    for (int c = 1; c < g.Cols(); ++c) {
        if (m_variant.ocultaColumnaID && igualTextoRecortado(g.TextMatrix(0, c), "ID")) {
            g.setColWidth(c, 0);
            continue;
        }
        const int largo = int(g.LargoMaximo(c));
        const int w = g.anchoX(largo) + (largo >= 20 ? -600 : 500);
        g.setColWidth(c, qMax(300, w));
    }
    if (trasAjustarColumnas) trasAjustarColumnas();
}

void GridEngine::inicializa() {
    MsFlexGrid->Clear();
    OrdenSent = 3;
    emit controlesCambiados();
}

void GridEngine::ConfigurarFlexGridModern() {
    MSFlexGrid& g = *MsFlexGrid;
    g.setRow(0);
    g.setCol(0);
}

void GridEngine::CargarPagina(qint32 Cual) {
    if (Cual > UltimaPagina || Cual < 1) return;
    cboPagSelect_Click(Cual - 1);
}

void GridEngine::cmdPrimero_Click() {
    solicitar([this] {
        if (PaginaActual > 1) cboPagSelect_Click(0);
    });
}
void GridEngine::cmdAnterior_Click() {
    solicitar([this] {
        if (PaginaActual > 1) cboPagSelect_Click(PaginaActual - 2);
    });
}
void GridEngine::cmdSiguiente_Click() {
    solicitar([this] {
        if (PaginaActual < UltimaPagina) cboPagSelect_Click(PaginaActual);
    });
}
void GridEngine::cmdUltimo_Click() {
    solicitar([this] {
        if (PaginaActual < UltimaPagina) cboPagSelect_Click(UltimaPagina - 1);
    });
}

void GridEngine::CboRegistros_Click(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (ok) PageSize = n;
    descartarCuenta();
    solicitar([this] {
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::CboRegistros_Enter(const QString& texto) {
    static const QRegularExpression num(QStringLiteral("^\\s*(\\d+)"));
    const auto m = num.match(texto);
    const qint64 v = m.hasMatch() ? m.captured(1).left(10).toLongLong() : 0;
    if (v < 1) {
        tv::MsgBox(QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."), tv::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        PageSize = 1;
    } else if (v > 2000) {
        tv::MsgBox(QStringLiteral("El tamaño de la página en registros no puede superar los 2000 por página."), tv::vbInformation,
                   QStringLiteral("Aviso al Usuario"));
        PageSize = 2000;
    } else {
        PageSize = qint32(v);
    }
    CboRegistros_Click(QString::number(PageSize));
}

void GridEngine::PintarFila(int fila) {
    MSFlexGrid& g = *MsFlexGrid;
    g.setRedraw(false);
    for (int c = 1; c < g.Cols(); ++c) {
        g.setRow(fila);
        g.setCol(c);
        g.setCellBackColor(MSFlexGrid::rgb(192, 192, 192));
    }
    g.setRedraw(true);
}

void GridEngine::DespintarFila(int fila) {
    MSFlexGrid& g = *MsFlexGrid;
    if (fila < 0 || fila >= g.Rows()) return; // a row the grid no longer has paints nothing
    g.setRedraw(false);
    for (int c = 1; c < g.Cols(); ++c) {
        g.setRow(fila);
        g.setCol(c);
        g.setCellBackColor(MSFlexGrid::rgb(255, 255, 255));
    }
    g.setRedraw(true);
}

void GridEngine::CmdCancel_Click() {
    CancelarCarga = true;
    m_runner->cancel();
}

void GridEngine::ImgOrdenAsc_Click() {
    OrdenSent = 1;
    CargarGrid();
}
void GridEngine::ImgOrdenDesc_Click() {
    OrdenSent = 2;
    CargarGrid();
}
void GridEngine::ImgOrdenN_Click() {
    OrdenSent = 0;
    CargarGrid();
}

void GridEngine::Actualizar() {
    descartarCuenta();
    solicitar([this] {
        FiltroBusqueda.clear();
        FiltroValores.clear();
        txtBuscar = kPlaceholder;
        CantRegistros = 0;
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::RecargarPagina() {
    descartarCuenta();
    solicitar([this] {
        m_conservarOrden = true;
        m_filaTrasCarga = MsFlexGrid->Row();
        CantRegistros = 0;
        CancelarCarga = false;
        m_runner->clearCancel();
        iniciarCarga();
        cargarPaginas();
    });
}

void GridEngine::TeclaGrilla(int KeyCode) {
    MSFlexGrid& g = *MsFlexGrid;
    switch (KeyCode) {
    case 34: cmdSiguiente_Click(); break;
    case 33: cmdAnterior_Click(); break;
    case 40:
        m_contadorArriba = 0;
        if (g.Rows() == g.Row() + 1) {
            if (m_contadorAbajo == 1) {
                cmdSiguiente_Click();
                m_contadorAbajo = 0;
            } else ++m_contadorAbajo;
        }
        break;
    case 38:
        m_contadorAbajo = 0;
        if (g.Row() == 1) {
            if (m_contadorArriba == 1) {
                cmdAnterior_Click();
                m_contadorArriba = 0;
            } else ++m_contadorArriba;
        }
        break;
    default: break;
    }
    if (m_variant.corrigeColumnaFlechas && (KeyCode == 39 || KeyCode == 37)) {
        const int paso = KeyCode == 39 ? 1 : -1;
        for (int c = g.Col(); c >= 0 && c < g.Cols(); c += paso)
            if (g.ColWidth(c) < 0 || g.ColWidth(c) > 20) {
                g.setCol(c);
                break;
            }
    }
}

} // namespace tv::grid
