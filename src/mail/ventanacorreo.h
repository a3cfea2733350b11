#pragma once
// The window of a mail form: made, with the form's load run on it, the first time anything of it
// is touched; deleted at the form's unload and made afresh by the next touch. The form object
// lives for the whole run and reaches its window through this, as through a pointer to it.
#include <QDialog>
#include <QPointer>
#include <functional>

namespace tv {

template <class Ventana>
class VentanaCorreo {
public:
    VentanaCorreo(std::function<Ventana*()> crear, std::function<void()> cargar)
        : m_crear(std::move(crear)), m_cargar(std::move(cargar)) {}
    VentanaCorreo(const VentanaCorreo&) = delete;
    VentanaCorreo& operator=(const VentanaCorreo&) = delete;
    ~VentanaCorreo() {
        if (m_ventana) delete m_ventana.data();
    }

    bool cargada() const { return m_ventana != nullptr; }
    Ventana& obtener() {
        if (!m_ventana) {
            m_ventana = m_crear();
            m_cargar();
        }
        return *m_ventana;
    }
    void mostrar(bool modal) {
        QDialog& v = obtener();
        if (modal) {
            v.exec();
            return;
        }
        v.show();
        v.raise();
        v.activateWindow();
    }
    // Closes the window as its close button does (the form's unload runs).
    void cerrar() {
        if (m_ventana) m_ventana->close();
    }
    // The form's unload: the window goes once its events are done.
    void soltar() {
        if (m_ventana) m_ventana->deleteLater();
        m_ventana = nullptr;
    }

    operator Ventana*() const { return m_ventana.data(); }
    Ventana* operator->() const { return m_ventana.data(); }

private:
    QPointer<Ventana> m_ventana;
    std::function<Ventana*()> m_crear;
    std::function<void()> m_cargar;
};

} // namespace tv
