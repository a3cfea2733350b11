/*
 * Prepares the mail of a voucher: chooses its template, prints the voucher to files that become
 * attachments, writes the footer page, fills the mail form, and sends it or shows it.
 * VerificaeMailCpte drives the run and Corrida carries its state, holding references to the
 * caller's account, type and screen flag, so changes to them reach the caller. Work is cut into
 * steps run by pasoVerifica, where a RuntimeError can be retried or ignored on its own. Abort
 * travels as an AbortadoVerifica exception to the end of VerificaeMailCpte, which lets go of the
 * template and unloads the form.
 */
#include "mail/verificaemail.h"
#include "common/store/config.h"
#include "common/store/mostrarerror.h"
#include "common/text/formulas.h"
#include "common/text/comparar.h"
#include "data/db_dll.h"
#include "data/session.h"
#include "mail/emailaux.h"
#include "mail/exportacioncomprobante.h"
#include "mail/frmenviar.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/dialogoarchivos.h"
#include "platform/msgbox.h"
#include "platform/runtimeerror.h"
#include "platform/util.h"
#include "printing/reports/tvprint2.h"
#include "printing/vouchers/formadepago.h"
#include "printing/vouchers/imprimircomprobante.h"
#include "printing/vouchers/nombrereporte.h"
#include "printing/vouchers/auxcomprobantes.h"
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace tv {

// Starts from the struct's own defaults and changes the switches listed here; the navegador and
// descargar callbacks are not touched, so the caller sets them if it needs them.
OpcionesVerificaeMail OpcionesVerificaeMail::alternativo() {
    OpcionesVerificaeMail o;
    o.casillaAutomatico = false;
    o.confirmaPorEnvioAutomatico = false;
    o.preparaSinTipo = true;
    o.tipoEnNombres = false;
    o.imprimeCierreCaja = true;
    o.certificados = false;
    o.pasosDelFormulario = false;
    o.completaForzado = false;
    o.nombreEnAsunto = false;
    return o;
}

int ElegirPlantilla(const QStringList& activadores, const QString& TC) {
    const QString tipo = TC.trimmed();
    // A list of codes is written with ";", "," or blanks between them.
    static const QRegularExpression separadores(QStringLiteral("[;,\\s]+"));
    // The whole-code pass covers all the rows before the looser one begins. With the rows "NFC;X"
    // and "FC,ND" and the type FC, the first pass finds FC in row 1 and returns 1, although row 0
    // contains the letters too.
    for (int i = 0; i < activadores.size(); ++i) {
        const QStringList items = activadores[i].split(separadores, Qt::SkipEmptyParts);
        for (const QString& item : items)
            if (item.compare(tipo, Qt::CaseInsensitive) == 0) return i;
    }
    // Reached when no row lists the type as a whole code. A blank type matches the first row here,
    // because every text contains the empty one; with no rows the result is -1.
    for (int i = 0; i < activadores.size(); ++i)
        if (activadores[i].contains(tipo, Qt::CaseInsensitive)) return i;
    return -1;
}

QString AgregarAdjuntosElegidos(const QString& adjuntos) {
    // The forms' open-file dialog (their CommonDialog1) is the program's one file dialog.
    const EleccionArchivos e = AbrirArchivos(
        QStringLiteral("Select File Attachment(s)"),
        QStringLiteral("All Files (*.*)|*.*|HTML Files (*.htm;*.html;*.shtml)|*.htm;*.html;*.shtml|Images "
                       "(*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif"));
    // Cancelling keeps the list as it was. Otherwise the chosen files are added after the existing
    // ones: "a.pdf" and a chosen "b.jpg" give "a.pdf;b.jpg".
    if (!e.aceptado) return adjuntos;
    QString out = adjuntos;
    for (const QString& a : e.archivos) {
        if (a.isEmpty()) continue;
        if (!out.isEmpty()) out += QLatin1Char(';');
        out += QDir::toNativeSeparators(a);
    }
    return out;
}

namespace {

// Abort in the error box: the run ends where it is.
struct AbortadoVerifica {};

bool esUno(const QString& tc, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (igualTextoRecortado(tc, QLatin1String(t))) return true;
    return false;
}

// One step of the run: an error goes to the error box as "Aceptar"; Retry runs the step again,
// Ignore goes on with the next one, Abort ends the run.
template <class F>
void pasoVerifica(F&& f) {
    // Retry runs the step from its first line, so a step must bear being repeated; that is why the
    // file names are checked before they are added to primeras. Exceptions other than RuntimeError
    // pass straight through.
    for (;;) {
        try {
            f();
            return;
        } catch (const RuntimeError& e) {
            const int r = MostrarError(ErrorInfo::make(std::uint32_t(e.number), e.description), QVariant(),
                                       QStringLiteral("Aceptar"));
            if (r == vbRetry) continue;
            if (r == vbIgnore) return;
            throw AbortadoVerifica{};
        }
    }
}

// A read of the run; a failed statement is raised as the step's error.
std::unique_ptr<db::Recordset> leer(const QString& sql, const QVariantList& valores) {
    db::Connection& c = session().gDB->gCnn();
    // Errors left by an earlier statement are dropped first, or they would be blamed on this one.
    // The new error is copied before the list is cleared, which also leaves the connection ready
    // for a retry.
    c.errors().clear();
    auto rs = c.executeBound(sql, valores);
    if (!c.errors().isEmpty()) {
        const db::Error e = c.errors().first();
        c.errors().clear();
        throw RuntimeError(int(e.number), e.description);
    }
    return rs;
}

QString textoDe(const db::Recordset& rs, const QString& campo) { return session().gUtil->textOf(rs.value(campo)); }

// The state of one run. Cuenta, TC and PorPantalla are the caller's own variables, which must
// outlive it.
struct Corrida {
    Corrida(FrmEnviar& f_, const OpcionesVerificaeMail& o_, QString& cuenta, QString& tc, QString id, bool& pantalla)
        : f(f_), o(o_), Cuenta(cuenta), TC(tc), Id(std::move(id)), PorPantalla(pantalla) {}
    FrmEnviar& f;
    const OpcionesVerificaeMail& o;
    QString& Cuenta;
    QString& TC;
    QString Id;
    bool& PorPantalla;
    QString carpeta;
    QStringList primeras; // every first-pass file of the run
    QString seleccion;
    QStringList formulas{QString()};
    QString adjunto;  // the attachment of the last pass
    QString adjuntos; // the attachment list of the mail
    QString pie;      // the footer page, written once a run

    reportes::TvPrint2& p() { return ModGlobal::gImpresion(); }
    // The voucher's Id is cut by position: 4 characters of branch, 8 of number, 1 of letter.
    // "000100001234A" gives "0001", "00001234" and "A"; a shorter Id gives short or empty parts.
    QString suc() const { return Id.mid(0, 4); }
    QString nro() const { return Id.mid(4, 8); }
    QString letra() const { return Id.mid(12, 1); }

    // The work files are named after the account (and the type): a name that would leave the
    // folder is refused.
    QString base() const {
        QString nombre = Cuenta;
        // TC is read at the time of the call, so changing it changes the file name: account 1001
        // gives "1001_OPG" and, while a certificate is printed, "1001_IBR".
        if (o.tipoEnNombres) nombre += QLatin1Char('_') + TC.trimmed();
        const QString ruta = archivoEnCarpeta(carpeta, nombre);
        if (ruta.isEmpty()) throw RuntimeError(52, QStringLiteral("Nombre de archivo incorrecto: ") + nombre);
        return ruta;
    }

    void carpetaDeTrabajo() {
        carpeta = eMailAux::CarpetaEnvio();
        const QString base = QDir(eMailAux::carpetaTemporal()).absolutePath();
        if (carpeta.isEmpty())
            throw RuntimeError(75,
                               QStringLiteral("Error de acceso a la ruta o el archivo: ") + base + QStringLiteral("/E-MAILS"));
        // The vouchers of the company stay the user's: every level from E-MAILS down is open to
        // its owner alone, also where the temporary folder is shared.
        const QFile::Permissions propias = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Climbs from the work folder up to E-MAILS and stops at the temporary folder, whose path
        // no longer has that prefix and whose permissions are left alone.
        for (QDir d(carpeta); d.absolutePath().startsWith(base + QStringLiteral("/E-MAILS"));) {
            QFile::setPermissions(d.absolutePath(), propias);
            if (!d.cdUp()) break;
        }
    }

    void imprimir(const QString& tc, const QString& reporte, const QString& sel, const QString& archivoArg, int& destino) {
        // The order, the selection and the accounting flag are handed over as local variables, so
        // nothing the print call does to them carries into the next pass.
        QStringList orden{QString()};
        QString s = sel;
        bool contable = false;
        ModGlobal::ImprimirComprobante(tc, Id, QStringLiteral("0"), reporte, orden, s, formulas, destino, false, QString(),
                                       archivoArg, contable, true);
    }

    // The voucher on the screen, or its HTML copy and its attachment in the work folder.
    void pasada(const QString& tc, const QString& reporte, const QString& sel, const QString& archivoArg = QString()) {
        if (PorPantalla) {
            pasoVerifica([&] {
                int d = p().DestinoPantalla();
                imprimir(tc, reporte, sel, archivoArg, d);
            });
            return;
        }
        pasoVerifica([&] {
            const eMailAux::ArchivosComprobante a = eMailAux::ExportarComprobante(
                base(), [&](int& destino) { imprimir(tc, reporte, sel, archivoArg, destino); }, false);
            // The HTML page is noted for deletion at the end of the run. adjunto is overwritten by
            // each pass, so a caller that prints several vouchers has to pick it up in between.
            if (!primeras.contains(a.html)) primeras << a.html;
            adjunto = a.adjunto;
        });
    }

    // The voucher into the print work tables. One that cannot be prepared is not mailed as an
    // empty form: the run ends there (the clerk was told why).
    void prepararComprobante() {
        pasoVerifica([&] {
            // ArmarAuxCpte gets a copy of the type, which keeps TC as it was for the check below
            // and for the file names.
            QString tc = TC;
            const bool ok = ModGlobal::ArmarAuxCpte(tc, suc(), nro(), letra(), QStringLiteral("0"), 3, QString(), QString(),
                                                    QString(), QString(), QString(), QString(), QString(), false);
            // pasoVerifica catches only RuntimeError, so this leaves the run with no error box and
            // no offer to retry.
            if (!ModGlobal::ComprobantePreparado(ok, TC, suc(), nro(), letra())) throw AbortadoVerifica{};
        });
    }

    void cobranzas(const QString& cuentaHook) {
        int copias = int(val(Cfg(QStringLiteral("CobranzasCopiasPorPagina"))));
        double items = val(Cfg(QStringLiteral("CobranzasItems")));
        QString tc = TC, s = suc(), n = nro(), l = letra(), c = cuentaHook;
        ModOrvoCore::CargarItemsCobranza(tc, s, n, l, c, formulas, copias, items);
    }

    void preparacion() {
        pasoVerifica([&] {
            // Has to come before the rest: the account names the work files and goes into the
            // selection. Being the caller's variable, the Id put in its place is seen there too.
            if (Cuenta.trimmed().isEmpty()) Cuenta = Id;
        });
        if (!PorPantalla) pasoVerifica([&] { carpetaDeTrabajo(); });
        seleccion.clear();
        // For these types the selection also narrows the report to the account; the others start
        // with an empty selection.
        if (esUno(TC, {"FCC", "NCC", "LNCC", "NDC", "LNDC", "RMC", "FPC", "NCCP"}))
            seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= ") + LiteralFormula(Cuenta.trimmed());
        QString tipoPago;
        if (igualTextoRecortado(TC, QStringLiteral("@CJA"))) {
            // A cash closing sends no attachment; the second form prints its report all the same.
            if (o.imprimeCierreCaja)
                pasoVerifica([&] {
                    const QString reporte = ModGlobal::NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString());
                    if (PorPantalla) {
                        p().setDestino(p().DestinoPantalla());
                    } else {
                        const QString html = base() + QStringLiteral(".htm");
                        // Listed so that the page is deleted with the others. adjunto is not set
                        // on this path, which is why the mail carries no attachment.
                        if (!primeras.contains(html)) primeras << html;
                        p().PropiedadReporte(QStringLiteral("PrintFileName"), html);
                        p().PropiedadReporte(QStringLiteral("PrintFileType"), reportes::kArchivoHtml);
                        p().setDestino(p().DestinoArchivo());
                    }
                    p().ImprimirReporte(reporte, {QString()}, QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + Id.trimmed(),
                                        session().gConexionReportes,
                                        AsignacionFormula(QStringLiteral("empresa"), Cfg(QStringLiteral("NOMBRE"))), QString(),
                                        QString(), QString(), QString(), QStringLiteral("rp_cierrecajasr"),
                                        QStringLiteral("rp_cierrecajasrc"), QString());
                });
        } else if (esUno(TC, {"CB", "CBCT", "CBFP"})) {
            // Receipts and payments print from the work tables too (as the card's launcher prints
            // them): prepared before the receipt hook.
            prepararComprobante();
            pasoVerifica([&] { cobranzas(QString()); });
            pasada(TC, TC, seleccion);
        } else if (esUno(TC, {"PG", "PGFP", "OPG", "IBR", "IVA", "GAN"})) {
            prepararComprobante();
            // Without certificates a payment is printed once like any other voucher; with them it
            // becomes a settlement plus one certificate for each withholding found.
            if (!o.certificados) {
                pasoVerifica([&] { cobranzas(Cuenta); });
                pasada(TC, TC, seleccion);
            } else {
                pagoConCertificados(tipoPago);
            }
        } else {
            prepararComprobante();
            pasada(TC, TC, seleccion, QStringLiteral("Todos"));
        }
        // pagoConCertificados has already built a list of its own. The other paths print one
        // voucher, whose attachment is taken here.
        if (adjuntos.isEmpty()) adjuntos = adjunto;
        // The certificates were printed with their own types in TC; the payment's type goes back
        // before the mail is filled in.
        if (!tipoPago.isEmpty()) TC = tipoPago;
    }

    // Prints the payment settlement, then a certificate for each withholding above zero, and joins
    // all the attachments into one list. The payment's type is kept in tipoPago for preparacion to
    // restore.
    void pagoConCertificados(QString& tipoPago) {
        pasoVerifica([&] { cobranzas(Cuenta); });
        pasada(TC, QStringLiteral("LiqOPG"), seleccion);
        // Saved now, because the certificate passes below overwrite adjunto.
        const QString adjPago = adjunto;
        tipoPago = TC;
        // Back to the single empty entry, so that the certificates do not print with formulas left
        // from the settlement.
        formulas = QStringList{QString()};
        // The entry of the payment is read once for its three withholdings.
        bool conRet[3] = {false, false, false};
        pasoVerifica([&] {
            // The order of the columns must match certs below, since both are walked with the same
            // index: the second column, LIVA_Ret_Ganancias, switches on the GAN certificate. If
            // several rows match, one amount above zero in any of them is enough.
            auto rs = leer(QStringLiteral("SELECT LIVA_Ret_IBtos, LIVA_Ret_Ganancias, LIVA_Ret_Perc FROM MV_ASIENTOS "
                                          "WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ? AND Cuenta = ?"),
                           {tipoPago, suc(), nro(), letra(), Cuenta});
            for (; rs && !rs->eof(); rs->moveNext())
                for (int i = 0; i < 3; ++i)
                    if (val(session().gUtil->textOf(rs->value(i))) > 0) conRet[i] = true;
        });
        struct Cert {
            const char* tc;
            const char* reporte;
            bool conSeleccion;
        };
        const Cert certs[3] = {{"IBR", "RETIBR", true}, {"GAN", "RETIGAN", false}, {"IVA", "RETIVA", false}};
        QStringList lista{adjPago};
        for (int i = 0; i < 3; ++i) {
            if (!conRet[i]) continue;
            // The certificate's files bear its own type.
            TC = QLatin1String(certs[i].tc);
            // The voucher is printed under the payment's type, while the certificate's type in TC
            // goes only into the file names.
            pasada(tipoPago, QLatin1String(certs[i].reporte), certs[i].conSeleccion ? seleccion : QString());
            lista << adjunto;
        }
        // A pass that left no attachment gives an empty entry: "a.pdf", "" and "c.pdf" join as
        // "a.pdf;;c.pdf" and become "a.pdf;c.pdf".
        adjuntos = lista.join(QLatin1Char(';')).replace(QStringLiteral(";;"), QStringLiteral(";"));
    }

    QTextBrowser* navegador() { return o.navegador ? o.navegador() : f.WebBrowser1(); }

    void piePagina() {
        // The page shows across the form's layout while the rest is prepared.
        QTextBrowser* b = navegador();
        b->setVisible(true);
        pie = GeneraArchivoPie();
        if (!pie.isEmpty()) b->setSource(QUrl::fromLocalFile(pie));
        b->window()->update();
    }
};

// An account that is not in the table gives an empty name, not an error.
QString nombreCuenta(const QString& cuenta) {
    auto rs = leer(QStringLiteral("SELECT descripcion FROM ma_cuentas WHERE codigo = ?"), {cuenta});
    return rs && !rs->eof() ? textoDe(*rs, QStringLiteral("descripcion")).trimmed() : QString();
}

} // namespace

