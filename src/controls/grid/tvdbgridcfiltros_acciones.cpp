/*
 * Handles the row marks and the actions that use them. Clicks and the mark button flip column 0
 * between "q" and "þ", and the grid text is the only place a mark is kept. CrearAux reads those
 * marks back, writes the ticked codes under a fresh batch and keeps its number in m_lote, which
 * IniciarMapa then hands to the map program, so CrearAux has to succeed first. The picture helpers
 * at the end stand apart and touch no grid state.
 */
#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/grid/tvdbgridcfiltros_p.h"
#include "controls/grid/auxmaps.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace tv::grid {

using namespace cfiltros;

// ---- actions ---------------------------------------------------------------------------------

void TvDbGridCFiltros::CargarCombo() {
    // Set before the early return, so the search box gets its prompt even when the list is neither
    // customers nor suppliers.
    ponerIndicacion(m_txtBuscar);
    if (!Cliente && !Proveedor) return;
    // Clearing first lets this run again without doubling entries. Cliente wins when both flags
    // are set. "Ver Mapa" lands at index 2 for customers and 1 for suppliers, so an action can't
    // be told by its index alone.
    m_cmbAccion->clear();
    m_cmbAccion->addItem(QString());
    if (Cliente) m_cmbAccion->addItem(QStringLiteral("Enviar invitacion al Portal"));
    m_cmbAccion->addItems({QStringLiteral("Ver Mapa"), QStringLiteral("Enviar Mensaje")});
    if (Cliente)
        m_cmbAccion->addItems({QStringLiteral("Imprimir Guia Transporte"), QStringLiteral("Imprimir Sobre"),
                               QStringLiteral("Asignar Vendedor"), QStringLiteral("Asignar Zona"),
                               QStringLiteral("Aumentar Valores de Facturacion automatica"),
                               QStringLiteral("Agregar concepto Facturacion Automatica"), QStringLiteral("Lugar De Entrega")});
    else
        m_cmbAccion->addItems({QStringLiteral("Asignar Retencion Ganancias"), QStringLiteral("Asignar Retencion Ingresos Brutos"),
                               QStringLiteral("Asignar Retencion Ingresos SUSS"), QStringLiteral("Asignar Motivo De Compra"),
                               QStringLiteral("Asignar Categoria"), QStringLiteral("Asignar Clasificacion"),
                               QStringLiteral("Asignar Imputacion")});
}

// Starts at 1 to skip the check column. A miss gives Cols(), one past the last column, not the -1
// of IndexColGrid, so compare with Cols() before indexing.
int TvDbGridCFiltros::queCol(const QString& Nombre) const {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    for (int c = 1; c < g.Cols(); ++c)
        if (igualTextoRecortado(g.TextMatrix(0, c), Nombre)) return c;
    return g.Cols();
}

bool TvDbGridCFiltros::CrearAux() {
    const MSFlexGrid& g = *m_engine->MsFlexGrid;
    const int clave = queCol(ClavePrimaria);
    QVariantList codigos;
    // Rows past the page's data hold totals, so the scan stops at this count.
    const int datos = int(m_engine->valoresPagina().size());
    if (clave < g.Cols())
        for (int r = 1; r <= datos && r < g.Rows(); ++r)
            if (marcada(g.TextMatrix(r, 0))) codigos << g.TextMatrix(r, clave);
    // A key column that isn't in the grid also ends here, since no code was gathered.
    if (codigos.isEmpty()) {
        tv::MsgBox(QStringLiteral("No hay cuentas marcadas: marque las cuentas que quiere ver en el mapa."), tv::vbInformation,
                   QStringLiteral("Mapa"));
        return false;
    }
    if (!nombreSeguro(Tabla)) {
        tv::MsgBox(QStringLiteral("La lista no tiene una tabla de cuentas valida."), tv::vbExclamation, QStringLiteral("Mapa"));
        return false;
    }
    const QString lote = NuevoLoteMapa();
    if (!LlenarAuxMaps(conexion(), Tabla, codigos, tv::session().gUsuarioLogeado, lote)) return false;
    // Replaced only after the write succeeded; a failed attempt leaves the previous batch in
    // force.
    m_lote = lote;
    return true;
}

