#pragma once
// The consult service: every look-up of the program lets the user pick a row through it. A
// caller hands ConsultaSearch a complete SQL text or the bare name of a table or view; a bare name
// becomes a SELECT through the mask file, a fixed column set or a probe of the table's columns.
// The list window (or the tree window) is shown modally and the chosen row's values come back in
// the public members.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <functional>

class QWidget;

namespace tv {

class Lib_FrmCons3;
class Lib_FrmCons3Tree;

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();
    ~Lib_ClsCons3();

    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QStringList CmpsDevueltos;
    // After a call: the values collected by the window; no collection (nullopt) after a cancel.
    std::optional<QStringList> Valores = QStringList();
    std::optional<QStringList> Cantidades = QStringList();
    bool Checks = false;
    QVariant ValorDevuelto;
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;

    // CmpsDevueltos: nullptr for no collection; the collection is emptied by the call.
    void ConsultaSearch(const QString& sql, QStringList* CmpsDevueltos = nullptr, const QString& Clave = QString(),
                        QString* CampoBusqueda = nullptr, QString* Where = nullptr, const QString& SentenciaOpcional = QString(),
                        bool TreeView = false, const QString& ValoresDefault = QString());
    void GrabaConsultaDefault() {}

    // The list window used as a plain chooser over rows put in by the caller.
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    QString CheckOpciones(const QString& Titulo, QStringList* CmpsDevueltos, const QStringList& Opc);
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = QString());

    // The SQL text the last call handed to a window (what the window ran first).
    QString ultimaSql() const { return m_ultimaSql; }

    // Called with each window right before it is shown modally (tests answer it there).
    using AntesDeMostrar = std::function<void(QWidget*)>;
    static void setAntesDeMostrar(AntesDeMostrar f);

private:
    bool CfgUsaConsultaLIKE = false;
    QString m_ultimaSql;
    int mostrar(QWidget* w);
};

// The shared instance, created on first use; reset (dropped) by ResetConsulta, which a new session
// needs so the instance reads the new company's settings.
Lib_ClsCons3& gConsulta();
void ResetConsulta();

// The text with a condition (which carries its own WHERE or AND) put before its trailing ORDER BY.
QString AgregarCondicion(const QString& texto, const QString& condicion);

// The row limit of built look-ups: "TopConsArt" rounded (half to even); 1000 when it reads 0.
int LimiteConsultas();

} // namespace tv
