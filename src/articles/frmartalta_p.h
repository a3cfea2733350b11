#pragma once
// What the article form's files share and no other room needs.
#include "common/store/config.h"
#include "data/filaleida.h"
#include "platform/db/recordset.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace tv {

// A setting the form reads as a name, a folder or an address: blanks on either side dropped.
inline QString cfgRecortado(const char* clave) { return Cfg(QLatin1String(clave)).trimmed(); }

// A statement the window sends again and again (sentenciaLigada): the first column of its first
// row, invalid when there is none or it is null.
QVariant primerValorLigado(const QString& sql, const QVariantList& valores = {});
// Whether some article's code, trimmed, is this one.
bool codigoOcupado(const QString& codigo);

// What the window showed of the article its last load read: the save writes only what the clerk
// changed since, and compares the stored rows with this copy before it writes.
struct ArticuloLeido {
    QString codigo; // the article's code, trimmed
    // Its row as the load read it: the read itself, kept on that row, its values made a FilaLeida
    // only by a save (a scanner loads one article after another, and most are never saved).
    std::unique_ptr<db::Recordset> leida;
    std::optional<FilaLeida> guardada; // the row as the window's last save left it, once there is one
    FilaLeida fila() const;
    QList<QPair<const QLineEdit*, QString>> cajas; // the data boxes, trimmed, as the load left them
    QList<QPair<const QCheckBox*, bool>> marcas;   // the tick boxes the same way
    QString clase;                                 // the sale price's class the boxes were filled by
    QString lista;                                 // the sale list whose price the price box showed (fitted), empty for none
    QVariant precioLista;                          // that price as read (null: the list had no price for it)
};

} // namespace tv
