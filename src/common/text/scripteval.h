#pragma once
// Runs a small script written as JSON and returns the text it produces. A script is a list whose
// elements are texts (copied to the output) or objects whose keys are commands: "alert", "input",
// "switch", "set", "get", "if", "return"; any other key leaves a marker "<%KEY(args)%>" in the
// output for a later step to replace.
//
// Failures of the script itself (an element that is not an object, a part of the wrong kind)
// raise tv::RuntimeError with the platform's number and text.
#include "common/text/json.h"
#include <QString>
#include <QVariant>
#include <functional>

class cJSONScript {
public:
    QString Eval(const QString& sJSON);
    QString ExecCommand(const QVariant& obj);

    // Evaluations nested deeper than this give the text below instead of their output.
    static constexpr int kMaxAnidamiento = 40;
    static QString textoAnidamientoExcedido() { return QStringLiteral("ERROR: Nesting level exceeded."); }

    // The operator's input box of "input": prompt, title, default -> the text entered ("" when
    // cancelled). Tests replace it; by default it is a modal QInputDialog.
    using PedirTexto = std::function<QString(const QString&, const QString&, const QString&)>;
    static void setPedirTexto(PedirTexto f);

private:
    QString comando(const QString& clave, const QVariant& valor);
    JSON::Diccionario& variables();

    JSON::DiccionarioPtr m_variables; // created at the first "set" or "get"; kept across Eval calls
    int m_anidamiento = 0;
};
