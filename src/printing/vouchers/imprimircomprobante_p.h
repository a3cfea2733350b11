#pragma once
// One call of ModGlobal::ImprimirComprobante: its arguments, the working state its two halves
// share (classes, company data, formula list, printer settings, copy files) and the steps.
// Internal to the printing of vouchers.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace tv::reportes {
class TvPrint2;
}

namespace tv::ModGlobal {

class ImpresionComprobante {
public:
    ImpresionComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento, const QString& Reporte,
                         QStringList& CamposOrden, QString& FormulaSeleccion, const QStringList& Formulas, int& Destino,
                         bool SoloTipo, const QString& FechaAsiento, const QString& Archivo, bool& Contable, bool UnaCopia);

    void ejecutar();

private:
    // Leaving the routine: the clerk aborted in the error box or cancelled a printer check.
    struct Salida {};

    // ---- steps ----
    bool primeraMitad(); // false: the accounting exit was taken
    void seleccionPorTipo();
    void seleccionStock(const QString& Id);
    void reporteTipoOSegunda(const QString& Id);
    void destinoComanda();
    void seleccionRetencionOrden(const QString& Id);
    void seleccionPago(const QString& Id, const QString& T4);
    void pieDePagina();
    void segundaMitad();
    void copias();
    void impresionUnica();
    void secciones(const QString& archivo, const QString& leyenda);
    void imprimir(const QString& archivo, const QStringList& formulas5, const QStringList& subreportes, const QString& seleccion);
    void verificarImpresora(const QString& texto);
    bool existe(const QString& archivo);
    QStringList conjuntoElectronico(const QString& leyenda, bool blancoFinal) const;
    QStringList conjuntoT3() const;

    // Runs one step under the routine's error handling: retry runs it again, ignore goes on,
    // anything else leaves the routine.
    void paso(const std::function<void()>& f);

    // ---- formula list: always ends with one empty element ----
    void iniciarFormulas();
    void agregarFormula(const QString& texto);

    // ---- selection pieces ----
    void agregar(const QString& condicion); // appended, joined with " AND "
    void poner(const QString& condicion) { m_formula = condicion; }
    void reporteNombre(const QString& nombre, const QString& puesto = QString(), const QString& idComprobante = QString());
    QString reporteTipo() const;
    QString complemento() const;
    QString& ordenCero();

    // ---- reads ----
    QList<QHash<QString, QVariant>> leer(const QString& sql, const QVariantList& valores);
    QString cfg(const QString& clave) const;
    bool esDelSistema(const QString& sistema) const;

    // arguments
    const QString m_tc, m_id, m_idComplemento;
    QStringList& m_orden;
    QString& m_formula;
    const QStringList& m_formulasExtra;
    int& m_destino;
    const bool m_soloTipo;
    const QString m_fechaAsiento, m_archivo;
    bool& m_contable;
    const bool m_unaCopia;

    // working state
    QString m_reporte;            // becomes the chosen report file
    const QString m_claveReporte; // the caller's key, unchanged
    QStringList Archivos;         // copy files 1 to 4 in elements 0 to 3
    QStringList m_lista;          // the formula list
    bool m_stock = false, m_electronico = false;
    QString m_letra;
    QString m_impresora, m_destinoDefault;
    short m_copias = 0, m_lineas = 0;
    QString m_empresa, m_cuit, m_condIva, m_inicio, m_ingresosBrutos, m_domicilio;
    QString m_hDireccion, m_hLocalidad, m_hCodigoPostal, m_hTelefono;

    // the order note's sections, read once per print
    struct Seccion {
        QString impresora;
        QStringList articulos; // distinct codes of the voucher's matching lines
    };
    bool m_seccionesLeidas = false;
    QList<Seccion> m_secciones;

    reportes::TvPrint2& m_p;
};

// Whether the code is one of the list, as the database compares codes (igualTexto).
bool codigoEn(const QString& codigo, std::initializer_list<const char*> lista);
// Whether V_TA_CPTE (a small code table, read once a session) puts the voucher type in the system
// named ("CONTABLE", "STOCK", "Compras").
bool TipoDelSistema(const QString& TC, const QString& sistema);

// A report file with "2" before its extension (the second layout of a work order's copies).
QString ConSegundaVersion(const QString& archivo);

} // namespace tv::ModGlobal
