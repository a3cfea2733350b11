#pragma once
// The scripted state shared by the stand-ins a test answers instead of a person (the message box,
// the input box, the file dialog): answers queued by the test or given by its handler, and the
// record of every request answered that way. Nothing here is used while no test scripts.
#include <QList>
#include <functional>

namespace tv {

// `Pedido` is what the stand-in was asked (with a member holding its answer), `Respuesta` the
// answer's type.
template <class Pedido, class Respuesta>
class Guion {
public:
    void encolar(const QList<Respuesta>& respuestas) {
        m_activo = true;
        m_cola += respuestas;
    }
    void setHandler(std::function<Respuesta(const Pedido&)> handler) {
        m_activo = true;
        m_handler = std::move(handler);
    }
    void detener() { *this = Guion{}; }
    bool activo() const { return m_activo; }
    const QList<Pedido>& mostrados() const { return m_mostrados; }
    int inesperados() const { return m_inesperados; }
    void olvidar() {
        m_mostrados.clear();
        m_inesperados = 0;
    }
    // Answers `p` while scripting: the next queued answer, else the handler's, else `siFalta`
    // (a request the test did not expect, counted). The request is recorded with its answer.
    Respuesta responder(Pedido p, Respuesta Pedido::*respuesta, Respuesta siFalta) {
        if (!m_cola.isEmpty()) p.*respuesta = m_cola.takeFirst();
        else if (m_handler) p.*respuesta = m_handler(p);
        else {
            p.*respuesta = std::move(siFalta);
            ++m_inesperados;
        }
        m_mostrados.append(p);
        return p.*respuesta;
    }

private:
    bool m_activo = false;
    QList<Respuesta> m_cola;
    std::function<Respuesta(const Pedido&)> m_handler;
    QList<Pedido> m_mostrados;
    int m_inesperados = 0;
};

} // namespace tv
