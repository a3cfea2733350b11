#pragma once
// Which report file prints a voucher (by its type and letter, "FC-A") or a fixed report
// ("RP_CIERRECAJA"), copy by copy: the rows of TA_REPORTES (one for a workstation user first),
// the program folder's defaults, the business unit's folder for delivery notes of letter "R" and
// the electronic-invoice folders; and the local copy of the chosen file the printer opens.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tv::ModGlobal {

// The report file of a report name, resolved and cached (RutaReporte). SwitchPuesto blank: the
// row of this workstation user ("machine|user|name") is tried before the row of the name.
// Archivos, when given, gets the files of copies 1 to 4 in its elements 0 to 3 (an element a row
// leaves blank keeps what the caller put there). IdComprobante is the voucher's key (branch in its
// first four characters, letter in its last), blank for fixed reports. A missing file is told
// once per path in a call. Errors go to the error reporter as "NombreReporte$".
QString NombreReporte(const QString& NombreReporte, const QString& SwitchPuesto, QStringList* Archivos = nullptr,
                      const QString& IdComprobante = QString());

// The electronic data of one voucher (V_MV_CPTE_ELECTRONICOS by type and key) as the voucher
// print read them before choosing its report: while one lives, a report choice for the same type
// and key (compared as the server compares them) takes them instead of reading them again. The
// voucher print makes one per voucher, around its report choice.
class ElectronicoLeido {
public:
    // `fecha`: the first row's Fecha_CPTE; `electronico` false: the view has no row for it.
    ElectronicoLeido(const QString& tc, const QString& id, bool electronico, const QVariant& fecha);
    ~ElectronicoLeido();
    ElectronicoLeido(const ElectronicoLeido&) = delete;
    ElectronicoLeido& operator=(const ElectronicoLeido&) = delete;
    // The live one for that type and key; null when none.
    static const ElectronicoLeido* para(const QString& tc, const QString& id);
    bool electronico() const { return m_electronico; }
    const QVariant& fecha() const { return m_fecha; }

private:
    QString m_tc, m_id;
    bool m_electronico;
    QVariant m_fecha;
    const ElectronicoLeido* m_anterior;
};

// The file to open for a configured file text (blank, a bare name, a name ending in ".rpt", or a
// path; "\" read as a separator) of a report name: blank takes the program folder's file of the
// name, or of the voucher type, or the purchases form; a missing file is told to the operator
// and the name's own file in the program folder is taken. The result is the local copy in the
// report cache, copied again when the source changed.
QString RutaReporte(const QString& Archivo, const QString& NombreReporte);
// The same inside a report choice: a missing path already told (in `avisados`) is not told again.
QString RutaReporte(const QString& Archivo, const QString& NombreReporte, QSet<QString>& avisados);

// The file a local copy of the report cache was made from; any other file is its own source.
QString OrigenReporte(const QString& archivo);

// The report cache: a folder of the user's own in the platform's temporary folder, where each
// report file is copied under its file name preceded by a key of its full path (two folders'
// files of one name are two entries). Empty when the folder is not the user's own: the files are
// then opened where they are.
QString CarpetaCacheReportes();

} // namespace tv::ModGlobal
