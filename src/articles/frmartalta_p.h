#pragma once
// What the article form's files share and no other room needs.
#include "common/store/config.h"
#include "common/store/filaleida.h"
#include <QHash>
#include <QString>
#include <QVariant>

namespace tv {

// A setting the form reads as a name, a folder or an address: blanks on either side dropped.
inline QString cfgRecortado(const char* clave) { return Cfg(QLatin1String(clave)).trimmed(); }

// What the window showed of the article its last load read: the save writes only what the clerk
// changed since, and compares the stored rows with this copy before it writes.
struct ArticuloLeido {
    QString codigo;               // the article's code, trimmed
    FilaLeida fila;               // its row as the load read it
    QHash<QString, QString> cajas; // the data boxes by data field (lower case), trimmed, as the load left them
    QHash<QString, bool> marcas;   // the tick boxes the same way
    QString clase;                // the sale price's class the boxes were filled by
    QString lista;                // the sale list whose price the price box showed (fitted), empty for none
    QVariant precioLista;         // that price as read (null: the list had no price for it)
};

} // namespace tv
