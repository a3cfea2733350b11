#pragma once
// The look-up query builders: the general list query of the filtered grid, the code look-up by
// table name, the quick search of a code box and the article query joined with stock.
#include <QString>

namespace tv {

// The SELECT with which the filtered grid opens its general list of Vista; Vista itself when the
// mask file does not exist.
QString ArmarConsultaGrilla(QString& Vista, QString& Clave);
// The same with the consults' row limit (LimiteConsultas) already read by the caller.
QString ArmarConsultaGrilla(QString& Vista, QString& Clave, int Limite);

// Code look-up by table name: fills the description, key and extra column names from the table's
// rules and, when asked, lets the user pick a row (the key and extra arguments then bring back the
// chosen row's values).
void ConsultaTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoClave, QString& CampoExtra, bool ConsultarSinMascara,
                   QString& Condicion);

// The quick search of a code box: a consult filtered by the typed text with the table's rules.
void SubConsultaLike(QString& Tabla, QString& Texto, QString& Resultado, bool = false, bool SoloActivos = false,
                     const QString& Where = QString(), QString* Dato1 = nullptr, QString* Dato2 = nullptr,
                     QString* Dato3 = nullptr);

// ---- the article query with stock ----
bool UsaConsultaStock(const QString& tabla, const QString& campos);
QString OpcionesSetStock();
QString ArmarConsultaArticulos(int n, const QString& campos, const QString& joinPrecios, const QString& campoBusqueda,
                               const QString& texto, const QString& condicion, bool buscarEnCualquierParte);
QString CamposConsultaArticulos(const QString& campos);
QString AliasArticulos(const QString& texto);
QString CondicionDeposito(const QString& condicion);
QString QuitarCondicionDeposito(const QString& condicion);
QString DuplicarComillas(const QString& texto);

} // namespace tv
