/*
 * Asks the print server for its queues and turns the flat run of attributes in the answer into
 * printer entries, one or two for a queue. ListaImpresoras keeps that result, and its look-up by
 * device name goes through lista(), so the first use makes the request and later ones reuse it
 * until olvidar().
 */
#include "platform/impresoras.h"
#include <cups/cups.h>

namespace tv {

QList<ImpresoraInstalada> LeerImpresorasInstaladas() {
    static const char* const atributos[] = {"printer-name", "printer-info", "device-uri", "printer-type"};
    ipp_t* pedido = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(sizeof atributos / sizeof *atributos),
                  nullptr, atributos);
    // cupsDoRequest frees the request itself, even when it fails, so only the answer is left to
    // delete.
    ipp_t* respuesta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    QList<ImpresoraInstalada> out;
    if (!respuesta) return out;

    QString nombre, descripcion, uri;
    bool predeterminada = false;
    auto cerrar = [&]() {
        // Without a name there is nothing to add, so separators in a row or attributes of other
        // groups leave no empty entry.
        if (!nombre.isEmpty()) {
            out.append({nombre, uri, nombre, predeterminada});
            // Queue "Laser1" described as "Laser Sala" gives two entries, both with cola "Laser1";
            // described as "LASER1" it gives one.
            if (!descripcion.trimmed().isEmpty() && descripcion.trimmed().compare(nombre, Qt::CaseInsensitive) != 0)
                out.append({descripcion.trimmed(), uri, nombre, predeterminada});
        }
        // Cleared so that a printer lacking an attribute does not inherit the previous one's
        // value.
        nombre.clear();
        descripcion.clear();
        uri.clear();
        predeterminada = false;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(respuesta); a; a = ippNextAttribute(respuesta)) {
        // A separator (no name) or another group ends a printer's attributes.
        const char* n = ippGetName(a);
        if (!n || ippGetGroupTag(a) != IPP_TAG_PRINTER) {
            cerrar();
            continue;
        }
        const QByteArray clave(n);
        if (clave == "printer-name") nombre = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (clave == "printer-info") descripcion = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (clave == "device-uri") uri = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (clave == "printer-type") predeterminada = (ippGetInteger(a, 0) & CUPS_PRINTER_DEFAULT) != 0;
    }
    // The last printer may have no separator after it, so it is added here.
    cerrar();
    ippDelete(respuesta);
    return out;
}

const QList<ImpresoraInstalada>& ListaImpresoras::lista() {
    if (!m_leida) {
        m_lista = LeerImpresorasInstaladas();
        // An empty result counts as read too: an unreachable server is not asked again until
        // olvidar().
        m_leida = true;
        ++m_lecturas;
    }
    return m_lista;
}

QString ListaImpresoras::cola(const QString& dispositivo) {
    const QString buscado = dispositivo.trimmed();
    // Both entries of a queue carry the same cola, so matching the name or the description gives
    // the same answer; the first match wins.
    for (const ImpresoraInstalada& i : lista())
        if (buscado.isEmpty() ? i.predeterminada : i.dispositivo.trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return i.cola;
    return QString();
}

} // namespace tv
