#pragma once
// The map contact picker: the accounts and branches that can go on a map (VT_PARA_MAPAS) in the
// paged grid, with the current row highlighted, and the grid's commands: "Agregar al Mapa" sends
// every row of the page to the map window's list, "Config" runs the suite's query configurator
// and reloads, "Salir" closes. Opened modeless beside the map window; one instance.
#include <QWidget>

namespace tv {

namespace grid {
class MSFlexGrid;
class TvDbGridM;
} // namespace grid

class FrmPrincipalMapas : public QWidget {
    Q_OBJECT
public:
    explicit FrmPrincipalMapas(QWidget* parent = nullptr);
    ~FrmPrincipalMapas() override;

    grid::TvDbGridM* TvDbGridM1() const { return m_grid; }

    // Sets the grid up and loads it.
    void CargarDatos();
    // The first column whose caption (row 0), trimmed, equals the trimmed title, case ignored;
    // the column count when none.
    static int IndexCol(const QString& Titulo, const grid::MSFlexGrid& Grid);
    // A province code becomes its name ("Buenos Aires, Argentina" when unknown, "Buenos Aires"
    // when empty); the federal capital's abbreviations become its full name.
    static void ValidaLocalidad(QString& Localidad, QString& Provincia);

    // ---- the grid's events ----
    void TvDbGridM1_MSFlexGridRowColChange();
    void TvDbGridM1_MsFlexGridSelChange();
    void TvDbGridM1_MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void TvDbGridM1_Toolbar3Click(const QString& Key);

    // The two highlight modes (nothing turns them on): a row change toggles the row's highlight;
    // a row change does nothing and a selection change highlights the rows up to the selection's end.
    bool modoAlternar = false;
    bool modoRango = false;

    // The sending of "Agregar al Mapa": every data row of the page, from the first, to the map
    // list, the highlight following, until the banner's cancel. Returns the rows handed over, -1
    // when the view lacks the code or branch column (said through the error reporter).
    int AgregarFilasAlMapa();
    // The rows handed to the map list by the last "Agregar al Mapa".
    int enviadas() const { return m_enviadas; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void agregarAlMapa();
    void configurar();
    void pintarFila(int fila, bool seleccionada);

    grid::TvDbGridM* m_grid;
    bool m_enCambio = false;     // the row-change handler is running
    bool m_configurando = false; // the configurator runs: one at a time
    int m_filaResaltada = -1;
    int m_enviadas = 0;
};

// The one instance, loaded on first use.
FrmPrincipalMapas& frmPrincipalMapas();
bool frmPrincipalMapasCargada();
void descargarFrmPrincipalMapas();

} // namespace tv
