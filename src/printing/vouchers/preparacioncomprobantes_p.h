#pragma once
// One run of the voucher print preparation (ModGlobal::GeneraAuxiliarComprobantes): the values
// read once for the run, the values of the voucher being written, and its sections, each a member
// that reads that state and appends rows. Internal to the printing of vouchers; the sections that
// other parts of the voucher printing fill in live here too.
#include "common/text/moneda.h"
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace tv {
class DB_Dll;
class Util;
namespace db {
class Connection;
class Recordset;
} // namespace db
} // namespace tv

namespace tv::ModGlobal {

class PreparacionComprobantes {
public:
    PreparacionComprobantes();
    ~PreparacionComprobantes();

    // The whole run; false when some statement failed.
    bool ejecutar(QString& TC, const QString& Sucursal, const QString& Numero, const QString& Letra, const QString& IdComplemento,
                  int FilasTitulo, const QString& SucursalHasta, const QString& NumeroHasta, const QString& LetraHasta,
                  const QString& IdComplementoHasta, const QString& ListaIds, const QString& ListaComprobantes,
                  const QString& IdTarea, bool ConservarFilas);

    // ---- sections, in their order for each voucher ----
    void EscribirFilaEncabezado(); // the header row, first row of the voucher
    void EscribirQR();             // the electronic-invoice pictures (AUX_MV_CPTEQR)
    void EscribirTareas();         // work-order tasks, or the task's diary
    void EscribirDiario();
    void EscribirInsumos();             // supplies, with their batch markers
    void EscribirInsumosPendientesNP(); // pending supplies of a delivery note's sales order
    void EscribirOtrosConceptos();
    void EscribirPieDePagina();
    // The rows that close the voucher's lines ('TT': a caption and an amount): for a voucher that
    // shows VAT apart, the net subtotal and the VAT of each rate; and whatever the stored total
    // holds beyond its printed lines, under a caption that claims no more than the data tell.
    void EscribirTotales();
    // The values every row of the voucher carries in the end: the total in words, the heading (not
    // for a task's diary) and the business unit's payment legend (when it has one). Written with
    // the rows (comunesAlEscribir) or, when rows of the voucher may be there already, updated on
    // all of them after the sections (the Actualizar... members).
    QList<QPair<QString, QVariant>> valoresComunes() const;
    void comunesAlEscribir(bool ConservarFilas);
    void ActualizarImporteEnLetras();
    void ActualizarEncabezado();
    void ActualizarFormaDePago();
    QString encabezado() const;         // the first 'EN' observation, or "."
    QString leyendaFormaDePago() const; // the business unit's legend, or empty

    // A section's heading: FilasTitulo rows, the heading row ('M', TituloSeccion) at FilasTitulo \ 2
    // and blank rows ('3') around it; at least one row.
    void EscribirBloqueTitulo();
    void EscribirFilaSeparadora();

    // ---- batches of the supplies ----
    // The batch text of a supply row with the batch's controller and origin from stk_despachos
    // (" /" controller "/Orig." origin); unchanged when the batch is not there.
    void CompletarLoteDespacho(QString& lote);
    // One 'XX' row per voucher and distinct text "batch - controller Orig. origin", for a batch
    // stk_despachos holds.
    void EscribirMarcaLote(const QString& lote);
    // The voucher's 'ZZ' row with the batch texts of all its supplies.
    void EscribirResumenLotes(const QString& resumen);

    // ---- the voucher's lines as printed ----
    // Letters A and M show net prices and the VAT of each rate; the others prices with VAT.
    bool discriminaIva() const;
    // A printed line: its amount (already what its quantity and printed price make) under its VAT
    // rate; the totals rows add them up.
    void sumarLinea(Moneda importeLinea, Moneda alicuota);
    QMap<Moneda, Moneda> lineasPorAlicuota;
    bool hayLineas = false;

    // ---- run values ----
    bool entregadoMostrador = false;    // "entregado_mostrador"
    bool noMostrarImportesEnOT = false; // "NoMostrarImportesEnOT"
    QString PosicionLogo = QStringLiteral("NO");
    QString tipo; // the type every row carries
    int FilasTitulo = 3;
    QString IdTarea;
    QString usuario;     // owner of AUX_MV_CPTE rows: machine|user
    QString clavePuesto; // owner of AUX_MV_CPTEQR rows
    int decimales = -1;  // of the amounts: the configured ones, found once

