#pragma once
// The one window of a kind a fixture keeps open for a test: reached like a pointer to it, closed
// (deleted) by the next opening, by cerrar() or with the fixture.
#include <memory>

namespace tvtest {

template <class Ventana>
class VentanaPrueba {
public:
    void cerrar() { m_ventana.reset(); }
    Ventana* get() const { return m_ventana.get(); }
    Ventana* operator->() const { return m_ventana.get(); }
    Ventana& operator*() const { return *m_ventana; }
    explicit operator bool() const { return m_ventana != nullptr; }

protected:
    // A new window in place of the one open.
    Ventana& nueva() {
        cerrar();
        m_ventana = std::make_unique<Ventana>();
        return *m_ventana;
    }

private:
    std::unique_ptr<Ventana> m_ventana;
};

} // namespace tvtest
