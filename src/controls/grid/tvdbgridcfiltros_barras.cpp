#include "controls/grid/tvdbgridcfiltros.h"
#include "controls/grid/tvdbgridcfiltros_p.h"
#include "controls/toolbar/utillum.h"
#include "controls/grid/vistas/frmfiltro.h"
#include "common/export/modexportarexcel.h"
#include "common/scripts/consultasegura.h"
#include "common/windows/dll_display.h"
#include "data/session.h"
#include "platform/msgbox.h"
#include <QComboBox>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace tv::grid {

using namespace cfiltros;

namespace {

// The colour the filter bar takes from the first bar's theme.
QColor colorDeTema(int tema) {
    switch (tema) {
    case 1: return QColor(96, 138, 204);
    case 2: return QColor(42, 42, 42);
    case 3: return QColor(160, 155, 135);
    case 4: return QColor(135, 133, 150);
    case 5: return QColor(122, 122, 122);
    default: return QColor(42, 42, 42);
    }
}

} // namespace

// ---- command bars ----------------------------------------------------------------------------

void TvDbGridCFiltros::configurarBarra(UtilLum* b) {
    b->InitProperties();
    b->setSoloTitulo(false);
    b->setHorizontal(true);
    b->setModoHorizontal(true);
    b->setAutoOrientacion(false);
    b->setHorizontalStartPad(0);
    b->setHorizontalGap(0);
    b->setButtonGap(0);
    b->setShowCaptions(false);
    b->setTopBotones(150);
    b->setTamanoIcono(45);
    b->setItemHeight(570);
    b->setNormalBackColor(int(MSFlexGrid::rgb(42, 42, 42)));
    b->setActiveBackColor(int(MSFlexGrid::rgb(59, 59, 59)));
    b->setActiveBarColor(int(MSFlexGrid::rgb(204, 204, 204)));
    b->ClearItems();
}

void TvDbGridCFiltros::CargarUtillum() {
    UtilLum* b = m_utilLum[0];
    // One layout for the whole set-up, not one for each property and button.
    b->IniciarActualizacion();
    configurarBarra(b);
    for (const char* t : {"Recargar", "AjustesCol", "excel", "Nuevo", "Editar", "Eliminar", "Mapa", "Salir"}) {
        const QString tag = QString::fromLatin1(t);
        const QString caption = tag == QLatin1String("AjustesCol") ? QStringLiteral("Ajustar")
                                : tag == QLatin1String("excel")    ? QStringLiteral("Exportar")
                                                                   : tag;
        b->AddItem(tag, caption);
    }
    b->TerminarActualizacion();
    ajustarBarraATitulos(b);
    PrepararUtilLum(2);
    PrepararUtilLum(5);
    colorTema();
    for (bool& v : m_visibles) v = true;
}

void TvDbGridCFiltros::colorTema() {
    const QColor c = colorDeTema(m_utilLum[0]->Theme());
    const QString fondo = c.name();
    const QString letra = QStringLiteral("#F0F0F0"); // the button-face colour
    m_filtros->setStyleSheet(QStringLiteral("QFrame#FrmFiltros1 { background: %1; }"
                                            "QLabel { color: %2; background: %1; }"
                                            "QComboBox#cboVista, QComboBox#cmbAccion, QLineEdit#txtBuscar"
                                            " { background: %1; color: %2; border: 1px solid #808080; padding: 1px 3px; }"
                                            // The open lists are drawn by the platform on its own light
                                            // background: dark letters there, whatever the bar's colour.
                                            "QComboBox#cboVista QAbstractItemView, QComboBox#cmbAccion QAbstractItemView"
                                            " { background: white; color: black; selection-background-color: %1;"
                                            " selection-color: %2; }")
                                 .arg(fondo, letra));
}

// The program's icon set has no pictures for most of these commands, and their captions in
// 70-pixel item boxes were cut ("Recar...", "Expor..."): the bars show their items as titles, each
// as wide as its text, on one row, and take the width that needs.
void TvDbGridCFiltros::ajustarBarraATitulos(UtilLum* b) {
    b->setSoloTitulo(true);
    b->setFixedSize(qMax(40, b->AnchoParaFilas(1)), 52);
}