    // ---- voucher values ----
    QString CAE;
    bool creditoFce = false; // a credit invoice of the agency's codes 201..213
    QString codigoMoneda;
    QString importeEnLetras;
    QString sucursal, numero, letra;
    QString idComprobante; // branch, number and letter joined
    QString idComplemento; // as text
    qlonglong complemento = 0;
    QString unidadNegocio;
    QString TituloSeccion;
    // The voucher's row of V_MV_CPTE (columns upper-cased) and its observations in ID order.
    QHash<QString, QVariant> cpte;
    struct Observacion {
        QString tipo, texto, idComprobante;
        QVariant importe, importeSinIva, fechavj, nroViaje;
    };
    QList<Observacion> observaciones;
    // The dispatch data of the voucher's batches (read once a voucher, by the batch trimmed and
    // upper-cased) and the 'XX' texts the voucher already has.
    struct Despacho {
        QVariant controladoPor, descripcion;
    };
    QHash<QString, Despacho> despachos;
    QSet<QString> marcasLote;
    QSet<QString> lotesMarcados; // the batch texts EscribirMarcaLote already saw

    // ---- statements ----
    // The voucher condition: " WHERE TC = ? AND IDCOMPROBANTE = ? AND IDCOMPLEMENTO = ?" and its values.
    QString condicion() const;
    QVariantList valoresCondicion() const;
    // The four owner and key values every row of AUX_MV_CPTE starts with.
    QVariantList claveFila() const;
    // Runs a statement with its values; a failure is kept for the error log and AUX_ERR, and false
    // comes back. Rows waiting to be inserted go first.
    bool ejecutarSql(const QString& sql, const QVariantList& valores);
    // Adds a row to AUX_MV_CPTE: `insert` is "INSERT INTO AUX_MV_CPTE (columns) VALUES ", `fila`
    // the marks and fixed values of one row. Consecutive rows of the same form go as one statement
    // (a voucher of thousands of rows is not thousands of round trips); when that statement fails,
    // its rows are written one by one, so only a failing row is missing. A row that depends on the
    // one before it (the rich text of a task) is left out when that one fails.
    // A row the clerk must hear about (avisarFalla) shows the database's message when it fails.
    void insertarFila(const QString& insert, const QString& fila, const QVariantList& valores, bool dependeDeAnterior = false,
                      bool avisarFalla = false);
    // Writes the rows waiting; false when one failed.
    bool vaciarFilas();
    // Reads rows; null (and the failure kept) when the statement failed.
    std::unique_ptr<db::Recordset> leer(const QString& sql, const QVariantList& valores);
    // A setting from the session's cache.
    QString cfg(const QString& clave) const;

    struct Falla {
        QString sentencia;
        qint32 numero = 0;
        QString descripcion;
    };
    QList<Falla> fallas;
    bool huboFallas = false;
    int comprobantes = 0; // vouchers the run walked

private:
    void valoresComprobante(db::Recordset& rs);
    void leerObservaciones();
    void elegirPosicionLogo(const QString& TC, const QString& ListaIds);
    void registrarFallas();
    void escribirFilaTarea(db::Recordset& rs, bool diario);
    void leerDespachos(const QStringList& lotes);
    void leerMarcasLote();
    QString tiempo(const QVariant& minutos) const;

    bool correr(const QString& sql, const QVariantList& valores);

    struct FilaPendiente {
        QVariantList valores;
        bool dependeDeAnterior = false;
        bool avisarFalla = false;
    };
    QString m_insert, m_fila;
    QList<FilaPendiente> m_pendientes;
    // The common values the voucher's rows are written with (empty: they are updated afterwards)
    // and the vouchers of this run that have rows already.
    QList<QPair<QString, QVariant>> m_comunes;
    QSet<QString> m_escritos;
    int m_valoresPendientes = 0;
    bool m_anteriorEscrita = true; // the last row written went in

    DB_Dll& m_db;
    db::Connection& m_cnn;
    const Util& m_util;
};

// Amounts as the sections read and write them: the number a value holds (null and unreadable: 0),
// and that number with the run's decimals and no thousands separators.
double valorNumerico(const QVariant& v);
QString importe(const QVariant& v, int decimales);
// A price as it prints: to the cent.
Moneda precioImpreso(Moneda precio);
// A line's amount as it prints: its quantity times its printed price, less its discount
// percentage, to the cent.
Moneda importeLinea(Moneda cantidad, Moneda precio, Moneda porcentajeDescuento = 0);
// The VAT rate an amount with VAT and its net amount tell, as the rates are written (21, 10.5,
// 27...): the nearest tenth of a percent; 0 when the net amount is missing or not below.
Moneda alicuotaDe(Moneda conIva, Moneda sinIva);

} // namespace tv::ModGlobal
