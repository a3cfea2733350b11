#pragma once
// The list consult window: every column of one query in a report list with a search box above
// each column; type-ahead, F5 narrowing, sorting, ticks, quantities, the missing-stock report and
// the start of the program that maintains the table. The service shows it modally and reads the
// results back from the public members.
#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

namespace db {
class Recordset;
}

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- the call contract ----
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString sql;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QVariant ValorDevuelto = QString();
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = true;
    std::optional<QStringList> Valores;
    std::optional<QStringList> Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // ---- controls ----
    QPushButton* CmdNuevo;
    QLabel* Label1;
    QPushButton* CmdTodos;
    QWidget* picFields;
    QList<QComboBox*> CmbSearch;
    QTreeWidget* ListView1;
    QScrollBar* HScroll1;
    QFrame* Frame1;
    QPushButton* CmdAceptar;
    QPushButton* CmdCancelar;
    QPushButton* CmdNueva;

    // The load: runs on the first show, and again after F5, a new search and a date sort.
    void Form_Load();
    bool cargada() const { return m_cargada; }
    // Accept, Cancel or the close box ended the window.
    bool respondida() const { return m_respondida; }
    // The unload the service runs after reading the results.
    void Form_Unload();

    void CalcularAncho();
    // Adds every row of the record set of the page being read to the list; the window passes 1
    // and 0, which change nothing.
    void Leer(int Cdesde, int Cuantas);
    // The rows come a page at a time: the first page with the load, the next one when the list is
    // scrolled to its end, and the rest when the user asks for something that needs every row
    // (a search text no loaded row begins with, "&Marcar", a header click). Returns whether rows
    // were added.
    bool leerPagina();
    void leerTodo();
    bool quedanFilas() const { return m_masFilas; }
    // Rows per page; at least as many as a maximised list shows.
    static constexpr int kFilasPorPagina = 100;
    // The service unticks what the defaults ticked before it shows the window in check mode;
    // pages read after that come unticked too.
    void quitarMarcasIniciales();
    void Encolumnar();
    void OrdenarPorFecha(const QString& Cual);
    // 0-based list index + 1 of the first item whose column Clave begins with QueValor; 0 when none.
    int Busqueda(int Clave, const QString& QueValor);
    // 1-based position of the column captioned Columna (trimmed, case ignored); 0 when none.
    int IndiceColumna(const QString& Columna);
    void ProcedimientoVacio(const QVariant&) {}

    // Handlers, public so tests and the service can drive them as the events would.
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdNueva_Click();
    void CmdTodos_Click();
    void CmdNuevo_Click();
    void NuevaBusquedaF5(int k);
    // Enter in search box k: the row the type-ahead chose; with none, the typed text is looked up
    // on the server as F5 does. One row found is taken; several stay listed with the first chosen;
    // none is told and the window stays as it was, the text kept.
    void AceptarBusqueda(int k);
    void ListView1_ColumnClick(int column);
    bool ReportarFaltante(); // F12

    QString tablaConsulta() const { return m_tabla; }
    QString primeraConsulta() const { return m_primera; }
    int cajaActiva() const { return m_activa; }
    // Twips of the width file per pixel of the screen.
    static constexpr double kTwipsPorPixel = 15.0;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void LeerAnchosColumnas();
    void GrabarAnchosColumnas();
    void asegurarCajas(int n);
    void busquedaCaja(int k);
    // The first row becomes the chosen one, unless a search box holds a text.
    void elegirPrimera();
    bool teclaLista(QKeyEvent* k);
    void sumarCantidad(QTreeWidgetItem* it, double delta, const char* formato);
    QString valorEn(QTreeWidgetItem* it, int columna1) const;
    QString valorColumna(QTreeWidgetItem* it, const QString& caption);
    void ordenarLista();

    bool m_cargada = false;
    bool m_cargando = false;
    QString m_primera; // the query of the first load
    QString m_base;    // the query without its trailing order/group part
    QString m_cola;    // that part
    QString m_tabla;   // the word after the first "from"
    bool m_articulos = false;
    int m_activa = 0;
    int m_columnaOrden = 0;
    Qt::SortOrder m_orden = Qt::AscendingOrder;
    bool m_ordenPropio = false;
    db::Recordset* m_rs = nullptr; // the record set of the page being read
    // Paging: the query without its TOP and ORDER BY, its own order terms and its row limit
    // (-1: none). A query that cannot be paged safely is read whole (m_paginada false).
    bool abrirPagina(db::Recordset& rs, qint64 desde, qint64 cuantas, bool desempate);
    QString ordenPaginas(bool desempate) const;
    void completarVista();
    bool m_paginada = false;
    QString m_cuerpo;
    QString m_ordenConsulta;
    qint64 m_tope = -1;
    qint64 m_leidas = 0;
    bool m_masFilas = false;
    int m_campos = 0;
    QStringList m_nombresCampos;
    bool m_marcasIniciales = true;
    bool m_leyendo = false;
    bool m_respondida = false;
    QWidget* m_marco; // clips picFields, which the scroll bar moves sideways
};

} // namespace tv
