#pragma once
// TBarRep: the five-command toolbar a report window stands on (screen, printer, consult, message,
// close). It tells its host which command was chosen through `click`, with the command's name in
// capitals; the host decides what each one does. The bar is drawn by the program's own command
// bar (UtilLum) with the icons of the strip the Windows user's style picks.
//
// Each command has an enabled and a visible switch, and `Enabled` is a master switch over the five
// enabled ones; the host keeps the eleven in its saved properties (ReadProperties /
// WriteProperties), each with the default True.
#include "controls/propertybag.h"
#include <QString>
#include <QVariant>
#include <QWidget>

class UtilLum;

namespace tv {

class TBarRep : public QWidget {
    Q_OBJECT
public:
    explicit TBarRep(QWidget* parent = nullptr);
    ~TBarRep() override;

    // Command ids, as the buttons stand on the bar: 2, 3, 4, 1, 5.
    enum Comando { kMensaje = 1, kPantalla = 2, kImpresora = 3, kConsultar = 4, kCerrar = 5 };

    int Theme() const { return m_theme; }
    void setTheme(int New_Theme);

    QVariant MensajeEnabled() const { return m_mensajeEnabled; }
    void setMensajeEnabled(const QVariant& vNewValue);
    QVariant PantallaEnabled() const { return m_pantallaEnabled; }
    void setPantallaEnabled(const QVariant& vNewValue);
    QVariant ImpresoraEnabled() const { return m_impresoraEnabled; }
    void setImpresoraEnabled(const QVariant& vNewValue);
    QVariant ConsultaEnabled() const { return m_consultaEnabled; }
    void setConsultaEnabled(const QVariant& vNewValue);
    QVariant CerrarEnabled() const { return m_cerrarEnabled; }
    void setCerrarEnabled(const QVariant& vNewValue);
    QVariant Enabled() const { return m_enabled; }
    void setEnabled(const QVariant& vNewValue);
    QVariant MensajesVisible() const { return m_mensajesVisible; }
    void setMensajesVisible(const QVariant& vNewValue);
    QVariant PantallaVisible() const { return m_pantallaVisible; }
    void setPantallaVisible(const QVariant& vNewValue);
    QVariant ImpresoraVisible() const { return m_impresoraVisible; }
    void setImpresoraVisible(const QVariant& vNewValue);
    QVariant consultarVisible() const { return m_consultarVisible; }
    void setconsultarVisible(const QVariant& vNewValue);
    QVariant CerrarVisible() const { return m_cerrarVisible; }
    void setCerrarVisible(const QVariant& vNewValue);

    // A key of the host (Windows key codes): F10, F4, F5, F3 and Esc raise `click` for their
    // command while its button is enabled, shown or not.
    void KeyAnalisis(int& KeyCode);

    // The host's saved values (a missing name reads True) and the values as the host keeps them.
    void ReadProperties(const PropertyBag& PropBag);
    void WriteProperties(PropertyBag& PropBag) const;

    // The strip the style picked ("REPORTEB.bmp"...) and the file it was read from (the program's
    // folder, else the built-in strip of that name).
    const QString& ArchivoIconos() const { return m_archivoIconos; }
    const QString& OrigenIconos() const { return m_origenIconos; }
    // The strip of a style value, compared exactly as read.
    static QString ArchivoDeEstilo(const QString& estilo);

    // The bar, for the host's look and for tests: along the top edge or the left one.
    UtilLum* barra() const { return m_barra; }
    bool BarraArriba() const;
    // Whether the button of a command is enabled and shown now.
    bool BotonHabilitado(int comando) const;
    bool BotonVisible(int comando) const;
    // A click on the button of a command, as the pointer gives it.
    void PulsarBoton(int comando);

signals:
    void click(QString& BTag);
    // A property changed (its name as the host stores it).
    void PropertyChanged(const QString& PropertyName);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void fijar(bool& campo, const QVariant& v, const char* nombre);
    void CargarIconos();
    void Actualizar();
    void Orientar();
    void Pulsado(const QString& tag);

    UtilLum* m_barra = nullptr;
    int m_theme = 0;
    bool m_mensajeEnabled = true, m_pantallaEnabled = true, m_impresoraEnabled = true, m_consultaEnabled = true,
         m_cerrarEnabled = true, m_enabled = true, m_mensajesVisible = true, m_pantallaVisible = true, m_impresoraVisible = true,
         m_consultarVisible = true, m_cerrarVisible = true;
    QString m_archivoIconos, m_origenIconos;
};

} // namespace tv