void TvDbGridCFiltros::PrepararUtilLum(int indice) {
    if (indice < 2 || indice > 5 || m_barraLista[indice - 1]) return;
    UtilLum* b = m_utilLum[indice - 1];
    b->IniciarActualizacion();
    configurarBarra(b);
    switch (indice) {
    case 2: b->AddItem(QStringLiteral("Ajustes1"), QStringLiteral("Ajustes")); break;
    case 3: b->AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar")); break;
    case 4:
        b->AddItem(QStringLiteral("Ejecutar"), QStringLiteral("Ejecutar"));
        b->AddItem(QStringLiteral("Cerrar1"), QStringLiteral("Cerrar"));
        break;
    case 5: b->AddItem(QStringLiteral("Buscar"), QStringLiteral("Buscar")); break;
    default: break;
    }
    b->TerminarActualizacion();
    ajustarBarraATitulos(b);
    m_barraLista[indice - 1] = true;
}

void TvDbGridCFiltros::AcomodarBotones(const QString& Tag, bool valor) {
    try {
        m_utilLum[0]->SetItemVisible(Tag, valor);
        // The bar is as wide as its shown titles: a hidden one gives its room back to the row.
        ajustarBarraATitulos(m_utilLum[0]);
    } catch (...) {}
}

void TvDbGridCFiltros::UtilLum1_click(const QString& BTag) {
    const QString t = BTag.trimmed();
    GridEngine& e = *m_engine;
    if (igualTextoRecortado(t, QStringLiteral("recargar"))) {
        e.Actualizar();
    } else if (igualTextoRecortado(t, QStringLiteral("AjustesCol"))) {
        AjustarColumnas();
        raise("ColumnasAjustadas");
        emit ColumnasAjustadas();
    } else if (igualTextoRecortado(t, QStringLiteral("excel"))) {
        QString consulta = e.SqlExportar.trimmed().isEmpty() ? QString(e.sql).replace(QLatin1Char('|'), QLatin1Char(','))
                                                             : e.SqlExportarTexto();
        if (consulta.trimmed().isEmpty()) return;
        tv::ModExportarExcel::ExportarRecordsetExcel(consulta, true, QString(), QString(), QString(), nullptr, 0, QString());
    } else if (igualTextoRecortado(t, QStringLiteral("Mapa"))) {
        if (CrearAux()) IniciarMapa();
    } else {
        raise("ImagenClick");
        emit ImagenClick(BTag);
    }
}

void TvDbGridCFiltros::UtilLum2_click(const QString& BTag) {
    if (!igualTextoRecortado(BTag, QStringLiteral("Ajustes1"))) return;
    m_cboVista->setEditText(kConfigurar);
    ProcesaFiltros();
}

// The editors' bars are answered by the editors themselves; these pass a click on to them.
void TvDbGridCFiltros::UtilLum3_click(const QString& BTag) { emit frmFiltro()->UtilLum3->click(BTag); }

void TvDbGridCFiltros::UtilLum4_click(const QString& BTag) { emit frmEditar()->UtilLum4->click(BTag); }

void TvDbGridCFiltros::Image1_Click() {
    raise("ImagenClick");
    emit ImagenClick(QStringLiteral("Salir"));
}

void TvDbGridCFiltros::cmdEjecutarSql_Click() { frmEditar()->cmdEjecutarSql->click(); }

QTextEdit* TvDbGridCFiltros::txtSql() const { return frmEditar()->txtSql; }
QListWidget* TvDbGridCFiltros::lstSeleccionados() const { return frmFiltro()->lstSeleccionados; }

void TvDbGridCFiltros::loadUserQuery(const QString& consulta) {
    // Refuse before anything changes when the read-only guard cannot start (a transaction open).
    {
        tv::SoloLectura g(tv::session().gDB->gCnn(), 60);
        if (!g.activa()) {
            tv::MsgBox(g.error());
            return;
        }
    }
    tv::gCartel().CartelInicio(QStringLiteral("Cargando Datos"), 0);
    bool cancelado = false;
    tv::gCartel().CartelMostrar(cancelado, QStringLiteral("Cargando Datos"),
                                QStringLiteral("Vista: ") + m_cboVista->currentText());
    m_engine->runner().setSoloLectura(true);
    m_engine->sql = consulta;
    m_engine->PageSize = 2000;
    m_engine->Columnas = true;
    AjustarColumnas();
    LoadTvDBGrid();
    tv::gCartel().CartelCerrar();
}

void TvDbGridCFiltros::EditarVista() { frmFiltro()->EditarVista(m_cboVista->currentText()); }

} // namespace tv::grid
