#pragma once
// The printers installed on this computer, as the print server (CUPS) lists them: each queue
// counts under its name and, when it has one, under its description, since stations configure
// printers by the name they see ("HP LaserJet (redireccionado 3)") while queue names hold no
// blanks. The port of a printer is its device URI.
#include <QList>
#include <QString>

namespace tv {

struct ImpresoraInstalada {
    QString dispositivo; // the queue's name, or its description
    QString puerto;      // the queue's device URI
    QString cola;        // the queue's name
    bool predeterminada = false;
};

// One request to the print server. A server that cannot be reached, or has no queues, gives an
// empty list.
QList<ImpresoraInstalada> LeerImpresorasInstaladas();

// The list read once and held (for one print run) until read again.
class ListaImpresoras {
public:
    const QList<ImpresoraInstalada>& lista();
    // Forgets the list: the next use reads it again.
    void olvidar() {
        m_leida = false;
        m_lista.clear();
    }
    // The queue of a device name (a queue's name or description, trimmed, letter case ignored);
    // an empty name gives the default queue. Empty when there is none.
    QString cola(const QString& dispositivo);
    // Requests made to the print server so far.
    int lecturas() const { return m_lecturas; }

private:
    QList<ImpresoraInstalada> m_lista;
    bool m_leida = false;
    int m_lecturas = 0;
};

} // namespace tv
