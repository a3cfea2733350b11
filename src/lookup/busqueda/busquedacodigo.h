#pragma once
// BusquedaCodigo: the type-ahead look-up that a data-entry window keeps hidden and shows over the
// coded box being typed in (Rt_BusquedaCodigo places it). It lists the codes of the box's table
// that match what is typed, shows a month calendar for date boxes, and can add a missing code row.
// When the user picks (or accepts the typed text, or dismisses it) it stores the code in `codigo`
// and raises CodigoSeleccionado; the host writes the code into its box and hides the control.
//
// The control keeps a database connection of its own, opened from the host's connection text.
// Searches run on a thread of the control's own on that connection, a short pause after the last
// key, so typing stays fluid on large tables: a newer search cancels the one still running and
// the list shows only the newest result. Everything else (settings, rights, quick add) runs on
// the window's thread, after the search thread has let go of the connection.
//
// Sizes and positions the routines speak of are twips (1440 per inch; 15 per pixel at 96 dpi).
#include "platform/db/types.h"
#include "platform/util.h"
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace tv {

namespace db {
class Connection;
class Recordset;
} // namespace db

// The type-ahead's statement for the text typed, over a table of codes and descriptions, the
// matches in description order: the words typed may stand apart in the text found, and the text
// travels as a value. Accounts (the customer and supplier views, the chart) go through their
// search indexes on each backend.
struct SentenciaBusqueda {
    QString sql;
    QVariantList parametros;
};
SentenciaBusqueda sentenciaBusqueda(db::Backend motor, const QString& tabla, const QString& campoDescripcion,
                                    const QString& campoCodigo, const QString& filtroAdicional, const QString& buscar);
// The search run on `c` as the look-up runs it, its values bound: the description and the code of
// each match in the statement's order. A table or column that does not exist, or a cancelled
// search, gives none; the connection's errors are left cleared.
QList<QPair<QString, QString>> filasBusqueda(db::Connection& c, const SentenciaBusqueda& b);

class BusquedaCodigo : public QWidget {
    Q_OBJECT
public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);
    ~BusquedaCodigo() override;

    // ---- public variables ----
    QString Buscar;                       // text to search for; emptied by every search
    QString TextoIngresado;               // what stood in the control's box at the last search
    QString codigo;                       // the code picked
    QString CodigoNoConfirmado;           // the control's box text at its last change
    QString CodigoAnt;                    // the host box's text before the look-up opened
    QString idLista;                      // a price list: the search lists the articles of that list
    QString Cuenta;                       // the account of the telephone look-up and of maintenance rows
    QString Usuario;                      // limits customers and suppliers to that user's seller
    bool DeshabilitarBCArticulos = false; // the article look-up is switched off
    bool DeshabilitarBCTodos = false;     // every look-up is switched off

    // ---- properties ----
    QString gConnString() const { return m_connString; }
    void setGConnString(const QString& v) { m_connString = v; }
    QString ConnString() const { return m_connString; }
    void setConnString(const QString& v) { m_connString = v; }
    QString Tabla() const { return m_tabla; }
    void setTabla(const QString& v) { m_tabla = v; }
    long SelStartInicial() const { return m_selStartInicial; }
    void setSelStartInicial(long v) { m_selStartInicial = v; }

    // ---- methods ----
    // Quick add is offered for the current table (and the width of its new codes is set).
    bool AltaDisponible();
    // Prepares the control for the table named by a box's tag; true when it has a look-up.
    bool BusquedaDisponible(const QString& TB);
    void CargarCalendario();
    void AbrirConexion();
    // Starts the search for Buscar over Tabla; the list fills when its rows arrive.
    void Busqueda();
    void ObtieneCodigo(bool DesdeTxt);
    int TratamientoErrores(const ErrorInfo& CodErr, const QVariant& Botones = QVariant(), const QVariant& Rutina = QVariant());
    // A numeric code right-aligned in the width (Largo, else its own length); other codes trimmed.
    QString FmtLeerCodigo(const QString& codigo, const QVariant& Largo = QVariant());
    QString FieldVal(const QVariant& recFieldVal);
    // The date mask of the control's box (boxes whose tag is not "FECHA" are left alone).
    void ClsDatosOk(QLineEdit* Textos, qint16& KeyAscii);
    qint16 IndCaption(const QString& Caption);
    void CargarMesAño();
    void ArmarAlmanaque(const QVariant& Mes, const QVariant& año);
    void Seleccionar(qint16 DIA, bool Asignar = false);
    static QString NombreMes(qint16 Nromes);
    static qint16 Nromes(const QString& NombreMes);
    static qint16 CantidadDeDiasDelmes(const QVariant& Mes, const QVariant& año);
    QString sp_Cfg(const QString& Campo, QString& ValorAux);
    QString sp_Cfg(const QString& Campo) {
        QString aux;
        return sp_Cfg(Campo, aux);
    }

    // Waits for the search in course (and runs one that the typing pause still holds back), so
    // that the list shows the rows of what was typed. The Enter rule waits the same way.
    void esperarBusqueda();
    // Quick add: the click of the "+" image.
    void imgMas_Click();

    // ---- constituents (what the host and the tests reach) ----
    QLineEdit* TxtBusqueda = nullptr;
    QListWidget* LstBusqueda = nullptr;
    QLabel* IMGOK = nullptr;
    QLabel* imgMas = nullptr;
    QLabel* ImgX = nullptr;
    QFrame* Calendar = nullptr;
    QComboBox* CmbMes = nullptr;
    QComboBox* CmbAño = nullptr;
    QList<QPushButton*> OptDia; // 42 day cells, Sunday first, six rows
    QList<QLabel*> LblDesc;     // the day initials

    bool Conectado() const { return m_conectado; }
    QString CampoDescripcion() const { return m_campoDescripcion; }
    QString CampoCodigo() const { return m_campoCodigo; }
    QString FiltroAdicional() const { return m_filtroAdicional; }
    qint16 LargoCodigo() const { return m_largoCodigo; }
    // The code and the description a list line stands for (whole, whatever their length).
    static QString codigoDeLinea(const QListWidgetItem* item);
    static QString descripcionDeLinea(const QListWidgetItem* item);

    // Pause between the last key and the search, in milliseconds.
    static constexpr int kPausaBusqueda = 150;
    // Twips per pixel of this control's screen.
    double twipsPorPixel() const;

signals:
    void CodigoSeleccionado();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Trabajo {
        quint64 generacion = 0;
        QString sql;
        QVariantList parametros;
    };
    struct Resultado {
        quint64 generacion = 0;
        QList<QPair<QString, QString>> filas; // description, code
        bool aplicado = true;
    };
    // The connection, for a statement on the window's thread: a search in course is cancelled
    // and waited for first.
    class UsoConexion;

    void armarControles();
    void armarCalendario();
    void EstiloControles();
    void reubicar();
    int px(double twips) const;
    void TxtBusqueda_Change();
    void TxtBusqueda_KeyPress(QKeyEvent* e);
    void LstBusqueda_Click();
    void IMGOK_Click();
    void ImgX_Click();
    void OptDia_Click(int index);
    void OptDia_DblClick(int index);
    void CmbMes_Click();
    void escribirTexto(const QString& texto);
    // The box holds a whole code of the list's lines (the search in course waited for).
    bool codigoEscrito();
    void aplicarResultado();
    void hiloBusqueda();
    void encolar(Trabajo t);
    void descartarBusqueda();
    // First pass of the table rules; false when no rule knows the name.
    bool reglaTabla(const QString& TB);
    void reglaVendedor();
    // The rights the current user needs for a quick add in Tabla (empty: none offered).
    QString tareaAlta();
    QString siguienteCodigo(db::Connection& c, bool* ok);
    bool escribirCompanias(db::Connection& c, const QString& nuevo);

    QString m_connString;
    QString m_tabla;
    long m_selStartInicial = 0;
    QString m_campoDescripcion;
    QString m_campoCodigo;
    QString m_filtroAdicional;
    bool m_saltarBusqueda = false;
    bool m_conectado = false;
    qint16 m_largoCodigo = 0;
    bool m_almanaqueListo = true;
    std::unique_ptr<db::Connection> m_cnn;
    Util m_util;
    QButtonGroup* m_dias = nullptr;
    QTimer* m_pausa = nullptr;

    // The search thread and what it shares with the window's thread.
    std::mutex m_mx; // guards the fields below
    std::condition_variable m_cv;
    std::optional<Trabajo> m_pendiente;
    bool m_ocupado = false;
    bool m_parar = false;
    quint64 m_generacion = 0; // of the newest search asked for (window's thread)
    Resultado m_resultado;
    std::mutex m_cnnMx; // held by whoever runs a statement on m_cnn
    std::thread m_hilo;
};

} // namespace tv
