// The electronic-invoice block of a prepared voucher: its QR picture, the tax agency's logo of
// the voucher's date and the company logo, in one AUX_MV_CPTEQR row of the station.
#include "printing/vouchers/preparacioncomprobantes_p.h"
#include "printing/vouchers/datosimpresion.h"
#include "printing/vouchers/qrfactura.h"
#include "common/store/config.h"
#include "common/text/helpers.h"
#include "data/programa.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include "platform/variant.h"
#include <QDateTime>
#include <QFile>

namespace tv::ModGlobal {

namespace {

// The first voucher date that prints the agency's new logo, when the setting does not say.
const QString kInicioARCA = QStringLiteral("01/12/2024");

// A number as the program writes one: the regional decimal separator, no grouping.
QString textoNumero(const QVariant& v) {
    QString t = numberText(valorNumerico(v), 6);
    t.replace(QLatin1Char('.'), SeparadorDecimal());
    return t;
}

// A date as the clerks write it (dd/MM/yyyy), or in ISO form.
QDate leerFecha(const QString& s) {
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s, QLatin1String(formato));
        if (d.isValid()) return d;
    }
    return {};
}

} // namespace

void PreparacionComprobantes::EscribirQR() {
    const Util& u = m_util;
    PyQR qr;
    const QString archivoQR = qr.crearArchivo();

    const QDateTime fecha = cpte.value(QStringLiteral("FECHA")).toDateTime();
    QVariant version = 1;
    QString textoFecha = fecha.date().toString(QStringLiteral("yyyy-MM-dd"));
    QString cuit = u.removeChars(cfg(QStringLiteral("CUIT")), QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("/"));
    long puntoVenta = long(val(sucursal));
    // The agency's code of the voucher type: the routine knows none, so the voucher's own.
    long tipoCpte = Stuff10::CodigoCpteAfip(tipo, letra, creditoFce);
    if (tipoCpte == 0) tipoCpte = long(val(u.textOf(cpte.value(QStringLiteral("CODCPTEAFIP")))));
    long nroCpte = long(val(numero));
    QString importeQR = FmtNroAS400::FormatoNumeroFijo(textoNumero(cpte.value(QStringLiteral("IMPORTE"))), 13, 2);
    QString moneda = QStringLiteral("PES");
    QVariant cotizacion = 1;
    QString codigo = codigoMoneda.trimmed();
    if (codigo.isEmpty() || codigo == QLatin1String("0")) codigo = QStringLiteral("1");
    if (codigo != QLatin1String("1")) {
        moneda = QStringLiteral("DOL");
        // The rate of the voucher's day: the last one taken that day.
        const QDateTime dia(fecha.date(), QTime(0, 0));
        auto rs = leer(QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WITH(NOLOCK) WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = ?"
                                      " AND ID = (SELECT MAX(ID) AS ELID FROM TA_COTIZACION"
                                      " WHERE DBO.FN_SOLO_FECHA(FECHA_HORA) = ?)"),
                       {dia, dia});
        const int columna = rs ? rs->fieldIndex(QStringLiteral("MONEDA") + codigo) : -1;
        if (rs && !rs->eof() && columna >= 0) cotizacion = FmtNroAS400::FormatoNumeroFijo(textoNumero(rs->value(columna)), 13, 6);
    }
    int tipoDoc = Stuff10::CodigoDocumentoAfip(u.textOf(cpte.value(QStringLiteral("DOCUMENTOTIPO"))));
    QString nroDoc = u.removeChars(u.textOf(cpte.value(QStringLiteral("DOCUMENTONUMERO"))), QStringLiteral("-"),
                                   QStringLiteral(" "), QStringLiteral("/"));
    // A receiver the agency cannot identify goes without a number, as its rules ask.
    if (tipoDoc == 99 || nroDoc.trimmed().isEmpty()) {
        tipoDoc = 99;
        nroDoc = QStringLiteral("0");
    }
    QString tipoAutorizacion = QStringLiteral("A");
    QString cae = CAE;
    const QString resultado = qr.GenerarImagen(version, textoFecha, cuit, puntoVenta, tipoCpte, nroCpte, importeQR, moneda,
                                               cotizacion, tipoDoc, nroDoc, tipoAutorizacion, cae);

    // The agency's logo changed name on the date the setting holds.
    QString agencia = u.withTrailingSeparator(carpetaPrograma()) + QStringLiteral("AFIP.PNG");
    QString inicio = cfg(QStringLiteral("cfgFechaInicioeFacARCA")).trimmed();
    if (inicio.isEmpty()) {
        inicio = kInicioARCA;
        GrabaDfg(QStringLiteral("cfgFechaInicioeFacARCA"), kInicioARCA, QString(), false, QStringLiteral("DATOS"), true, false);
    }
    const QDate desde = leerFecha(inicio);
    if (desde.isValid() && fecha.isValid() && desde <= fecha.date())
        agencia = u.withTrailingSeparator(carpetaPrograma()) + QStringLiteral("ARCA.PNG");

    QString logo = RutaAbsoluta(cfg(QStringLiteral("RutaImagenes")).trimmed() + QStringLiteral("logo.jpg"));
    if (!ExisteArch(logo)) logo.clear();

    // The station's earlier row of the voucher; other stations keep theirs.
    ejecutarSql(QStringLiteral("DELETE FROM AUX_MV_CPTEQR WHERE USUARIO = ? AND TC = ? AND IDCOMPROBANTE = ?"),
                {clavePuesto, tipo, idComprobante});
    vaciarFilas();
    m_cnn.errors().clear();
    db::Recordset rs;
    const QString consulta = QStringLiteral("SELECT TOP 0 * FROM AUX_MV_CPTEQR");
    bool escrita = rs.open(consulta, &m_cnn, 2, 3) && rs.addNew();
    if (escrita) {
        rs.field(QStringLiteral("Usuario")).setValue(clavePuesto);
        rs.field(QStringLiteral("TC")).setValue(tipo);
        rs.field(QStringLiteral("IdComprobante")).setValue(idComprobante);
        rs.field(QStringLiteral("muestra_logo")).setValue(PosicionLogo);
        db::Field qrCampo = rs.field(QStringLiteral("QR_AFIP"));
        db::Field agenciaCampo = rs.field(QStringLiteral("IMG_AFIP"));
        if (resultado.trimmed().isEmpty()) {
            qrCampo.setValue(QByteArray(""));
            agenciaCampo.setValue(QByteArray(""));
        } else {
            CargarArchivoEnCampo(qrCampo, archivoQR);
            CargarArchivoEnCampoPorBloques(agenciaCampo, agencia);
        }
        if (logo.trimmed().isEmpty()) {
            rs.field(QStringLiteral("muestra_logo")).setValue(QStringLiteral("NO"));
        } else if (PosicionLogo.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0) {
            db::Field logoCampo = rs.field(QStringLiteral("LOGO_EMPRESA"));
            CargarArchivoEnCampoPorBloques(logoCampo, logo);
        }
        escrita = rs.update();
    }
    if (!escrita) {
        Falla f{QStringLiteral("INSERT INTO AUX_MV_CPTEQR -- ") + clavePuesto + QStringLiteral(" | ") + tipo +
                    QStringLiteral(" | ") + idComprobante,
                0, QStringLiteral("No se pudo escribir la fila del codigo QR")};
        if (!m_cnn.errors().isEmpty()) {
            f.numero = m_cnn.errors().first().nativeError != 0 ? m_cnn.errors().first().nativeError
                                                               : qint32(m_cnn.errors().first().number);
            f.descripcion = m_cnn.errors().first().description;
        }
        fallas << f;
        m_cnn.errors().clear();
    }
    rs.close();
    // The picture is in the row: its file goes.
    if (!archivoQR.isEmpty()) QFile::remove(archivoQR);
}

} // namespace tv::ModGlobal
