// The quick entry window's taxpayer-register look-up: the typed CUIT checked, matched against the
// stored suppliers, asked of the register and its answer put into the boxes; the register's
// province as a code of TA_ESTADOS; the agency's registration-certificate page.
#include "accounts/contacts/altacuentas.h"
#include "accounts/contacts/frmclieventual.h"
#include "accounts/contacts/modcuitafip.h"
#include "accounts/contacts/tipodocumento.h"
#include "common/business/cuit.h"
#include "common/text/helpers.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/util.h"
#include <QLabel>
#include <QLineEdit>

namespace tv {

namespace {

// Turns a typed CUIT into filled boxes by way of the taxpayer register. CmdValidaCuit_Click runs a
// fixed series of steps that share local variables: check the number, strip it, look for a stored
// supplier, query the register, fill the boxes and validate the codes. The supplier step matters
// for its effect on gCodigo, and the fill step uses CodProvincia to turn the register's province
// into a code that exists in TA_ESTADOS. The boxes are written only after the query succeeds, so a
// failure keeps what was typed.
const QString kUrlConstancia = QStringLiteral(
    "https://seti.afip.gob.ar/padron-puc-constancia-internet/ConsultaConstanciaAction.do?");

// The two codes are separate numberings and must not be swapped: register code "2" is Catamarca,
// whose code in TA_ESTADOS is "3". Names are UTF-8 and matched with their accents, so both
// spellings are listed.
struct ProvinciaPadron {
    const char* codigo;
    std::initializer_list<const char*> nombres;
    const char* nuestro;
};
// The register's provinces (code, names) and the code of TA_ESTADOS each stands for. The register
// has no code 15.
const ProvinciaPadron kProvincias[] = {
    {"0", {"Ciudad Autónoma de Buenos Aires", "Ciudad Autonoma de Buenos Aires", "CIUDAD AUTONOMA BUENOS AIRES"}, "0"},
    {"1", {"Buenos Aires"}, "1"},
    {"2", {"Catamarca"}, "3"},
    {"3", {"Córdoba", "Cordoba"}, "4"},
    {"4", {"Corrientes"}, "5"},
    {"5", {"Entre Ríos", "Entre Rios"}, "2"},
    {"6", {"Jujuy"}, "9"},
    {"7", {"Mendoza"}, "12"},
    {"8", {"La Rioja"}, "11"},
    {"9", {"Salta"}, "15"},
    {"10", {"San Juan"}, "17"},
    {"11", {"San Luis"}, "18"},
    {"12", {"Santa Fe"}, "21"},
    {"13", {"Santiago del Estero"}, "19"},
    {"14", {"Tucumán", "Tucuman"}, "22"},
    {"16", {"Chaco"}, "6"},
    {"17", {"Chubut"}, "7"},
    {"18", {"Formosa"}, "8"},
    {"19", {"Misiones"}, "13"},
    {"20", {"Neuquén", "Neuquen"}, "14"},
    {"21", {"La Pampa"}, "10"},
    {"22", {"Río Negro", "Rio Negro"}, "16"},
    {"23", {"Santa Cruz"}, "20"},
    {"24", {"Tierra del Fuego"}, "23"},
};

QString provinciaPorTabla(const QString& prov) {
    // The codes of the whole table are tried before any name. Both "5" and "entre rios" give "2";
    // a value that matches nothing, or a blank one, gives an empty string.
    for (const ProvinciaPadron& p : kProvincias)
        if (prov.compare(QString::fromUtf8(p.codigo), Qt::CaseInsensitive) == 0) return QString::fromUtf8(p.nuestro);
    for (const ProvinciaPadron& p : kProvincias)
        for (const char* n : p.nombres)
            if (prov.compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0) return QString::fromUtf8(p.nuestro);
    return QString();
}

QString textoPadron(const db::Recordset& rs, const char* campo) {
    return session().gUtil->textOf(rs.value(QLatin1String(campo)));
}

// The first row of a statement with its values bound; null when none or on an error.
std::unique_ptr<db::Recordset> fila(const QString& sql, const QVariantList& valores) {
    db::Connection& c = session().gDB->gCnn();
    // Old errors are dropped first, so the test below speaks of this statement alone.
    c.errors().clear();
    auto rs = c.executeBound(sql, valores);
    if (!c.errors().isEmpty() || !rs || !rs->isOpen() || rs->eof()) return nullptr;
    return rs;
}

} // namespace

QString FrmCliEventual::SoloDigitos(const QString& s) {
    QString d;
    // Compares with '0' to '9' because QChar::isDigit also accepts the digits of other scripts.
    // "12-34/5" gives "12345".
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    return d;
}

QString FrmCliEventual::BuscarCodigoProveedor(const QString& razonSocial, const QString& nroDocumento, QString& Nombre,
                                              QString& TipoDoc, QString& NumeroDoc, QString& Direccion, QString& Localidad,
                                              QString& CP, QString& prov, QString& CondicionIva, QString& mensaje) {
    db::Connection& c = session().gDB->gCnn();
    std::unique_ptr<db::Recordset> rs;
    const QString digitos = SoloDigitos(nroDocumento);
    // The stored number without its separators equals the digits: the index over those digits
    // serves it.
    if (!digitos.isEmpty()) {
        c.errors().clear();
        rs = c.executeKept(ConsultaProveedorPorDigitos(c.backend() == db::Backend::PostgreSQL), {digitos});
        // An error or an empty result drops the recordset, which lets the search by name below
        // take its turn.
        if (!c.errors().isEmpty() || !rs || !rs->isOpen() || rs->eof()) rs.reset();
    }
    // The name is only a fallback, matched anywhere within the stored name. With a blank name and
    // no match by number the search ends without a result.
    if (!rs && !razonSocial.trimmed().isEmpty())
        rs = fila(QStringLiteral("SELECT TOP 1 * FROM Vt_Proveedores WHERE RAZON_SOCIAL LIKE ?"),
                  {QStringLiteral("%") + razonSocial.trimmed() + QStringLiteral("%")});
    // Nothing found: the output arguments and gCodigo keep their earlier values, so a caller that
    // needs them blank must clear them first.
    if (!rs) return QString();
    Nombre = textoPadron(*rs, "razon_social").trimmed();
    TipoDoc = textoPadron(*rs, "DOCUMENTO_TIPO").trimmed();
    NumeroDoc = textoPadron(*rs, "numero_documento").trimmed();
    Direccion = textoPadron(*rs, "Calle").trimmed() + QLatin1Char(' ') + textoPadron(*rs, "Numero");
    Localidad = textoPadron(*rs, "Localidad").trimmed();
    CP = textoPadron(*rs, "CPostal").trimmed();
    prov = textoPadron(*rs, "Provincia");
    CondicionIva = textoPadron(*rs, "Iva");
    mensaje.clear();
    // A side effect callers rely on: the match is left in gCodigo, trimmed, while the returned
    // code is not trimmed.
    gCodigo = textoPadron(*rs, "codigo").trimmed();
    return textoPadron(*rs, "CODIGO");
}

QString FrmCliEventual::CodProvincia(const QString& prov) {
    // The province codes have at most two digits, so only longer text is looked up as a name. A
    // name TA_ESTADOS lacks still gets its chance in the fixed table below.
    if (prov.size() > 3) {
        if (auto rs = fila(QStringLiteral("select * from TA_ESTADOS where [DESCRIPCION] = ?"), {prov}))
            return textoPadron(*rs, "codigo").trimmed();
    }
    const QString codigo = provinciaPorTabla(prov);
    if (codigo.isEmpty()) return QString();
    const QString sql = QStringLiteral("SELECT * FROM TA_ESTADOS WHERE LTRIM(CODIGO)=?");
    // The fixed table only proposes a code; it is returned only if TA_ESTADOS has it. "Buenos
    // Aires" proposes "1", and where the table stores "01" the next test returns "01".
    if (fila(sql, {codigo})) return codigo;
    // Tables that keep the codes of one digit with a leading zero.
    if (codigo.size() == 1 && fila(sql, {QLatin1Char('0') + codigo})) return QLatin1Char('0') + codigo;
    return QString();
}

void FrmCliEventual::CmdValidaCuit_Click(bool avisar) {
    // The steps capture these by reference, and each one builds on what the earlier ones left
    // here, so their order is part of the logic.
    QString numero, tipo, nombre, calle, localidad, cp, provincia, iva, mensaje;
    bool error = false;
    auto estado = [this](const QString& t) {
        LblProceso->setText(t);
        // setText only schedules a paint. Repainting at once shows the text before the register
        // query holds up the event loop.
        LblProceso->repaint();
    };
    ModCuitAFIP::PasosConReintento(
        QStringLiteral("CMDVALIDACUIT"),
        {[&] {
             // Clears the match of an earlier look-up; otherwise a number with no stored supplier
             // would keep the previous one's code.
             gCodigo.clear();
             estado(QStringLiteral("Procesando..."));
             return true;
         },
         [&] {
             numero = caja(QStringLiteral("NUMERO_DOCUMENTO"))->text();
             // Only dots are removed before counting: "12.345.678" has 8 characters left and gets
             // "3", while a number with hyphens counts them too. Every other length gets "1".
             tipo = QString(numero).remove(QLatin1Char('.')).size() == 8 ? QStringLiteral("3") : QStringLiteral("1");
             return true;
         },
         [&] {
             if (ValidaCuit(numero, tipo)) return true;
             estado(QStringLiteral("El Cuit Informado no es válido!"));
             return false;
         },
         [&] {
             // Done after the check, which sees the number as typed. From here on the supplier
             // search, the register and finally the box get it without separators.
             numero = session().gUtil->removeChars(numero, QStringLiteral("-"), QStringLiteral("/"), QStringLiteral("."));
             numero.remove(QLatin1Char(' '));
             return true;
         },
         [&] {
             if (!esCliente) {
                 QString n, t, d, dir, loc, c, p, i, m;
                 // Called only for what it leaves in gCodigo; the other results are thrown away.
                 // The blank name rules out a match by name.
                 BuscarCodigoProveedor(QString(), numero, n, t, d, dir, loc, c, p, i, m);
             }
             return true;
         },
         [&] {
             ModCuitAFIP::consultaPadronContribuyentesAFIP(numero, nombre, calle, localidad, cp, provincia, iva, error, mensaje,
                                                           avisar);
             if (!error) return true;
             // The query failed and has told the user why: the boxes keep what was typed, and
             // each description still names the code its box holds.
             QPalette pal = LblProceso->palette();
             pal.setColor(QPalette::Window, Qt::white);
             LblProceso->setPalette(pal);
             // A label paints its Window colour only with this on; without it the white set above
             // would not show.
             LblProceso->setAutoFillBackground(true);
             estado(mensaje);
             MostrarDescripciones();
             return false;
         },
         [&] {
             QLineEdit* fantasia = caja(QStringLiteral("FANTASIA"));
             // Must come before the next step, which overwrites CONTACTO with the register's name.
             // A typed "Kiosco Sur" thus moves to a blank FANTASIA instead of being lost.
             if (fantasia->text().trimmed().isEmpty()) fantasia->setText(caja(QStringLiteral("CONTACTO"))->text());
             return true;
         },
         [&] {
             // The register's answer replaces what was typed, even where it is blank. A province
             // without a known code leaves its box empty, and a blank tax condition becomes "3".
             caja(QStringLiteral("CONTACTO"))->setText(nombre);
             caja(QStringLiteral("CALLE"))->setText(calle);
             caja(QStringLiteral("LOCALIDAD"))->setText(localidad);
             caja(QStringLiteral("NUMERO_DOCUMENTO"))->setText(numero);
             caja(QStringLiteral("IVA"))->setText(iva.isEmpty() ? QStringLiteral("3") : iva);
             caja(QStringLiteral("DOCUMENTOTIPO"))->setText(CodigoDocumentoCUIT().trimmed());
             caja(QStringLiteral("PROVINCIA"))->setText(CodProvincia(provincia));
             caja(QStringLiteral("CPOSTAL"))->setText(cp.trimmed());
             return true;
         },
         [&] {
             // IVA goes before DOCUMENTOTIPO because validating it may rewrite the document type:
             // with "3" it changes the CUIT code set above to "3". Validated last, the document
             // type shows the description of its final code.
             for (const char* campo : {"PROVINCIA", "IVA", "DOCUMENTOTIPO"}) CampoValida(caja(QLatin1String(campo)));
             return true;
         },
         [&] {
             // Needed only when the register gave a postal code without a locality: the validation
             // then takes the locality from the postal code table, and the province too if still
             // blank.
             if (!cp.trimmed().isEmpty() && localidad.isEmpty()) CampoValida(caja(QStringLiteral("CPOSTAL")));
             return true;
         },
         [&] {
             // Comes last, so "Procesando..." does not stay on the status line.
             estado(QStringLiteral("..."));
             return true;
         }});
}

// Independent of the look-up: the number is not checked, and a blank box opens the page with
// nothing after the question mark.
void FrmCliEventual::CmdConstancia_Click() {
    // Only the digits reach the address: whatever else the box holds stays out of it.
    AbrirPagina(kUrlConstancia + SoloDigitos(caja(QStringLiteral("NUMERO_DOCUMENTO"))->text()));
}

} // namespace tv
