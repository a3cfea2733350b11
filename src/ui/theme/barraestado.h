#pragma once
// The status bar of the main windows and the suite icon.
//
// BarraEstado is the status bar the account card, the account list and the map window carry: seven
// panels, addressed by key for their texts and by position (1 to 7) for their widths:
//   1 "VERSION"  2 "SERVER"  3 "BASEDEDATOS"  4 "USUARIO"  5 "CAJA"  6 (the date)  7 "MENSAJE".
// Widths are in twips, like the bar's Width (15 twips a pixel at 96 dots per inch).
#include <QStatusBar>
#include <QString>

class QLabel;

namespace tv {

class BarraEstado : public QStatusBar {
    Q_OBJECT
public:
    explicit BarraEstado(QWidget* parent = nullptr);
    // The panel of a key (letter case ignored) or of a position 1..7; nullptr when there is none.
    QLabel* panel(const QString& clave) const;
    QLabel* panel(int posicion) const;
    int cantidadPaneles() const { return kPaneles; }
    // The panel's width in twips, as last set.
    double anchoPanel(int posicion) const;
    void setAnchoPanel(int posicion, double twips);
    // The bar's width in twips.
    double Width() const;
    static double twipsPorPixel(const QWidget* w);

private:
    static constexpr int kPaneles = 7;
    QLabel* m_paneles[kPaneles] = {};
    double m_anchos[kPaneles] = {};
};

// The program's version, as the first panel shows it: "V.1.0.598".
QString versionPrograma();

// Fills the bar with the connection data (server, user, database, cash register, version) the
// first time; later calls only change the message. Makes sure the current cash register exists
// in V_TA_Cajas.
void CargarBarraEstado(BarraEstado& barra, const QString& mensaje);
// Gives the window the suite icon when it has none of its own.
void AsignarIconoYBarra(QWidget& ventana);

} // namespace tv