QString TvDbGridCFiltros::programaMapas() { return ProgramaMapas(); }

bool TvDbGridCFiltros::IniciarMapa() { return IniciarProgramaMapas(m_lote); }

// Inverts each data row instead of ticking them all: q, þ, q becomes þ, q, þ. Any text other than
// "q", an empty cell included, turns into "q".
void TvDbGridCFiltros::cmdMarcarDesmarcar_Click() {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    const int datos = int(m_engine->valoresPagina().size());
    for (int r = 1; r <= datos && r < g.Rows(); ++r)
        g.setTextMatrix(r, 0,
                        g.TextMatrix(r, 0).compare(QLatin1String("q"), Qt::CaseInsensitive) == 0 ? QStringLiteral("þ")
                                                                                                 : QStringLiteral("q"));
}

void TvDbGridCFiltros::MSFlexGrid1_Click(int mouseRow, int mouseCol) {
    MSFlexGrid& g = *m_engine->MsFlexGrid;
    // Taken before painting, which may move the grid's current cell; the cell is put back
    // afterwards.
    const int fila = g.Row(), col = g.Col();
    if (mouseRow > 0) {
        if (prevRow != -1) DespintarFila(prevRow);
        PintarFila(fila);
        prevRow = fila;
        g.setRow(fila);
        g.setCol(col);
    }
    if (pCheckList && mouseCol == 0) {
        auto invertir = [&g](int r) {
            g.setTextMatrix(r, 0,
                            g.TextMatrix(r, 0).compare(QLatin1String("q"), Qt::CaseInsensitive) == 0 ? QStringLiteral("þ")
                                                                                                     : QStringLiteral("q"));
        };
        // Marks belong to the data rows: the captions' row and the totals rows keep theirs.
        const int datos = int(m_engine->valoresPagina().size());
        // The choice follows the grid's current row, not mouseRow: row 0 inverts the whole page, a
        // data row only itself.
        if (fila != 0) {
            if (fila <= datos) invertir(fila);
        } else {
            for (int r = 1; r <= datos && r < g.Rows(); ++r) invertir(r);
        }
    }
    // Must follow the restored row and column, because these setters act on the current cell.
    if (m_engine->pPintaFilaSel && fila > 0) {
        g.setCellBackColor(MSFlexGrid::rgb(0, 255, 255));
        g.setCellFontBold(true);
    }
    // Raised last, so listeners find marks and painting already updated.
    raise("MsFlexGridClick");
    emit MsFlexGridClick();
}

// ---- pictures --------------------------------------------------------------------------------

void TvDbGridCFiltros::AjustarProporcion(float w, float h, float W, float H, float& anchoFinal, float& altoFinal) {
    // Sets side a to the limit and scales b by the same ratio; a zero side gives ratio 0 instead
    // of dividing by zero.
    auto reducir = [](float& a, float& b, float limite) {
        const float p = a > 0 ? b * 100.0f / a : 0.0f;
        a = limite;
        b = a * p / 100.0f;
    };
    // May take two passes: 300x200 into 100x50 first becomes 100x66.7, still too tall, then 75x50.
    // A picture that already fits leaves at once, unenlarged.
    for (;;) {
        if (w <= W && h <= H) break;
        if (w <= W || (w > W && h > H && w < h)) reducir(h, w, H);
        else reducir(w, h, W);
    }
    anchoFinal = w;
    altoFinal = h;
}

void TvDbGridCFiltros::Escalar_Imagen(const QPixmap& Img1, QLabel* Destino) {
    if (Img1.isNull() || !Destino) return;
    float w = 0, h = 0;
    AjustarProporcion(float(Img1.width()), float(Img1.height()), float(Destino->width()), float(Destino->height()), w, h);
    // The canvas has the label's full size, so the margins around the centred picture stay
    // transparent.
    QPixmap lienzo(Destino->size());
    lienzo.fill(Qt::transparent);
    QPainter p(&lienzo);
    p.drawPixmap(QRectF((Destino->width() - w) / 2, (Destino->height() - h) / 2, w, h), Img1, Img1.rect());
    p.end();
    Destino->setPixmap(lienzo);
}

} // namespace tv::grid
