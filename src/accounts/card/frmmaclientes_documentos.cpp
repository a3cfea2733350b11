// The card's related documents: a file added to the account, an entry removed, opened with the
// program the desktop associates with it, or given a comment. The list is edited in memory and
// reaches the database with the card's save; each command acts on the entry selected, and the
// entries keep the identity of their stored rows.
#include "accounts/card/frmmaclientes.h"
#include "common/store/mostrarerror.h"
#include "common/text/comparar.h"
#include "common/text/helpers.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/util.h"
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTreeWidget>

namespace tv {

namespace {} // namespace

// The list of the account's documents: the stored ones read once per account, then the entries
// of the working copy.
void FrmMaClientes::CargarComprobantesRelacionados() {
    ListView1->clear();
    const QString codigo = texto(0).trimmed();
    if (!codigo.isEmpty() && !igualTexto(DocumentosCuenta, codigo)) {
        // The stored documents come first; entries added before they were read stay after them.
        QList<ArchivoRelacionado> agregados = ArchivosRelacionados.mid(1);
        ArchivosRelacionados = {ArchivoRelacionado{}};
        auto rs = bdSesion().gCnn().executeBound(
            QStringLiteral("SELECT RUTA_ARCHIVO, OBSERVACIONES, Id FROM MA_CUENTAS_ARCHIVOS_RELACIONADOS with(nolock)"
                           " WHERE CUENTA = ? AND (ESCONTRATO = 0 AND ESPLANTILLA = 0) ORDER BY Id"),
            {codigo});
        if (!rs || !rs->isOpen()) {
            MostrarError(bdSesion().gCnn().errors().isEmpty()
                             ? ErrorInfo::make(3704, QStringLiteral("No se pudieron leer los documentos"))
                             : ErrorInfo::fromDb(bdSesion().gCnn().errors().first()),
                         QVariant(), QString());
            ArchivosRelacionados += agregados;
            return;
        }
        m_documentosLeidos.clear();
        for (; !rs->eof(); rs->moveNext()) {
            ArchivosRelacionados << ArchivoRelacionado{utilSesion().textOf(rs->value(0)).trimmed(),
                                                       utilSesion().textOf(rs->value(1)).trimmed(), rs->value(2)};
            m_documentosLeidos.insert(rs->value(2).toLongLong(), qMakePair(ArchivosRelacionados.last().Ruta,
                                                                            ArchivosRelacionados.last().Observaciones));
        }
        ArchivosRelacionados += agregados;
        DocumentosCuenta = codigo;
    }
    QFileIconProvider iconos;
    for (int i = 1; i < ArchivosRelacionados.size(); ++i) {
        const ArchivoRelacionado& a = ArchivosRelacionados[i];
        if (a.Ruta.trimmed().isEmpty()) continue;
        auto* it = new QTreeWidgetItem(ListView1, {a.Ruta.trimmed(), a.Observaciones.trimmed()});
        // A file the system knows no icon for is listed with the generic one.
        QIcon icono = iconos.icon(QFileInfo(a.Ruta.trimmed()));
        if (icono.isNull()) icono = iconos.icon(QFileIconProvider::File);
        it->setIcon(0, icono);
        it->setData(0, Qt::UserRole, i); // the entry the item stands for
    }
}

void FrmMaClientes::TbarDoc2_ButtonClick(int Index) {
    // The entry of the selected item, by its place in the list (0: none selected).
    const QTreeWidgetItem* it = ListView1->currentItem();
    const int pos = it && it->isSelected() ? it->data(0, Qt::UserRole).toInt() : 0;
    const bool hay = pos > 0 && pos < ArchivosRelacionados.size();
    switch (Index) {
    case 1: {
        const EleccionArchivos e = AbrirArchivo(QStringLiteral("Buscar Archivos"), QStringLiteral("Todos los archivos|*.*"));
        if (e.aceptado && !e.archivo().isEmpty()) ArchivosRelacionados << ArchivoRelacionado{e.archivo(), QString(), QVariant()};
        CargarComprobantesRelacionados();
        break;
    }
    case 2:
        if (hay) ArchivosRelacionados[pos].Ruta.clear();
        CargarComprobantesRelacionados();
        break;
    case 3:
        if (hay) {
            const QString ruta = ArchivosRelacionados[pos].Ruta.trimmed();
            if (!AbrirArchivoAsociado(ruta, false))
                MsgBox(QStringLiteral("No se pudo abrir el documento:\r\n") + ruta, vbExclamation,
                       QStringLiteral("Aviso al Operador"));
        }
        break;
    case 4: {
        if (!hay) break;
        const QString comentario = InputBox(
            QStringLiteral("Ingrese los comentarios que desee hacer acerca del archivo relacionado"),
            QStringLiteral("Comentarios"));
        if (comentario.trimmed().isEmpty()) break;
        ArchivosRelacionados[pos].Observaciones = comentario;
        CargarComprobantesRelacionados();
        break;
    }
    default: break;
    }
}

} // namespace tv