// There are two ways through. A forced send needs no template and takes its texts from the form
// and the settings; otherwise the template that matches the type supplies them, and with none the
// form is unloaded and nothing is sent. TC, Cuenta, PorPantalla and ForzarEnvio may come back
// changed.
void VerificaeMailCpte(FrmEnviar& f, const OpcionesVerificaeMail& o, QString& Cuenta, QString& TC, const QVariant& IdComprobante,
                       bool& PorPantalla, bool& ForzarEnvio, const QString& eMailFijo) {
    Corrida r(f, o, Cuenta, TC, IdComprobante.toString(), PorPantalla);
    auto descargar = [&] {
        if (o.descargar) o.descargar();
        else f.Unload();
    };
    // Declared outside the try block so that the Abort handler can release it too.
    std::unique_ptr<db::Recordset> plantilla;
    try {
        bool sinConfirmacion = false;
        pasoVerifica([&] {
            if (o.casillaAutomatico && f.ChkAutomatico()->isChecked()) ForzarEnvio = true;
        });
        bool preparar = false;
        if (ForzarEnvio) {
            sinConfirmacion = o.confirmaPorEnvioAutomatico && eMailAux::gEnvioAutomatico == 1;
            PorPantalla = false;
            // With an empty type and preparaSinTipo off, nothing is printed: the mail is completed
            // without attachments.
            preparar = o.preparaSinTipo || !TC.isEmpty();
        } else {
            // The active rows that mention the type, in a fixed order; the one naming the type as
            // an item of its list wins over one that only contains it.
            QStringList activadores;
            pasoVerifica([&] {
                plantilla = leer(QStringLiteral("SELECT * FROM v_ma_email WHERE CodigoActivador LIKE ? AND baja = 0 "
                                                "ORDER BY Evento"),
                                 {QLatin1Char('%') + TC + QLatin1Char('%')});
            });
            // Still null when the user chose Ignore after a failed read. There is nothing to fill
            // the mail from, so the run ends here.
            if (!plantilla) {
                descargar();
                return;
            }
            for (; !plantilla->eof(); plantilla->moveNext())
                activadores << textoDe(*plantilla, QStringLiteral("CodigoActivador"));
            const int elegida = ElegirPlantilla(activadores, TC);
            if (elegida < 0) {
                plantilla.reset();
                descargar();
                return;
            }
            // Reading the codes left the recordset at its end. elegida counts rows from 0 in that
            // same order, so 2 means two moves from the first row.
            plantilla->moveFirst();
            for (int i = 0; i < elegida; ++i) plantilla->moveNext();
            const QVariant sc = plantilla->value(QStringLiteral("SinConfirmacion"));
            // A null value leaves the confirmation on; true or a number other than zero turns it
            // off.
            if (sc.isValid() && !sc.isNull()) sinConfirmacion = sc.toBool() || val(sc.toString()) != 0;
            preparar = true;
        }

        if (preparar) {
            r.preparacion();
            // The voucher was meant for the screen, so there is no mail to complete. This way out
            // does not unload the form.
            if (PorPantalla) return;
            pasoVerifica([&] { r.piePagina(); });
        }

        // ---- completion ----
        // The footer page the browser showed is the mail's: it is not written twice.
        QString& pie = r.pie;
        // Covers a run that skipped the preparation, and one where the footer step was ignored or
        // gave no file.
        if (pie.isEmpty()) pasoVerifica([&] { pie = GeneraArchivoPie(); });
        pasoVerifica([&] {
            f.MostrarAntes = !sinConfirmacion;
            f.ArchivoWeb = pie;
            f.TC = TC;
            f.IdComprobante = r.Id;
            f.Cuenta = Cuenta;
            f.txtAttach()->setText(r.adjuntos);
            if (o.pasosDelFormulario) f.archAdjunto = r.adjuntos;
        });
        if (o.pasosDelFormulario && !Cuenta.trimmed().isEmpty())
            pasoVerifica([&] {
                // The number for WhatsApp is read from the client's fax column. An account with no
                // such client empties both fields.
                auto rs = leer(QStringLiteral("SELECT fax FROM vt_clientes WHERE Codigo = ?"), {Cuenta});
                const QString movil = rs && !rs->eof() ? textoDe(*rs, QStringLiteral("fax")).trimmed() : QString();
                f.txtParaWhatsapp()->setText(movil);
                f.LblMailWSapp()->setText(movil);
            });
        if (ForzarEnvio) {
            if (!o.completaForzado) {
                pasoVerifica([&] { f.setTexto(QStringLiteral("Mensaje"), QString()); });
            } else {
                pasoVerifica([&] {
                    // On a forced send these steps fill only blank fields, so whatever the form
                    // already holds for sender, recipient and subject is kept.
                    if (f.texto(QStringLiteral("De")).trimmed().isEmpty())
                        f.setTexto(QStringLiteral("De"), Cfg(QStringLiteral("email_de")).trimmed());
                });
                pasoVerifica([&] {
                    if (!Cuenta.trimmed().isEmpty() && f.texto(QStringLiteral("Para")).trimmed().isEmpty())
                        f.setTexto(QStringLiteral("Para"),
                                   !eMailFijo.isEmpty() ? eMailFijo : ModGlobal::MailsDestinatariosCpte(TC, Cuenta));
                });
                pasoVerifica([&] {
                    if (f.texto(QStringLiteral("Asunto")).trimmed().isEmpty())
                        f.setTexto(QStringLiteral("Asunto"),
                                   TC + QLatin1Char(' ') + r.Id + QLatin1Char(' ') + nombreCuenta(Cuenta));
                });
            }
        } else {
            // Not null here: without a forced send, the run has already ended if no template was
            // read or chosen. The recordset stands on the chosen row.
            db::Recordset& t = *plantilla;
            pasoVerifica([&] { f.setTexto(QStringLiteral("De"), textoDe(t, QStringLiteral("De"))); });
            pasoVerifica([&] {
                // The recipient is the fixed address if one was given, else those found for the
                // account, and the template's own address only when the result is blank.
                f.setTexto(QStringLiteral("Para"),
                           !eMailFijo.isEmpty() ? eMailFijo : ModGlobal::MailsDestinatariosCpte(TC, Cuenta));
                if (f.texto(QStringLiteral("Para")).trimmed().isEmpty())
                    f.setTexto(QStringLiteral("Para"), textoDe(t, QStringLiteral("Para")));
            });
            pasoVerifica([&] {
                // With the template subject "Comprobante ", type FC and Id 000100001234A this
                // gives "Comprobante (FC 000100001234A)"; the account's name may follow.
                QString asunto = textoDe(t, QStringLiteral("Asunto")) + QLatin1Char('(') + TC + QLatin1Char(' ') + r.Id +
                                 QLatin1Char(')');
                if (o.nombreEnAsunto) asunto += QLatin1Char(' ') + nombreCuenta(Cuenta);
                f.setTexto(QStringLiteral("Asunto"), asunto);
            });
            pasoVerifica([&] { f.setTexto(QStringLiteral("Mensaje"), textoDe(t, QStringLiteral("mensaje"))); });
        }
        if (o.pasosDelFormulario) {
            if (igualTextoRecortado(TC, QStringLiteral("PR")) && CfgEsSiRecortado(f.GeneraLinkPresupuesto))
                pasoVerifica([&] {
                    // ObtenerLink gets copies, so whatever it writes into them does not alter the
                    // run's own attachment list.
                    QString suc = r.suc(), nro = r.nro(), letra = r.letra(), archivo, adjuntos = r.adjuntos;
                    f.ObtenerLink(suc, nro, letra, true, archivo, adjuntos);
                });
            pasoVerifica([&] {
                // The footer preview shown by piePagina gives its room to the message field.
                f.WebBrowser1()->setVisible(false);
                f.txtFields(3)->setMinimumHeight(200);
            });
            pasoVerifica([&] { f.CargaMensaje(); });
        }
        f.MostrarAntes = false;
        if (sinConfirmacion) {
            // Ignore after a failed send goes on to the unload, while Retry clicks send again.
            pasoVerifica([&] { f.cmdSend_Click(); });
            f.Unload();
        } else {
            if (o.pasosDelFormulario) f.pSalir = false;
            f.MostrarAntes = true;
            f.Show(true);
            f.Unload();
        }
        // Every first-pass page of the run goes: the attachments are what stays.
        for (const QString& h : r.primeras) QFile::remove(h);
        plantilla.reset();
        descargar();
    } catch (const AbortadoVerifica&) {
        // Abort ends the run: the template is let go and the form unloaded all the same.
        plantilla.reset();
        descargar();
    }
}

} // namespace tv
