/*
 * Matches a configured printer text against the installed printers and settles where a voucher
 * will go. VerificarImpresora splits the text into device and port, looks the device up, and
 * repeats the lookup as long as the clerk asks for a retry. The lookup compares full names first
 * and names without their redirected part second, so a match may replace both device and port
 * before they are set on the print component.
 */
#include "printing/vouchers/verificacionimpresora.h"
#include "printing/reports/tvprint2.h"
#include "platform/impresoras.h"
#include "platform/msgbox.h"
#include <QStringList>

namespace tv::ModGlobal {

QString NombreImpresoraSinRedir(const QString& Nombre) {
    const int p = int(Nombre.lastIndexOf(QLatin1Char('(')));
    // Only the last parenthesis is examined, so "HP (2) (redir 7)" gives "HP (2)" and keeps the
    // model's own parenthesis.
    if (p >= 0 && Nombre.mid(p).toLower().contains(QLatin1String("redir"))) return Nombre.left(p).trimmed();
    return Nombre.trimmed();
}

bool ImpresoraDisponible(const QString& NombreBuscado, QString& NombreEncontrado, QString& Puerto, ListaImpresoras& instaladas) {
    // Set before any search, so the caller gets the name it looked for even when the result is
    // false.
    NombreEncontrado = NombreBuscado;
    const QList<ImpresoraInstalada>& lista = instaladas.lista();
    const QString buscado = NombreBuscado.trimmed();
    if (buscado.isEmpty()) return !lista.isEmpty();
    // The whole list is tried for an exact name first, so a redirected namesake listed earlier
    // cannot win over it.
    for (const ImpresoraInstalada& i : lista)
        if (i.dispositivo.trimmed().compare(buscado, Qt::CaseInsensitive) == 0) return true;
    // Both sides are reduced, so a configured "HP (redir 3)" still matches an installed "HP (redir
    // 7)".
    const QString reducido = NombreImpresoraSinRedir(buscado);
    for (const ImpresoraInstalada& i : lista) {
        if (NombreImpresoraSinRedir(i.dispositivo.trimmed()).compare(reducido, Qt::CaseInsensitive) == 0) {
            NombreEncontrado = i.dispositivo.trimmed();
            Puerto = i.puerto.trimmed();
            return true;
        }
    }
    return false;
}

bool ImpresoraDisponible(const QString& NombreBuscado, QString& NombreEncontrado, QString& Puerto) {
    ListaImpresoras instaladas;
    return ImpresoraDisponible(NombreBuscado, NombreEncontrado, Puerto, instaladas);
}

void SepararImpresora(const QString& Texto, QString& Dispositivo, QString& Puerto) {
    // Later bars stay in the port: "A|B|C" gives device "A" and port "B|C".
    const int barra = int(Texto.indexOf(QLatin1Char('|')));
    Dispositivo = (barra < 0 ? Texto : Texto.left(barra)).trimmed();
    Puerto = barra < 0 ? QString() : Texto.mid(barra + 1).trimmed();
}

bool VerificarImpresora(const QString& TextoImpresora, reportes::TvPrint2& Impresion) {
    if (Impresion.Destino() != Impresion.DestinoImpresora()) return true;
    QString dispositivo, puerto;
    SepararImpresora(TextoImpresora, dispositivo, puerto);
    for (bool releer = false;; releer = true) {
        // The list is read once for the print run; a retry asks the print server again.
        if (releer) Impresion.Impresoras().olvidar();
        // Starts as the configured port, which an exact match leaves as it is.
        QString encontrado, puertoEncontrado = puerto;
        if (ImpresoraDisponible(dispositivo, encontrado, puertoEncontrado, Impresion.Impresoras())) {
            dispositivo = encontrado;
            puerto = puertoEncontrado;
            break;
        }
        const QStringList lineas{
            QStringLiteral("La impresora configurada para este comprobante no esta disponible:"),
            dispositivo,
            QString(),
            QStringLiteral("Debe reconfigurarse desde Utilidades > Configuracion de impresion de comprobantes (lo debe "
                           "hacer un administrador)."),
            QString(),
            QStringLiteral("Si = Reintentar"),
            QStringLiteral("No = Ver el comprobante en pantalla"),
            QStringLiteral("Cancelar = No imprimir")};
        const int r = MsgBox(lineas.join(QStringLiteral("\r\n")), vbYesNoCancel | vbExclamation,
                             QStringLiteral("No se pudo imprimir el comprobante"));
        // Continuing runs the loop's step, which sets releer, so the next pass drops the held list
        // before searching.
        if (r == vbYes) continue;
        if (r == vbNo) {
            Impresion.setDestino(Impresion.DestinoPantalla());
            break;
        }
        // Leaves before the component's printer, port or destination is changed.
        return false;
    }
    // Also reached after "No", with the configured name and port, as no match replaced them.
    Impresion.setImpresoraDispositivo(dispositivo);
    Impresion.setImpresora(dispositivo);
    Impresion.setPuertoImpresora(puerto);
    return true;
}

} // namespace tv::ModGlobal
